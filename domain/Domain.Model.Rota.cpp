/*
 * Holds the out-of-line parts of the three route classes. Reference accessors delegate to each
 * class's Lazy members. Equals compares identity by Id and rejects a null argument with an
 * exception. RegisterRota registers all three classes once.
 */
#include "Domain.Model.Rota.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"

#include "EntityRegistry.h"
#include "Exception.h"

TRota::TRota() = default;
TRota::~TRota() = default;

TEmpresa *TRota::Empresa() const { return FEmpresa.Get(); }
void TRota::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }

bool TRota::Equals(const TRota *ARota) const
{
    // A null argument throws EArgumentException rather than returning false.
    if (!ARota)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"ARota\" não foi informado"));
    // Only the Id is compared, so two objects with differing fields but the same Id are equal, and
    // two objects whose Ids were never set (null QUuid) are equal too.
    return FId == ARota->FId;
}

TCidadeRota::TCidadeRota() = default;
TCidadeRota::~TCidadeRota() = default;

TCidade *TCidadeRota::Cidade() const { return FCidade.Get(); }
void TCidadeRota::SetCidade(TCidade *AValue) { FCidade.Set(AValue); }
TRota *TCidadeRota::Rota() const { return FRota.Get(); }
void TCidadeRota::SetRota(TRota *AValue) { FRota.Set(AValue); }

bool TCidadeRota::Equals(const TCidadeRota *ACidadeRota) const
{
    // As in TRota::Equals, a missing argument throws instead of yielding false.
    if (!ACidadeRota)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"ACidadeRota\" não foi informado"));
    return FId == ACidadeRota->FId;
}

TTrajetoRota::TTrajetoRota() = default;
TTrajetoRota::~TTrajetoRota() = default;

TCidadeRota *TTrajetoRota::CidadeA() const { return FCidadeA.Get(); }
void TTrajetoRota::SetCidadeA(TCidadeRota *AValue) { FCidadeA.Set(AValue); }
TCidadeRota *TTrajetoRota::CidadeB() const { return FCidadeB.Get(); }
void TTrajetoRota::SetCidadeB(TCidadeRota *AValue) { FCidadeB.Set(AValue); }

bool TTrajetoRota::Equals(const TTrajetoRota *ATrajeto) const
{
    // Same null rule as the other Equals methods.
    if (!ATrajeto)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"ATrajeto\" não foi informado"));
    return FId == ATrajeto->FId;
}

void RegisterRota()
{
    static const bool done = [] {
        // Registered in reference order: TCidadeRota points at TRota, and TTrajetoRota points at
        // TCidadeRota.
        tarsel::entity::registerClass<TRota>();
        tarsel::entity::registerClass<TCidadeRota>();
        tarsel::entity::registerClass<TTrajetoRota>();
        return true;
    }();
    (void)done;
}
