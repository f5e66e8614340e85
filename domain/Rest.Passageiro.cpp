/*
 * Proxy for the passenger service; its one read sends the identity document as text and answers at
 * most one TPassageiro.
 */
#include "Rest.Passageiro.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IPassageiroRest::IPassageiroRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("PassageiroRest"))
{
}

EntityResult<TPassageiro> IPassageiroRest::BuscarPorRg(const QString &Rg)
{
    return callObject<TPassageiro>(Get(QStringLiteral("rg")).query(QStringLiteral("Rg"), UriLiteral::text(Rg)));
}
