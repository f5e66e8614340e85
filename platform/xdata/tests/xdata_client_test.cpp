/*
 * Drives an XDataClient against a local standin server and checks both what goes out on the wire
 * and what the client makes of each kind of answer. Each test scripts the server for a path with
 * answer or one of the fault helpers, makes one call, and then reads the recorded request back
 * through last() and queryValue. The fixture gives every test a new server and a client rooted at
 * "/tarsel", so every scripted path must begin with that prefix. Tests that must start from a
 * client with no earlier calls build their own XDataClient against the same base URL.
 */
#include "SyncHttp.h"
#include "XDataClient.h"
#include "StandinServer.h"
#include "TestToolkit.h"

#include <QJsonDocument>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace tarsel::xdata;
using tarsel::net::EHttpTransportError;

namespace {

// Builds a scripted reply. The content type defaults to JSON in UTF-8, the form the client reads
// on success.
standin::Reply reply(int status, const QByteArray &body, const QByteArray &contentType = "application/json; charset=utf-8")
{
    standin::Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

class XDataClientTest : public ::testing::Test {
protected:
    // If the server cannot start, the test stops here with the server's own error text. Going on
    // would only produce connection failures that hide the real cause.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        client = std::make_unique<XDataClient>(server.baseUrl() + "/tarsel", QStringLiteral("Tarsel"));
    }

    // Scripts one answer for a path and returns the request the server saw.
    void answer(const QByteArray &method, const QString &path, int status, const QByteArray &body,
                const QByteArray &contentType = "application/json; charset=utf-8")
    {
        // The lambda captures status, body and type by value, so the handler still holds them
        // after answer returns. As NilObjectInEveryForm relies on, scripting the same method and
        // path again makes the newer reply the one that is served.
        server.setHandler(method, path, [=](const standin::RecordedRequest &) { return reply(status, body, contentType); });
    }

    // Returns the most recent request, or a default one if the server saw none. An assertion on it
    // then fails on a mismatch instead of reading from an empty list.
    standin::RecordedRequest last() const
    {
        const auto all = server.requests();
        return all.isEmpty() ? standin::RecordedRequest() : all.last();
    }

    // Searches the decoded query pairs in order, and the first pair with the name wins. The
    // "<ausente>" sentinel tells a missing parameter apart from one sent with an empty value,
    // which is how the tests prove that a null UriLiteral is left out.
    static QString queryValue(const standin::RecordedRequest &r, const QString &name)
    {
        for (const auto &[k, v] : r.query)
            if (k == name)
                return v;
        return QStringLiteral("<ausente>");
    }

    standin::StandinServer server;
    std::unique_ptr<XDataClient> client;
};

ServiceRequest get(const char *contract, const char *segment)
{
    return ServiceRequest(HttpMethod::Get, QString::fromLatin1(contract), QString::fromLatin1(segment));
}

ServiceRequest post(const char *contract, const char *segment)
{
    return ServiceRequest(HttpMethod::Post, QString::fromLatin1(contract), QString::fromLatin1(segment));
}

} // namespace

// Each literal is percent-encoded once by the client and decoded once by the server, so the server
// must see exactly the XData literal. For example, the text D'AVILA & FILHOS = SÃO JOÃO + 100%
// arrives quoted with its inner quote doubled. Its &, =, + and % survive only because they were
// encoded rather than read as query syntax.
TEST_F(XDataClientTest, QueryLiteralsArriveDecodedOnceAsSent)
{
    // A 204 is a nil object, so the call returns without error. Only the request it sent is
    // checked.
    answer("GET", "/tarsel/ClienteRest/busca", 204, "");
    const QUuid id = QUuid::fromString(QStringLiteral("{6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    client->callObject(get("IClienteRest", "busca")
                           .query("Nome", UriLiteral::text(QStringLiteral("D'AVILA & FILHOS = SÃO JOÃO + 100%")))
                           .query("Id", UriLiteral::guid(id))
                           .query("DtInicial", UriLiteral::dateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 5))))
                           .query("Data", UriLiteral::date(QDate(2024, 3, 15)))
                           .query("Ativo", UriLiteral::boolean(true))
                           .query("Valor", UriLiteral::number(12.5))
                           .query("Tipo", UriLiteral::enumeration(QStringLiteral("topVenda")))
                           .query("Nada", UriLiteral()));
    const standin::RecordedRequest r = last();
    EXPECT_EQ(r.method, QByteArray("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/ClienteRest/busca"));
    struct Expect { const char *name; QString value; };
    const Expect expects[] = {
        {"Nome", QStringLiteral("'D''AVILA & FILHOS = SÃO JOÃO + 100%'")},
        {"Id", QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B")},
        {"DtInicial", QStringLiteral("2024-03-15T14:05:00")},
        {"Data", QStringLiteral("2024-03-15")},
        {"Ativo", QStringLiteral("true")},
        {"Valor", QStringLiteral("12.5")},
        {"Tipo", QStringLiteral("topVenda")},
    };
    for (const Expect &e : expects)
        EXPECT_EQ(queryValue(r, QString::fromLatin1(e.name)), e.value) << e.name;
    // Eight parameters are added but only seven arrive, because the null literal for Nada never
    // reaches the query.
    EXPECT_EQ(queryValue(r, QStringLiteral("Nada")), QStringLiteral("<ausente>"));
    EXPECT_EQ(r.query.size(), 7);
    // Blanks go out as %20 and a literal '+' is encoded, so the raw query contains neither '+' nor
    // a blank.
    EXPECT_FALSE(r.rawQuery.contains('+'));
    EXPECT_FALSE(r.rawQuery.contains(' '));
}

TEST_F(XDataClientTest, FixedHeadersAndBody)
{
    // The eager fetch depth is a setting shared across tests and is read at each request into the
    // xdata-expand-level header. The test sets it to 10 at the start and again at the end, so
    // later tests see the same depth.
    setMaxEagerFetchDepth(10);
    answer("POST", "/tarsel/UsuarioRest/Autenticar", 200, R"({"value":"tok"})");
    // Body parameters are gathered into one JSON object. A null QUuid given through fromGuid still
    // goes out as GUID text, not as JSON null.
    const QJsonValue token = client->callScalar(post("IUsuarioRest", "Autenticar")
                                                    .body("Login", QStringLiteral("ANA"))
                                                    .body("IdSistema", json::fromGuid(QUuid())));
    EXPECT_EQ(token.toString(), QStringLiteral("tok"));
    standin::RecordedRequest r = last();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.header("accept"), QByteArray("application/json"));
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(r.header("xdata-expand-level"), QByteArray("10"));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    EXPECT_EQ(body.value("Login").toString(), QStringLiteral("ANA"));
    EXPECT_EQ(body.value("IdSistema").toString(), QStringLiteral("00000000-0000-0000-0000-000000000000"));

    // Without parameters a POST still sends an object; a GET sends no body and no content type.
    answer("POST", "/tarsel/UtilRest/Nada", 204, "");
    // A POST with no parameters still sends "{}" and a content type. The GET below sends neither.
    client->callVoid(post("IUtilRest", "Nada"));
    EXPECT_EQ(last().body, QByteArray("{}"));
    answer("GET", "/tarsel/UtilRest/hora", 200, R"({"value":"2024-03-15T14:05:07.250"})");
    // The depth is changed just before the GET to show that the header follows the current
    // setting: 3 here instead of the 10 used earlier.
    setMaxEagerFetchDepth(3);
    client->callScalar(get("IUtilRest", "hora"));
    r = last();
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(r.header("content-type").isEmpty());
    EXPECT_EQ(r.header("xdata-expand-level"), QByteArray("3"));
    setMaxEagerFetchDepth(10);
}

TEST_F(XDataClientTest, HookRunsBeforeEveryKindOfRequest)
{
    // Each run numbers its own request, so the header value shows both that the hook ran and that
    // it ran exactly once for that request. The header is looked up in lower case.
    int runs = 0;
    client->setRequestHook([&](QNetworkRequest &req) {
        ++runs;
        req.setRawHeader("X-Hook", QByteArray::number(runs));
    });
    answer("GET", "/tarsel/Cidade", 200, R"({"value":[]})");
    answer("GET", "/tarsel/Servico(1)/Linha", 204, "");
    answer("POST", "/tarsel/ServicoRest/Cancelar", 204, "");
    answer("GET", "/tarsel/ServicoRest/lista", 200, R"({"value":[]})");

    // Covers, in order, an entity query with query text, a proxy load by path, a service POST and
    // a service GET list. Each one must pass through the same hook.
    client->List(QStringLiteral("Cidade"), QStringLiteral("$top=1"));
    EXPECT_EQ(last().header("x-hook"), QByteArray("1"));
    client->Get(QStringLiteral("Servico(1)/Linha"));
    EXPECT_EQ(last().header("x-hook"), QByteArray("2"));
    client->callVoid(post("IServicoRest", "Cancelar"));
    EXPECT_EQ(last().header("x-hook"), QByteArray("3"));
    client->callList(get("IServicoRest", "lista"));
    EXPECT_EQ(last().header("x-hook"), QByteArray("4"));
}

TEST_F(XDataClientTest, NilObjectInEveryForm)
{
    // Five answers all mean "no object": 204 with an empty body, 200 with an empty body, literal
    // null, a value wrapper holding null, and whitespace only.
    const std::pair<int, QByteArray> nils[] = {{204, ""}, {200, ""}, {200, "null"}, {200, R"({"value": null})"}, {200, " \r\n"}};
    for (const auto &[status, body] : nils) {
        answer("GET", "/tarsel/CidadeRest/codigo", status, body);
        EXPECT_FALSE(client->callObject(get("ICidadeRest", "codigo").query("Codigo", UriLiteral::integer(1))).has_value())
            << status << " " << body.toStdString();
    }
    // A real object is returned as it was sent, with the "$id" member present, and its fields are
    // still read by name.
    answer("GET", "/tarsel/CidadeRest/codigo", 200, R"({"$id":1,"Id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","Nome":"CAMPINAS"})");
    const auto city = client->callObject(get("ICidadeRest", "codigo").query("Codigo", UriLiteral::integer(1)));
    ASSERT_TRUE(city.has_value());
    EXPECT_EQ(city->value("Nome").toString(), QStringLiteral("CAMPINAS"));
}

TEST_F(XDataClientTest, ListsAndScalars)
{
    // Lists are taken from the "value" array of the wrapper. An empty array gives an empty list,
    // not an error.
    answer("GET", "/tarsel/ServicoRest/trajeto", 200, R"({"value":[{"Numero":3},{"Numero":7}]})");
    const QJsonArray list = client->callList(get("IServicoRest", "trajeto"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].toObject().value("Numero").toInt(), 7);

    answer("GET", "/tarsel/ServicoRest/trajeto", 200, R"({"value":[]})");
    EXPECT_TRUE(client->callList(get("IServicoRest", "trajeto")).isEmpty());

    // A scalar is the "value" member alone. json::toGuid then parses the GUID text, ignoring case.
    answer("POST", "/tarsel/ServicoRest/Salvar", 200, R"({"value":"9D3E5C7A-1111-4A2B-8C3D-4E5F60718293"})");
    EXPECT_EQ(json::toGuid(client->callScalar(post("IServicoRest", "Salvar"))),
              QUuid::fromString(QStringLiteral("9D3E5C7A-1111-4A2B-8C3D-4E5F60718293")));
}

TEST_F(XDataClientTest, ErrorAnswersKeepCodeAndMessageAsSent)
{
    // The message cases test that nothing is normalised: lower case codes, accented text, quotes
    // and angle brackets all come back unchanged. The 409 case has no message at all.
    struct Case { int status; const char *code; QString message; };
    const Case cases[] = {
        {400, "SomeError", QStringLiteral("Serviço bloqueado para venda.")},
        {500, "someerror", QStringLiteral("minúsculas")},
        {401, "LoginFailed", QStringLiteral("Usuário ou senha inválidos")},
        {404, "EntityNotFound", QStringLiteral("Não encontrado \"x\" <b>")},
        {409, "ChangePassword", QString()},
    };
    for (const Case &c : cases) {
        // Clearing the faults first keeps an earlier case's failWithError from answering in place
        // of this one. The prefix "/tarsel/UsuarioRest" covers the Autenticar call.
        server.clearFaults();
        server.failWithError(QStringLiteral("/tarsel/UsuarioRest"), c.status, QString::fromLatin1(c.code), c.message);
        try {
            client->callScalar(post("IUsuarioRest", "Autenticar"));
            ADD_FAILURE() << "no exception for " << c.code;
        } catch (const EXDataOperationRequestException &e) {
            EXPECT_TRUE(e.HasErrorDocument());
            EXPECT_EQ(e.StatusCode(), c.status);
            EXPECT_EQ(e.ErrorCode(), QString::fromLatin1(c.code));
            EXPECT_EQ(e.ErrorMessage(), c.message);
            // With an empty server message the exception message is still filled in. Only when the
            // server sent a message is it required to be that message, word for word.
            EXPECT_FALSE(e.message().isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
}

TEST_F(XDataClientTest, ErrorPagesBecomeErrorsWithoutCode)
{
    const QByteArray html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    // A non-JSON error page has no error document. The status and the raw body are kept, and the
    // message mentions the status code so it is not blank.
    server.failWithRaw(QStringLiteral("/tarsel/"), 502, "text/html", html);
    try {
        client->callVoid(post("IPassagemRest", "Incluir"));
        FAIL() << "no exception";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_FALSE(e.HasErrorDocument());
        EXPECT_TRUE(e.ErrorCode().isEmpty());
        EXPECT_EQ(e.StatusCode(), 502);
        EXPECT_EQ(e.ResponseContent(), QString::fromLatin1(html));
        EXPECT_TRUE(e.message().contains(QStringLiteral("502")));
    }

    // A redirect is never followed on a server call.
    server.clearFaults();
    // The 302 surfaces as an operation error carrying the status itself. The Location header is
    // never requested.
    server.setHandler("GET", "/tarsel/ServicoRest/codigo", [](const standin::RecordedRequest &) {
        standin::Reply r = reply(302, "");
        r.headers = {{"Location", "http://example.invalid/"}};
        return r;
    });
    try {
        client->callObject(get("IServicoRest", "codigo"));
        FAIL() << "no exception";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.StatusCode(), 302);
    }
}

TEST_F(XDataClientTest, UnreadableSuccessAnswersRaiseTheirOwnError)
{
    // A 200 that cannot be read raises EXDataInvalidResponse, never a transport or operation
    // error. The cases cover HTML, truncated JSON, a value that is not an array, a bare array for
    // a list, the key "valor" in place of "value", and an array where an object is expected.
    struct Case { const char *name; QByteArray body; std::function<void(XDataClient &)> call; };
    const auto object = [](XDataClient &c) { c.callObject(get("IServicoRest", "x")); };
    const auto scalar = [](XDataClient &c) { c.callScalar(get("IServicoRest", "x")); };
    const auto list = [](XDataClient &c) { c.callList(get("IServicoRest", "x")); };
    const auto query = [](XDataClient &c) { c.List(QStringLiteral("ServicoRest"), QStringLiteral("$top=1")); };
    const Case cases[] = {
        {"html object", "<html>ok</html>", object},
        {"html scalar", "<html>ok</html>", scalar},
        {"html list", "<html>ok</html>", list},
        {"html query", "<html>ok</html>", query},
        {"cut object", R"({"Id":"0A1B2C3D-4E5F)", object},
        {"cut list", R"({"value":[{"Numero":3},)", list},
        {"cut query", R"({"value":[{"Numero":3})", query},
        {"list not array", R"({"value":5})", list},
        {"list bare array", R"([1,2])", list},
        {"scalar missing", R"({"valor":5})", scalar},
        {"scalar empty", "", scalar},
        {"object is array", "[]", object},
    };
    for (const Case &c : cases) {
        server.clearFaults();
        // One prefix serves every call in the table, including the entity List of "ServicoRest".
        server.failWithRaw(QStringLiteral("/tarsel/ServicoRest"), 200, "application/json", c.body);
        EXPECT_THROW(c.call(*client), EXDataInvalidResponse) << c.name;
    }
}

TEST_F(XDataClientTest, TransportFailuresRaiseTheTransportError)
{
    // A 200 ms transfer timeout makes the 3000 ms delay case fail 15 times faster than the delay,
    // so the test does not wait for it.
    client->setRequestHook([](QNetworkRequest &req) { req.setTransferTimeout(200); });
    struct Case { const char *name; std::function<void()> arm; };
    const Case cases[] = {
        {"closed at once", [&] { server.refuseConnections(true); }},
        {"cut body", [&] { server.cutBody(QStringLiteral("/tarsel/")); }},
        {"time-out", [&] { server.delay(QStringLiteral("/tarsel/"), 3000, 1); }},
    };
    answer("GET", "/tarsel/ServicoRest/lista", 200, R"({"value":[{"Numero":1},{"Numero":2},{"Numero":3}]})");
    for (const Case &c : cases) {
        server.clearFaults();
        server.refuseConnections(false);
        c.arm();
        // Each case uses a new client that carries over only the hook. No state from an earlier
        // case's client reaches the next case.
        XDataClient fresh(server.baseUrl() + "/tarsel", QStringLiteral("Tarsel"));
        fresh.setRequestHook(client->requestHook());
        EXPECT_THROW(fresh.callList(get("IServicoRest", "lista")), EHttpTransportError) << c.name;
    }
    // Connections are accepted again so the fixture's server is usable by later tests.
    server.refuseConnections(false);

    // Nothing listens on closedPort(), so the network layer reports ConnectionRefusedError. The
    // exception keeps that code unchanged.
    XDataClient nowhere(QStringLiteral("http://127.0.0.1:%1/tarsel").arg(closedPort()), QStringLiteral("Tarsel"));
    try {
        nowhere.callVoid(post("IServicoRest", "Cancelar"));
        FAIL() << "no exception";
    } catch (const EHttpTransportError &e) {
        EXPECT_EQ(e.networkError(), int(QNetworkReply::ConnectionRefusedError));
    }
}

TEST_F(XDataClientTest, ProxyLoadsJoinWithOneSlash)
{
    // A base URL ending in '/' joined with a path starting with '/' gives a single slash, as the
    // recorded path shows.
    XDataClient slashed(server.baseUrl() + "/tarsel/", QStringLiteral("Tarsel"));
    answer("GET", "/tarsel/Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/Linha", 200, R"({"Id":"x"})");
    EXPECT_EQ(slashed.Get(QStringLiteral("/Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/Linha")),
              QByteArray(R"({"Id":"x"})"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/Linha"));

    answer("GET", "/tarsel/Servico(1)/Motorista", 204, "");
    // A 204 on a proxy load gives an empty byte array, not an error.
    EXPECT_TRUE(client->Get(QStringLiteral("Servico(1)/Motorista")).isEmpty());

    // An error document on a proxy load raises the same operation exception as a service call.
    server.failWithError(QStringLiteral("/tarsel/Servico(2)"), 404, QStringLiteral("EntityNotFound"), QStringLiteral("x"));
    EXPECT_THROW(client->Get(QStringLiteral("Servico(2)/Linha")), EXDataOperationRequestException);
}

TEST_F(XDataClientTest, EntityQueryTextIsNotEncodedTwice)
{
    answer("GET", "/tarsel/Cidade", 200, R"({"value":[{"Nome":"SAO CARLOS"}]})");
    // The query text passes through encodeTolerant. Blanks become %20, Ã becomes its UTF-8 escape
    // %C3%83, the existing %25 is kept, and the commas, slashes, parentheses, quotes, $, & and =
    // stay as written.
    const QJsonArray rows = client->List(
        QStringLiteral("Cidade"),
        QStringLiteral("$filter=unaccent(Nome) ilike unaccent('SAO%25') and Uf eq 'SÃO'&$orderby=Nome asc,Estado/Uf asc&$top=100"));
    ASSERT_EQ(rows.size(), 1);
    const standin::RecordedRequest r = last();
    EXPECT_EQ(r.rawQuery, QByteArray("$filter=unaccent(Nome)%20ilike%20unaccent('SAO%25')%20and%20Uf%20eq%20'S%C3%83O'"
                                     "&$orderby=Nome%20asc,Estado/Uf%20asc&$top=100"));
    // The server decodes %25 once to '%'. Text encoded twice would have arrived as %25 instead.
    EXPECT_EQ(queryValue(r, QStringLiteral("$filter")),
              QStringLiteral("unaccent(Nome) ilike unaccent('SAO%') and Uf eq 'SÃO'"));
    EXPECT_EQ(queryValue(r, QStringLiteral("$orderby")), QStringLiteral("Nome asc,Estado/Uf asc"));
}
