/*
 * Defines the lazy Unidade accessors of TBloqueioGerencial and its one-time registration with the
 * entity layer, including the JSON names and database codes of TTipoBloqueioGerencial.
 */
#include "Configuracao.Domain.Model.BloqueioGerencial.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"

TBloqueioGerencial::TBloqueioGerencial() = default;
TBloqueioGerencial::~TBloqueioGerencial() = default;

TUnidadeEmpresa *TBloqueioGerencial::Unidade() const { return FUnidade.Get(); }
void TBloqueioGerencial::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }

void RegisterBloqueioGerencial()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TBloqueioGerencial>();
        tarsel::registerEnumJsonNames<TTipoBloqueioGerencial>(
            {QStringLiteral("tbgOrigemEstadoDiferente"), QStringLiteral("tbgEncomenda")});
        // Codes follow value order, so EnumDbCode(tbgEncomenda), ordinal 1, yields N.
        RegisterEnumDbCodes<TTipoBloqueioGerencial>(QStringLiteral("E,N"));
        return true;
    }();
    (void)done;
}
