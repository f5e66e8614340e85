#include "SyncHttp.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

using tarsel::net::EHttpTransportError;
using tarsel::net::HttpOptions;
using tarsel::net::HttpResult;
using tarsel::net::SyncHttp;

namespace {

class SyncHttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.errorString().toStdString(); }

    QNetworkRequest request(const QString &path) const { return QNetworkRequest(QUrl(server.baseUrl() + path)); }

    static standin::Reply reply(int status, const QByteArray &body,
                                QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        standin::Reply r;
        r.status = status;
        r.body = body;
        r.headers = std::move(headers);
        return r;
    }

    standin::StandinServer server;
    QNetworkAccessManager nam;
};

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Reads each request whole, counts it and hangs up without answering: the case in
// which Qt would send the same request again on a new connection.
class HangUpServer {
public:
    HangUpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const qsizetype lenAt = buffer->toLower().indexOf("content-length:");
                    const qsizetype len = lenAt < 0 ? 0 : buffer->mid(lenAt + 15, buffer->indexOf("\r\n", lenAt) - lenAt - 15).trimmed().toLongLong();
                    if (buffer->size() < end + 4 + len)
                        return;
                    ++m_requests;
                    buffer->clear();
                    s->disconnectFromHost();
                    s->deleteLater();
                });
            }
        });
        m_thread.start();
    }
    ~HangUpServer()
    {
        QMetaObject::invokeMethod(&m_server, [this] { m_server.close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/w").arg(m_port)); }
    int requests() const { return m_requests.load(); }

private:
    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
};

} // namespace

TEST(SyncHttpWrites, AreNeverSentTwice)
{
    HangUpServer server;
    QNetworkAccessManager nam;
    int expected = 0;
    for (const QByteArray &verb : {QByteArray("POST"), QByteArray("PUT"), QByteArray("PATCH"), QByteArray("DELETE")}) {
        QNetworkRequest req(server.url());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const HttpResult r = SyncHttp::send(nam, req, verb, verb == "DELETE" ? QByteArray() : QByteArray(R"({"a":1})"));
        EXPECT_TRUE(r.transportFailed) << verb.constData();
        EXPECT_EQ(server.requests(), ++expected) << verb.constData();
    }
}

TEST_F(SyncHttpTest, AnswersOfAnyStatusComeBackWhole)
{
    struct Case { int status; QByteArray body; };
    const Case cases[] = {
        {200, R"({"value":1})"},
        {204, ""},
        {404, R"({"error":{"code":"EntityNotFound","message":"x"}})"},
        {500, "<html>erro</html>"},
    };
    for (const Case &c : cases) {
        server.setHandler("GET", "/t/answer", [&](const standin::RecordedRequest &) {
            return reply(c.status, c.body, {{"X-Marca", "m1"}});
        });
        const HttpResult r = SyncHttp::send(nam, request("/t/answer"), "GET");
        EXPECT_FALSE(r.transportFailed) << c.status;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("x-MARCA"), QByteArray("m1"));
        EXPECT_NO_THROW(r.throwIfTransportFailed(QStringLiteral("u")));
    }
}

TEST_F(SyncHttpTest, SendsVerbAndBody)
{
    for (const QByteArray &verb : {QByteArray("POST"), QByteArray("PUT"), QByteArray("PATCH")}) {
        server.clearRequests();
        QNetworkRequest req = request("/t/echo");
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        SyncHttp::send(nam, req, verb, R"({"a":1})");
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].method, verb);
        EXPECT_EQ(server.requests()[0].body, QByteArray(R"({"a":1})"));
    }
    // A large body goes out whole through the one-shot device.
    server.clearRequests();
    QByteArray large(3 * 1024 * 1024, 'a');
    for (qsizetype i = 0; i < large.size(); i += 7)
        large[i] = char('a' + i % 26);
    SyncHttp::send(nam, request("/t/echo"), "POST", large);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].body, large);
}

TEST(SyncHttpTransport, RefusedConnectionIsATransportFailure)
{
    QNetworkAccessManager nam;
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    const HttpResult r = SyncHttp::send(nam, QNetworkRequest(QUrl(url)), "GET");
    EXPECT_TRUE(r.transportFailed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.networkError, int(QNetworkReply::ConnectionRefusedError));
    try {
        r.throwIfTransportFailed(url);
        FAIL() << "no exception";
    } catch (const EHttpTransportError &e) {
        EXPECT_EQ(e.networkError(), int(QNetworkReply::ConnectionRefusedError));
        EXPECT_EQ(e.url(), url);
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.what();
    }
}

TEST_F(SyncHttpTest, BrokenExchangesAreTransportFailures)
{
    struct Case { const char *name; std::function<void()> arm; HttpOptions options; };
    HttpOptions shortTimeout;
    shortTimeout.timeoutMs = 150;
    const Case cases[] = {
        {"closed at once", [&] { server.refuseConnections(true); }, {}},
        {"cut body", [&] { server.cutBody("/t/"); }, {}},
        {"time-out", [&] { server.delay("/t/", 3000, 1); }, shortTimeout},
    };
    for (const Case &c : cases) {
        server.clearFaults();
        server.refuseConnections(false);
        server.setHandler("GET", "/t/data", [](const standin::RecordedRequest &) {
            return reply(200, QByteArray(4000, 'x'));
        });
        c.arm();
        QNetworkAccessManager fresh; // no kept-alive connection from an earlier case
        const HttpResult r = SyncHttp::send(fresh, request("/t/data"), "GET", {}, c.options);
        EXPECT_TRUE(r.transportFailed) << c.name;
        EXPECT_THROW(r.throwIfTransportFailed(QStringLiteral("u")), EHttpTransportError) << c.name;
    }
    server.refuseConnections(false);
}

TEST_F(SyncHttpTest, TimeOutComesFromTheRequestWhenOptionsGiveNone)
{
    server.delay("/t/", 3000, 1);
    QNetworkRequest req = request("/t/slow");
    req.setTransferTimeout(150);
    const HttpResult r = SyncHttp::send(nam, req, "GET");
    EXPECT_TRUE(r.transportFailed);
    EXPECT_TRUE(r.errorString.size() > 0);
}

TEST_F(SyncHttpTest, RedirectsAreFollowedOnlyWhenAsked)
{
    server.setHandler("GET", "/t/old", [&](const standin::RecordedRequest &) {
        return reply(302, "", {{"Location", (server.baseUrl() + "/t/new").toLatin1()}});
    });
    server.setHandler("GET", "/t/new", [](const standin::RecordedRequest &) { return reply(200, "novo"); });

    const HttpResult kept = SyncHttp::send(nam, request("/t/old"), "GET");
    EXPECT_EQ(kept.status, 302);
    EXPECT_FALSE(kept.transportFailed);

    HttpOptions follow;
    follow.followRedirects = true;
    const HttpResult followed = SyncHttp::send(nam, request("/t/old"), "GET", {}, follow);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, QByteArray("novo"));
}

TEST_F(SyncHttpTest, SinkTakesOnlySuccessfulBodies)
{
    const QByteArray payload(100000, 'z');
    server.setHandler("GET", "/t/file", [&](const standin::RecordedRequest &) { return reply(200, payload); });
    server.setHandler("GET", "/t/missing", [](const standin::RecordedRequest &) {
        return reply(404, "<html>não há</html>");
    });

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    qint64 announced = -2, lastReceived = 0;
    int ends = 0;
    bool busyInside = false;
    HttpOptions options;
    options.sink = &sink;
    options.onBegin = [&](qint64 a) { announced = a; busyInside = SyncHttp::busy(); };
    options.onProgress = [&](qint64 received, qint64) { lastReceived = received; };
    options.onEnd = [&] { ++ends; };

    const HttpResult ok = SyncHttp::send(nam, request("/t/file"), "GET", {}, options);
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.body.isEmpty());
    EXPECT_EQ(sink.data(), payload);
    EXPECT_EQ(announced, payload.size());
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(SyncHttp::busy());

    // An error page must not end up in the file.
    QBuffer untouched;
    untouched.open(QIODevice::WriteOnly);
    options.sink = &untouched;
    const HttpResult missing = SyncHttp::send(nam, request("/t/missing"), "GET", {}, options);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(untouched.data().isEmpty());
    EXPECT_EQ(missing.body, QByteArray("<html>não há</html>"));
    EXPECT_EQ(ends, 2);
}

TEST_F(SyncHttpTest, SinkThatCannotWriteFailsTheTransfer)
{
    server.setHandler("GET", "/t/file", [](const standin::RecordedRequest &) {
        return reply(200, QByteArray(50000, 'z'));
    });
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    HttpOptions options;
    options.sink = &readOnly;
    const HttpResult r = SyncHttp::send(nam, request("/t/file"), "GET", {}, options);
    EXPECT_TRUE(r.transportFailed);
    EXPECT_TRUE(r.errorString.contains(QStringLiteral("gravar")));
}

TEST_F(SyncHttpTest, TimersKeepRunningWhileWaiting)
{
    // The window stays painted: timers and posted events are delivered during the wait.
    server.delay("/t/", 300, 1);
    server.setHandler("GET", "/t/slow", [](const standin::RecordedRequest &) { return reply(200, "ok"); });
    int ticks = 0;
    bool busySeen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; busySeen = busySeen || SyncHttp::busy(); });
    timer.start(20);
    const HttpResult r = SyncHttp::send(nam, request("/t/slow"), "GET");
    timer.stop();
    EXPECT_EQ(r.status, 200);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(busySeen);
}

TEST_F(SyncHttpTest, ThrowingCallbackAbortsAndLeavesAfterTheEnd)
{
    server.setHandler("GET", "/t/file", [](const standin::RecordedRequest &) {
        return reply(200, QByteArray(200000, 'z'));
    });
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    int ends = 0;
    HttpOptions options;
    options.sink = &sink;
    options.onProgress = [](qint64, qint64) { throw tarsel::EAbort(); };
    options.onEnd = [&] { ++ends; };
    EXPECT_THROW(SyncHttp::send(nam, request("/t/file"), "GET", {}, options), tarsel::EAbort);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(SyncHttp::busy());
}
