/*
 * Client proxies for four parcel services, all built through ContractClient: EncomendaRest posts,
 * finds and cancels parcels, ItemEncomendaRest lists items and moves them by locator through
 * Embarcar, Desembarcar, Entregar and EstornarEmbarque, OperacaoItemEncomendaRest lists item
 * operations, and PagtoEncomendaRest lists and finalizes payments. The many situation look-ups are
 * GETs whose action name spells out which keys follow, and each key goes into the query in the
 * same order as the method's parameters. Filter objects and entity lists go in a POST body
 * instead, through PostRead for reads and Post for changes.
 */
#include "Rest.Encomenda.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// ------------------------------------------------------------------ IEncomendaRest

IEncomendaRest::IEncomendaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("EncomendaRest")) {}

EntityResult<TEncomenda> IEncomendaRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TEncomenda>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TEncomenda> IEncomendaRest::Postar(const TEncomenda *Encomenda, const QList<TItemEncomenda *> &Itens,
                                                const QList<TPagtoEncomenda *> &Pagtos)
{
    // Postar sends the parcel, its items and its payments together in one body, under Encomenda,
    // Itens and Pagtos, and answers the parcel the service returns.
    return callObject<TEncomenda>(Post(QStringLiteral("Postar"))
                                      .bodyEntity(QStringLiteral("Encomenda"), Encomenda)
                                      .bodyEntityList(QStringLiteral("Itens"), Itens)
                                      .bodyEntityList(QStringLiteral("Pagtos"), Pagtos));
}

EntityListResult<TEncomenda> IEncomendaRest::BuscarPorSituacaoItem(TSituacaoItemEncomenda Situacao)
{
    // Situations and the route direction are encoded by enumLiteral in the query, while ids use
    // UriLiteral::guid.
    return callList<TEncomenda>(Get(QStringLiteral("situacaoitem")).query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TEncomenda> IEncomendaRest::BuscarPorSituacaoItemEFrete(const QUuid &IdFrete, TSituacaoItemEncomenda Situacao)
{
    // The action name joins the keys it takes, here the freight, so situacaoitemefrete sends
    // IdFrete and then Situacao.
    return callList<TEncomenda>(Get(QStringLiteral("situacaoitemefrete"))
                                    .query(QStringLiteral("IdFrete"), UriLiteral::guid(IdFrete))
                                    .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TEncomenda> IEncomendaRest::BuscarPorSituacaoItemECidades(const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                            TSituacaoItemEncomenda Situacao)
{
    // Origin and destination cities both go in, origin first; a call with the two QUuid arguments
    // swapped still compiles.
    return callList<TEncomenda>(Get(QStringLiteral("situacaoitemecidades"))
                                    .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                    .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                    .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TEncomenda> IEncomendaRest::BuscarPorSituacaoItemEFreteECidades(const QUuid &IdFrete, const QUuid &IdOrigem,
                                                                                  const QUuid &IdDestino, TSituacaoItemEncomenda Situacao)
{
    // Freight and both cities together: four query values, IdFrete, IdOrigem, IdDestino and
    // Situacao.
    return callList<TEncomenda>(Get(QStringLiteral("situacaoitemefreteecidades"))
                                    .query(QStringLiteral("IdFrete"), UriLiteral::guid(IdFrete))
                                    .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                    .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                    .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TEncomenda> IEncomendaRest::BuscarPorSituacaoItemERotaECidades(const QUuid &IdRota, TSentidoLocomocao SentidoRota,
                                                                                 const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                                 TSituacaoItemEncomenda Situacao)
{
    // The widest look-up: the route with its direction SentidoRota, then the two cities and the
    // situation, five query values in all.
    return callList<TEncomenda>(Get(QStringLiteral("situacaoitemerotaecidades"))
                                    .query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota))
                                    .query(QStringLiteral("SentidoRota"), enumLiteral(SentidoRota))
                                    .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                    .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                    .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TEncomenda> IEncomendaRest::Localizar(const TFiltroEncomenda *Filtro)
{
    // Localizar takes a whole filter object, so the filter goes in the body of a PostRead instead
    // of the query.
    return callList<TEncomenda>(PostRead(QStringLiteral("Localizar")).bodyEntity(QStringLiteral("Filtro"), Filtro));
}

void IEncomendaRest::Cancelar(const QUuid &IdEncomenda)
{
    // The body field is IdEncomenda here, not Id as in the Cancelar of the other proxies.
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("IdEncomenda"), json::fromGuid(IdEncomenda)));
}

// ------------------------------------------------------------------ IItemEncomendaRest

IItemEncomendaRest::IItemEncomendaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("ItemEncomendaRest")) {}

EntityListResult<TItemEncomenda> IItemEncomendaRest::Buscar(const QUuid &IdEncomenda, bool SomenteAtivos, bool EncomendaAtiva)
{
    // Both flags are always sent, through UriLiteral::boolean, after the parcel key.
    return callList<TItemEncomenda>(Get(QString())
                                        .query(QStringLiteral("IdEncomenda"), UriLiteral::guid(IdEncomenda))
                                        .query(QStringLiteral("SomenteAtivos"), UriLiteral::boolean(SomenteAtivos))
                                        .query(QStringLiteral("EncomendaAtiva"), UriLiteral::boolean(EncomendaAtiva)));
}

EntityListResult<TItemEncomenda> IItemEncomendaRest::BuscarPorSituacaoEEncomenda(const QUuid &IdEncomenda, TSituacaoItemEncomenda Situacao)
{
    // Mirrors the parcel look-ups of EncomendaRest but answers items; this one narrows the search
    // to one parcel instead of a freight or a pair of cities.
    return callList<TItemEncomenda>(Get(QStringLiteral("situacaoeencomenda"))
                                        .query(QStringLiteral("IdEncomenda"), UriLiteral::guid(IdEncomenda))
                                        .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TItemEncomenda> IItemEncomendaRest::BuscarPorSituacaoEFrete(const QUuid &IdFrete, TSituacaoItemEncomenda Situacao)
{
    // Items of one freight in one situation, sent as IdFrete then Situacao.
    return callList<TItemEncomenda>(Get(QStringLiteral("situacaoefrete"))
                                        .query(QStringLiteral("IdFrete"), UriLiteral::guid(IdFrete))
                                        .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TItemEncomenda> IItemEncomendaRest::BuscarPorSituacaoECidades(const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                                TSituacaoItemEncomenda Situacao)
{
    // Items between two cities; IdOrigem goes before IdDestino in the query, matching the
    // parameters.
    return callList<TItemEncomenda>(Get(QStringLiteral("situacaoecidades"))
                                        .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                        .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                        .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TItemEncomenda> IItemEncomendaRest::BuscarPorSituacaoEFreteECidades(const QUuid &IdFrete, const QUuid &IdOrigem,
                                                                                      const QUuid &IdDestino, TSituacaoItemEncomenda Situacao)
{
    // Freight and both cities together, four query values in parameter order.
    return callList<TItemEncomenda>(Get(QStringLiteral("situacaoefreteecidades"))
                                        .query(QStringLiteral("IdFrete"), UriLiteral::guid(IdFrete))
                                        .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                        .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                        .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

EntityListResult<TItemEncomenda> IItemEncomendaRest::BuscarPorSituacaoERotaECidades(const QUuid &IdRota, TSentidoLocomocao SentidoRota,
                                                                                     const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                                     TSituacaoItemEncomenda Situacao)
{
    // Same five query values, in the same order, as EncomendaRest's situacaoitemerotaecidades,
    // under the action situacaoerotaecidades.
    return callList<TItemEncomenda>(Get(QStringLiteral("situacaoerotaecidades"))
                                        .query(QStringLiteral("IdRota"), UriLiteral::guid(IdRota))
                                        .query(QStringLiteral("SentidoRota"), enumLiteral(SentidoRota))
                                        .query(QStringLiteral("IdOrigem"), UriLiteral::guid(IdOrigem))
                                        .query(QStringLiteral("IdDestino"), UriLiteral::guid(IdDestino))
                                        .query(QStringLiteral("Situacao"), enumLiteral(Situacao)));
}

void IItemEncomendaRest::Embarcar(qint64 Localizador, const QUuid &IdFrete)
{
    // Items are addressed by their qint64 locator, not by key; Embarcar and Desembarcar send the
    // same body, the locator and the freight key, and differ only by action name.
    callVoid(Post(QStringLiteral("Embarcar"))
                 .body(QStringLiteral("Localizador"), Localizador)
                 .body(QStringLiteral("IdFrete"), json::fromGuid(IdFrete)));
}

void IItemEncomendaRest::Desembarcar(qint64 Localizador, const QUuid &IdFrete)
{
    callVoid(Post(QStringLiteral("Desembarcar"))
                 .body(QStringLiteral("Localizador"), Localizador)
                 .body(QStringLiteral("IdFrete"), json::fromGuid(IdFrete)));
}

void IItemEncomendaRest::Entregar(qint64 Localizador, const QUuid &IdRecebedor)
{
    // Entregar pairs the locator with the receiver's key, IdRecebedor, instead of a freight.
    callVoid(Post(QStringLiteral("Entregar"))
                 .body(QStringLiteral("Localizador"), Localizador)
                 .body(QStringLiteral("IdRecebedor"), json::fromGuid(IdRecebedor)));
}

void IItemEncomendaRest::EstornarEmbarque(qint64 Localizador)
{
    // EstornarEmbarque needs only the locator; no freight key is sent.
    callVoid(Post(QStringLiteral("EstornarEmbarque")).body(QStringLiteral("Localizador"), Localizador));
}

// ------------------------------------------------------------------ IOperacaoItemEncomendaRest

IOperacaoItemEncomendaRest::IOperacaoItemEncomendaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("OperacaoItemEncomendaRest"))
{
}

EntityListResult<TOperacaoItemEncomenda> IOperacaoItemEncomendaRest::BuscarPorEncomenda(const QUuid &IdEncomenda)
{
    // Operations of one parcel come from a GET query, while postings and deliveries take a filter
    // object in a PostRead body.
    return callList<TOperacaoItemEncomenda>(Get(QStringLiteral("encomenda")).query(QStringLiteral("IdEncomenda"), UriLiteral::guid(IdEncomenda)));
}

EntityListResult<TOperacaoItemEncomenda> IOperacaoItemEncomendaRest::BuscarPostagens(const TFiltroOperacaoItemEncomenda *Filtros)
{
    // postagens and entregas share the same filter type and body field, Filtros, and differ only
    // by action name.
    return callList<TOperacaoItemEncomenda>(PostRead(QStringLiteral("postagens")).bodyEntity(QStringLiteral("Filtros"), Filtros));
}

EntityListResult<TOperacaoItemEncomenda> IOperacaoItemEncomendaRest::BuscarEntregas(const TFiltroOperacaoItemEncomenda *Filtros)
{
    return callList<TOperacaoItemEncomenda>(PostRead(QStringLiteral("entregas")).bodyEntity(QStringLiteral("Filtros"), Filtros));
}

// ------------------------------------------------------------------ IPagtoEncomendaRest

IPagtoEncomendaRest::IPagtoEncomendaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("PagtoEncomendaRest")) {}

EntityListResult<TPagtoEncomenda> IPagtoEncomendaRest::Buscar(const QUuid &IdEncomenda)
{
    // A root GET with the parcel key in the query lists the payments for that key.
    return callList<TPagtoEncomenda>(Get(QString()).query(QStringLiteral("IdEncomenda"), UriLiteral::guid(IdEncomenda)));
}

EntityListResult<TPagtoEncomenda> IPagtoEncomendaRest::BuscarPorFiltros(const TFiltroPagtoEncomenda *Filtros)
{
    // Filtered look-up: the filter object goes in a PostRead body under Filtros.
    return callList<TPagtoEncomenda>(PostRead(QStringLiteral("filtros")).bodyEntity(QStringLiteral("Filtros"), Filtros));
}

void IPagtoEncomendaRest::FinalizarPagamentos(const QUuid &AIdEncomenda, const QList<TPagtoEncomenda *> &APagtos)
{
    // The body field names keep their A prefix, AIdEncomenda and APagtos, unlike the rest of this
    // file; the key goes before the payment list.
    callVoid(Post(QStringLiteral("FinalizarPagamentos"))
                 .body(QStringLiteral("AIdEncomenda"), json::fromGuid(AIdEncomenda))
                 .bodyEntityList(QStringLiteral("APagtos"), APagtos));
}
