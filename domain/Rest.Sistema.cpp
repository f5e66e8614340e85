#include "Rest.Sistema.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

ISistemaRest::ISistemaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("SistemaRest")) {}

namespace {

// The versions may come as a proxy; the caller reads them at once (VersaoAtual) and
// often frees the client right after, so they are loaded while it still lives.
EntityResult<TSistema> withVersions(EntityResult<TSistema> sistema)
{
    if (sistema)
        sistema->Versoes();
    return sistema;
}

} // namespace

EntityResult<TSistema> ISistemaRest::BuscarPorId(const QUuid &Id)
{
    return withVersions(callObject<TSistema>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id))));
}

EntityResult<TSistema> ISistemaRest::BuscarPorCodigo(int Codigo)
{
    return withVersions(
        callObject<TSistema>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo))));
}

EntityListResult<TSistema> ISistemaRest::BuscarParaVinculo()
{
    return callList<TSistema>(Get(QStringLiteral("vinculo")));
}
