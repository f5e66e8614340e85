#include "Rest.Sistema.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

ISistemaRest::ISistemaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("SistemaRest")) {}

EntityResult<TSistema> ISistemaRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TSistema>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TSistema> ISistemaRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TSistema>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

EntityListResult<TSistema> ISistemaRest::BuscarParaVinculo()
{
    return callList<TSistema>(Get(QStringLiteral("vinculo")));
}
