/*
 * Implements IServicoRest for services, their stretches between two cities, free seats and
 * state-change posts. IViagemRest sits on the lowercase segment viagens and picks its action by
 * HTTP verb and short segment. IServicoAdmRest offers two look-ups and a time change. Reads are
 * GET requests whose query values are typed through UriLiteral (guid, integer, date, dateTime);
 * writes are POST or PUT requests whose body values pass through json converters. The methods here
 * keep no state of their own between calls.
 */
#include "Rest.Servico.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IServicoRest

IServicoRest::IServicoRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("ServicoRest")) {}

EntityResult<TServico> IServicoRest::BuscarPorId(const QUuid &IdServico)
{
    return callObject<TServico>(Get(QStringLiteral("id")).query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico)));
}

EntityResult<TServico> IServicoRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TServico>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

// Data goes as a date literal with no time part, unlike BuscarPorPeriodo, which sends full
// date-times; the answer is a list of stretches between the two cities.
EntityListResult<TServicoTrajeto> IServicoRest::BuscarServicoTrajeto(const QUuid &IdCidadeA, const QUuid &IdCidadeB,
                                                                     QDate Data)
{
    return callList<TServicoTrajeto>(Get(QStringLiteral("trajeto"))
                                         .query(QStringLiteral("IdCidadeA"), UriLiteral::guid(IdCidadeA))
                                         .query(QStringLiteral("IdCidadeB"), UriLiteral::guid(IdCidadeB))
                                         .query(QStringLiteral("Data"), UriLiteral::date(Data)));
}

// The same city-pair match narrowed to one service, so the answer is a single entity instead of a
// list.
EntityResult<TServicoTrajeto> IServicoRest::BuscarServicoTrajetoPorServico(const QUuid &IdServico,
                                                                           const QUuid &IdCidadeA,
                                                                           const QUuid &IdCidadeB)
{
    return callObject<TServicoTrajeto>(Get(QStringLiteral("servicotrajeto"))
                                           .query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico))
                                           .query(QStringLiteral("IdCidadeA"), UriLiteral::guid(IdCidadeA))
                                           .query(QStringLiteral("IdCidadeB"), UriLiteral::guid(IdCidadeB)));
}

EntityListResult<TAssentoLivre> IServicoRest::BuscarAssentosLivres(const QUuid &IdServico)
{
    return callList<TAssentoLivre>(
        Get(QStringLiteral("assentoslivres")).query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico)));
}

// Both bounds go as dateTime literals, so a period can start and end mid-day.
EntityListResult<TServico> IServicoRest::BuscarPorPeriodo(const QDateTime &DtInicial, const QDateTime &DtFinal)
{
    return callList<TServico>(Get(QStringLiteral("periodo"))
                                  .query(QStringLiteral("DtInicial"), UriLiteral::dateTime(DtInicial))
                                  .query(QStringLiteral("DtFinal"), UriLiteral::dateTime(DtFinal)));
}

// The segment sem-viagem carries a hyphen and must match the contract's route text exactly as
// written.
EntityListResult<TServico> IServicoRest::BuscarSemViagem(QDate Data, const QUuid &IdCidadeOrigem)
{
    return callList<TServico>(Get(QStringLiteral("sem-viagem"))
                                  .query(QStringLiteral("Data"), UriLiteral::date(Data))
                                  .query(QStringLiteral("IdCidadeOrigem"), UriLiteral::guid(IdCidadeOrigem)));
}

// Only an id comes back, since the scalar answer is read as a guid; a caller needing the saved
// entity must fetch it again, for example with BuscarPorId.
QUuid IServicoRest::Salvar(const TServico *Servico)
{
    return json::toGuid(
        callScalar(Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Servico"), Servico)));
}

// Cancelar, Bloquear and Desbloquear post the same one-field body, IdServico, and differ only in
// the segment.
void IServicoRest::Cancelar(const QUuid &IdServico)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("IdServico"), json::fromGuid(IdServico)));
}

void IServicoRest::Bloquear(const QUuid &IdServico)
{
    callVoid(Post(QStringLiteral("Bloquear")).body(QStringLiteral("IdServico"), json::fromGuid(IdServico)));
}

void IServicoRest::Desbloquear(const QUuid &IdServico)
{
    callVoid(Post(QStringLiteral("Desbloquear")).body(QStringLiteral("IdServico"), json::fromGuid(IdServico)));
}

// IViagemRest: the contract declares its own segment.

IViagemRest::IViagemRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("viagens")) {}

// A GET on the bare viagens segment, with no filter sent.
EntityListResult<TViagem> IViagemRest::BuscarIniciadas()
{
    return callList<TViagem>(Get(QString()));
}

// A POST on the same bare segment; the service ids travel as one JSON text built by guidListJson,
// beside the origin city id, and the created trip comes back as an entity.
EntityResult<TViagem> IViagemRest::IncluirViagem(const QList<QUuid> &IdsServicos, const QUuid &IdCidadeOrigem)
{
    return callObject<TViagem>(Post(QString())
                                   .bodyJsonText(QStringLiteral("IdsServicos"), guidListJson(IdsServicos))
                                   .body(QStringLiteral("IdCidadeOrigem"), json::fromGuid(IdCidadeOrigem)));
}

// Start and end of boarding share the embarque segment: POST starts it with the boarding city, PUT
// ends it with the trip id alone, so the verb is what tells the two apart.
void IViagemRest::IniciarEmbarque(const QUuid &IdViagem, const QUuid &IdCidadeEmbarque)
{
    callVoid(Post(QStringLiteral("embarque"))
                 .body(QStringLiteral("IdViagem"), json::fromGuid(IdViagem))
                 .body(QStringLiteral("IdCidadeEmbarque"), json::fromGuid(IdCidadeEmbarque)));
}

void IViagemRest::FinalizarEmbarque(const QUuid &IdViagem)
{
    callVoid(Put(QStringLiteral("embarque")).body(QStringLiteral("IdViagem"), json::fromGuid(IdViagem)));
}

// Finishing the trip uses its own finalizacao segment and sends only the trip id.
void IViagemRest::FinalizarViagem(const QUuid &IdViagem)
{
    callVoid(Post(QStringLiteral("finalizacao")).body(QStringLiteral("IdViagem"), json::fromGuid(IdViagem)));
}

// IServicoAdmRest (TarselAdmin)

IServicoAdmRest::IServicoAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ServicoAdmRest"))
{
}

EntityResult<TServico> IServicoAdmRest::BuscarPorId(const QUuid &IdServico)
{
    return callObject<TServico>(Get(QStringLiteral("id")).query(QStringLiteral("IdServico"), UriLiteral::guid(IdServico)));
}

EntityResult<TServico> IServicoAdmRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TServico>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

// The new time goes through json::fromTime, so only a time of day is sent, with no date part.
void IServicoAdmRest::AlterarHorario(const QUuid &Id, QTime NovoHorario)
{
    callVoid(Post(QStringLiteral("AlterarHorario"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("NovoHorario"), json::fromTime(NovoHorario)));
}
