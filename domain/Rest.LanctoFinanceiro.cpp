/*
 * Proxy for the financial-entries service. Both reads send the whole TFiltroFinanceiro in the body
 * under "Params". One answers entries as entities; the other answers generic criteria rows instead
 * of entities.
 */
#include "Rest.LanctoFinanceiro.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

ILanctoFinanceiroRest::ILanctoFinanceiroRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("LanctoFinanceiroRest"))
{
}

EntityListResult<TLanctoFinanceiro> ILanctoFinanceiroRest::Buscar(const TFiltroFinanceiro *Params)
{
    return callList<TLanctoFinanceiro>(PostRead(QStringLiteral("Buscar")).bodyEntity(QStringLiteral("Params"), Params));
}

QList<TCriteriaResult> ILanctoFinanceiroRest::BuscarPorCategoria(const TFiltroFinanceiro *Params)
{
    return callCriteria(PostRead(QStringLiteral("BuscarPorCategoria")).bodyEntity(QStringLiteral("Params"), Params));
}
