/*
 * Implements the freight's reference accessors and Id equality, and registers TFrete together with
 * the JSON names and database codes of TOrigemInclusaoFrete once per process.
 */
#include "Domain.Model.Frete.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Rota.h"

#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Exception.h"

TFrete::TFrete() = default;
TFrete::~TFrete() = default;

TEmpresa *TFrete::Empresa() const { return FEmpresa.Get(); }
void TFrete::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TRota *TFrete::Rota() const { return FRota.Get(); }
void TFrete::SetRota(TRota *AValue) { FRota.Set(AValue); }
TCidadeRota *TFrete::Origem() const { return FOrigem.Get(); }
void TFrete::SetOrigem(TCidadeRota *AValue) { FOrigem.Set(AValue); }
TCidadeRota *TFrete::Destino() const { return FDestino.Get(); }
void TFrete::SetDestino(TCidadeRota *AValue) { FDestino.Set(AValue); }

// Raises EArgumentException on null. Otherwise only Id decides, so two freights with unset Ids
// compare equal.
bool TFrete::Equals(const TFrete *AFrete) const
{
    if (!AFrete)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"AFrete\" não foi informado"));
    return FId == AFrete->FId;
}

void RegisterFrete()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TFrete>();
        // Names and codes follow the enumerators' order: Manual and M for oiManual, Servico and S
        // for oiServico.
        tarsel::registerEnumJsonNames<TOrigemInclusaoFrete>({QStringLiteral("Manual"), QStringLiteral("Servico")});
        RegisterEnumDbCodes<TOrigemInclusaoFrete>(QStringLiteral("M,S"));
        return true;
    }();
    (void)done;
}
