// The main server's contracts over the demo data: the selling road (services,
// map, tickets, taxes, parameters, paper stock, clock), parcels and the entity
// queries, driven straight through the router so each write is read back.

#include "DemoIds.h"
#include "HttpProbe.h"
#include "QueryLiteral.h"
#include "ServerState.h"
#include "ServiceRouter.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using standin::RecordedRequest;
using standin::Reply;

namespace {

// Keys of the demo data named below.
const char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
const char kCampinas[] = "931EED38-46C7-09D2-8C74-B6CECCD65602";
const char kBeloHorizonte[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";
const char kCuritiba[] = "DEB927A3-896C-4953-A523-8209E333C0DD";
const char kUnidadeCuritiba[] = "D6CB90CD-7812-12E6-D9EA-85E882C3633F";

// Reply of a routed call: the status, the raw body, and the body parsed as an object. A body that
// is empty or is not a JSON object gives an empty json, so list(), code() and message() then
// answer empty values.
struct Answer {
    int status = 0;
    QJsonObject json;
    QByteArray body;
    QJsonArray list() const { return json.value(QStringLiteral("value")).toArray(); }
    QString code() const { return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString(); }
    QString message() const { return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString(); }
};

// Fixture that loads the demo data and sends requests straight into a ServiceRouter, without HTTP.
// Each test builds and loads its own ServerState and router.
class RoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(state.load(QString(), &error)) << error.toStdString();
        // The router is made only after load has succeeded, over the loaded state.
        router = std::make_unique<standin::ServiceRouter>(state);
    }

    Answer call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {}, const QString &token = {})
    {
        RecordedRequest r;
        r.method = method;
        // Splits at the first '?'. The path goes alone; the rest is kept raw and also decoded, as
        // the server's requests carry both.
        const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
        r.path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
        if (q >= 0) {
            r.rawQuery = pathAndQuery.mid(q + 1).toUtf8();
            r.query = standin::decodeQuery(r.rawQuery);
        }
        r.body = body;
        r.headers.insert("xdata-expand-level", "10");
        // With an empty token no authorization header is sent; authentication itself is called
        // this way.
        if (!token.isEmpty())
            r.headers.insert("authorization", "Bearer " + token.toLatin1());
        const Reply reply = router->handle(r);
        Answer a;
        a.status = reply.status;
        a.body = reply.body;
        // fromJson on an empty or non-object body yields an empty object, so a 204 answer has an
        // empty json.
        a.json = QJsonDocument::fromJson(reply.body).object();
        return a;
    }

    // Shortcuts for GET and POST with a token; an empty token sends no header.
    Answer get(const QString &pathAndQuery, const QString &token) { return call("GET", pathAndQuery, {}, token); }
    Answer post(const QString &path, const QByteArray &body, const QString &token) { return call("POST", path, body, token); }

    // Logs in as the client does. The password travels as probeDigest of the user and password,
    // and the first answer's value is a session token. Choosing the unit with that token answers a
    // second token, which the test uses from then on. The failures here are EXPECTs, so a failed
    // login carries on and answers an empty token.
    QString login(const char *user, const char *password, const char *unit)
    {
        const QByteArray body = QStringLiteral(R"({"Login": "%1", "Senha": "%2", "IdSistema": "%3", "Versao": "1.0.0"})")
                                    .arg(QLatin1String(user), probeDigest(QLatin1String(user), QLatin1String(password)), QLatin1String(demo::kKova))
                                    .toUtf8();
        const Answer a = post(QStringLiteral("/tarsel/UsuarioRest/Autenticar"), body, {});
        EXPECT_EQ(a.status, 200) << a.body.constData();
        const Answer u = get(QStringLiteral("/tarsel/UsuarioUnidadeRest/unidade?IdUnidade=") + QLatin1String(unit), a.json.value(QStringLiteral("value")).toString());
        EXPECT_EQ(u.status, 200) << u.body.constData();
        return u.json.value(QStringLiteral("value")).toString();
    }

    // Local date plus the given days, in ISO form, as the Data parameter and the report filters
    // take it.
    QString today(int days = 0) const { return QDate::currentDate().addDays(days).toString(Qt::ISODate); }

    // The services of a stretch on a day, as the service map searches them.
    QJsonArray services(const QString &token, const char *from, const char *to, int day = 0)
    {
        // The three values go unquoted in the query; the date is today plus day.
        const Answer a = get(QStringLiteral("/tarsel/ServicoRest/trajeto?IdCidadeA=%1&IdCidadeB=%2&Data=%3").arg(QLatin1String(from), QLatin1String(to), today(day)), token);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return a.list();
    }

    // First service of the stretch with that Servico code on that day, or an empty object when
    // none is listed.
    QJsonObject serviceCoded(const QString &token, const char *from, const char *to, int codigo, int day = 0)
    {
        // QJsonValue's operator[] answers undefined for a missing member, so a row without Servico
        // matches no code.
        for (const QJsonValue &v : services(token, from, to, day))
            if (v[QStringLiteral("Servico")][QStringLiteral("Codigo")].toInt() == codigo)
                return v.toObject();
        return {};
    }

    // Maps each seat number to its situation letters. A seat on several rows, such as one stretch
    // sold and another reserved, or a lap child, gets the letters joined in row order, as in VR or
    // VV.
    QMap<int, QString> seatsOnMap(const QString &token, const QString &servico)
    {
        QMap<int, QString> seats;
        const Answer a = get(QStringLiteral("/tarsel/PassagemRest/mapa?IdServico=") + servico, token);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        for (const QJsonValue &row : a.list())
            seats[row[QStringLiteral("NumAssento")].toInt()] += row[QStringLiteral("Situacao")].toString();
        return seats;
    }

    // A sale body as the ticket form sends it: the entity under its parameter name.
    static QByteArray sale(const QJsonObject &st, int seat, double desconto = 0, const QString &autorizacao = QString())
    {
        // The ticket carries its trajectory as an @xdata.ref reference and takes the fare the
        // stretch answered. It has a fixed boarding tax of 5.25 and an @xdata.proxy member that
        // the routes accept without reading it.
        const QJsonObject passagem{{QStringLiteral("$id"), 1},
                                   {QStringLiteral("Id"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
                                   {QStringLiteral("Servico"), QJsonObject{{QStringLiteral("Id"), st[QStringLiteral("Servico")][QStringLiteral("Id")]}}},
                                   {QStringLiteral("Trajeto@xdata.ref"), QStringLiteral("TrajetoLinha(%1)").arg(st[QStringLiteral("IdTrajeto")].toString())},
                                   {QStringLiteral("NumAssento"), seat},
                                   {QStringLiteral("Valor"), st[QStringLiteral("Valor")]},
                                   {QStringLiteral("ValorDesconto"), desconto},
                                   {QStringLiteral("TaxaEmb"), 5.25},
                                   {QStringLiteral("Tipo"), QStringLiteral("tpNormal")},
                                   {QStringLiteral("Operacoes@xdata.proxy"), QStringLiteral("ignored")}};
        // The ticket is wrapped with an empty payment list, the authorization code (empty when
        // none is given) and an empty note.
        return QJsonDocument(QJsonObject{{QStringLiteral("Passagem"), passagem}, {QStringLiteral("Pagamentos"), QJsonArray()},
                                         {QStringLiteral("Autorizacao"), autorizacao}, {QStringLiteral("Obs"), QString()}})
            .toJson(QJsonDocument::Compact);
    }

    standin::ServerState state;
    std::unique_ptr<standin::ServiceRouter> router;
};

} // namespace

TEST_F(RoutesTest, ServicesOfAStretchCarryFareCoachAndTimes)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonArray today = services(ana, kSaoPaulo, kBeloHorizonte);
    ASSERT_FALSE(today.isEmpty());
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    ASSERT_FALSE(st.isEmpty()) << QJsonDocument(today).toJson().constData();
    EXPECT_DOUBLE_EQ(st[QStringLiteral("Valor")].toDouble(), 115.0);        // 0.21 x 586 km less the table's 8.06
    EXPECT_DOUBLE_EQ(st[QStringLiteral("ValorTarifa")].toDouble(), 123.06);
    EXPECT_EQ(st[QStringLiteral("CodigoCarro")].toString(), QStringLiteral("1020"));
    EXPECT_EQ(st[QStringLiteral("Duracao")].toString(), QStringLiteral("9:00"));
    // DtSaida is an ISO date-time; characters 11 to 15 are the departure's HH:mm.
    EXPECT_EQ(st[QStringLiteral("DtSaida")].toString().mid(11, 5), QStringLiteral("07:00"));
    EXPECT_EQ(st[QStringLiteral("TipoServico")].toString(), QStringLiteral("CONV. C/ SANITÁRIO"));
    // Campinas boards 90 minutes after the first section.
    const QJsonObject fromCampinas = serviceCoded(ana, kCampinas, kBeloHorizonte, 1010);
    EXPECT_EQ(fromCampinas[QStringLiteral("DtSaida")].toString().mid(11, 5), QStringLiteral("08:30"));
    // The return service runs the other way; the cancelled one of day 2 is not offered.
    EXPECT_FALSE(serviceCoded(ana, kBeloHorizonte, kSaoPaulo, 1020).isEmpty());
    // Day 2's service 1042 is cancelled and is not listed. Service 1031 on day 1 is blocked yet
    // listed, which the refused-write test relies on.
    EXPECT_TRUE(serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1042, 2).isEmpty());
    EXPECT_FALSE(serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1031, 1).isEmpty());   // blocked, still listed
    // Another company's token sees none of these.
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    // Company 31's token gets an empty list for the same stretch.
    EXPECT_TRUE(services(dora, kSaoPaulo, kBeloHorizonte).isEmpty());
}

TEST_F(RoutesTest, SalesAndCancellationsChangeTheMapAndTheStretchTickets)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    const QString servico = st[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    ASSERT_FALSE(servico.isEmpty());

    // Seat 10 sold end to end, seat 11 sold to Campinas and reserved from there, seat 12 cancelled.
    QMap<int, QString> map = seatsOnMap(ana, servico);
    EXPECT_EQ(map.value(10), QStringLiteral("V"));
    EXPECT_EQ(map.value(11), QStringLiteral("VR"));
    EXPECT_FALSE(map.contains(12));

    // Selling seat 10, already sold end to end, again is refused with OperationNotAllowed and a
    // message that names the seat.
    const Answer taken = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(st, 10), ana);
    EXPECT_EQ(taken.status, 400);
    EXPECT_EQ(taken.code(), QStringLiteral("OperationNotAllowed"));
    EXPECT_TRUE(taken.message().contains(QStringLiteral("poltrona 10"))) << taken.message().toStdString();

    // Seat 15 from São Paulo to Belo Horizonte; the new ticket's id comes back under value.
    const Answer sold = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(st, 15), ana);
    ASSERT_EQ(sold.status, 200) << sold.body.constData();
    const QString id = sold.json.value(QStringLiteral("value")).toString();
    EXPECT_EQ(seatsOnMap(ana, servico).value(15), QStringLiteral("V"));

    // Ids of this service's tickets on a stretch. Campinas to Belo Horizonte lies inside the sold
    // São Paulo stretch, so the new ticket is listed there.
    auto onStretch = [&](const char *a, const char *b) {
        QStringList ids;
        const Answer r = get(QStringLiteral("/tarsel/PassagemRest/trajeto?IdServico=%1&IdCidadeA=%2&IdCidadeB=%3").arg(servico, QLatin1String(a), QLatin1String(b)), ana);
        for (const QJsonValue &p : r.list())
            ids.append(p[QStringLiteral("Id")].toString());
        return ids;
    };
    EXPECT_TRUE(onStretch(kCampinas, kBeloHorizonte).contains(id));

    // The seat moves; the old one is free again.
    const QByteArray move = QStringLiteral(R"({"Id": "%1", "NovoAssento": 16})").arg(id).toUtf8();
    // AlterarAssento answers 204; the ticket keeps its id while its seat moves from 15 to 16.
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/AlterarAssento"), move, ana).status, 204);
    map = seatsOnMap(ana, servico);
    EXPECT_FALSE(map.contains(15));
    EXPECT_EQ(map.value(16), QStringLiteral("V"));

    // Cancelling needs the company's authorization code; a used code is refused.
    const QByteArray noCode = QStringLiteral(R"({"Id": "%1", "ReutilizaBilhete": false, "Autorizacao": "", "Obs": ""})").arg(id).toUtf8();
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Cancelar"), noCode, ana).code(), QStringLiteral("OperationNotAllowed"));
    // 551204 is accepted for the cancellation and is spent by it, so the same body is refused
    // afterwards.
    const QByteArray withCode = QStringLiteral(R"({"Id": "%1", "ReutilizaBilhete": false, "Autorizacao": "551204", "Obs": "TESTE"})").arg(id).toUtf8();
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Cancelar"), withCode, ana).status, 204);
    EXPECT_FALSE(seatsOnMap(ana, servico).contains(16));
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Cancelar"), withCode, ana).code(), QStringLiteral("OperationNotAllowed"));

    // The ticket's operations come newest first.
    const Answer ops = get(QStringLiteral("/tarsel/Passagem(%1)/Operacoes").arg(id), ana);
    QStringList tipos;
    for (const QJsonValue &o : ops.list())
        tipos.append(o[QStringLiteral("Tipo")].toString());
    EXPECT_EQ(tipos.first(), QStringLiteral("topCancelamento"));
    EXPECT_EQ(tipos.last(), QStringLiteral("topVenda"));
    EXPECT_EQ(tipos.size(), 3);
}

TEST_F(RoutesTest, WritesThatBreakARuleAreRefusedAndChangeNothing)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    // Service 1031 tomorrow is the blocked one.
    const QJsonObject blocked = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1031, 1);
    // A copy of the stretch pointing at a service key the data does not hold.
    QJsonObject unknown = st;
    unknown[QStringLiteral("Servico")] = QJsonObject{{QStringLiteral("Id"), QStringLiteral("11111111-2222-4333-8444-555555555555")}};
    struct Case {
        const char *what;
        QByteArray body;
        const char *code;
    };
    // Each body breaks one rule: a blocked or unknown service; seat 45, past the coach's 44 seats;
    // or a discount of 10 on seat 30 with no code, a used code, an expired one, or 551204, a code
    // for another operation. Rules about the operation answer OperationNotAllowed; bad values
    // answer InvalidFieldValue.
    const Case cases[] = {
        {"blocked service", sale(blocked, 5), "OperationNotAllowed"},
        {"unknown service", sale(unknown, 5), "InvalidFieldValue"},
        {"seat outside the coach", sale(st, 45), "InvalidFieldValue"},
        {"discount without a code", sale(st, 30, 10.0), "OperationNotAllowed"},
        {"discount with a used code", sale(st, 30, 10.0, QStringLiteral("118822")), "InvalidFieldValue"},
        {"discount with an expired code", sale(st, 30, 10.0, QStringLiteral("300400")), "InvalidFieldValue"},
        {"discount with another operation's code", sale(st, 30, 10.0, QStringLiteral("551204")), "InvalidFieldValue"},
    };
    const QString servico = st[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    // The map before the refused sales. The check after the loop needs every one of them to leave
    // it unchanged.
    const QMap<int, QString> before = seatsOnMap(ana, servico);
    for (const Case &c : cases) {
        const Answer a = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), c.body, ana);
        EXPECT_EQ(a.status, 400) << c.what;
        EXPECT_EQ(a.code(), QLatin1String(c.code)) << c.what << " " << a.body.constData();
        EXPECT_FALSE(a.message().isEmpty()) << c.what;
    }
    EXPECT_EQ(seatsOnMap(ana, servico), before);
    // The right code sells once.
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(st, 30, 10.0, QStringLiteral("482913")), ana).status, 200);
    // 482913 was spent by the sale just before, so a second discount with it is a bad value.
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(st, 31, 10.0, QStringLiteral("482913")), ana).code(), QStringLiteral("InvalidFieldValue"));
}

TEST_F(RoutesTest, ReservationIsConfirmedIntoASale)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    const QString servico = st[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    // Reservar takes the same body as a sale and marks the seat R.
    const Answer r = post(QStringLiteral("/tarsel/PassagemRest/Reservar"), sale(st, 21), ana);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QString id = r.json.value(QStringLiteral("value")).toString();
    EXPECT_EQ(seatsOnMap(ana, servico).value(21), QStringLiteral("R"));
    // The confirmation names the ticket by Id only, with no discount and no payments. Confirming
    // twice is refused because the ticket is no longer a reservation.
    const QByteArray confirm = QStringLiteral(R"({"Passagem": {"Id": "%1", "ValorDesconto": 0}, "Pagamentos": [], "Autorizacao": "", "Obs": ""})").arg(id).toUtf8();
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Confirmar"), confirm, ana).status, 204);
    EXPECT_EQ(seatsOnMap(ana, servico).value(21), QStringLiteral("V"));
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Confirmar"), confirm, ana).code(), QStringLiteral("OperationNotAllowed"));
    // A refund ends the sale.
    const QByteArray refund = QStringLiteral(R"({"Id": "%1", "ValorTaxa": 12.03})").arg(id).toUtf8();
    // The refund keeps a fee of 12.03, and seat 21 is free afterwards.
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Devolver"), refund, ana).status, 204);
    EXPECT_FALSE(seatsOnMap(ana, servico).contains(21));
    // Free seats of the service: 44 seats less 10 and 11, so the refunded 21 and the cancelled 12
    // both count as free.
    const Answer free = get(QStringLiteral("/tarsel/ServicoRest/assentoslivres?IdServico=") + servico, ana);
    QList<int> livres;
    for (const QJsonValue &v : free.list())
        livres.append(v[QStringLiteral("Numero")].toInt());
    EXPECT_TRUE(livres.contains(21));
    EXPECT_FALSE(livres.contains(10));
    EXPECT_EQ(livres.size(), 44 - 2);   // seats 10 and 11 stay taken
}

TEST_F(RoutesTest, ParametersTaxesPaymentKindsAndClockFollowTheToken)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    struct Case {
        QString token;
        const char *path;
        QJsonValue value;
    };
    // Codes are accepted quoted or bare, as PERCTAXADEVOL shows. Company 25 has the discount
    // authorization on and company 31 has it off. The ticket type text falls back to its default
    // for company 31's unit.
    const Case cases[] = {
        {ana, "/tarsel/ParametroEmpresaRest/valorlogico?CodigoParametro='AUTORIZACAODESCVENDAPASS'", true},
        {dora, "/tarsel/ParametroEmpresaRest/valorlogico?CodigoParametro='AUTORIZACAODESCVENDAPASS'", false},
        {ana, "/tarsel/ParametroEmpresaRest/valorpercentural?CodigoParametro='PERCTAXAREMARC'", 20.0},
        {dora, "/tarsel/ParametroEmpresaRest/valorpercentural?CodigoParametro=PERCTAXADEVOL", 5.0},
        {ana, "/tarsel/ParametroUnidadeRest/valormonetario?CodigoParametro='VALORTXEMB'", 5.25},
        {ana, "/tarsel/ParametroUnidadeRest/valortexto?CodigoParametro='TIPOBILHETEPASSAGEM'", QStringLiteral("ELETRONICO")},
        {dora, "/tarsel/ParametroUnidadeRest/valortexto?CodigoParametro='TIPOBILHETEPASSAGEM'", QStringLiteral("ELETRONICO")},   // the default
    };
    for (const Case &c : cases) {
        // Each parameter answers its value under value, with status 200.
        const Answer a = get(QLatin1String(c.path), c.token);
        EXPECT_EQ(a.status, 200) << c.path << a.body.constData();
        EXPECT_EQ(a.json.value(QStringLiteral("value")), c.value) << c.path << a.body.constData();
    }
    // A parameter code that does not exist is EntityNotFound, not a default value.
    EXPECT_EQ(get(QStringLiteral("/tarsel/ParametroEmpresaRest/valorlogico?CodigoParametro='NAOEXISTE'"), ana).code(), QStringLiteral("EntityNotFound"));

    const Answer icms = get(QStringLiteral("/tarsel/IcmsRest/uf?Uf='SP'"), ana);
    ASSERT_EQ(icms.status, 200);
    // SP's ICMS comes with 7 rates; an unknown state is a 204 with no body.
    EXPECT_EQ(icms.json.value(QStringLiteral("Aliquotas")).toArray().size(), 7);
    EXPECT_EQ(get(QStringLiteral("/tarsel/IcmsRest/uf?Uf='XX'"), ana).status, 204);
    // PIS answers a single rate of 0.65.
    EXPECT_DOUBLE_EQ(get(QStringLiteral("/tarsel/PisRest"), ana).json.value(QStringLiteral("Aliquota")).toDouble(), 0.65);
    QStringList formas;
    for (const QJsonValue &f : get(QStringLiteral("/tarsel/FormaPagtoRest"), ana).list())
        formas.append(f[QStringLiteral("Nome")].toString());
    EXPECT_TRUE(formas.contains(QStringLiteral("DINHEIRO")));

    // setClock fixes the server's time. datahora answers it in ISO form with milliseconds and no
    // zone, and the authorization search below measures expiry against that time.
    state.setClock(QDateTime(QDate(2026, 3, 15), QTime(14, 5, 7, 250)));
    EXPECT_EQ(get(QStringLiteral("/tarsel/UtilRest/datahora"), ana).json.value(QStringLiteral("value")).toString(), QStringLiteral("2026-03-15T14:05:07.250"));
    // Authorizations are the user's, unused and not expired at the server's clock.
    const Answer codes = post(QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"), R"({"Operacao": "oaDescVenda"})", ana);
    ASSERT_EQ(codes.list().size(), 1) << codes.body.constData();
    EXPECT_EQ(codes.list().at(0)[QStringLiteral("Codigo")].toString(), QStringLiteral("482913"));
}

TEST_F(RoutesTest, PaperTicketsOfTheUnitMoveBetweenTheirStates)
{
    const QString beto = login("BETO", "beto123", kUnidadeCuritiba);
    // A line key not in the data: BuscarProximo answers 204, with no ticket to use.
    const QString linha = QStringLiteral("E2A6C7A3-0A3A-5E8B-9A43-1F8C1A9E0B11");   // unknown line: nothing
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"), QStringLiteral(R"({"IdLinha": "%1", "TipoBloco": "tblNormal"})").arg(linha).toUtf8(), beto).status, 204);

    // Line SAO PAULO - CURITIBA is linked to the unit's block 401.
    const Answer cidade = get(QStringLiteral("/tarsel/ServicoRest/trajeto?IdCidadeA=%1&IdCidadeB=%2&Data=%3").arg(QLatin1String(kSaoPaulo), QLatin1String(kCuritiba), today()), beto);
    ASSERT_FALSE(cidade.list().isEmpty()) << cidade.body.constData();
    // The first stretch from São Paulo to Curitiba gives the line whose paper block the Curitiba
    // unit holds.
    const QString idLinha = cidade.list().at(0)[QStringLiteral("IdLinha")].toString();
    const QByteArray next = QStringLiteral(R"({"IdLinha": "%1", "TipoBloco": "tblNormal"})").arg(idLinha).toUtf8();
    const Answer first = post(QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"), next, beto);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    // The block's next number is 4010003. Starting to use it moves the next number to 4010004, and
    // reversing that use brings 4010003 back.
    EXPECT_EQ(first.json.value(QStringLiteral("Numero")).toInt(), 4010003);
    const QByteArray id = QStringLiteral(R"({"Id": "%1"})").arg(first.json.value(QStringLiteral("Id")).toString()).toUtf8();
    ASSERT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/IniciarUtilizacao"), id, beto).status, 204);
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"), next, beto).json.value(QStringLiteral("Numero")).toInt(), 4010004);
    // A number already in use cannot be started again.
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/IniciarUtilizacao"), id, beto).code(), QStringLiteral("OperationNotAllowed"));
    ASSERT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/EstornarUtilizacao"), id, beto).status, 204);
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"), next, beto).json.value(QStringLiteral("Numero")).toInt(), 4010003);
    // A reason of a single space counts as empty.
    const QByteArray voidNoReason = QStringLiteral(R"({"Id": "%1", "Motivo": " "})").arg(first.json.value(QStringLiteral("Id")).toString()).toUtf8();
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/Inutilizar"), voidNoReason, beto).code(), QStringLiteral("EmptyFieldValue"));
    // Another unit's agent cannot touch this block.
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    // The same ticket asked by company 25's São Paulo agent is refused, since the block belongs to
    // the Curitiba unit.
    EXPECT_EQ(post(QStringLiteral("/tarsel/BilheteBlocoRest/IniciarUtilizacao"), id, ana).code(), QStringLiteral("OperationNotAllowed"));
}

TEST_F(RoutesTest, ParcelPostingAndVolumeMovements)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    // Clients looked up by a punctuated CPF and by code. The first one is both sender and
    // deliverer; the second is the recipient.
    const Answer clients = get(QStringLiteral("/tarsel/ClienteRest/cpfcnpj?CpfCnpj='529.982.247-25'"), ana);
    ASSERT_EQ(clients.status, 200) << clients.body.constData();
    const QString jose = clients.json.value(QStringLiteral("Id")).toString();
    const QString maria = get(QStringLiteral("/tarsel/ClienteRest/codigo?Codigo=2"), ana).json.value(QStringLiteral("Id")).toString();
    ASSERT_FALSE(maria.isEmpty());
    // A parcel worth 50, from São Paulo to Belo Horizonte, with one 3.5 kg box and 20 paid in the
    // first payment kind listed; paying 20 of 50 makes it PagaParcial.
    const QByteArray body = QStringLiteral(R"({"Encomenda": {"Id": "00000000-0000-0000-0000-000000000000",
        "Remetente": {"Id": "%1"}, "Destinatario": {"Id": "%2"}, "Entregador": {"Id": "%1"},
        "Origem": {"Id": "%3"}, "Destino": {"Id": "%4"}, "Valor": 50, "ValorAdicional": 0, "ValorDesconto": 0},
        "Itens": [{"Id": "00000000-0000-0000-0000-000000000000", "Descricao": "CAIXA", "Peso": 3.5, "Valor": 50}],
        "Pagtos": [{"FormaPagto": {"Id": "%5"}, "Valor": 20}]})")
                               .arg(jose, maria, QLatin1String(kSaoPaulo), QLatin1String(kBeloHorizonte),
                                    get(QStringLiteral("/tarsel/FormaPagtoRest"), ana).list().at(0)[QStringLiteral("Id")].toString())
                               .toUtf8();
    const Answer posted = post(QStringLiteral("/tarsel/EncomendaRest/Postar"), body, ana);
    ASSERT_EQ(posted.status, 200) << posted.body.constData();
    // Despacho is a number the server assigns, above 25000104.
    EXPECT_GT(posted.json.value(QStringLiteral("Despacho")).toInteger(), 25000104);
    EXPECT_EQ(posted.json.value(QStringLiteral("SituacaoFinanceira")).toString(), QStringLiteral("PagaParcial"));
    const QString encomenda = posted.json.value(QStringLiteral("Id")).toString();
    // The active volumes of the active parcel: exactly the one box, just posted.
    const Answer volumes = get(QStringLiteral("/tarsel/ItemEncomendaRest?IdEncomenda=%1&SomenteAtivos=true&EncomendaAtiva=true").arg(encomenda), ana);
    ASSERT_EQ(volumes.list().size(), 1);
    // The one volume's Localizador is what every movement below names.
    const qint64 localizador = volumes.list().at(0)[QStringLiteral("Localizador")].toInteger();
    EXPECT_EQ(volumes.list().at(0)[QStringLiteral("Situacao")].toString(), QStringLiteral("Postado"));

    // Key of a freight in the demo data, computed by derivedGuid from its text.
    const QString frete = QStringLiteral("%1").arg(state.derivedGuid(QStringLiteral("frete:5001")));
    auto move = [&](const char *method, const QString &extra) {
        return post(QStringLiteral("/tarsel/ItemEncomendaRest/") + QLatin1String(method),
                    QStringLiteral(R"({"Localizador": %1%2})").arg(localizador).arg(extra).toUtf8(), ana);
    };
    // Reads with inactive volumes and parcels included, so a delivered volume still answers its
    // state.
    auto situacao = [&] {
        return get(QStringLiteral("/tarsel/ItemEncomendaRest?IdEncomenda=%1&SomenteAtivos=false&EncomendaAtiva=false").arg(encomenda), ana)
            .list().at(0)[QStringLiteral("Situacao")].toString();
    };
    const QString onFreight = QStringLiteral(R"(, "IdFrete": "%1")").arg(frete);
    // A volume goes from Postado to EmTransito on boarding, to AguardandoEntrega on unboarding,
    // and to Entregue on delivery. Unboarding a posted volume, or boarding one twice, is refused.
    // EstornarEmbarque takes it back to Postado without naming a freight.
    EXPECT_EQ(move("Desembarcar", onFreight).code(), QStringLiteral("OperationNotAllowed"));   // not boarded yet
    ASSERT_EQ(move("Embarcar", onFreight).status, 204);
    EXPECT_EQ(situacao(), QStringLiteral("EmTransito"));
    EXPECT_EQ(move("Embarcar", onFreight).code(), QStringLiteral("OperationNotAllowed"));
    ASSERT_EQ(move("EstornarEmbarque", QString()).status, 204);
    EXPECT_EQ(situacao(), QStringLiteral("Postado"));
    ASSERT_EQ(move("Embarcar", onFreight).status, 204);
    ASSERT_EQ(move("Desembarcar", onFreight).status, 204);
    EXPECT_EQ(situacao(), QStringLiteral("AguardandoEntrega"));
    ASSERT_EQ(move("Entregar", QStringLiteral(R"(, "IdRecebedor": "%1")").arg(maria)).status, 204);
    EXPECT_EQ(situacao(), QStringLiteral("Entregue"));
    // Locator 1 names no volume.
    EXPECT_EQ(post(QStringLiteral("/tarsel/ItemEncomendaRest/Embarcar"), QStringLiteral(R"({"Localizador": 1, "IdFrete": "%1"})").arg(frete).toUtf8(), ana).code(),
              QStringLiteral("EntityNotFound"));
    const Answer ops = get(QStringLiteral("/tarsel/OperacaoItemEncomendaRest/encomenda?IdEncomenda=") + encomenda, ana);
    EXPECT_EQ(ops.list().size(), 6);   // posting, boarding, reversal, boarding, unboarding, delivery
    // A parcel with a delivered volume cannot be cancelled.
    EXPECT_EQ(post(QStringLiteral("/tarsel/EncomendaRest/Cancelar"), QStringLiteral(R"({"IdEncomenda": "%1"})").arg(encomenda).toUtf8(), ana).code(),
              QStringLiteral("OperationNotAllowed"));
}

TEST_F(RoutesTest, EntityQueriesAnswerOnlyTheTokensCompany)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    // Prefixes of the lines that an entity query on Linha answers to a token.
    auto prefixes = [&](const QString &token, const QString &query) {
        QStringList out;
        const Answer a = get(QStringLiteral("/tarsel/Linha?") + query, token);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        for (const QJsonValue &l : a.list())
            out.append(l[QStringLiteral("Prefixo")].toString());
        return out;
    };
    // The same query goes to both companies: active lines, ordered, up to 100. Each company sees
    // only its own lines.
    const QString active = QStringLiteral("$filter=Situacao%20eq%20unaccent('A')&$orderby=Prefixo%20asc&$top=100");
    EXPECT_EQ(prefixes(ana, active), (QStringList{"12-0451-00", "12-0702-00", "12-0915-00"}));
    EXPECT_EQ(prefixes(dora, active), (QStringList{"31-0101-00"}));
    // Users of a unit code: the code 00001 exists in both companies.
    const Answer users = get(QStringLiteral("/tarsel/UsuarioUnidade?$filter=unaccent(Unidade/Codigo)%20eq%20unaccent('00001')&$orderby=Usuario/Codigo%20asc&$top=100&$expand=Usuario"), ana);
    QStringList logins;
    // $expand=Usuario brings each user inline, and its Login is read from there.
    for (const QJsonValue &u : users.list())
        logins.append(u[QStringLiteral("Usuario")][QStringLiteral("Login")].toString());
    EXPECT_EQ(logins, (QStringList{"ANA", "BETO", "GUI"}));
    // Another company's entity is not there by its address either.
    const QString line31 = state.derivedGuid(QStringLiteral("linha:31-0101-00"));
    EXPECT_EQ(get(QStringLiteral("/tarsel/Linha(%1)").arg(line31), ana).status, 404);
    // A filter on Codigo for Linha is refused with ArgumentException.
    EXPECT_EQ(get(QStringLiteral("/tarsel/Linha?$filter=Codigo%20eq%201"), ana).code(), QStringLiteral("ArgumentException"));
}

TEST_F(RoutesTest, RebookingMovesTheTicketWithItsLapChild)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject hoje = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    const QJsonObject amanha = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1011, 1);
    ASSERT_FALSE(amanha.isEmpty());
    const Answer sold = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(hoje, 25), ana);
    ASSERT_EQ(sold.status, 200) << sold.body.constData();
    const QString id = sold.json.value(QStringLiteral("value")).toString();
    // The lap child's body is a sale on seat 0 that carries the parent ticket's id.
    QJsonObject colo = QJsonDocument::fromJson(sale(hoje, 0)).object();
    colo.insert(QStringLiteral("IdPassagemPai"), id);
    const Answer child = post(QStringLiteral("/tarsel/PassagemRest/IncluirCriancaColo"), QJsonDocument(colo).toJson(), ana);
    ASSERT_EQ(child.status, 200) << child.body.constData();
    const QString servicoHoje = hoje[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    const QString servicoAmanha = amanha[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    // Parent and lap child share seat 25, so the map joins two V.
    EXPECT_EQ(seatsOnMap(ana, servicoHoje).value(25), QStringLiteral("VV"));

    // Rebooks onto tomorrow's service 1011, seat 26, with the trajectory of that stretch. The
    // answer is the same ticket id, and the lap child moves with it.
    const QByteArray body = QStringLiteral(R"({"Passagem": {"Id": "%1", "Servico": {"Id": "%2"}, "Trajeto": {"Id": "%3"}, "NumAssento": 26},
        "Pagamentos": [], "ValorTaxa": 0, "Autorizacoes": [], "Obs": ""})")
                                .arg(id, servicoAmanha, amanha[QStringLiteral("IdTrajeto")].toString())
                                .toUtf8();
    const Answer moved = post(QStringLiteral("/tarsel/PassagemRest/Remarcar"), body, ana);
    ASSERT_EQ(moved.status, 200) << moved.body.constData();
    EXPECT_EQ(moved.json.value(QStringLiteral("value")).toString(), id);
    EXPECT_FALSE(seatsOnMap(ana, servicoHoje).contains(25));
    EXPECT_EQ(seatsOnMap(ana, servicoAmanha).value(26), QStringLiteral("VV"));
    // The ticket has one rebooking record, which keeps the seat it left.
    const Answer record = get(QStringLiteral("/tarsel/RemarcacaoPassagem?$filter=Passagem%20eq%20") + id, ana);
    ASSERT_EQ(record.list().size(), 1) << record.body.constData();
    EXPECT_EQ(record.list().at(0)[QStringLiteral("NumAssentoAnterior")].toInt(), 25);
    // Rebooking onto a taken seat is refused.
    const QByteArray onto10 = QString::fromUtf8(body).replace(QStringLiteral("\"NumAssento\": 26"), QStringLiteral("\"NumAssento\": 20")).toUtf8();
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Remarcar"), onto10, ana).code(), QStringLiteral("OperationNotAllowed"));
}

TEST_F(RoutesTest, OfficeReportsReadOperationsPaymentsAndEntries)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    auto filtro = [&](bool canceladas) {
        return QStringLiteral(R"({"Params": {"DtInicial": "%1T00:00:00.000", "DtFinal": "%2T23:59:59.000", "IdUnidade": "00000000-0000-0000-0000-000000000000",
            "IdUsuario": "%3", "IdLinha": "00000000-0000-0000-0000-000000000000", "IdServico": "00000000-0000-0000-0000-000000000000",
            "MostrarCanceladas": %4, "SentidoLinha": 2, "MostrarOperacoes": false}})")
            .arg(today(-7), today(), QLatin1String(demo::kAna), canceladas ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8();
    };
    // vendas leaves cancelled and refunded tickets out; todas includes them.
    const Answer vendas = post(QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarVendas"), filtro(false), ana);
    const Answer todas = post(QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarVendas"), filtro(true), ana);
    EXPECT_EQ(vendas.list().size(), 4) << vendas.body.constData();   // ANA's four sales that still stand
    EXPECT_EQ(todas.list().size(), 6);   // and a cancelled and a refunded one
    EXPECT_EQ(post(QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarCancelamentos"), filtro(false), ana).list().size(), 1);
    const Answer pagtos = post(QStringLiteral("/tarsel/PagtoPassagemRest/Buscar"), filtro(true), ana);
    EXPECT_EQ(pagtos.list().size(), 8) << pagtos.body.constData();   // the money handed back on a cancellation too
    // Cash entries of the São Paulo unit for the same week, sale category only.
    const QByteArray caixa = QStringLiteral(R"({"Params": {"DtInicial": "%1T00:00:00", "DtFinal": "%2T23:59:59", "IdUnidade": "%3",
        "IdUsuario": "00000000-0000-0000-0000-000000000000", "Categorias": ["clVendaPassagem"]}})")
                                 .arg(today(-7), today(), QLatin1String(demo::kUnidadeSaoPaulo))
                                 .toUtf8();
    const Answer lanctos = post(QStringLiteral("/tarsel/LanctoFinanceiroRest/Buscar"), caixa, ana);
    ASSERT_EQ(lanctos.status, 200) << lanctos.body.constData();
    EXPECT_EQ(lanctos.list().size(), 11);   // one entry per payment kind of each sale

    // A refund hands back the fare less its fee: a debit entry, and a payment of the
    // refund's operation in the payments search.
    const QString id = get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='K7Q2M9XA'"), ana).json.value(QStringLiteral("Id")).toString();
    // K7Q2M9XA is refunded with a fee of 11.5.
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Devolver"), QStringLiteral(R"({"Id": "%1", "ValorTaxa": 11.5})").arg(id).toUtf8(), ana).status, 204);
    QList<double> valores;
    for (const QJsonValue &p : post(QStringLiteral("/tarsel/PagtoPassagemRest/Buscar"), filtro(false), ana).list())
        if (p[QStringLiteral("Operacao")][QStringLiteral("Tipo")].toString() == QLatin1String("topDevolucao"))
            valores << p[QStringLiteral("Valor")].toDouble();
    EXPECT_EQ(valores, QList<double>{103.5});   // 115.00 less 11.50
    // The same cash search for the refund category; the refund's entry is a debit of 103.5.
    const QByteArray devolucoes = QByteArray(caixa).replace("clVendaPassagem", "clDevolPassagem");
    QStringList debitos;
    for (const QJsonValue &l : post(QStringLiteral("/tarsel/LanctoFinanceiroRest/Buscar"), devolucoes, ana).list())
        debitos << l[QStringLiteral("Operacao")].toString() + QLatin1Char(' ') + QString::number(l[QStringLiteral("Valor")].toDouble());
    EXPECT_TRUE(debitos.contains(QStringLiteral("ofDebito 103.5"))) << debitos.join(QLatin1Char('|')).toStdString();
}

TEST_F(RoutesTest, ClientRegisterSavesANewPersonAndRefusesADuplicateDocument)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    // The new person takes the code after the highest one of the data.
    const Answer highest = get(QStringLiteral("/tarsel/Pessoa?$orderby=Codigo%20desc&$top=1"), ana);
    // The next code is the highest Pessoa code plus one, read with $orderby desc and $top=1; the
    // data holds codes up to at least 7.
    const int next = highest.json.value(QStringLiteral("value")).toArray().at(0)[QStringLiteral("Codigo")].toInt() + 1;
    ASSERT_GT(next, 7);
    const QByteArray novo = R"({"Cliente": {"Id": "00000000-0000-0000-0000-000000000000", "Situacao": "Ativo",
        "Pessoa": {"Id": "00000000-0000-0000-0000-000000000000", "Nome": "PAULA NOVAES", "Tipo": "Fisica", "CpfCnpj": "98765432100", "RgIe": null,
                   "Fone": "(11) 90000-0000", "Email": ""}}})";
    // Saving answers the client with its person, which now has a code.
    const Answer saved = post(QStringLiteral("/tarsel/ClienteRest/Salvar"), novo, ana);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    const QString id = saved.json.value(QStringLiteral("Id")).toString();
    const QJsonObject pessoa = saved.json.value(QStringLiteral("Pessoa")).toObject();
    EXPECT_EQ(pessoa.value(QStringLiteral("Codigo")).toInt(), next);
    EXPECT_EQ(get(QStringLiteral("/tarsel/ClienteRest/cpfcnpj?CpfCnpj='98765432100'"), ana).json.value(QStringLiteral("Id")).toString(), id);
    // The new document is found with or without punctuation, through both ClienteRest and
    // PessoaRest.
    EXPECT_EQ(get(QStringLiteral("/tarsel/PessoaRest/cpfcnpj?CpfCnpj='987.654.321-00'"), ana).json.value(QStringLiteral("Nome")).toString(), QStringLiteral("PAULA NOVAES"));
    // Saving the same document again is AlreadyExists.
    EXPECT_EQ(post(QStringLiteral("/tarsel/ClienteRest/Salvar"), novo, ana).code(), QStringLiteral("AlreadyExists"));
    // Another company's agent does not find her.
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    // Company 31's agent gets a 204: the person is not found.
    EXPECT_EQ(get(QStringLiteral("/tarsel/ClienteRest/cpfcnpj?CpfCnpj='98765432100'"), dora).status, 204);

    const QByteArray cancel = QStringLiteral(R"({"Id": "%1"})").arg(id).toUtf8();
    ASSERT_EQ(post(QStringLiteral("/tarsel/ClienteRest/Cancelar"), cancel, ana).status, 204);
    // Cancelling sets Situacao to Cancelado, and cancelling again is refused.
    EXPECT_EQ(get(QStringLiteral("/tarsel/ClienteRest/id?Id=") + id, ana).json.value(QStringLiteral("Situacao")).toString(), QStringLiteral("Cancelado"));
    EXPECT_EQ(post(QStringLiteral("/tarsel/ClienteRest/Cancelar"), cancel, ana).code(), QStringLiteral("OperationNotAllowed"));
}

// A ticket's passenger carries its person whole: the name, phone and e-mail sent replace
// the registered ones (company, code and type stay), whether the passenger was
// registered, was made for a registered person, or is given later; another company's
// person is not changed.
TEST_F(RoutesTest, TheSentPersonReplacesTheRegisteredOne)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    ASSERT_FALSE(st.isEmpty());
    // Adds a passenger to a sale body. Its person says Juridica and code 0, yet the checks expect
    // the registered code and Fisica to stay, while the name, phone and e-mail are taken as sent.
    auto withPassenger = [](const QByteArray &body, const QString &passageiro, const QString &pessoa, const char *nome) {
        QJsonObject root = QJsonDocument::fromJson(body).object();
        QJsonObject passagem = root.value(QStringLiteral("Passagem")).toObject();
        passagem.insert(QStringLiteral("Passageiro"),
                        QJsonObject{{QStringLiteral("$id"), 2}, {QStringLiteral("Id"), passageiro},
                                    {QStringLiteral("Pessoa"), QJsonObject{{QStringLiteral("$id"), 3}, {QStringLiteral("Id"), pessoa},
                                                                           {QStringLiteral("Codigo"), 0}, {QStringLiteral("Tipo"), QStringLiteral("Juridica")},
                                                                           {QStringLiteral("Nome"), QLatin1String(nome)},
                                                                           {QStringLiteral("Fone"), QStringLiteral("(11) 91234-5678")},
                                                                           {QStringLiteral("Email"), QStringLiteral("novo@email.com")}}}});
        root.insert(QStringLiteral("Passagem"), passagem);
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    };
    const QString zero = QStringLiteral("00000000-0000-0000-0000-000000000000");
    const QString jose = QStringLiteral("7D04F0E7-9A39-5A31-B9DB-F55DB6D08443");      // passenger 7B24E6F3, code 1
    const QString carlos = QStringLiteral("3E011F2E-EDA2-569B-995A-638918589DD9");    // no passenger yet, code 7
    const QString mariaJose = QStringLiteral("06F386C9-4707-59E5-82A2-5DB10A1B85F2"); // passenger BA544250, code 2
    auto pessoa = [&](const QString &id) { return get(QStringLiteral("/tarsel/Pessoa(%1)").arg(id), ana).json; };
    // Checks a person after a write: name, phone and e-mail are the ones sent; code and type are
    // the registered ones.
    auto expectReplaced = [&](const QString &id, const char *nome, int codigo) {
        const QJsonObject p = pessoa(id);
        EXPECT_EQ(p.value(QStringLiteral("Nome")).toString(), QLatin1String(nome)) << id.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("Fone")).toString(), QStringLiteral("(11) 91234-5678"));
        EXPECT_EQ(p.value(QStringLiteral("Email")).toString(), QStringLiteral("novo@email.com"));
        EXPECT_EQ(p.value(QStringLiteral("Codigo")).toInt(), codigo);
        EXPECT_EQ(p.value(QStringLiteral("Tipo")).toString(), QStringLiteral("Fisica"));
    };

    // A registered passenger: the sale, its boarding pass and the name search read the new name.
    const Answer sold = post(QStringLiteral("/tarsel/PassagemRest/Incluir"),
                             withPassenger(sale(st, 40), QStringLiteral("7B24E6F3-74DC-5D50-9CF2-8BC8BE3829FE"), jose, "MARIA SOUZA"), ana);
    ASSERT_EQ(sold.status, 200) << sold.body.constData();
    expectReplaced(jose, "MARIA SOUZA", 1);
    const QString id = sold.json.value(QStringLiteral("value")).toString();
    // The newest operation of the new ticket is its sale, and that sale's boarding pass shows the
    // name sent.
    const QString venda = get(QStringLiteral("/tarsel/Passagem(%1)/Operacoes").arg(id), ana).list().at(0)[QStringLiteral("Id")].toString();
    const Answer pass = get(QStringLiteral("/tarsel/PassagemRest/bilheteembarque?IdOperacao=") + venda, ana);
    EXPECT_EQ(pass.json[QStringLiteral("Passagem")][QStringLiteral("Passageiro")][QStringLiteral("Pessoa")][QStringLiteral("Nome")].toString(),
              QStringLiteral("MARIA SOUZA"))
        << pass.body.constData();
    // Three tickets now bear the name: the new sale and two tickets of the data.
    EXPECT_EQ(get(QStringLiteral("/tarsel/PassagemRest/nomepassageiro?Nome='MARIA%20SOUZA'"), ana).list().size(), 3);   // K7Q2M9XA, T6VE9K2G too

    // A registered person gets a new passenger, and the name sent.
    const Answer personOnly = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), withPassenger(sale(st, 41), zero, carlos, "CARLOS RAMOS"), ana);
    ASSERT_EQ(personOnly.status, 200) << personOnly.body.constData();
    expectReplaced(carlos, "CARLOS RAMOS", 7);
    // The new passenger is found by its RG and points at the person given.
    EXPECT_EQ(get(QStringLiteral("/tarsel/PassageiroRest/rg?Rg='445556667'"), ana).json[QStringLiteral("Pessoa")][QStringLiteral("Id")].toString(), carlos);

    // The passenger given later.
    const QString msa = get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='K7Q2M9XA'"), ana).json.value(QStringLiteral("Id")).toString();
    // K7Q2M9XA is a ticket of the data. Only a passenger member is taken from this sale body and
    // sent with IdPassagem.
    QJsonObject informar = QJsonDocument::fromJson(withPassenger(sale(st, 42), QStringLiteral("BA544250-B1BB-500B-9728-89AEE5D48B7F"), mariaJose, "MARIA JOSE LIMA"))
                               .object().value(QStringLiteral("Passagem")).toObject();
    const QByteArray informed = QJsonDocument(QJsonObject{{QStringLiteral("IdPassagem"), msa}, {QStringLiteral("Passageiro"), informar.value(QStringLiteral("Passageiro"))}})
                                    .toJson(QJsonDocument::Compact);
    // InformarPassageiro answers the ticket, which carries the renamed person.
    const Answer given = post(QStringLiteral("/tarsel/PassagemRest/InformarPassageiro"), informed, ana);
    ASSERT_EQ(given.status, 200) << given.body.constData();
    expectReplaced(mariaJose, "MARIA JOSE LIMA", 2);
    EXPECT_EQ(given.json[QStringLiteral("Passageiro")][QStringLiteral("Pessoa")][QStringLiteral("Nome")].toString(), QStringLiteral("MARIA JOSE LIMA"));

    // Another company's agent cannot rename this company's person through a sale of hers.
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    const QJsonObject st31 = serviceCoded(dora, "468377AF-8120-BFB8-C455-042BD3ABEB99", kCuritiba, 4010);   // Londrina
    ASSERT_FALSE(st31.isEmpty());
    // A company 31 sale naming company 25's person is refused with a message about Pessoa. The
    // person keeps the name the first sale gave.
    const Answer foreign = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), withPassenger(sale(st31, 3), zero, jose, "OUTRO NOME"), dora);
    EXPECT_EQ(foreign.status, 400) << foreign.body.constData();
    EXPECT_TRUE(foreign.message().contains(QStringLiteral("Pessoa"))) << foreign.message().toStdString();
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Incluir"), sale(st31, 3), dora).status, 200);   // the sale without that person goes through
    EXPECT_EQ(pessoa(jose).value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA SOUZA"));
}

// Whether the passenger was given is kept as the form sent it, also when a passenger
// travels with a ticket whose passenger is to be given later; a body without the member
// reads it from the passenger sent.
TEST_F(RoutesTest, PassengerGivenIsKeptAsSent)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    ASSERT_FALSE(st.isEmpty());
    const QJsonObject novo{{QStringLiteral("Id"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
                           {QStringLiteral("Pessoa"), QJsonObject{{QStringLiteral("Id"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
                                                                  {QStringLiteral("Nome"), QStringLiteral("POLTRONA DA JANELA")},
                                                                  {QStringLiteral("Tipo"), QStringLiteral("Fisica")}}}};
    // Puts PassageiroInformado in the ticket only when informado is defined, and the new passenger
    // only when passageiro is set.
    auto body = [&](QJsonObject root, const QJsonValue &informado, bool passageiro) {
        QJsonObject passagem = root.value(QStringLiteral("Passagem")).toObject();
        if (!informado.isUndefined())
            passagem.insert(QStringLiteral("PassageiroInformado"), informado);
        if (passageiro)
            passagem.insert(QStringLiteral("Passageiro"), novo);
        root.insert(QStringLiteral("Passagem"), passagem);
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    };
    auto informado = [&](const QString &id) {
        return get(QStringLiteral("/tarsel/PassagemRest/id?Id=") + id, ana).json.value(QStringLiteral("PassageiroInformado"));
    };
    struct Case {
        const char *name;
        bool confirmar;
        QJsonValue sent;
        bool passageiro;
        bool kept;
    };
    // kept follows the member when it is sent; when it is left out, kept follows whether a
    // passenger was sent. Confirmation cases reserve with the member true and a passenger, so only
    // the confirmation body decides the stored value.
    const Case cases[] = {
        {"sale, passenger later", false, false, true, false},
        {"sale, passenger given", false, true, true, true},
        {"sale, member left out", false, QJsonValue(QJsonValue::Undefined), true, true},
        {"sale, member and passenger left out", false, QJsonValue(QJsonValue::Undefined), false, false},
        {"confirmation, passenger later", true, false, true, false},
        {"confirmation, passenger given", true, true, true, true},
    };
    // Each case sells a new seat from 30 upward, so no case meets a taken seat.
    int seat = 30;
    for (const Case &c : cases) {
        // Each case starts from a plain sale body for its seat.
        const QJsonObject venda = QJsonDocument::fromJson(sale(st, seat++)).object();
        QString id;
        if (!c.confirmar) {
            const Answer a = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), body(venda, c.sent, c.passageiro), ana);
            ASSERT_EQ(a.status, 200) << c.name << a.body.constData();
            id = a.json.value(QStringLiteral("value")).toString();
        } else {
            const Answer r = post(QStringLiteral("/tarsel/PassagemRest/Reservar"), body(venda, true, true), ana);
            ASSERT_EQ(r.status, 200) << c.name << r.body.constData();
            id = r.json.value(QStringLiteral("value")).toString();
            const QJsonObject confirma{{QStringLiteral("Passagem"), QJsonObject{{QStringLiteral("Id"), id}, {QStringLiteral("ValorDesconto"), 0}}},
                                       {QStringLiteral("Pagamentos"), QJsonArray()}, {QStringLiteral("Autorizacao"), QString()},
                                       {QStringLiteral("Obs"), QString()}};
            const Answer a = post(QStringLiteral("/tarsel/PassagemRest/Confirmar"), body(confirma, c.sent, c.passageiro), ana);
            ASSERT_EQ(a.status, 204) << c.name << a.body.constData();
        }
        // The PassageiroInformado read back must equal kept.
        EXPECT_EQ(informado(id), QJsonValue(c.kept)) << c.name;
    }
}

TEST_F(RoutesTest, ARefusedWriteSpendsNoAuthorizationCode)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    // The code is valid but the paper ticket is another unit's: the sale is refused after the code was taken.
    QJsonObject body = QJsonDocument::fromJson(sale(st, 33, 5.0, QStringLiteral("482913"))).object();
    QJsonObject passagem = body.value(QStringLiteral("Passagem")).toObject();
    // The paper ticket key comes from derivedGuid and belongs to another unit. The passenger is
    // new, so the refused sale must neither create the person nor spend 482913.
    passagem.insert(QStringLiteral("Bilhete"), QJsonObject{{QStringLiteral("Id"), standin::ServerState::derivedGuid(QStringLiteral("bil:301:5"))}});
    passagem.insert(QStringLiteral("Passageiro"), QJsonObject{{QStringLiteral("Id"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
                                                              {QStringLiteral("Pessoa"), QJsonObject{{QStringLiteral("Nome"), QStringLiteral("NOVO")}}}});
    body.insert(QStringLiteral("Passagem"), passagem);
    // Number of persons before the write, compared with the number after it.
    const qsizetype pessoas = state.store().keys(QStringLiteral("Pessoa")).size();
    // The sale fails on the paper ticket.
    EXPECT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Incluir"), QJsonDocument(body).toJson(), ana).code(), QStringLiteral("OperationNotAllowed"));
    EXPECT_EQ(state.store().keys(QStringLiteral("Pessoa")).size(), pessoas);
    // The discount code is still offered to the user, so the refused sale did not spend it.
    const Answer codes = post(QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"), R"({"Operacao": "oaDescVenda"})", ana);
    EXPECT_EQ(codes.list().size(), 1);
}

// The manager's code stands for a discount the agent gave on a normal fare; the fares of
// the elderly, young IDs and free passes carry their discount without one.
TEST_F(RoutesTest, OnlyANormalFaresDiscountNeedsTheSalesCode)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    struct Case {
        const char *tipo;
        int seat;
        int status;
    };
    // Each fare type gets a discount of 50 with no code; only tpNormal is refused with a 400.
    for (const Case &c : {Case{"tpNormal", 34, 400}, Case{"tpIdoso", 35, 200}, Case{"tpIdJovem", 36, 200}, Case{"tpPasseLivre", 37, 200}}) {
        QJsonObject body = QJsonDocument::fromJson(sale(st, c.seat, 50.0)).object();
        QJsonObject passagem = body.value(QStringLiteral("Passagem")).toObject();
        passagem.insert(QStringLiteral("Tipo"), QLatin1String(c.tipo));
        body.insert(QStringLiteral("Passagem"), passagem);
        const Answer a = post(QStringLiteral("/tarsel/PassagemRest/Incluir"), QJsonDocument(body).toJson(), ana);
        EXPECT_EQ(a.status, c.status) << c.tipo << " " << a.body.constData();
    }
}

TEST_F(RoutesTest, TicketLookupsDocumentsAndLaterSteps)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    struct Case {
        QString path;
        QStringList localizadores;
    };
    // Name searches ignore case and fold accents. Document searches accept a punctuated CPF. An
    // unknown document gives an empty list.
    const Case cases[] = {
        {QStringLiteral("/tarsel/PassagemRest/nomepassageiro?Nome='jose%20da'"), {"K7Q2M9XA", "T6VE9K2G"}},
        {QStringLiteral("/tarsel/PassagemRest/nomepassageiro?Nome='MARIA%20JOSE'"), {"P3LZ8W1C"}},        // accents folded
        {QStringLiteral("/tarsel/PassagemRest/documentopassageiro?NumDocumento='390.533.447-05'"), {"B5NT4R7D", "M8JD1S5F"}},
        {QStringLiteral("/tarsel/PassagemRest/documentopassageiro?NumDocumento='00000000000'"), {}},
    };
    for (const Case &c : cases) {
        const Answer a = get(c.path, ana);
        QStringList locs;
        for (const QJsonValue &p : a.list())
            locs.append(p[QStringLiteral("Localizador")].toString());
        EXPECT_EQ(locs, c.localizadores) << c.path.toStdString() << a.body.constData();
    }
    // Locator lookup ignores case. An unknown locator, or company 25's ticket asked for by company
    // 31, is a 204.
    const Answer byLoc = get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='k7q2m9xa'"), ana);
    ASSERT_EQ(byLoc.status, 200);
    const QString id = byLoc.json.value(QStringLiteral("Id")).toString();
    EXPECT_EQ(get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='XXXXXXXX'"), ana).status, 204);
    const QString dora = login("DORA", "dora123", demo::kUnidadeLondrina);
    EXPECT_EQ(get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='K7Q2M9XA'"), dora).status, 204);

    // The boarding pass of the sale carries the ticket, its operation and the payments written out.
    const QString venda = get(QStringLiteral("/tarsel/Passagem(%1)/Operacoes").arg(id), ana).list().at(0)[QStringLiteral("Id")].toString();
    const Answer pass = get(QStringLiteral("/tarsel/PassagemRest/bilheteembarque?IdOperacao=") + venda, ana);
    ASSERT_EQ(pass.status, 200) << pass.body.constData();
    EXPECT_EQ(pass.json.value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("Id")).toString(), id);
    // Payments come as one text: the payment kind, then the value with a decimal comma.
    EXPECT_EQ(pass.json.value(QStringLiteral("Pagamentos")).toString(), QStringLiteral("DINHEIRO 120,25"));
    EXPECT_EQ(pass.json.value(QStringLiteral("SAC")).toString(), QStringLiteral("0800 725 2500"));
    EXPECT_TRUE(pass.json.value(QStringLiteral("Saida")).toString().startsWith(today()));

    // Excess baggage, a passenger given later, the issue: each an operation of its own.
    const QString dinheiro = state.derivedGuid(QStringLiteral("fp:DINHEIRO"));
    // Each later step below records its own operation, and the list reads newest first: issue,
    // passenger given, excess baggage, then the sale.
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/CobrarExcessoBag"),
                   QStringLiteral(R"({"Id": "%1", "ValorCobrado": 15.5, "Pagtos": [{"FormaPagto": {"Id": "%2"}, "Valor": 15.5}]})").arg(id, dinheiro).toUtf8(), ana)
                  .status,
              204);
    const Answer informed = post(QStringLiteral("/tarsel/PassagemRest/InformarPassageiro"),
                                 QStringLiteral(R"({"IdPassagem": "%1", "Passageiro": {"Id": "00000000-0000-0000-0000-000000000000",
                                     "Pessoa": {"Id": "00000000-0000-0000-0000-000000000000", "Nome": "LUCAS PRADO", "Tipo": "Fisica", "RgIe": "55.666.777-8"}}})")
                                     .arg(id)
                                     .toUtf8(),
                                 ana);
    // Giving the passenger sets PassageiroInformado, and the RG sent becomes searchable.
    ASSERT_EQ(informed.status, 200) << informed.body.constData();
    EXPECT_TRUE(informed.json.value(QStringLiteral("PassageiroInformado")).toBool());
    EXPECT_EQ(get(QStringLiteral("/tarsel/PassageiroRest/rg?Rg='55.666.777-8'"), ana).status, 200);
    ASSERT_EQ(post(QStringLiteral("/tarsel/PassagemRest/Emitir"),
                   QStringLiteral(R"({"Id": "%1", "IdBilhete": "00000000-0000-0000-0000-000000000000"})").arg(id).toUtf8(), ana)
                  .status,
              204);
    QStringList tipos;
    for (const QJsonValue &o : get(QStringLiteral("/tarsel/Passagem(%1)/Operacoes").arg(id), ana).list())
        tipos.append(o[QStringLiteral("Tipo")].toString());
    EXPECT_EQ(tipos, (QStringList{"topEmissao", "topInformacaoPassageiro", "topCobrancaExcessoBag", "topVenda"}));
}

TEST_F(RoutesTest, HeldSeatsMoveWithTheSavedService)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QJsonObject st = serviceCoded(ana, kSaoPaulo, kBeloHorizonte, 1010);
    const QString servico = st[QStringLiteral("Servico")][QStringLiteral("Id")].toString();
    // Seat number mapped to the key of the unit holding it, read from the service's
    // AssentosUnidades.
    auto held = [&] {
        QMap<int, QString> seats;
        for (const QJsonValue &a : get(QStringLiteral("/tarsel/Servico(%1)/AssentosUnidades").arg(servico), ana).list())
            seats.insert(a[QStringLiteral("NumAssento")].toInt(), a[QStringLiteral("Unidade")][QStringLiteral("Id")].toString());
        return seats;
    };
    EXPECT_EQ(held().keys(), (QList<int>{1, 2}));
    // Seat 1 moves to this unit; seat 2 is given up.
    const QByteArray body = QStringLiteral(R"({"Servico": {"Id": "%1", "Codigo": 9999, "ReservaAssentoUnidade": true,
        "AssentosUnidades": [{"Id": "00000000-0000-0000-0000-000000000000", "NumAssento": 1, "Unidade": {"Id": "%2"}}]}})")
                                .arg(servico, QLatin1String(demo::kUnidadeSaoPaulo))
                                .toUtf8();
    // The service is saved with Codigo 9999 and one held seat. The list sent replaces the held
    // seats, but the code stays 1010.
    const Answer saved = post(QStringLiteral("/tarsel/ServicoRest/Salvar"), body, ana);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    // Salvar answers the service's own key: the existing service was updated, not a new one
    // created.
    EXPECT_EQ(saved.json.value(QStringLiteral("value")).toString(), servico);
    const QMap<int, QString> now = held();
    EXPECT_EQ(now.keys(), (QList<int>{1}));
    EXPECT_EQ(now.value(1), QLatin1String(demo::kUnidadeSaoPaulo));
    EXPECT_EQ(get(QStringLiteral("/tarsel/ServicoRest/id?IdServico=") + servico, ana).json.value(QStringLiteral("Codigo")).toInt(), 1010);   // the code stays
}

TEST(RoutesWire, CitySearchTravelsAsTheSearchWritesIt)
{
    // Unlike the fixture, this runs a real server and sends requests over HTTP, so the query
    // travels percent-encoded as the client writes it.
    standin::StandinServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    HttpProbe probe(server.baseUrl());
    const QByteArray body = QStringLiteral(R"({"Login": "ANA", "Senha": "%1", "IdSistema": "%2", "Versao": "1.0.0"})")
                                .arg(probeDigest(QStringLiteral("ANA"), QStringLiteral("ana123")), QLatin1String(demo::kKova))
                                .toUtf8();
    const QByteArray token = probe.post("/tarsel/UsuarioRest/Autenticar", body).valueText().toLatin1();
    ASSERT_FALSE(token.isEmpty());
    // The same filter as in the query tests, ordered by name and then by state, with states
    // expanded.
    const ProbeReply reply = probe.get("/tarsel/Cidade?$filter=unaccent(Nome)%20ilike%20unaccent('SAO%25')"
                                       "&$orderby=Nome%20asc,Estado/Uf%20asc&$top=100&$expand=Estado",
                                       token);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QJsonArray cities = reply.json().value(QStringLiteral("value")).toArray();
    QStringList names;
    for (const QJsonValue &c : cities)
        names.append(c[QStringLiteral("Nome")].toString());
    EXPECT_EQ(names, (QStringList{"SAO PAULO", "SÃO JOSÉ DOS CAMPOS"}));
    // The state comes inline once, then as a reference to it.
    ASSERT_EQ(cities.size(), 2);
    // The first city carries Estado whole; the second, in the same state, carries a $ref to it.
    EXPECT_EQ(cities.at(0)[QStringLiteral("Estado")][QStringLiteral("Uf")].toString(), QStringLiteral("SP"));
    EXPECT_TRUE(cities.at(1)[QStringLiteral("Estado")].toObject().contains(QStringLiteral("$ref")));
    // A filter with no operand is a 400 with ArgumentException over the wire too.
    const ProbeReply bad = probe.get("/tarsel/Cidade?$filter=Nome%20eq", token);
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.errorCode(), QStringLiteral("ArgumentException"));
}

TEST_F(RoutesTest, CancellationAndRefundAskTheCodesTheMapAsksFor)
{
    const QString ana = login("ANA", "ana123", demo::kUnidadeSaoPaulo);
    const QString beto = login("BETO", "beto123", demo::kUnidadeBH);
    // Ticket key looked up by locator with company 25's token.
    auto idOf = [&](const char *loc) {
        return get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='%1'").arg(QLatin1String(loc)), ana).json.value(QStringLiteral("Id")).toString();
    };
    auto cancel = [&](const QString &token, const char *loc, const char *code) {
        return post(QStringLiteral("/tarsel/PassagemRest/Cancelar"),
                    QStringLiteral(R"({"Id": "%1", "ReutilizaBilhete": false, "Autorizacao": "%2", "Obs": ""})").arg(idOf(loc), QLatin1String(code)).toUtf8(), token);
    };
    auto refund = [&](const QString &token, const char *loc, const char *code) {
        return post(QStringLiteral("/tarsel/PassagemRest/Devolver"),
                    QStringLiteral(R"({"Id": "%1", "ValorTaxa": 0, "Autorizacao": "%2"})").arg(idOf(loc), QLatin1String(code)).toUtf8(), token);
    };
    // A reservation of this unit, and one by integration, go without a code.
    EXPECT_EQ(cancel(ana, "B5NT4R7D", "").status, 204);
    EXPECT_EQ(cancel(beto, "W4RA7N8H", "").status, 204);
    // A sale of another unit is refunded only with that code (BETO has none).
    EXPECT_EQ(refund(beto, "K7Q2M9XA", "").code(), QStringLiteral("OperationNotAllowed"));
    // When a code the agent cannot use is sent, the refusal turns from OperationNotAllowed into
    // InvalidFieldValue.
    EXPECT_EQ(refund(beto, "K7Q2M9XA", "771301").code(), QStringLiteral("InvalidFieldValue"));
    // The agent of the selling unit refunds without a code.
    EXPECT_EQ(refund(ana, "K7Q2M9XA", "").status, 204);
    // A refunded ticket is not refunded again; a cancelled one is not cancelled again.
    EXPECT_EQ(refund(ana, "K7Q2M9XA", "").code(), QStringLiteral("OperationNotAllowed"));
    // H2CW6Y3E is cancelled in the data, so even with a code it is not cancelled again.
    EXPECT_EQ(cancel(ana, "H2CW6Y3E", "551204").code(), QStringLiteral("OperationNotAllowed"));
}

// The week's seed tickets are documents like the ones the routes record: a ticket on a
// paper ticket carries that ticket's number, and every sale its taxes at the company's
// rates (2020, Curitiba to São Paulo: ICMS of PR at 12 % to SP, PIS 0.65 %, COFINS 3 %).
TEST_F(RoutesTest, SeedTicketsCarryTheirPaperNumberAndTaxes)
{
    const QString beto = login("BETO", "beto123", kUnidadeCuritiba);
    struct Case {
        const char *localizador;
        qint64 numero;   // 0: any number but a paper ticket's
    };
    // Q9PB4T1L was sold on paper ticket 4010001. E5BP7C2K was not, so its number stays below the
    // paper block's first number.
    for (const Case c : {Case{"Q9PB4T1L", 4010001}, Case{"E5BP7C2K", 0}}) {
        const Answer p = get(QStringLiteral("/tarsel/PassagemRest/localizador?Localizador='%1'").arg(QLatin1String(c.localizador)), beto);
        ASSERT_EQ(p.status, 200) << p.body.constData();
        const QString id = p.json.value(QStringLiteral("Id")).toString();
        // The ticket's operation list starts with its sale, whose boarding pass holds the ticket
        // and its taxes.
        const QString venda = get(QStringLiteral("/tarsel/Passagem(%1)/Operacoes").arg(id), beto).list().at(0)[QStringLiteral("Id")].toString();
        const Answer pass = get(QStringLiteral("/tarsel/PassagemRest/bilheteembarque?IdOperacao=") + venda, beto);
        ASSERT_EQ(pass.status, 200) << pass.body.constData();
        // The ticket's Numero as the boarding pass shows it; a case value of 0 accepts any number
        // below 4010001.
        const qint64 numero = pass.json.value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("Numero")).toInteger();
        if (c.numero)
            EXPECT_EQ(numero, c.numero) << c.localizador;
        else
            EXPECT_LT(numero, 4010001) << c.localizador;
        const QJsonObject imposto = pass.json.value(QStringLiteral("Imposto")).toObject();
        // The three values fit one base of 114.25: 12 % gives 13.71, 0.65 % gives 0.7426, shown as
        // 0.74, and 3 % gives 3.4275, shown as 3.43.
        EXPECT_DOUBLE_EQ(imposto.value(QStringLiteral("AliquotaIcms")).toDouble(), 12.0) << c.localizador << pass.body.constData();
        EXPECT_DOUBLE_EQ(imposto.value(QStringLiteral("ValorIcms")).toDouble(), 13.71) << c.localizador;
        EXPECT_DOUBLE_EQ(imposto.value(QStringLiteral("ValorPis")).toDouble(), 0.74) << c.localizador;
        EXPECT_DOUBLE_EQ(imposto.value(QStringLiteral("ValorCofins")).toDouble(), 3.43) << c.localizador;
    }
}
