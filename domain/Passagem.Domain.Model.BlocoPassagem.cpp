/*
 * Implements the paper ticket stock model. Reference fields sit in lazy holders that the property
 * system exposes, and the getters and setters reach them through Get and Set. The status and type
 * labels are computed from the enum on each read, and the unit label comes from the block's last
 * ticket. Registration runs once and pairs each enumeration with JSON names and database codes.
 */
#include "Passagem.Domain.Model.BlocoPassagem.h"

#include "Core.Common.Exceptions.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Usuario.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"

QString TipoBlocoPassagemToStr(TTipoBlocoPassagem AValue)
{
    // There is no default branch, so an enumerator added later without a case also falls through
    // to the empty return below.
    switch (AValue) {
    case TTipoBlocoPassagem::tblNormal:
        return QStringLiteral("NORMAL");
    case TTipoBlocoPassagem::tblGratuidade:
        return QStringLiteral("GRATUIDADE");
    }
    return QString();
}

QString SituacaoBlocoToStr(TSituacaoBloco AValue)
{
    switch (AValue) {
    case TSituacaoBloco::sblAberto:
        return QStringLiteral("ABERTO");
    case TSituacaoBloco::sblUtilizado:
        return QStringLiteral("UTILIZADO");
    case TSituacaoBloco::sblFechado:
        return QStringLiteral("FECHADO");
    }
    return QString();
}

// --- TBlocoPassagem

TBlocoPassagem::TBlocoPassagem() = default;
TBlocoPassagem::~TBlocoPassagem() = default;

// Reads through the lazy holder that the Empresa property exposes to the entity reader.
TEmpresa *TBlocoPassagem::Empresa() const { return FEmpresa.Get(); }
void TBlocoPassagem::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TList<TBilheteBloco> *TBlocoPassagem::Bilhetes() const { return FBilhetes.Get(); }
QString TBlocoPassagem::SituacaoStr() const { return SituacaoBlocoToStr(FSituacao); }
QString TBlocoPassagem::DescricaoTipo() const { return TipoBlocoPassagemToStr(FTipo); }

QString TBlocoPassagem::UnidadeStr() const
{
    // Example: tickets numbered 1 to 50, the last one held by a unit with code 03 named Centro,
    // give "03 - Centro".
    const TList<TBilheteBloco> *bilhetes = Bilhetes();
    // Both checks guard the dereference of Last() below; a null last entry gives empty text, just
    // as an empty list does.
    if (bilhetes->IsEmpty() || !bilhetes->Last())
        return QString();
    // The list comes ordered by number: the last ticket is the highest.
    const TUnidadeEmpresa *unidade = bilhetes->Last()->Unidade();
    // A last ticket read without its holding unit also gives empty text.
    if (!unidade)
        return QString();
    return unidade->Codigo() + QStringLiteral(" - ") + unidade->Nome();
}

// --- TBilheteBloco

TBilheteBloco::TBilheteBloco() = default;
TBilheteBloco::~TBilheteBloco() = default;

TBlocoPassagem *TBilheteBloco::Bloco() const { return FBloco.Get(); }
void TBilheteBloco::SetBloco(TBlocoPassagem *AValue) { FBloco.Set(AValue); }
TUnidadeEmpresa *TBilheteBloco::Unidade() const { return FUnidade.Get(); }
void TBilheteBloco::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }

// Only FId is compared, so the other fields may differ; two tickets whose Ids were never set are
// both null QUuid and compare equal.
bool TBilheteBloco::Equals(const TBilheteBloco *ABilhete) const
{
    if (!ABilhete)
        throw EMissingArgument(QStringLiteral("ABilhete"));
    return FId == ABilhete->FId;
}

// --- TBilheteInutilizado

TBilheteInutilizado::TBilheteInutilizado() = default;
TBilheteInutilizado::~TBilheteInutilizado() = default;

TBilheteBloco *TBilheteInutilizado::Bilhete() const { return FBilhete.Get(); }
void TBilheteInutilizado::SetBilhete(TBilheteBloco *AValue) { FBilhete.Set(AValue); }
TUsuario *TBilheteInutilizado::Usuario() const { return FUsuario.Get(); }
void TBilheteInutilizado::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }

// --- TVinculoLinhaBloco

TVinculoLinhaBloco::TVinculoLinhaBloco() = default;

// The default constructor leaves both holders empty for the entity reader to fill; this one links
// both parts at once.
TVinculoLinhaBloco::TVinculoLinhaBloco(TBlocoPassagem *ABloco, TLinha *ALinha)
{
    if (!ABloco)
        throw EMissingArgument(QStringLiteral("ABloco"));
    if (!ALinha)
        throw EMissingArgument(QStringLiteral("ALinha"));
    FBloco.Set(ABloco);
    FLinha.Set(ALinha);
}

TVinculoLinhaBloco::~TVinculoLinhaBloco() = default;

TBlocoPassagem *TVinculoLinhaBloco::Bloco() const { return FBloco.Get(); }
TLinha *TVinculoLinhaBloco::Linha() const { return FLinha.Get(); }

void RegisterBlocoPassagem()
{
    // C++ initializes this local static only once, even with concurrent callers, so repeated calls
    // return without registering twice.
    static const bool done = [] {
        using tarsel::entity::registerClass;
        registerClass<TBlocoPassagem>();
        registerClass<TBilheteBloco>();
        registerClass<TBilheteInutilizado>();
        // The default constructor is private, so this function, a friend, supplies the factory
        // that reaches it.
        registerClass(&TVinculoLinhaBloco::staticMetaObject, []() -> QObject * { return new TVinculoLinhaBloco(); });
        // Each list is positional: the n-th name belongs to the n-th enumerator, so reordering an
        // enum needs the same change here.
        tarsel::registerEnumJsonNames<TTipoBlocoPassagem>({QStringLiteral("tblNormal"), QStringLiteral("tblGratuidade")});
        tarsel::registerEnumJsonNames<TSituacaoBloco>(
            {QStringLiteral("sblAberto"), QStringLiteral("sblUtilizado"), QStringLiteral("sblFechado")});
        tarsel::registerEnumJsonNames<TSituacaoBilhete>({QStringLiteral("sbDisponivel"), QStringLiteral("sbUtilizado"),
                                                         QStringLiteral("sbInutilizado"), QStringLiteral("sbEmUso")});
        tarsel::registerEnumJsonNames<TTipoInutilizacaoBilhete>(
            {QStringLiteral("tibInutilizacao"), QStringLiteral("tibRemarcacao")});
        // Database codes also pair by position: tblGratuidade is stored as G, sblUtilizado as U,
        // sbEmUso as E and tibRemarcacao as E.
        RegisterEnumDbCodes<TTipoBlocoPassagem>(QStringLiteral("N,G"));
        RegisterEnumDbCodes<TSituacaoBloco>(QStringLiteral("A,U,F"));
        RegisterEnumDbCodes<TSituacaoBilhete>(QStringLiteral("D,U,I,E"));
        RegisterEnumDbCodes<TTipoInutilizacaoBilhete>(QStringLiteral("I,E"));
        return true;
    }();
    (void)done;
}

// Built here, where every class the constructors name is complete.
#include "moc_Passagem.Domain.Model.BlocoPassagem.cpp"
