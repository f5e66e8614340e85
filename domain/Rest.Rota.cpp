/*
 * Implements three route proxies, each wrapping the client in a ContractClient under its own
 * service name. Reads are GET requests with a code or route-id query parameter. Only IRotaRest
 * writes: it posts a route together with its city and stretch lists, or posts a cancellation by
 * id.
 */
#include "Rest.Rota.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// ------------------------------------------------------------------ IRotaRest

IRotaRest::IRotaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("RotaRest")) {}

EntityResult<TRota> IRotaRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TRota>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

// Route and both lists go in one POST body, so cities and stretches are saved with the route; the
// saved route comes back as an entity.
EntityResult<TRota> IRotaRest::Salvar(const TRota *Rota, const QList<TCidadeRota *> &Cidades, const QList<TTrajetoRota *> &Trajetos)
{
    return callObject<TRota>(Post(QStringLiteral("Salvar"))
                                 .bodyEntity(QStringLiteral("Rota"), Rota)
                                 .bodyEntityList(QStringLiteral("Cidades"), Cidades)
                                 .bodyEntityList(QStringLiteral("Trajetos"), Trajetos));
}

void IRotaRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// ------------------------------------------------------------------ ICidadeRotaRest

ICidadeRotaRest::ICidadeRotaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("CidadeRotaRest")) {}

// An empty segment targets the service root, with the route id as the only filter;
// ITrajetoRotaRest::Buscar below does the same.
EntityListResult<TCidadeRota> ICidadeRotaRest::Buscar(const QUuid &IdRota)
{
    return callList<TCidadeRota>(Get(QString()).query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota)));
}

EntityListResult<TCidade> ICidadeRotaRest::BuscarTodasCidades()
{
    return callList<TCidade>(Get(QStringLiteral("todascidades")));
}

// BuscarPrimeira and BuscarUltima differ only in the segment, primeira or ultima, on the same
// route-id query.
EntityResult<TCidadeRota> ICidadeRotaRest::BuscarPrimeira(const QUuid &IdRota)
{
    return callObject<TCidadeRota>(Get(QStringLiteral("primeira")).query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota)));
}

EntityResult<TCidadeRota> ICidadeRotaRest::BuscarUltima(const QUuid &IdRota)
{
    return callObject<TCidadeRota>(Get(QStringLiteral("ultima")).query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota)));
}

// ------------------------------------------------------------------ ITrajetoRotaRest

ITrajetoRotaRest::ITrajetoRotaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("TrajetoRotaRest")) {}

EntityListResult<TTrajetoRota> ITrajetoRotaRest::Buscar(const QUuid &IdRota)
{
    return callList<TTrajetoRota>(Get(QString()).query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota)));
}
