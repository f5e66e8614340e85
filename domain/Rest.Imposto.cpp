/*
 * Three proxies, one per tax service, each built on the contract client. ICMS is looked up by the
 * state given as text and sent as a text literal. PIS and COFINS take no argument and each answer
 * a single entity.
 */
#include "Rest.Imposto.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IIcmsRest::IIcmsRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("IcmsRest")) {}

EntityResult<TIcms> IIcmsRest::BuscarPorUf(const QString &Uf)
{
    return callObject<TIcms>(Get(QStringLiteral("uf")).query(QStringLiteral("Uf"), UriLiteral::text(Uf)));
}

IPisRest::IPisRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("PisRest")) {}

EntityResult<TPis> IPisRest::Buscar()
{
    return callObject<TPis>(Get(QString()));
}

ICofinsRest::ICofinsRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("CofinsRest")) {}

EntityResult<TCofins> ICofinsRest::Buscar()
{
    return callObject<TCofins>(Get(QString()));
}
