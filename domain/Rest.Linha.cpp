/*
 * Proxies for lines. ILinhaRest writes a line together with its cities and stretches and links it
 * to a route, while ICidadeLinhaRest and ITrajetoLinhaRest read those cities and stretches back by
 * line id. Every write is a Post whose body carries the line entity and its lists side by side, so
 * the server receives a line and its children in one request. Ids in reads go as guid literals in
 * the query.
 */
#include "Rest.Linha.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// ILinhaRest

ILinhaRest::ILinhaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("LinhaRest")) {}

// Only inclusion answers the line back; Atualizar sends the same three parts but expects nothing
// in return.
EntityResult<TLinha> ILinhaRest::Incluir(const TLinha *Linha, const QList<TCidadeLinha *> &Cidades,
                                         const QList<TTrajetoLinha *> &Trajetos)
{
    return callObject<TLinha>(Post(QStringLiteral("Incluir"))
                                  .bodyEntity(QStringLiteral("Linha"), Linha)
                                  .bodyEntityList(QStringLiteral("Cidades"), Cidades)
                                  .bodyEntityList(QStringLiteral("Trajetos"), Trajetos));
}

EntityResult<TLinha> ILinhaRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TLinha>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TLinha> ILinhaRest::BuscarPorPrefixo(const QString &Prefixo)
{
    return callObject<TLinha>(Get(QStringLiteral("prefixo")).query(QStringLiteral("Prefixo"), UriLiteral::text(Prefixo)));
}

// The city list goes under the key "CidadesLinha" here, not "Cidades" as in Incluir, so the two
// keys are not interchangeable.
void ILinhaRest::Atualizar(const TLinha *Linha, const QList<TCidadeLinha *> &CidadesLinha,
                           const QList<TTrajetoLinha *> &Trajetos)
{
    callVoid(Post(QStringLiteral("Atualizar"))
                 .bodyEntity(QStringLiteral("Linha"), Linha)
                 .bodyEntityList(QStringLiteral("CidadesLinha"), CidadesLinha)
                 .bodyEntityList(QStringLiteral("Trajetos"), Trajetos));
}

// Ids placed in a body are turned into JSON with json::fromGuid, while ids placed in a query use
// UriLiteral::guid.
void ILinhaRest::Cancelar(const QUuid &IdLinha)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha)));
}

void ILinhaRest::VincularRota(const QUuid &IdLinha, const QUuid &IdRota)
{
    callVoid(Post(QStringLiteral("VincularRota"))
                 .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                 .body(QStringLiteral("IdRota"), json::fromGuid(IdRota)));
}

// Takes only the line id; no route id is sent for the unlinking.
void ILinhaRest::DesvincularRota(const QUuid &IdLinha)
{
    callVoid(Post(QStringLiteral("DesvincularRota")).body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha)));
}

// ICidadeLinhaRest

ICidadeLinhaRest::ICidadeLinhaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("CidadeLinhaRest"))
{
}

EntityListResult<TCidadeLinha> ICidadeLinhaRest::Buscar(const QUuid &IdLinha)
{
    return callList<TCidadeLinha>(Get(QString()).query(QStringLiteral("IdLinha"), UriLiteral::guid(IdLinha)));
}

// Answers plain TCidade entities rather than TCidadeLinha entries, and takes no line id.
EntityListResult<TCidade> ICidadeLinhaRest::BuscarTodasCidades()
{
    return callList<TCidade>(Get(QStringLiteral("todascidades")));
}

// BuscarPrimeira and BuscarUltima each answer a single TCidadeLinha of the given line, under the
// segments "primeira" and "ultima".
EntityResult<TCidadeLinha> ICidadeLinhaRest::BuscarPrimeira(const QUuid &IdLinha)
{
    return callObject<TCidadeLinha>(
        Get(QStringLiteral("primeira")).query(QStringLiteral("IdLinha"), UriLiteral::guid(IdLinha)));
}

EntityResult<TCidadeLinha> ICidadeLinhaRest::BuscarUltima(const QUuid &IdLinha)
{
    return callObject<TCidadeLinha>(Get(QStringLiteral("ultima")).query(QStringLiteral("IdLinha"), UriLiteral::guid(IdLinha)));
}

// ITrajetoLinhaRest

ITrajetoLinhaRest::ITrajetoLinhaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("TrajetoLinhaRest"))
{
}

EntityListResult<TTrajetoLinha> ITrajetoLinhaRest::Buscar(const QUuid &IdLinha)
{
    return callList<TTrajetoLinha>(Get(QString()).query(QStringLiteral("IdLinha"), UriLiteral::guid(IdLinha)));
}
