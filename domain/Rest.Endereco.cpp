/*
 * Client-side proxy for the city service. Each method builds one request on the "CidadeRest"
 * service through the contract client and converts the answer into TCidade entities, either a
 * single one or a list.
 */
#include "Rest.Endereco.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

ICidadeRest::ICidadeRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("CidadeRest")) {}

EntityResult<TCidade> ICidadeRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TCidade>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TCidade> ICidadeRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TCidade>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

// This is a read that carries a body instead of a query string, because the cities to leave out
// travel as a list of entities next to the key text.
EntityListResult<TCidade> ICidadeRest::Localizar(const QString &Chave, const QList<TCidade *> &CidadesIgnorar)
{
    return callList<TCidade>(PostRead(QStringLiteral("Localizar"))
                                 .body(QStringLiteral("Chave"), Chave)
                                 .bodyEntityList(QStringLiteral("CidadesIgnorar"), CidadesIgnorar));
}
