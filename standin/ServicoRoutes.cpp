// IServicoRest and ICidadeLinhaRest: the services of a stretch and a date, their
// free seats, the held seats, and the cities of the lines.

#include "ServiceRouter.h"

#include <QJsonArray>

#include <algorithm>

namespace standin {

namespace {

// Entity type names used as store keys by this file's lookups.
const QString kServico = QStringLiteral("Servico");
const QString kCidadeLinha = QStringLiteral("CidadeLinha");
const QString kTrajetoLinha = QStringLiteral("TrajetoLinha");


// Hours of a state's local time against UTC.
int utcOffset(const QString &uf)
{
    // "AC" gives -5; "AM", "MT", "MS", "RO" and "RR" give -4; any other text, including the empty
    // one a failed lookup yields, falls back to -3. The match is case sensitive.
    static const QStringList minus5{QStringLiteral("AC")};
    static const QStringList minus4{QStringLiteral("AM"), QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("RO"), QStringLiteral("RR")};
    if (minus5.contains(uf))
        return -5;
    return minus4.contains(uf) ? -4 : -3;
}

// Follows CidadeLinha to Cidade to Estado and reads "Uf". A missing link gives empty records and
// an empty result, which utcOffset counts as -3.
QString ufOf(ServiceCall &call, const QString &cidadeLinha)
{
    const QJsonObject cidade = call.record(QStringLiteral("Cidade"), text(call.record(kCidadeLinha, cidadeLinha), "Cidade"));
    return text(call.record(QStringLiteral("Estado"), text(cidade, "Estado")), "Uf");
}

// The line's stretch from the city `de` to the city `para` in the service's direction.
QString trajetoDoServico(ServiceCall &call, const QJsonObject &servico, const QString &de, const QString &para)
{
    // Stretches are stored with CidadeA and CidadeB in outbound order, so any direction other than
    // "Ida" swaps the ends. For example, from X to Y on a return service looks for a stretch with
    // A=Y and B=X. The first active match in key order wins; the result is empty when none
    // matches.
    const QString linha = text(servico, "Linha");
    const bool ida = text(servico, "SentidoLinha") == QLatin1String("Ida");
    const QString a = ida ? de : para;   // the stretch's ends run outbound
    const QString b = ida ? para : de;
    for (const QString &k : call.store().keys(kTrajetoLinha)) {
        const QJsonObject t = call.record(kTrajetoLinha, k);
        const QJsonObject ca = call.record(kCidadeLinha, text(t, "CidadeA"));
        const QJsonObject cb = call.record(kCidadeLinha, text(t, "CidadeB"));
        if (text(ca, "Linha") == linha && text(ca, "Cidade") == a && text(cb, "Cidade") == b
            && text(t, "Situacao") == QLatin1String("Ativo"))
            return k;
    }
    return {};
}

// The price of the stretch in the table of the caller's unit (else any active table of the line).
QString trajetoTabela(ServiceCall &call, const QString &linha, const QString &trajeto)
{
    // Tables are tried in this order: first those bound to the caller's unit whose validity window
    // holds the server clock, then the line's other active tables. The first table with an active
    // price row for the stretch wins. Validity bounds are compared as text against the clock's ISO
    // form.
    QStringList tabelas;
    const QString agora = call.state().now().toString(Qt::ISODate);
    for (const QString &k : call.store().keys(QStringLiteral("TabelaUnidade"))) {
        const QJsonObject tu = call.record(QStringLiteral("TabelaUnidade"), k);
        if (text(tu, "Unidade") == call.unidade() && text(tu, "DtInicialValidade") <= agora && text(tu, "DtFinalValidade") >= agora)
            tabelas.append(text(tu, "Tabela"));
    }
    for (const QString &k : call.store().keys(QStringLiteral("TabelaPreco"))) {
        const QJsonObject t = call.record(QStringLiteral("TabelaPreco"), k);
        if (text(t, "Linha") == linha && text(t, "Situacao") == QLatin1String("Ativo") && !tabelas.contains(k))
            tabelas.append(k);
    }
    for (const QString &tabela : std::as_const(tabelas)) {
        // Unit tables were gathered without looking at the line, so a table of another line is
        // skipped here.
        if (text(call.record(QStringLiteral("TabelaPreco"), tabela), "Linha") != linha)
            continue;
        for (const QString &k : call.store().keys(QStringLiteral("TrajetoTabela"))) {
            const QJsonObject tt = call.record(QStringLiteral("TrajetoTabela"), k);
            if (text(tt, "Tabela") == tabela && text(tt, "TrajetoLinha") == trajeto && text(tt, "Situacao") == QLatin1String("Ativo"))
                return k;
        }
    }
    return {};
}

// Known names come back upper-cased, e.g. "Executivo" becomes "EXECUTIVO". Any other text, empty
// included, becomes "NÃO IDENTIFICADO". The comparison is case sensitive.
QString tipoServicoTexto(const QString &jsonName)
{
    static const QStringList names{QStringLiteral("Conv. s/ Sanitário"), QStringLiteral("Conv. c/ Sanitário"), QStringLiteral("Executivo"),
                                   QStringLiteral("Semileito"), QStringLiteral("Leito s/ ar"), QStringLiteral("Leito c/ ar"),
                                   QStringLiteral("Semiurbano")};
    return names.contains(jsonName) ? jsonName.toUpper() : QStringLiteral("NÃO IDENTIFICADO");
}

// A service matched to a priced stretch. `saida` is the boarding time used only to sort the search
// results.
struct ServicoTrajeto {
    QString servico;
    QString trajetoTabela;
    QDateTime saida;
};

// One TServicoTrajeto: the service, the priced stretch, the coach code and the
// computed members (defaults left out).
void writeServicoTrajeto(ServiceCall &call, JsonWriter &w, EntitySerializer &serializer, const ServicoTrajeto &st)
{
    const QJsonObject s = call.record(kServico, st.servico);
    const QJsonObject tt = call.record(QStringLiteral("TrajetoTabela"), st.trajetoTabela);
    const QString trajeto = text(tt, "TrajetoLinha");
    const QJsonObject t = call.record(kTrajetoLinha, trajeto);
    const QJsonObject linha = call.record(QStringLiteral("Linha"), text(s, "Linha"));
    const bool ida = text(s, "SentidoLinha") == QLatin1String("Ida");
    const QJsonObject a = call.record(kCidadeLinha, text(t, "CidadeA"));
    const QJsonObject b = call.record(kCidadeLinha, text(t, "CidadeB"));
    // The column follows the direction. Minutes are the gap between the two ends' cumulative
    // times, taken absolute because on a return trip B may hold the smaller value. Example: A=30
    // and B=150 give 120 minutes.
    const QString tempo = ida ? QStringLiteral("TempoIda") : QStringLiteral("TempoVolta");
    const int minutos = std::abs(b.value(tempo).toInt() - a.value(tempo).toInt());

    const QString primeira = text(s, "SecaoInicial");
    const QString embarque = ida ? text(t, "CidadeA") : text(t, "CidadeB");
    const QString desembarque = ida ? text(t, "CidadeB") : text(t, "CidadeA");
    // Boarding times are reckoned in the local time of the service's first section. Each end is
    // shifted by its own state's offset minus that one. Example: first section at -3, boarding in
    // "AM" at -4, reference 10:00, so DtSaida is 09:00.
    const int offPrimeira = utcOffset(ufOf(call, primeira));
    const QDateTime saidaRef = call.state().boarding(st.servico, trajeto);
    const QDateTime chegadaRef = saidaRef.addSecs(60LL * minutos);
    const QDateTime saida = saidaRef.addSecs(3600LL * (utcOffset(ufOf(call, embarque)) - offPrimeira));
    const QDateTime chegada = chegadaRef.addSecs(3600LL * (utcOffset(ufOf(call, desembarque)) - offPrimeira));

    // The fare minus the direction's discount, rounded to cents; e.g. 50.00 - 5.00 gives 45.00.
    const double tarifa = call.state().fare(trajeto);
    const double desconto = tt.value(ida ? QStringLiteral("ValorDescontoIda") : QStringLiteral("ValorDescontoVolta")).toDouble();
    const double valor = ServerState::roundCents(tarifa - desconto);
    const auto coach = call.state().coach(text(s, "IdCarro"));

    w.beginObject();
    w.key(QStringLiteral("Servico"));
    serializer.writeEntity(w, kServico, st.servico);
    w.key(QStringLiteral("Trajeto"));
    serializer.writeEntity(w, QStringLiteral("TrajetoTabela"), st.trajetoTabela);
    // The coach code is written only when the coach is known and has a code.
    if (coach && !coach->codigo.isEmpty())
        w.key(QStringLiteral("CodigoCarro")).string(coach->codigo);
    w.key(QStringLiteral("DtSaida")).string(saida.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    w.key(QStringLiteral("DtChegada")).string(chegada.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // Hours are unpadded and minutes padded to two digits: 125 minutes gives "2:05".
    w.key(QStringLiteral("Duracao")).string(QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0')));
    // Zero amounts are left out, as members at their default are.
    if (tarifa != 0)
        w.key(QStringLiteral("ValorTarifa")).money(tarifa);
    if (valor != 0)
        w.key(QStringLiteral("Valor")).money(valor);
    w.key(QStringLiteral("TipoServico")).string(tipoServicoTexto(text(linha, "TipoServico")));
    w.key(QStringLiteral("IdLinha")).string(text(s, "Linha"));
    w.key(QStringLiteral("IdTrajeto")).string(trajeto);
    w.endObject();
}

// Empty when the service does not run the stretch or no price row covers it; an entry needs both.
std::optional<ServicoTrajeto> servicoNoTrajeto(ServiceCall &call, const QString &servico, const QString &de, const QString &para)
{
    const QJsonObject s = call.record(kServico, servico);
    const QString trajeto = trajetoDoServico(call, s, de, para);
    if (trajeto.isEmpty())
        return std::nullopt;
    const QString preco = trajetoTabela(call, text(s, "Linha"), trajeto);
    if (preco.isEmpty())
        return std::nullopt;
    return ServicoTrajeto{servico, preco, call.state().boarding(servico, trajeto)};
}

Reply buscarServicoTrajeto(ServiceCall &call)
{
    const QString de = call.guid(QStringLiteral("IdCidadeA"));
    const QString para = call.guid(QStringLiteral("IdCidadeB"));
    // Only the first ten characters are kept, so a date-time value keeps just its date part.
    const QString data = call.text(QStringLiteral("Data")).left(10);
    if (!QDate::fromString(data, Qt::ISODate).isValid())
        ServiceCall::fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"Data\" inválido: esperada uma data aaaa-mm-dd."));
    QList<ServicoTrajeto> found;
    for (const QString &k : call.store().keys(kServico)) {
        const QJsonObject s = call.record(kServico, k);
        // Keeps the caller's company, the exact date text, and services not cancelled.
        if (text(s, "Empresa") != call.empresa() || text(s, "Data") != data || text(s, "Situacao") == QLatin1String("ssCancelado"))
            continue;
        if (auto st = servicoNoTrajeto(call, k, de, para))
            found.append(*st);
    }
    // Sorted by boarding time; a stable sort keeps services with equal times in store key order.
    std::stable_sort(found.begin(), found.end(), [](const ServicoTrajeto &x, const ServicoTrajeto &y) { return x.saida < y.saida; });
    // One serializer serves every entry, so the request's $expand options apply to each
    // TServicoTrajeto.
    EntitySerializer serializer(call.store(), call.expandLevel(), call.expandPaths());
    JsonWriter w;
    w.beginObject().key(QStringLiteral("value")).beginArray();
    for (const ServicoTrajeto &st : found)
        writeServicoTrajeto(call, w, serializer, st);
    w.endArray().endObject();
    return call.plain(w.take());
}

Reply buscarServicoTrajetoPorServico(ServiceCall &call)
{
    const QString servico = call.guid(QStringLiteral("IdServico"));
    // Used only as a check: it fails with 404 when the service is missing or hidden from the
    // caller's company.
    call.required(kServico, servico, QStringLiteral("Serviço"));
    const auto st = servicoNoTrajeto(call, servico, call.guid(QStringLiteral("IdCidadeA")), call.guid(QStringLiteral("IdCidadeB")));
    // A service that does not cover the stretch answers 204, not 404.
    if (!st)
        return ServiceCall::noContent();
    EntitySerializer serializer(call.store(), call.expandLevel(), call.expandPaths());
    JsonWriter w;
    writeServicoTrajeto(call, w, serializer, *st);
    return call.plain(w.take());
}

Reply buscarPorCodigo(ServiceCall &call)
{
    const qint64 codigo = call.integer(QStringLiteral("Codigo"));
    for (const QString &k : call.store().keys(kServico)) {
        const QJsonObject s = call.record(kServico, k);
        // Codes are compared as integers. The first service of the caller's company in key order
        // wins; no match gives 204.
        if (text(s, "Empresa") == call.empresa() && s.value(QStringLiteral("Codigo")).toInteger() == codigo)
            return call.entity(kServico, k);
    }
    return ServiceCall::noContent();
}

Reply buscarPorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("IdServico"));
    // The company is checked here rather than through required, so another company's service
    // answers 204 instead of 404.
    const QJsonObject *s = call.store().find(kServico, id);
    return s && text(*s, "Empresa") == call.empresa() ? call.entity(kServico, id) : ServiceCall::noContent();
}

Reply assentosLivres(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("IdServico"));
    const QJsonObject s = call.required(kServico, id, QStringLiteral("Serviço"));
    const auto coach = call.state().coach(text(s, "IdCarro"));
    // Every passage on this service that is not "spCancelada" occupies its seat. A passage without
    // NumAssento reads 0, which never falls in the listed range.
    QSet<int> ocupados;
    for (const QString &k : call.store().keys(QStringLiteral("Passagem"))) {
        const QJsonObject p = call.record(QStringLiteral("Passagem"), k);
        if (text(p, "Servico") == id && text(p, "Situacao") != QLatin1String("spCancelada"))
            ocupados.insert(p.value(QStringLiteral("NumAssento")).toInt());
    }
    JsonWriter w;
    w.beginObject().key(QStringLiteral("value")).beginArray();
    // Seats 1 to the coach's count, minus the occupied ones; an unknown coach gives an empty list.
    for (int n = 1; coach && n <= coach->assentos; ++n)
        if (!ocupados.contains(n))
            w.beginObject().key(QStringLiteral("Numero")).integer(n).endObject();
    w.endArray().endObject();
    return call.plain(w.take());
}

Reply salvar(ServiceCall &call)
{
    EntityReader reader(call.store());
    // The held seats travel inside the service: moving one to another unit changes the entry.
    reader.setMergeNested(true);
    QJsonObject sent = call.entityParam(QStringLiteral("Servico"), kServico, reader);
    const QString id = text(sent, "Id");
    // An empty or zero Id is refused: this route only changes services already stored.
    if (id.isEmpty() || id == QLatin1String("00000000-0000-0000-0000-000000000000"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Inclusão de serviços não é feita pelo guichê."));
    // A missing or hidden service fails with 404 before anything is written.
    QJsonObject stored = call.required(kServico, id, QStringLiteral("Serviço"));
    if (text(stored, "Situacao") == QLatin1String("ssCancelado"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Este serviço está cancelado e não pode ser alterado."));
    // What does not change after creation stays as stored.
    for (const char *fixed : {"Id", "Codigo", "Empresa", "Data", "SentidoLinha"})
        sent.remove(QLatin1String(fixed));
    // Each sent member overwrites the stored one; members not sent keep their stored values. The
    // whole record is then put back.
    for (auto it = sent.begin(); it != sent.end(); ++it)
        stored.insert(it.key(), it.value());
    call.store().put(kServico, stored);
    // Answers {"value": id}.
    return call.value(id);
}

// --------------------------------------------------------------- lines

QStringList cidadesDaLinha(ServiceCall &call, const QString &linha)
{
    // The line's CidadeLinha keys, ordered by Sequencia (missing counts as 0). Ties keep key order
    // through the stable sort.
    QStringList keys;
    for (const QString &k : call.store().keys(kCidadeLinha))
        if (text(call.record(kCidadeLinha, k), "Linha") == linha)
            keys.append(k);
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return call.record(kCidadeLinha, a).value(QStringLiteral("Sequencia")).toInt()
               < call.record(kCidadeLinha, b).value(QStringLiteral("Sequencia")).toInt();
    });
    return keys;
}

Reply todasCidades(ServiceCall &call)
{
    QStringList cidades;
    // Keeps cities that are visible to the caller's company and belong to an active line, each
    // once. They are ordered by Cidade "Nome"; ties keep first-seen order.
    const EntityType *type = call.state().schema().type(kCidadeLinha);
    for (const QString &k : call.store().keys(kCidadeLinha)) {
        const QJsonObject cl = call.record(kCidadeLinha, k);
        const QJsonObject linha = call.record(QStringLiteral("Linha"), text(cl, "Linha"));
        if (call.store().visibleTo(*type, k, call.empresa()) && text(linha, "Situacao") == QLatin1String("Ativo")
            && !cidades.contains(text(cl, "Cidade")))
            cidades.append(text(cl, "Cidade"));
    }
    std::stable_sort(cidades.begin(), cidades.end(), [&](const QString &a, const QString &b) {
        return text(call.record(QStringLiteral("Cidade"), a), "Nome") < text(call.record(QStringLiteral("Cidade"), b), "Nome");
    });
    return call.list(QStringLiteral("Cidade"), cidades);
}

Reply primeiraOuUltima(ServiceCall &call, bool primeira)
{
    // A missing line fails with 404; a line without cities answers 204. Otherwise it answers the
    // lowest or highest Sequencia.
    const QString linha = call.guid(QStringLiteral("IdLinha"));
    call.required(QStringLiteral("Linha"), linha, QStringLiteral("Linha"));
    const QStringList keys = cidadesDaLinha(call, linha);
    if (keys.isEmpty())
        return ServiceCall::noContent();
    return call.entity(kCidadeLinha, primeira ? keys.first() : keys.last());
}

} // namespace

// The two stretch searches read the caller's unit through trajetoTabela and are registered as
// Unit; Salvar is also Unit, the lookups only User.
void addServicoRoutes(ServiceRouter &router)
{
    const QString servico = QStringLiteral("ServicoRest");
    router.add({"GET", kTarsel, servico, QStringLiteral("trajeto"), Access::Unit, buscarServicoTrajeto});
    router.add({"GET", kTarsel, servico, QStringLiteral("servicotrajeto"), Access::Unit, buscarServicoTrajetoPorServico});
    router.add({"GET", kTarsel, servico, QStringLiteral("codigo"), Access::User, buscarPorCodigo});
    router.add({"GET", kTarsel, servico, QStringLiteral("id"), Access::User, buscarPorId});
    router.add({"GET", kTarsel, servico, QStringLiteral("assentoslivres"), Access::User, assentosLivres});
    router.add({"POST", kTarsel, servico, QStringLiteral("Salvar"), Access::Unit, salvar});

    const QString cidadeLinha = QStringLiteral("CidadeLinhaRest");
    router.add({"GET", kTarsel, cidadeLinha, QStringLiteral("todascidades"), Access::User, todasCidades});
    // Each lambda fixes the flag that picks the first or the last city.
    router.add({"GET", kTarsel, cidadeLinha, QStringLiteral("primeira"), Access::User,
                [](ServiceCall &c) { return primeiraOuUltima(c, true); }});
    router.add({"GET", kTarsel, cidadeLinha, QStringLiteral("ultima"), Access::User,
                [](ServiceCall &c) { return primeiraOuUltima(c, false); }});
}

} // namespace standin
