// The server machinery: recording, scripted answers, faults, HTTP framing.

#include "HttpProbe.h"
#include "StandinServer.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using standin::RecordedRequest;
using standin::Reply;
using standin::StandinServer;

namespace {

// Each test gets its own server, started in SetUp, and a probe aimed at it; a failed start stops
// the test and prints the server's error text.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // The probe is created only after start() so it uses the base URL the started server
        // reports.
        probe = std::make_unique<HttpProbe>(server.baseUrl());
    }

    StandinServer server;
    // Held by pointer because HttpProbe needs the base URL at construction, which exists only
    // after start().
    std::unique_ptr<HttpProbe> probe;
};

// Only the body is set; the tests rely on Reply's default status coming back as 200.
Reply okReply(const QByteArray &body = "{\"value\":1}")
{
    Reply r;
    r.body = body;
    return r;
}

// A GET target that the built-in data answers with 200 unless a handler or fault steps in; the
// fault tests reuse it.
const QByteArray kSistema = "/tarsel/SistemaRest/id?Id=72B09795-1892-124E-A6A8-4BC1CD537159";

} // namespace

// Header lookups are case-blind: headers holds lower-case names, and header() also accepts mixed
// case.
TEST_F(ServerTest, RecordsMethodPathQueryHeadersAndBody)
{
    server.setHandler("POST", "/tarsel/Eco/Metodo", [](const RecordedRequest &) { return okReply(); });
    const ProbeReply reply = probe->send("POST", "/tarsel/Eco/Metodo?Nome=%27JO%C3%83O%27&x=1", "{\"A\":5}",
                                         {{"X-Teste", "sim"}, {"Authorization", "Bearer abc"}});
    ASSERT_EQ(reply.status, 200);

    const QList<RecordedRequest> recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1);
    const RecordedRequest &r = recorded.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/Eco/Metodo"));
    // rawQuery keeps the bytes as sent, while query holds the decoded name/value pairs in order.
    EXPECT_EQ(r.rawQuery, "Nome=%27JO%C3%83O%27&x=1");
    ASSERT_EQ(r.query.size(), 2);
    EXPECT_EQ(r.query.at(0), qMakePair(QStringLiteral("Nome"), QStringLiteral("'JOÃO'")));
    EXPECT_EQ(r.query.at(1), qMakePair(QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_EQ(r.body, "{\"A\":5}");
    EXPECT_EQ(r.headers.value("x-teste"), "sim");
    EXPECT_EQ(r.header("Authorization"), "Bearer abc");
    // No Content-Type was passed; HttpProbe::send adds one for any non-empty body.
    EXPECT_TRUE(r.headers.contains("content-type"));

    // Clearing the log leaves the handler in place.
    server.clearRequests();
    EXPECT_TRUE(server.requests().isEmpty());
}

// Each raw query must decode exactly once: "%2525" becomes "%25", not "%", and bad or lone escapes
// are kept as written.
TEST_F(ServerTest, DecodesEachQueryValueExactlyOnce)
{
    struct Case {
        const char *raw;
        const char *decoded;
    };
    const Case cases[] = {
        {"v=%27D%27%27AVILA%27", "'D''AVILA'"},   // quotes stay for the binding to strip
        {"v=a+b", "a+b"},                         // '+' is not a blank
        {"v=%2B", "+"},
        {"v=SAO%25", "SAO%"},
        {"v=%2525", "%25"},                       // decoded once, not twice
        {"v=%C3%A7%C3%A3o", "ção"},
        {"v=100%", "100%"},                       // a lone '%' is kept
        {"v=%zz", "%zz"},
        {"v=a%20b", "a b"},
        {"v=", ""},
    };
    server.setHandler("GET", "/tarsel/Eco/q", [](const RecordedRequest &) { return okReply(); });
    // The log is cleared per case so recorded.first() is this case's request.
    for (const Case &c : cases) {
        server.clearRequests();
        ASSERT_EQ(probe->get(QByteArray("/tarsel/Eco/q?") + c.raw).status, 200) << c.raw;
        const QList<RecordedRequest> recorded = server.requests();
        ASSERT_EQ(recorded.size(), 1);
        ASSERT_EQ(recorded.first().query.size(), 1) << c.raw;
        EXPECT_EQ(recorded.first().query.first().second, QString::fromUtf8(c.decoded)) << c.raw;
    }
}

// The handler's verb and path are written in other cases than the request's, and it still wins
// over the built-in SistemaRest route.
TEST_F(ServerTest, ScriptedHandlersMatchPathIgnoringCaseAndComeBeforeRoutes)
{
    server.setHandler("get", "/TARSEL/sistemarest/ID", [](const RecordedRequest &r) {
        Reply reply;
        reply.status = 200;
        reply.body = "{\"value\":\"roteiro\"}";
        reply.headers.append({"X-Origem", r.path.toUtf8()});
        return reply;
    });
    EXPECT_EQ(probe->get(kSistema).valueText(), QStringLiteral("roteiro"));
    // Another verb is not the scripted one: it falls to the built-in routes.
    EXPECT_EQ(probe->post("/tarsel/SistemaRest/id", "{}").status, 405);

    // Once the handlers are cleared, the same GET reaches the built-in route, whose document
    // carries the NomeExe field.
    server.clearHandlers();
    const ProbeReply builtIn = probe->get(kSistema);
    EXPECT_EQ(builtIn.status, 200);
    EXPECT_EQ(builtIn.json().value(QStringLiteral("NomeExe")).toString(), QStringLiteral("TarselKova"));
}

TEST_F(ServerTest, ScriptedHandlerThatThrowsAnswers500)
{
    // An exception leaving a handler becomes a 500 error document with code SomeError.
    server.setHandler("GET", "/tarsel/Eco/falha", [](const RecordedRequest &) -> Reply { throw std::runtime_error("quebrou"); });
    const ProbeReply reply = probe->get("/tarsel/Eco/falha");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.errorCode(), QStringLiteral("SomeError"));
}

TEST_F(ServerTest, ErrorFaultAnswersErrorDocumentForItsCount)
{
    // The prefix matches kSistema despite its case; count 2 means only the first two requests
    // fail.
    server.failWithError("/TARSEL/Sistema", 400, "OperationNotAllowed", "Serviço bloqueado.", 2);
    for (int i = 0; i < 2; ++i) {
        const ProbeReply reply = probe->get(kSistema);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.errorCode(), QStringLiteral("OperationNotAllowed"));
        EXPECT_EQ(reply.errorMessage(), QStringLiteral("Serviço bloqueado."));
    }
    // The count is spent, so the third request gets the normal answer.
    EXPECT_EQ(probe->get(kSistema).status, 200);
    // Other paths were never affected, and every request was recorded.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ServerTest, RawFaultAnswersTheGivenPageUntilCleared)
{
    const QByteArray page = "<html><body>Proxy indisponível</body></html>";
    // No count is given, so the page stays until clearFaults().
    server.failWithRaw("/tarsel", 502, "text/html", page);
    for (int i = 0; i < 3; ++i) {
        const ProbeReply reply = probe->get(kSistema);
        EXPECT_EQ(reply.status, 502);
        EXPECT_EQ(reply.contentType, "text/html");
        EXPECT_EQ(reply.body, page);
    }
    server.clearFaults();
    EXPECT_EQ(probe->get(kSistema).status, 200);
}

TEST_F(ServerTest, DelayOutlastsTheClientTimeoutThenExpires)
{
    // The answer waits 3000 ms while the probe allows only 200 ms (the last argument below), so
    // the client gives up with status 0.
    server.delay("/tarsel/SistemaRest", 3000, 1);
    const ProbeReply late = probe->send("GET", kSistema, {}, {}, 200);
    EXPECT_EQ(late.status, 0);
    EXPECT_NE(late.error, QNetworkReply::NoError);
    EXPECT_EQ(server.requests().size(), 1);   // it arrived; only the answer was late
    // The delay's count of 1 is spent, so this answer comes at once.
    EXPECT_EQ(probe->get(kSistema).status, 200);
}

// The delayed connection must not block the server: another connection is answered while it waits.
TEST_F(ServerTest, DelayedConnectionDoesNotHoldUpOthers)
{
    server.delay("/tarsel/Lento", 3000, 1);
    server.setHandler("GET", "/tarsel/Lento", [](const RecordedRequest &) { return okReply(); });
    HttpProbe other(server.baseUrl());
    QNetworkAccessManager manager;
    // Started without waiting; the other probe's event loop drives it while it is pending.
    QNetworkReply *slow = manager.get(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/tarsel/Lento"))));
    // While the first waits, a second connection is answered.
    EXPECT_EQ(other.get(kSistema).status, 200);
    // The 3000 ms delay has not elapsed, so the slow reply is still pending.
    EXPECT_FALSE(slow->isFinished());
    slow->abort();
    slow->deleteLater();
}

// A raw socket shows the bytes actually sent, which QNetworkAccessManager would turn into an
// error.
TEST_F(ServerTest, CutBodyAnnouncesTheWholeLengthAndSendsHalf)
{
    server.cutBody("/tarsel/SistemaRest", 1);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET " + kSistema + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray received;
    // Reads until the server closes or is silent for 5 s; the next readAll takes bytes that came
    // with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        received += socket.readAll();
    received += socket.readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0);
    const QByteArray head = received.left(headEnd);
    const qsizetype at = head.indexOf("Content-Length: ");
    ASSERT_GT(at, 0);
    // 16 is the length of "Content-Length: ". For "Content-Length: 41" the check expects 20 body
    // bytes (integer half).
    const qint64 announced = head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
    // The 4 bytes are the CRLF CRLF that end the head.
    const qint64 sent = received.size() - headEnd - 4;
    EXPECT_GT(announced, 0);
    EXPECT_EQ(sent, announced / 2);

    // Through the ordinary client it is an error, never a complete answer.
    server.cutBody("/tarsel/SistemaRest", 1);
    const ProbeReply viaClient = probe->get(kSistema);
    EXPECT_NE(viaClient.error, QNetworkReply::NoError);
    EXPECT_EQ(probe->get(kSistema).error, QNetworkReply::NoError);
}

// A dropped read fails for the client though Qt sends it again on a new connection; the
// next request is answered.
TEST_F(ServerTest, DroppedConnectionClosesWithoutAnswerAndDropsTheClientsResend)
{
    // Run once on a fresh connection and once after a successful request, so the drop also hits a
    // kept-alive connection.
    for (bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "reused connection" : "fresh connection");
        if (reused) {
            ASSERT_EQ(probe->get(kSistema).status, 200);
        }
        server.clearRequests();
        // The fault count is 1, yet two recorded requests are expected: the client's resend is
        // dropped as well.
        server.dropConnection("/tarsel/SistemaRest", 1);
        const ProbeReply dropped = probe->get(kSistema);
        EXPECT_EQ(dropped.status, 0);
        EXPECT_NE(dropped.error, QNetworkReply::NoError);
        EXPECT_EQ(server.requests().size(), 2) << "Qt's one resend, dropped too";
        EXPECT_EQ(probe->get(kSistema).status, 200);
    }
}

// The faults an answered write arms take the requests after it, not the write.
TEST_F(ServerTest, FaultsArmedBySuccessTakeTheFollowingRequests)
{
    server.failWithError("/tarsel/SistemaRest", 500, "SomeError", "antes", 1);
    // afterSuccess runs the callback after a successful answer on the path; it arms a fault on
    // "/tarsel/" for the next request.
    server.afterSuccess("/tarsel/SistemaRest", [this] { server.failWithError("/tarsel/", 500, "SomeError", "depois", 1); });
    EXPECT_EQ(probe->get(kSistema).status, 500) << "a refusal arms nothing";
    EXPECT_EQ(probe->get(kSistema).status, 200);
    const ProbeReply depois = probe->get(kSistema);
    // The body contains "depois", so this failure came from the fault armed by the callback, not
    // the first one.
    EXPECT_EQ(depois.status, 500);
    EXPECT_TRUE(depois.body.contains("depois"));
    EXPECT_EQ(probe->get(kSistema).status, 200) << "armed once";
}

TEST_F(ServerTest, RefusedConnectionsAreClosedUnread)
{
    // Refused connections are closed before anything is read, so nothing is recorded.
    server.refuseConnections(true);
    const ProbeReply refused = probe->get(kSistema);
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error, QNetworkReply::NoError);
    EXPECT_TRUE(server.requests().isEmpty());

    server.refuseConnections(false);
    EXPECT_EQ(probe->get(kSistema).status, 200);
}

// Two requests in one write must get two answers, in order, on a connection left open.
TEST_F(ServerTest, KeepsTheConnectionAliveAndAnswersPipelinedRequestsInOrder)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    const QByteArray body = "{\"Login\":\"X\"}";
    // Both target an unknown service, so each gets a 404 whose body names its path, which the
    // order check below uses.
    socket.write("GET /tarsel/Nada/um HTTP/1.1\r\nHost: x\r\n\r\n"
                 "POST /tarsel/Nada/dois HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    // Reads until two 404 status lines have arrived and the data ends with "}}", the end of the
    // second error document, or until 5 s pass without data.
    while (received.count("HTTP/1.1 404") < 2 || !received.endsWith("}}")) {
        if (!socket.waitForReadyRead(5000))
            break;
        received += socket.readAll();
    }
    EXPECT_EQ(received.count("HTTP/1.1 404"), 2);
    EXPECT_LT(received.indexOf("/tarsel/Nada/um"), received.indexOf("/tarsel/Nada/dois"));
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);

    const QList<RecordedRequest> recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2);
    // The POST body is cut by its Content-Length, so the two requests do not run together.
    EXPECT_EQ(recorded.at(1).body, body);

    // "Connection: close" is honoured.
    socket.write("GET /tarsel/Nada/tres HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Connection: close must make the server end the connection after this answer.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        socket.readAll();
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(ServerTest, MalformedRequestGets400AndClose)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // No valid request line: the answer is 400, the connection is closed, and nothing is recorded.
    socket.write("GARBAGE\r\n\r\n");
    QByteArray received;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        received += socket.readAll();
    received += socket.readAll();
    EXPECT_TRUE(received.startsWith("HTTP/1.1 400")) << received.constData();
    EXPECT_TRUE(server.requests().isEmpty());
}

// Unknown service, unknown root or bare root give 404 NotFound; a wrong verb on a known route
// gives 405; an entity key not in the data gives 404 EntityNotFound.
TEST_F(ServerTest, UnknownRoutesAndVerbsAnswerErrorDocuments)
{
    struct Case {
        QByteArray method;
        QByteArray path;
        int status;
        const char *code;
    };
    const Case cases[] = {
        {"GET", "/tarsel/NaoExisteRest/metodo", 404, "NotFound"},
        {"GET", "/outro/SistemaRest/id", 404, "NotFound"},
        {"GET", "/", 404, "NotFound"},
        {"POST", "/tarsel/SistemaRest/id", 405, "MethodNotAllowed"},
        {"GET", "/tarsel/UsuarioRest/Autenticar", 405, "MethodNotAllowed"},
        {"GET", "/tarsel/Sistema(00000000-0000-0000-0000-000000000001)", 404, "EntityNotFound"},
    };
    for (const Case &c : cases) {
        // POST cases carry a "{}" body.
        const ProbeReply reply = probe->send(c.method, c.path, c.method == "POST" ? QByteArray("{}") : QByteArray());
        EXPECT_EQ(reply.status, c.status) << c.path.constData();
        EXPECT_EQ(reply.errorCode(), QString::fromLatin1(c.code)) << c.path.constData();
    }
}

TEST_F(ServerTest, RoutesMatchIgnoringCaseOnBothRoots)
{
    // Both roots and any case of the root, service and method names reach the same route.
    for (const QByteArray root : {"/tarsel", "/TARSEL", "/tarseladmin"}) {
        const ProbeReply reply = probe->get(root + "/sistemarest/ID?id=72B09795-1892-124E-A6A8-4BC1CD537159");
        EXPECT_EQ(reply.status, 200) << root.constData();
    }
}

// Each bad data file makes start() fail with an error text that contains the listed word.
TEST(ServerData, BadDataFileIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *content;
        const char *reason;
    };
    const Case cases[] = {
        {"{ not json", "JSON"},
        {"{\"entities\": {\"Planeta\": []}}", "Planeta"},
        {"{\"entities\": {\"Estado\": [{\"Id\": \"xyz\", \"Nome\": \"A\", \"Uf\": \"A\"}]}}", "GUID"},
        {"{\"entities\": {\"Cidade\": [{\"Id\": \"00000000-0000-0000-0000-000000000001\", \"Nome\": \"A\","
         " \"Estado\": \"00000000-0000-0000-0000-000000000002\"}]}}", "não existe"},
        {"{\"entities\": {\"Estado\": [{\"Id\": \"00000000-0000-0000-0000-000000000001\", \"Sigla\": \"SP\"}]}}", "Sigla"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A separate file per case, numbered by n.
        const QString file = dir.filePath(QStringLiteral("dados%1.json").arg(++n));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // The data file is only named here; a bad file shows up as start() returning false.
        StandinServer server(file);
        EXPECT_FALSE(server.start()) << c.content;
        EXPECT_TRUE(server.errorString().contains(QString::fromUtf8(c.reason))) << server.errorString().toStdString();
    }
    // A file that does not exist also fails, with a non-empty error text.
    StandinServer missing(dir.filePath(QStringLiteral("nao-existe.json")));
    EXPECT_FALSE(missing.start());
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST(ServerLifecycle, StopsAndStartsAgain)
{
    StandinServer server;
    ASSERT_TRUE(server.start());
    const QString first = server.baseUrl();
    server.stop();
    // After stop() nothing answers at the old address, so the probe sees status 0.
    EXPECT_EQ(HttpProbe(first).get(kSistema).status, 0);
    ASSERT_TRUE(server.start());
    // baseUrl is read again after the restart, since it need not match the first one.
    EXPECT_EQ(HttpProbe(server.baseUrl()).get(kSistema).status, 200);
}
