/*
 * Proxies for tickets. IPassagemRest reads tickets and their printed documents and drives a ticket
 * through inclusion, reservation, confirmation, rebooking, seat change, issue, refund,
 * cancellation, excess baggage and boarding. IOperacaoPassagemRest and IPagtoPassagemRest read the
 * operations and payments behind the sales reports. Incluir, IncluirCriancaColo, Reservar and
 * Remarcar answer only an id, converted by json::toGuid, and BuscarPorId can then read the full
 * ticket. All report reads send a TFiltroPassagem in the body under "Params" and answer either
 * entities or criteria rows.
 */
#include "Rest.Passagem.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IPassagemRest

IPassagemRest::IPassagemRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("PassagemRest")) {}

// Lists the tickets of the service given by IdServico; BuscarMapa below reads the same service as
// criteria rows instead of entities.
EntityListResult<TPassagem> IPassagemRest::Buscar(const QUuid &IdServico)
{
    return callList<TPassagem>(Get(QString()).query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico)));
}

QList<TCriteriaResult> IPassagemRest::BuscarMapa(const QUuid &IdServico)
{
    return callCriteria(Get(QStringLiteral("mapa")).query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico)));
}

EntityResult<TPassagem> IPassagemRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TPassagem>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

// The locator is text here, while the parcel proxies take a qint64 locator, so the two kinds of
// locator are not interchangeable.
EntityResult<TPassagem> IPassagemRest::BuscarPorLocalizador(const QString &Localizador)
{
    return callObject<TPassagem>(
        Get(QStringLiteral("localizador")).query(QStringLiteral("Localizador"), UriLiteral::text(Localizador)));
}

// Searches by name and by document answer lists, since several tickets can match one key.
EntityListResult<TPassagem> IPassagemRest::BuscarPorNomePassageiro(const QString &Nome)
{
    return callList<TPassagem>(Get(QStringLiteral("nomepassageiro")).query(QStringLiteral("Nome"), UriLiteral::text(Nome)));
}

EntityListResult<TPassagem> IPassagemRest::BuscarPorDocumentoPassageiro(const QString &NumDocumento)
{
    return callList<TPassagem>(
        Get(QStringLiteral("documentopassageiro")).query(QStringLiteral("NumDocumento"), UriLiteral::text(NumDocumento)));
}

// The two city ids are sent in the order given, as IdCidadeA and IdCidadeB, together with the
// service id.
EntityListResult<TPassagem> IPassagemRest::BuscarPorTrajeto(const QUuid &IdServico, const QUuid &IdCidadeA,
                                                            const QUuid &IdCidadeB)
{
    return callList<TPassagem>(Get(QStringLiteral("trajeto"))
                                   .query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico))
                                   .query(QStringLiteral("IdCidadeA"), UriLiteral::guid(IdCidadeA))
                                   .query(QStringLiteral("IdCidadeB"), UriLiteral::guid(IdCidadeB)));
}

// The boarding pass here and the TOfp below are both looked up by an operation id, not by a ticket
// id.
EntityResult<TBilheteEmbarque> IPassagemRest::BuscarBilheteEmbarque(const QUuid &IdOperacao)
{
    return callObject<TBilheteEmbarque>(
        Get(QStringLiteral("bilheteembarque")).query(QStringLiteral("IdOperacao"), UriLiteral::guid(IdOperacao)));
}

EntityResult<TOfp> IPassagemRest::BuscarOfp(const QUuid &IdOperacao)
{
    return callObject<TOfp>(Get(QStringLiteral("ofp")).query(QStringLiteral("IdOperacao"), UriLiteral::guid(IdOperacao)));
}

// Answers the new ticket's id. Payments travel as entities beside the ticket, while Autorizacao
// and Obs go as plain text fields.
QUuid IPassagemRest::Incluir(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos,
                             const QString &Autorizacao, const QString &Obs)
{
    return json::toGuid(callScalar(Post(QStringLiteral("Incluir"))
                                       .bodyEntity(QStringLiteral("Passagem"), Passagem)
                                       .bodyEntityList(QStringLiteral("Pagamentos"), Pagamentos)
                                       .body(QStringLiteral("Autorizacao"), Autorizacao)
                                       .body(QStringLiteral("Obs"), Obs)));
}

// Stores a ticket tied to the parent ticket IdPassagemPai; unlike Incluir, it sends no
// authorisation.
QUuid IPassagemRest::IncluirCriancaColo(const TPassagem *Passagem, const QUuid &IdPassagemPai,
                                        const QList<TPagtoPassagem *> &Pagamentos, const QString &Obs)
{
    return json::toGuid(callScalar(Post(QStringLiteral("IncluirCriancaColo"))
                                       .bodyEntity(QStringLiteral("Passagem"), Passagem)
                                       .body(QStringLiteral("IdPassagemPai"), json::fromGuid(IdPassagemPai))
                                       .bodyEntityList(QStringLiteral("Pagamentos"), Pagamentos)
                                       .body(QStringLiteral("Obs"), Obs)));
}

// Sends no payments, only the ticket and a note; payments are sent by Confirmar, which takes the
// ticket together with its payments.
QUuid IPassagemRest::Reservar(const TPassagem *Passagem, const QString &Obs)
{
    return json::toGuid(callScalar(Post(QStringLiteral("Reservar"))
                                       .bodyEntity(QStringLiteral("Passagem"), Passagem)
                                       .body(QStringLiteral("Obs"), Obs)));
}

// Money values are serialised with moneyJson and placed as raw JSON text through bodyJsonText,
// rather than through body like the other fields. The authorisations here are a list of
// TChaveAutorizacao entities instead of a single text.
QUuid IPassagemRest::Remarcar(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos,
                              tarsel::Money ValorTaxa, const QList<TChaveAutorizacao *> &Autorizacoes,
                              const QString &Obs)
{
    return json::toGuid(callScalar(Post(QStringLiteral("Remarcar"))
                                       .bodyEntity(QStringLiteral("Passagem"), Passagem)
                                       .bodyEntityList(QStringLiteral("Pagamentos"), Pagamentos)
                                       .bodyJsonText(QStringLiteral("ValorTaxa"), moneyJson(ValorTaxa))
                                       .bodyEntityList(QStringLiteral("Autorizacoes"), Autorizacoes)
                                       .body(QStringLiteral("Obs"), Obs)));
}

// Attaches the passenger entity to the ticket IdPassagem and answers a TPassagem.
EntityResult<TPassagem> IPassagemRest::InformarPassageiro(const QUuid &IdPassagem, const TPassageiro *Passageiro)
{
    return callObject<TPassagem>(Post(QStringLiteral("InformarPassageiro"))
                                     .body(QStringLiteral("IdPassagem"), json::fromGuid(IdPassagem))
                                     .bodyEntity(QStringLiteral("Passageiro"), Passageiro));
}

// The ticket id is sent under "Id", not under "IdPassagem" as in InformarPassageiro;
// ReutilizaBilhete goes as a plain boolean.
void IPassagemRest::Cancelar(const QUuid &Id, bool ReutilizaBilhete, const QString &Autorizacao, const QString &Obs)
{
    callVoid(Post(QStringLiteral("Cancelar"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("ReutilizaBilhete"), ReutilizaBilhete)
                 .body(QStringLiteral("Autorizacao"), Autorizacao)
                 .body(QStringLiteral("Obs"), Obs));
}

void IPassagemRest::Confirmar(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos,
                              const QString &Autorizacao, const QString &Obs)
{
    callVoid(Post(QStringLiteral("Confirmar"))
                 .bodyEntity(QStringLiteral("Passagem"), Passagem)
                 .bodyEntityList(QStringLiteral("Pagamentos"), Pagamentos)
                 .body(QStringLiteral("Autorizacao"), Autorizacao)
                 .body(QStringLiteral("Obs"), Obs));
}

// The refund fee is a Money value, serialised the same way as Remarcar's ValorTaxa.
void IPassagemRest::Devolver(const QUuid &Id, tarsel::Money ValorTaxa, const QString &Autorizacao, const QString &Obs)
{
    callVoid(Post(QStringLiteral("Devolver"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .bodyJsonText(QStringLiteral("ValorTaxa"), moneyJson(ValorTaxa))
                 .body(QStringLiteral("Autorizacao"), Autorizacao)
                 .body(QStringLiteral("Obs"), Obs));
}

// NovoAssento is widened to int before it goes into the body. Because the parameter is a quint8, a
// seat number above 255 cannot be passed through it.
void IPassagemRest::AlterarAssento(const QUuid &Id, quint8 NovoAssento, const QString &Autorizacao)
{
    callVoid(Post(QStringLiteral("AlterarAssento"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("NovoAssento"), int(NovoAssento))
                 .body(QStringLiteral("Autorizacao"), Autorizacao));
}

// Sends only the two ids, both as guids; no other data goes with the issue.
void IPassagemRest::Emitir(const QUuid &Id, const QUuid &IdBilhete)
{
    callVoid(Post(QStringLiteral("Emitir"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("IdBilhete"), json::fromGuid(IdBilhete)));
}

// ValorCobrado is serialised like the other Money values, and its payments go as entities under
// "Pagtos".
void IPassagemRest::CobrarExcessoBag(const QUuid &Id, tarsel::Money ValorCobrado, const QList<TPagtoPassagem *> &Pagtos)
{
    callVoid(Post(QStringLiteral("CobrarExcessoBag"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .bodyJsonText(QStringLiteral("ValorCobrado"), moneyJson(ValorCobrado))
                 .bodyEntityList(QStringLiteral("Pagtos"), Pagtos));
}

// Posts to the lowercase segment "embarque" rather than to a segment named after the method as the
// other writes do. It identifies the ticket by its text locator plus the trip id.
void IPassagemRest::Embarcar(const QString &Localizador, const QUuid &IdViagem)
{
    callVoid(Post(QStringLiteral("embarque"))
                 .body(QStringLiteral("Localizador"), Localizador)
                 .body(QStringLiteral("IdViagem"), json::fromGuid(IdViagem)));
}

// IOperacaoPassagemRest

IOperacaoPassagemRest::IOperacaoPassagemRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("OperacaoPassagemRest"))
{
}

// Builds the common request for every operation report: a body read on the given method with the
// filter under "Params". The public readers differ only in method name and in whether they answer
// entities or criteria rows.
ServiceRequest IOperacaoPassagemRest::byFilter(const QString &method, const TFiltroPassagem *Params) const
{
    return PostRead(method).bodyEntity(QStringLiteral("Params"), Params);
}

EntityListResult<TOperacaoPassagem> IOperacaoPassagemRest::BuscarVendas(const TFiltroPassagem *Params)
{
    return callList<TOperacaoPassagem>(byFilter(QStringLiteral("BuscarVendas"), Params));
}

// The criteria variants answer TCriteriaResult rows rather than TOperacaoPassagem entities.
QList<TCriteriaResult> IOperacaoPassagemRest::BuscarVendasPorUnidade(const TFiltroPassagem *Params)
{
    return callCriteria(byFilter(QStringLiteral("BuscarVendasPorUnidade"), Params));
}

QList<TCriteriaResult> IOperacaoPassagemRest::BuscarVendasPorTipo(const TFiltroPassagem *Params)
{
    return callCriteria(byFilter(QStringLiteral("BuscarVendasPorTipo"), Params));
}

QList<TCriteriaResult> IOperacaoPassagemRest::BuscarVendasPorTrajeto(const TFiltroPassagem *Params)
{
    return callCriteria(byFilter(QStringLiteral("BuscarVendasPorTrajeto"), Params));
}

EntityListResult<TOperacaoPassagem> IOperacaoPassagemRest::BuscarCancelamentos(const TFiltroPassagem *Params)
{
    return callList<TOperacaoPassagem>(byFilter(QStringLiteral("BuscarCancelamentos"), Params));
}

QList<TCriteriaResult> IOperacaoPassagemRest::BuscarCancelamentosPorUnidade(const TFiltroPassagem *Params)
{
    return callCriteria(byFilter(QStringLiteral("BuscarCancelamentosPorUnidade"), Params));
}

EntityListResult<TOperacaoPassagem> IOperacaoPassagemRest::BuscarDevolucoes(const TFiltroPassagem *Params)
{
    return callList<TOperacaoPassagem>(byFilter(QStringLiteral("BuscarDevolucoes"), Params));
}

QList<TCriteriaResult> IOperacaoPassagemRest::BuscarDevolucoesPorUnidade(const TFiltroPassagem *Params)
{
    return callCriteria(byFilter(QStringLiteral("BuscarDevolucoesPorUnidade"), Params));
}

// IPagtoPassagemRest

IPagtoPassagemRest::IPagtoPassagemRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("PagtoPassagemRest"))
{
}

// Payments are read with the same ticket filter as the operation reports, but the request is built
// inline because byFilter is a member of IOperacaoPassagemRest.
EntityListResult<TPagtoPassagem> IPagtoPassagemRest::Buscar(const TFiltroPassagem *Params)
{
    return callList<TPagtoPassagem>(PostRead(QStringLiteral("Buscar")).bodyEntity(QStringLiteral("Params"), Params));
}

// Answers criteria rows for the payments under the method "BuscarPorUnidade".
QList<TCriteriaResult> IPagtoPassagemRest::BuscarPorUnidade(const TFiltroPassagem *Params)
{
    return callCriteria(
        PostRead(QStringLiteral("BuscarPorUnidade")).bodyEntity(QStringLiteral("Params"), Params));
}
