#include "ServerState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QUuid>

#include <cmath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this file-scope function,
// which the constructor calls to register the embedded ":/standin/" files.
static void initStandinResources()
{
    Q_INIT_RESOURCE(standin);
}

namespace standin {

namespace {

// Fails with a Portuguese message when the file cannot be opened, does not parse, or has a top
// level that is not an object; out is written only on success.
bool readJson(const QString &fileName, QJsonObject *out, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível abrir %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1 não é um JSON válido (posição %2: %3).")
                     .arg(fileName).arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    *out = doc.object();
    return true;
}

// The built-in demo's extra records for the searches (enough to fill a page): their
// lists are appended to the demo's.
bool appendSearchDemo(QJsonObject *data, QString *error)
{
    QJsonObject extra;
    if (!readJson(QStringLiteral(":/standin/demo-pesquisa.json"), &extra, error))
        return false;
    QJsonObject entities = data->value(QStringLiteral("entities")).toObject();
    const QJsonObject more = extra.value(QStringLiteral("entities")).toObject();
    // Each entity type in the extra file gets its records appended after the demo's records of the
    // same type, or starts a new list if the demo has none.
    for (auto it = more.begin(); it != more.end(); ++it) {
        QJsonArray records = entities.value(it.key()).toArray();
        for (const QJsonValue &r : it.value().toArray())
            records.append(r);
        entities.insert(it.key(), records);
    }
    data->insert(QStringLiteral("entities"), entities);
    return true;
}

} // namespace

// The store is built over m_schema, which load() fills before any data reaches the store.
ServerState::ServerState() : m_store(m_schema)
{
    initStandinResources();
}

// Order matters: the schema is loaded before the data, and generateWeek runs last because it looks
// up lines, cities and paper tickets that the store already holds.
bool ServerState::load(const QString &dataFile, QString *error)
{
    QJsonObject schema;
    if (!readJson(QStringLiteral(":/standin/schema.json"), &schema, error))
        return false;
    if (!m_schema.load(schema, error))
        return false;
    QJsonObject data;
    // An empty dataFile selects the built-in demo, and only in that case are the search records
    // appended.
    const QString name = dataFile.isEmpty() ? QStringLiteral(":/standin/demo.json") : dataFile;
    if (!readJson(name, &data, error))
        return false;
    if (dataFile.isEmpty() && !appendSearchDemo(&data, error))
        return false;
    QString why;
    if (!m_store.load(data.value(QStringLiteral("entities")).toObject(), &why)) {
        *error = QStringLiteral("Dados inválidos em %1: %2").arg(name, why);
        return false;
    }
    const QJsonObject coaches = data.value(QStringLiteral("carros")).toObject();
    for (auto it = coaches.begin(); it != coaches.end(); ++it) {
        // A coach without Codigo gets an empty string, and one without Assentos gets 0.
        Coach c;
        c.codigo = it.value().toObject().value(QStringLiteral("Codigo")).toString();
        c.assentos = it.value().toObject().value(QStringLiteral("Assentos")).toInt();
        // coach() applies the same normalization, so both sides compare in one form.
        m_coaches.insert(EntityStore::normalizeGuid(it.key(), true), c);
    }
    if (!generateWeek(data.value(QStringLiteral("semana")).toObject(), &why)) {
        *error = QStringLiteral("Dados inválidos em %1 (semana): %2").arg(name, why);
        return false;
    }
    return true;
}

// Builds a name-based UUID (version 5) under a fixed namespace, uppercased and without braces. The
// same name always gives the same key, so generated records keep their keys between runs.
QString ServerState::derivedGuid(const QString &name)
{
    static const QUuid ns(QStringLiteral("{5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f}"));
    return QUuid::createUuidV5(ns, name).toString(QUuid::WithoutBraces).toUpper();
}

// Returns nullopt when no coach was loaded under the normalized key.
std::optional<ServerState::Coach> ServerState::coach(const QString &idCarro) const
{
    auto it = m_coaches.constFind(EntityStore::normalizeGuid(idCarro, true));
    if (it == m_coaches.constEnd())
        return std::nullopt;
    return it.value();
}

// A counter named "Type.Property" is seeded on first use from the highest Property among the
// Type's records, with missing values counting as 0, and is then incremented. With Numero 5 and 12
// stored, "Passagem.Numero" returns 13, then 14. Later calls do not rescan the store.
qint64 ServerState::next(const QString &counter)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_counters.find(counter);
    if (it == m_counters.end()) {
        const QString type = counter.section(QLatin1Char('.'), 0, 0);
        const QString property = counter.section(QLatin1Char('.'), 1);
        qint64 highest = 0;
        for (const QJsonObject &r : m_store.records(type))
            highest = std::max(highest, r.value(property).toInteger());
        it = m_counters.insert(counter, highest);
    }
    return ++it.value();
}

namespace {
// A missing record yields an empty object, so chained lookups through it end in empty values
// instead of a null dereference.
QJsonObject recordOf(const EntityStore &store, const char *type, const QJsonValue &key)
{
    const QJsonObject *r = store.find(QLatin1String(type), key.toString());
    return r ? *r : QJsonObject();
}
} // namespace

// Writes one ImpostoPassagem record for an operation, and only when its tax base is positive.
void ServerState::registerTaxes(const QString &operacao)
{
    auto rec = [this](const char *type, const QJsonValue &key) { return recordOf(m_store, type, key); };
    auto text = [](const QJsonObject &o, const char *name) { return o.value(QLatin1String(name)).toString(); };
    const QJsonObject op = rec("OperacaoPassagem", operacao);
    const QJsonObject p = rec("Passagem", op.value(QStringLiteral("Passagem")));
    const QString tipo = text(op, "Tipo");
    double base = 0;
    // Sales and reservation confirmations are taxed on price minus discount, each rounded to cents
    // first: Valor 120.00 and ValorDesconto 20.50 give base 99.50. Rebookings and refunds are
    // taxed on their fee. Any other type keeps base 0, so no record is written.
    if (tipo == QLatin1String("topVenda") || tipo == QLatin1String("topConfirmacaoReserva"))
        base = std::nearbyint((std::nearbyint(p.value(QStringLiteral("Valor")).toDouble() * 100.0) / 100.0
                               - std::nearbyint(p.value(QStringLiteral("ValorDesconto")).toDouble() * 100.0) / 100.0) * 100.0) / 100.0;
    else if (tipo == QLatin1String("topRemarcacao") || tipo == QLatin1String("topDevolucao"))
        base = op.value(QStringLiteral("ValorTaxa")).toDouble();
    if (base <= 0)
        return;
    // Follows ticket → TrajetoLinha → CidadeLinha → Cidade → Estado to read the Uf of one end of
    // the stretch.
    auto uf = [&](const char *ponta) {
        const QJsonObject t = rec("TrajetoLinha", p.value(QStringLiteral("Trajeto")));
        const QJsonObject c = rec("Cidade", rec("CidadeLinha", t.value(QLatin1String(ponta))).value(QStringLiteral("Cidade")));
        return text(rec("Estado", c.value(QStringLiteral("Estado"))), "Uf");
    };
    const QString sentido = text(rec("Servico", p.value(QStringLiteral("Servico"))), "SentidoLinha");
    const bool ida = sentido == QLatin1String("Ida");
    const bool volta = sentido == QLatin1String("Volta");
    // On Ida the trip runs from CidadeA to CidadeB, and on Volta the other way; any other
    // direction leaves both states empty.
    const QString origem = ida ? uf("CidadeA") : volta ? uf("CidadeB") : QString();
    const QString destino = ida ? uf("CidadeB") : volta ? uf("CidadeA") : QString();
    // Takes the rate as a percent of the base, rounded to cents: 12% of 99.50 is 11.94.
    auto valor = [base](double aliquota) { return std::round(aliquota / 100.0 * base * 100.0) / 100.0; };

    QJsonObject imposto{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Operacao"), operacao}};
    // Only the first Icms whose state is the origin is used. Its rate comes from the first
    // AliquotaIcms for that Icms and the destination, or 0 if there is none. With no matching
    // Icms, the record carries no ICMS fields.
    for (const QString &k : m_store.keys(QStringLiteral("Icms"))) {
        if (text(rec("Icms", k), "Estado") != origem)
            continue;
        double aliquota = 0;
        for (const QString &a : m_store.keys(QStringLiteral("AliquotaIcms"))) {
            const QJsonObject r = rec("AliquotaIcms", a);
            if (text(r, "Icms") == k && text(r, "Estado") == destino) {
                aliquota = r.value(QStringLiteral("Aliquota")).toDouble();
                break;
            }
        }
        imposto.insert(QStringLiteral("AliquotaIcms"), aliquota);
        imposto.insert(QStringLiteral("ValorIcms"), valor(aliquota));
        break;
    }
    // PIS and COFINS use the rate of the first record that keys() returns, stored as
    // AliquotaPis/ValorPis and AliquotaCofins/ValorCofins; a type with no records adds nothing.
    for (const char *tributo : {"Pis", "Cofins"}) {
        const QStringList keys = m_store.keys(QLatin1String(tributo));
        if (keys.isEmpty())
            continue;
        const double aliquota = rec(tributo, keys.first()).value(QStringLiteral("Aliquota")).toDouble();
        imposto.insert(QStringLiteral("Aliquota") + QLatin1String(tributo), aliquota);
        imposto.insert(QStringLiteral("Valor") + QLatin1String(tributo), valor(aliquota));
    }
    m_store.put(QStringLiteral("ImpostoPassagem"), imposto);
}

// Boarding time is the service's date and hour plus the minutes from the service's first section
// to the boarding city: CidadeA's TempoIda on Ida, otherwise CidadeB's TempoVolta. A service at
// 08:00 with first TempoIda 10 and boarding TempoIda 100 gives 09:30. An unknown service or
// stretch gives an invalid QDateTime.
QDateTime ServerState::boarding(const QString &servico, const QString &trajeto) const
{
    const QJsonObject s = recordOf(m_store, "Servico", servico);
    const QJsonObject t = recordOf(m_store, "TrajetoLinha", trajeto);
    if (s.isEmpty() || t.isEmpty())
        return {};
    const QDateTime start(QDate::fromString(s.value(QStringLiteral("Data")).toString(), Qt::ISODate),
                          QTime::fromString(s.value(QStringLiteral("Hora")).toString(), Qt::ISODate));
    const QJsonObject first = recordOf(m_store, "CidadeLinha", s.value(QStringLiteral("SecaoInicial")));
    const QJsonObject a = recordOf(m_store, "CidadeLinha", t.value(QStringLiteral("CidadeA")));
    const QJsonObject b = recordOf(m_store, "CidadeLinha", t.value(QStringLiteral("CidadeB")));
    const bool ida = s.value(QStringLiteral("SentidoLinha")).toString() == QLatin1String("Ida");
    const QString tempo = ida ? QStringLiteral("TempoIda") : QStringLiteral("TempoVolta");
    const QJsonObject &boardingCity = ida ? a : b;
    return start.addSecs(60LL * (boardingCity.value(tempo).toInt() - first.value(tempo).toInt()));
}

// Returns the two cities' Sequencia values in ascending order, or {-1, -1} when the stretch is
// unknown.
std::pair<int, int> ServerState::stretchRange(const QString &trajeto) const
{
    const QJsonObject t = recordOf(m_store, "TrajetoLinha", trajeto);
    if (t.isEmpty())
        return {-1, -1};
    const int a = recordOf(m_store, "CidadeLinha", t.value(QStringLiteral("CidadeA"))).value(QStringLiteral("Sequencia")).toInt();
    const int b = recordOf(m_store, "CidadeLinha", t.value(QStringLiteral("CidadeB"))).value(QStringLiteral("Sequencia")).toInt();
    return {std::min(a, b), std::max(a, b)};
}

bool ServerState::generateWeek(const QJsonObject &semana, QString *error)
{
    // Services run on each day of the coming week from the clock at start, so the
    // demo never runs out of dates; the keys depend on the date only.
    const QDate today = now().date();
    QHash<QString, QString> services;   // "codigo:dia" -> key
    // Each template service is copied once per entry in Dias; Dias and AssentosUnidades are taken
    // out first so the copies do not carry them.
    for (const QJsonValue &tv : semana.value(QStringLiteral("servicos")).toArray()) {
        QJsonObject t = tv.toObject();
        const qint64 codigo = t.value(QStringLiteral("Codigo")).toInteger();
        const QJsonArray dias = t.take(QStringLiteral("Dias")).toArray();
        const QJsonArray assentos = t.take(QStringLiteral("AssentosUnidades")).toArray();
        for (const QJsonValue &dv : dias) {
            const int dia = dv.toInt();
            const QDate date = today.addDays(dia);
            QJsonObject r = t;
            const QString id = derivedGuid(QStringLiteral("servico:%1:%2").arg(codigo).arg(date.toString(Qt::ISODate)));
            r.insert(QStringLiteral("Id"), id);
            // Codigo 42 on day offset 3 becomes 423.
            r.insert(QStringLiteral("Codigo"), codigo * 10 + dia);
            r.insert(QStringLiteral("Data"), date.toString(Qt::ISODate));
            QJsonArray seats;
            // Seats are added before their service, which then lists only their derived keys.
            for (const QJsonValue &av : assentos) {
                QJsonObject a = av.toObject();
                a.insert(QStringLiteral("Id"), derivedGuid(QStringLiteral("assento:%1:%2").arg(id).arg(a.value(QStringLiteral("NumAssento")).toInt())));
                if (!m_store.add(QStringLiteral("AssentoUnidadeServico"), a, error))
                    return false;
                seats.append(a.value(QStringLiteral("Id")));
            }
            r.insert(QStringLiteral("AssentosUnidades"), seats);
            if (!m_store.add(QStringLiteral("Servico"), r, error))
                return false;
            // Tickets name their service by template code and day offset, such as "42:3", and are
            // resolved through this map.
            services.insert(QStringLiteral("%1:%2").arg(codigo).arg(dia), id);
        }
    }

    for (const QJsonValue &pv : semana.value(QStringLiteral("passagens")).toArray()) {
        QJsonObject p = pv.toObject();
        // take() removes Servico and Dia so the ticket is stored with the resolved service key
        // instead.
        const QString serviceKey = QStringLiteral("%1:%2").arg(p.take(QStringLiteral("Servico")).toInteger()).arg(p.take(QStringLiteral("Dia")).toInt());
        const QString servico = services.value(serviceKey);
        if (servico.isEmpty()) {
            *error = QStringLiteral("passagem %1: serviço %2 não gerado.").arg(p.value(QStringLiteral("Localizador")).toString(), serviceKey);
            return false;
        }
        const QJsonArray operacoes = p.take(QStringLiteral("Operacoes")).toArray();
        const QString id = derivedGuid(QStringLiteral("passagem:") + p.value(QStringLiteral("Localizador")).toString());
        const QJsonObject *s = m_store.find(QStringLiteral("Servico"), servico);
        p.insert(QStringLiteral("Id"), id);
        p.insert(QStringLiteral("Servico"), servico);
        p.insert(QStringLiteral("Empresa"), s->value(QStringLiteral("Empresa")));
        // A ticket on a paper ticket carries that ticket's number, as a sale on paper does.
        const QJsonObject *papel = p.value(QStringLiteral("Bilhete")).isString()
                                       ? m_store.find(QStringLiteral("BilheteBloco"), p.value(QStringLiteral("Bilhete")).toString())
                                       : nullptr;
        // Without a paper ticket, the number comes from the shared Passagem.Numero counter.
        p.insert(QStringLiteral("Numero"), papel ? papel->value(QStringLiteral("Numero")).toInteger()
                                                 : next(QStringLiteral("Passagem.Numero")));
        p.insert(QStringLiteral("ValorTarifa"), fare(p.value(QStringLiteral("Trajeto")).toString()));
        p.insert(QStringLiteral("DtEmbarque"), boarding(servico, p.value(QStringLiteral("Trajeto")).toString()).toString(Qt::ISODate));
        // Only a ticket in situation spReservada is stored as not issued.
        p.insert(QStringLiteral("Emitida"), p.value(QStringLiteral("Situacao")).toString() != QLatin1String("spReservada"));
        p.insert(QStringLiteral("PassageiroInformado"), p.value(QStringLiteral("Passageiro")).isString());
        if (!m_store.add(QStringLiteral("Passagem"), p, error))
            return false;
        // n numbers the ticket's operations so each one gets a distinct derived key.
        int n = 0;
        for (const QJsonValue &ov : operacoes) {
            QJsonObject o = ov.toObject();
            const int diasAtras = o.take(QStringLiteral("DiasAtras")).toInt();
            const QTime hora = QTime::fromString(o.take(QStringLiteral("Hora")).toString(), Qt::ISODate);
            const QJsonArray pagamentos = o.take(QStringLiteral("Pagamentos")).toArray();
            // The operation is dated DiasAtras days before today, at the given Hora.
            const QDateTime data(today.addDays(-diasAtras), hora);
            o.insert(QStringLiteral("Id"), derivedGuid(QStringLiteral("operacao:%1:%2").arg(id).arg(n++)));
            o.insert(QStringLiteral("Passagem"), id);
            o.insert(QStringLiteral("Data"), data.toString(Qt::ISODate));
            if (!m_store.add(QStringLiteral("OperacaoPassagem"), o, error))
                return false;
            // Taxes run after the add because registerTaxes looks the operation up in the store.
            registerTaxes(o.value(QStringLiteral("Id")).toString());
            // Each payment books its entry: money in for sales, rebookings and charges,
            // money handed back for refunds and cancellations.
            const QString tipo = o.value(QStringLiteral("Tipo")).toString();
            // These defaults cover sales and every type not listed below, all booked as credit.
            QString categoria = QStringLiteral("clVendaPassagem"), historico = QStringLiteral("VENDA DA PASSAGEM ");
            QString natureza = QStringLiteral("ofCredito");
            if (tipo == QLatin1String("topRemarcacao")) {
                categoria = QStringLiteral("clRemarcacaoPassagem");
                historico = QStringLiteral("REMARCAÇÃO DA PASSAGEM ");
            } else if (tipo == QLatin1String("topDevolucao")) {
                categoria = QStringLiteral("clDevolPassagem");
                historico = QStringLiteral("DEVOLUÇÃO DA PASSAGEM ");
                natureza = QStringLiteral("ofDebito");
            } else if (tipo == QLatin1String("topCancelamento")) {
                categoria = QStringLiteral("clCancelPassagem");
                historico = QStringLiteral("CANCELAMENTO DA PASSAGEM ");
                natureza = QStringLiteral("ofDebito");
            }
            for (const QJsonValue &pg : pagamentos) {
                const QJsonObject pago = pg.toObject();
                // natureza goes into the entry's Operacao field, and the entry's returned key
                // links the PagtoPassagem record to it.
                const QString lancto = book(categoria, natureza, pago.value(QStringLiteral("Valor")).toDouble(),
                                            historico + p.value(QStringLiteral("Localizador")).toString(),
                                            pago.value(QStringLiteral("FormaPagto")).toString(), o.value(QStringLiteral("Usuario")).toString(),
                                            o.value(QStringLiteral("Unidade")).toString(), data);
                QJsonObject r{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("FormaPagto"), pago.value(QStringLiteral("FormaPagto"))},
                              {QStringLiteral("Valor"), pago.value(QStringLiteral("Valor"))}, {QStringLiteral("Operacao"), o.value(QStringLiteral("Id"))},
                              {QStringLiteral("LanctoFinanceiro"), lancto}};
                if (!m_store.add(QStringLiteral("PagtoPassagem"), r, error))
                    return false;
            }
        }
    }
    return true;
}

// Multiplies the ValorKm of the line found through CidadeA by the stretch's Distancia, then
// rounds: 0.25 per km over 123 km gives 30.75.
double ServerState::fare(const QString &trajeto) const
{
    const QJsonObject t = recordOf(m_store, "TrajetoLinha", trajeto);
    const QJsonObject a = recordOf(m_store, "CidadeLinha", t.value(QStringLiteral("CidadeA")));
    const QJsonObject linha = recordOf(m_store, "Linha", a.value(QStringLiteral("Linha")));
    return roundCents(linha.value(QStringLiteral("ValorKm")).toDouble() * t.value(QStringLiteral("Distancia")).toDouble());
}

double ServerState::roundCents(double value)
{
    // Half away from zero, as the fares and taxes are rounded.
    const long double scaled = static_cast<long double>(value) * 100.0L;
    // The value is scaled in long double and truncated after adding ±0.5: 1234.5 becomes 1235 and
    // -1234.5 becomes -1235, i.e. ±12.35.
    return double(std::trunc(scaled + (scaled < 0 ? -0.5L : 0.5L)) / 100.0L);
}

// Stores one LanctoFinanceiro with the next NumLancto and returns its new key; an invalid date
// stamps the entry with now().
QString ServerState::book(const QString &categoria, const QString &operacao, double valor, const QString &historico,
                          const QString &formaPagto, const QString &usuario, const QString &unidade, const QDateTime &data)
{
    QJsonObject r{{QStringLiteral("Id"), EntityStore::newGuid()},
                  {QStringLiteral("NumLancto"), next(QStringLiteral("LanctoFinanceiro.NumLancto"))},
                  {QStringLiteral("Categoria"), categoria},
                  {QStringLiteral("Data"), (data.isValid() ? data : now()).toString(Qt::ISODate)},
                  {QStringLiteral("Usuario"), usuario},
                  {QStringLiteral("Unidade"), unidade},
                  {QStringLiteral("Operacao"), operacao},
                  {QStringLiteral("Valor"), valor},
                  {QStringLiteral("Historico"), historico},
                  {QStringLiteral("FormaPagto"), formaPagto}};
    m_store.put(QStringLiteral("LanctoFinanceiro"), r);
    return r.value(QStringLiteral("Id")).toString();
}

QString ServerState::issueToken(const Session &session)
{
    QMutexLocker lock(&m_mutex);
    // Takes 32 random bytes from the system generator and encodes them as base64url without
    // padding, giving a 43-character token mapped to the session.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    const QString token = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_tokens.insert(token, session);
    return token;
}

// Returns a copy of the session, or nullopt for an unknown or revoked token.
std::optional<Session> ServerState::session(const QString &token) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return it.value();
}

void ServerState::revokeToken(const QString &token)
{
    QMutexLocker lock(&m_mutex);
    m_tokens.remove(token);
}

void ServerState::revokeTokens()
{
    QMutexLocker lock(&m_mutex);
    m_tokens.clear();
}

void ServerState::setLazyAsProxy(bool proxy)
{
    QMutexLocker lock(&m_mutex);
    m_lazyAsProxy = proxy;
}

bool ServerState::lazyAsProxy() const
{
    QMutexLocker lock(&m_mutex);
    return m_lazyAsProxy;
}

// A valid time fixes now(); an invalid QDateTime returns now() to the system clock.
void ServerState::setClock(const QDateTime &now)
{
    QMutexLocker lock(&m_mutex);
    m_clock = now;
}

QDateTime ServerState::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_clock.isValid() ? m_clock : QDateTime::currentDateTime();
}

} // namespace standin
