#include "Rest.LanctoFinanceiro.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

ILanctoFinanceiroRest::ILanctoFinanceiroRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("LanctoFinanceiroRest"))
{
}

EntityListResult<TLanctoFinanceiro> ILanctoFinanceiroRest::Buscar(const TFiltroFinanceiro *Params)
{
    return callList<TLanctoFinanceiro>(Post(QStringLiteral("Buscar")).bodyJsonText(QStringLiteral("Params"), entityJson(Params)));
}

QList<TCriteriaResult> ILanctoFinanceiroRest::BuscarPorCategoria(const TFiltroFinanceiro *Params)
{
    return callCriteria(Post(QStringLiteral("BuscarPorCategoria")).bodyJsonText(QStringLiteral("Params"), entityJson(Params)));
}
