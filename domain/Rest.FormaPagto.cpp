/*
 * Proxy for the "FormaPagtoRest" service; its one read answers the payment kinds as a list of
 * TFormaPagto.
 */
#include "Rest.FormaPagto.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IFormaPagtoRest::IFormaPagtoRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("FormaPagtoRest"))
{
}

EntityListResult<TFormaPagto> IFormaPagtoRest::Buscar()
{
    return callList<TFormaPagto>(Get(QString()));
}
