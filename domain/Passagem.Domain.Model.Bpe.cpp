/*
 * Implements the BP-e blocks. Each single nested block is held by a raw pointer: the setters hand
 * it to replaceOwned, and the destructors delete whatever is held, with null as a no-op. The money
 * getters parse the stored decimal text through moneyOf on every read and cache nothing.
 * RegisterBpeModel makes the twelve classes known to the entity layer once.
 */
#include "Passagem.Domain.Model.Bpe.h"

#include "EntityOwnership.h"
#include "EntityRegistry.h"
#include "Exception.h"

using tarsel::entity::replaceOwned;

namespace {

// Invariant decimal text: a point separator, no grouping; anything else does not convert.
tarsel::Money moneyOf(const QString &AText)
{
    // Scans before parsing: any code point above 0x7f, such as a no-break space or a full-width
    // digit, raises EConvertError quoting the whole text, so Money::parse only receives ASCII.
    for (const QChar c : AText)
        if (c.unicode() > 0x7f)
            throw tarsel::EConvertError(QStringLiteral("'%1' não é um valor monetário válido").arg(AText));
    // The view borrows AText, which outlives the call.
    return tarsel::Money::parse(QStringView(AText));
}

} // namespace

TBpeIde::TBpeIde() = default;
TBpeIde::~TBpeIde() = default;

TBpeEnderEmit::TBpeEnderEmit() = default;
TBpeEnderEmit::~TBpeEnderEmit() = default;

TBpeEmit::TBpeEmit() = default;
TBpeEmit::~TBpeEmit()
{
    // Deleting a null pointer does nothing, so an issuer read without an address needs no check.
    delete FEnderEmit;
}

void TBpeEmit::SetEnderEmit(TBpeEnderEmit *AValue)
{
    replaceOwned(this, FEnderEmit, AValue);
}

TBpeInfPassageiro::TBpeInfPassageiro() = default;
TBpeInfPassageiro::~TBpeInfPassageiro() = default;

TBpeInfPassagem::TBpeInfPassagem() = default;
TBpeInfPassagem::~TBpeInfPassagem()
{
    delete FInfPassageiro;
}

void TBpeInfPassagem::SetInfPassageiro(TBpeInfPassageiro *AValue)
{
    replaceOwned(this, FInfPassageiro, AValue);
}

TBpeInfViagem::TBpeInfViagem() = default;
TBpeInfViagem::~TBpeInfViagem() = default;

TBpeCompValor::TBpeCompValor() = default;
TBpeCompValor::~TBpeCompValor() = default;

tarsel::Money TBpeCompValor::VComp() const
{
    // Parsed on each call: the setter stores the text unchecked, so a malformed value raises
    // whenever it is read, not when the reader stores it.
    return moneyOf(FVComp);
}

TBpeInfValor::TBpeInfValor() = default;
TBpeInfValor::~TBpeInfValor() = default;

tarsel::Money TBpeInfValor::VBP() const
{
    return moneyOf(FVBP);
}

tarsel::Money TBpeInfValor::VDesconto() const
{
    return moneyOf(FVDesconto);
}

tarsel::Money TBpeInfValor::VPgto() const
{
    return moneyOf(FVPgto);
}

tarsel::Money TBpeInfValor::VTroco() const
{
    return moneyOf(FVTroco);
}

TBpePag::TBpePag() = default;
TBpePag::~TBpePag() = default;

tarsel::Money TBpePag::VPag() const
{
    return moneyOf(FVPag);
}

TBpeInf::TBpeInf() = default;
// Only the five single blocks are deleted here; the Pag list is a member object and is destroyed
// along with this one.
TBpeInf::~TBpeInf()
{
    delete FIde;
    delete FEmit;
    delete FInfPassagem;
    delete FInfViagem;
    delete FInfValorBPe;
}

void TBpeInf::SetIde(TBpeIde *AValue)
{
    replaceOwned(this, FIde, AValue);
}

void TBpeInf::SetEmit(TBpeEmit *AValue)
{
    replaceOwned(this, FEmit, AValue);
}

void TBpeInf::SetInfPassagem(TBpeInfPassagem *AValue)
{
    replaceOwned(this, FInfPassagem, AValue);
}

void TBpeInf::SetInfViagem(TBpeInfViagem *AValue)
{
    replaceOwned(this, FInfViagem, AValue);
}

void TBpeInf::SetInfValorBPe(TBpeInfValor *AValue)
{
    replaceOwned(this, FInfValorBPe, AValue);
}

TBpeInfSupl::TBpeInfSupl() = default;
TBpeInfSupl::~TBpeInfSupl() = default;

TBpe::TBpe() = default;
TBpe::~TBpe()
{
    // Deleting both top blocks also frees the nested ones, through their own destructors.
    delete FInfBPe;
    delete FInfBPeSupl;
}

void TBpe::SetInfBPe(TBpeInf *AValue)
{
    replaceOwned(this, FInfBPe, AValue);
}

void TBpe::SetInfBPeSupl(TBpeInfSupl *AValue)
{
    replaceOwned(this, FInfBPeSupl, AValue);
}

void RegisterBpeModel()
{
    // Runs once through the local static; each nested block's class is registered before the class
    // that holds it.
    static const bool done = [] {
        tarsel::entity::registerClass<TBpeIde>();
        tarsel::entity::registerClass<TBpeEnderEmit>();
        tarsel::entity::registerClass<TBpeEmit>();
        tarsel::entity::registerClass<TBpeInfPassageiro>();
        tarsel::entity::registerClass<TBpeInfPassagem>();
        tarsel::entity::registerClass<TBpeInfViagem>();
        tarsel::entity::registerClass<TBpeCompValor>();
        tarsel::entity::registerClass<TBpeInfValor>();
        tarsel::entity::registerClass<TBpePag>();
        tarsel::entity::registerClass<TBpeInf>();
        tarsel::entity::registerClass<TBpeInfSupl>();
        tarsel::entity::registerClass<TBpe>();
        return true;
    }();
    (void)done;
}
