/*
 * Runs SyncHttp::send against a local HTTP server whose handlers and faults (delays, cut, chunked,
 * stalled or close-delimited bodies, refused connections) are set per test, and against a raw
 * server that hangs up on every request. The checks cover answers of any status coming back whole,
 * transport failures and the exceptions made from them, and time-outs taken from the options or
 * the request. They also cover redirects, sinks that take only 2xx bodies, body caps, refusal of
 * answers whose length cannot be checked, refusal of a second call on the same thread, and whether
 * a failed write has an unknown outcome. Cases that must not reuse a kept-alive connection use a
 * fresh QNetworkAccessManager.
 */
#include "SyncHttp.h"
#include "StandinServer.h"
#include "TestToolkit.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

#include <zlib.h>

#include <gtest/gtest.h>

using tarsel::net::EHttpTransportError;
using tarsel::net::HttpOptions;
using tarsel::net::HttpResult;
using tarsel::net::SyncHttp;

namespace {

class SyncHttpTest : public ::testing::Test {
protected:
    // The server is started for every test; without it no test can run, so the failure stops the
    // test.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.errorString().toStdString(); }

    QNetworkRequest request(const QString &path) const { return QNetworkRequest(QUrl(server.baseUrl() + path)); }

    // Builds a reply with a status, a body and extra headers; headers default to none.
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

// Reads each request whole, counts it and hangs up without answering: the case in
// which Qt would send the same request again on a new connection.
class HangUpServer {
public:
    // Listens on a free localhost port before moving to its own thread. Requests are then read and
    // dropped even while the test thread is inside send. Accepted sockets are children of the
    // server, so they live on that thread too.
    HangUpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                // Each socket owns a buffer that collects the request across readyRead signals; it
                // is freed when the socket is destroyed.
                QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // Positions found in the lowercased copy also hold in the buffer, because both
                    // have the same length. The value lies between the 15 characters of
                    // "content-length:" and the next CRLF. With the headers ending at offset 120
                    // and a length of 7, the request is whole at 120 + 4 + 7 = 131 bytes.
                    const qsizetype lenAt = buffer->toLower().indexOf("content-length:");
                    const qsizetype len = lenAt < 0 ? 0 : buffer->mid(lenAt + 15, buffer->indexOf("\r\n", lenAt) - lenAt - 15).trimmed().toLongLong();
                    if (buffer->size() < end + 4 + len)
                        return;
                    // Counted only once the body is whole. It then hangs up with no answer at all.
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
        // close must run on the server's own thread, and it must finish before that thread quits.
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

// The same manager is used for all four verbs. Each hang-up must raise the count by exactly one,
// so Qt never resent a write on a new connection.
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
        // The handler captures the loop's case by reference. That holds because send finishes
        // within the same iteration.
        server.setHandler("GET", "/t/answer", [&](const standin::RecordedRequest &) {
            return reply(c.status, c.body, {{"X-Marca", "m1"}});
        });
        const HttpResult r = SyncHttp::send(nam, request("/t/answer"), "GET");
        EXPECT_FALSE(r.transportFailed) << c.status;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // The mixed-case name checks that header lookup ignores case.
        EXPECT_EQ(r.header("x-MARCA"), QByteArray("m1"));
        // An HTTP error status is not a transport failure, so even 404 and 500 do not throw.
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
    // A 3 MiB body with a letter that varies at every seventh byte (i % 26), so a repeated or
    // misplaced chunk would show in the comparison.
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
    // A port with nothing listening, so the connection is refused at once.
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
        // The message must carry the text for a refused connection, and the URL is kept apart in
        // url().
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.what();
    }
}

TEST_F(SyncHttpTest, BrokenExchangesAreTransportFailures)
{
    struct Case { const char *name; std::function<void()> arm; HttpOptions options; };
    HttpOptions shortTimeout;
    shortTimeout.timeoutMs = 150;
    // The time-out case delays the answer for 3000 ms against an idle limit of 150 ms.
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
        // A kept-alive connection from the earlier case would skip the fault that was just armed.
        QNetworkAccessManager fresh; // no kept-alive connection from an earlier case
        const HttpResult r = SyncHttp::send(fresh, request("/t/data"), "GET", {}, c.options);
        EXPECT_TRUE(r.transportFailed) << c.name;
        EXPECT_THROW(r.throwIfTransportFailed(QStringLiteral("u")), EHttpTransportError) << c.name;
    }
    // Leaves the server taking connections again after the last case.
    server.refuseConnections(false);
}

TEST_F(SyncHttpTest, TimeOutComesFromTheRequestWhenOptionsGiveNone)
{
    server.delay("/t/", 3000, 1);
    QNetworkRequest req = request("/t/slow");
    // With no timeoutMs in the options, the request's own transfer time-out of 150 ms bounds the
    // call.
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

    // Without followRedirects the 302 is an answer like any other, returned as it is.
    const HttpResult kept = SyncHttp::send(nam, request("/t/old"), "GET");
    EXPECT_EQ(kept.status, 302);
    EXPECT_FALSE(kept.transportFailed);

    HttpOptions follow;
    follow.followRedirects = true;
    const HttpResult followed = SyncHttp::send(nam, request("/t/old"), "GET", {}, follow);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, QByteArray("novo"));

    // Never to another port.
    standin::StandinServer other;
    ASSERT_TRUE(other.start());
    other.setHandler("GET", "/t/new", [](const standin::RecordedRequest &) { return reply(200, "de outro"); });
    server.setHandler("GET", "/t/elsewhere", [&](const standin::RecordedRequest &) {
        return reply(302, "", {{"Location", (other.baseUrl() + "/t/new").toLatin1()}});
    });
    // A redirect to a different port is refused before anything is sent there: the other server
    // records no request, and the message names the target.
    const HttpResult refused = SyncHttp::send(nam, request("/t/elsewhere"), "GET", {}, follow);
    EXPECT_TRUE(refused.transportFailed);
    EXPECT_TRUE(refused.answerRefused);
    EXPECT_TRUE(refused.body.isEmpty());
    EXPECT_TRUE(other.requests().isEmpty());
    try {
        refused.throwIfTransportFailed(QStringLiteral("u"));
        ADD_FAILURE() << "no exception";
    } catch (const tarsel::net::EHttpAnswerRefused &e) {
        EXPECT_TRUE(e.message().contains(other.baseUrl())) << e.message().toStdString();
    }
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
    // -2 can never be announced, so the check shows that onBegin ran.
    qint64 announced = -2, lastReceived = 0;
    int ends = 0;
    bool busyInside = false;
    HttpOptions options;
    options.sink = &sink;
    // Checks busy() from inside a callback, while the call is still waiting.
    options.onBegin = [&](qint64 a) { announced = a; busyInside = SyncHttp::busy(); };
    options.onProgress = [&](qint64 received, qint64) { lastReceived = received; };
    options.onEnd = [&] { ++ends; };

    const HttpResult ok = SyncHttp::send(nam, request("/t/file"), "GET", {}, options);
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.body.isEmpty());
    EXPECT_EQ(sink.data(), payload);
    // Content-Length was announced, so onBegin gets 100000 and the last progress equals it.
    EXPECT_EQ(announced, payload.size());
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(SyncHttp::busy());

    // An error page must not end up in the file.
    QBuffer untouched;
    untouched.open(QIODevice::WriteOnly);
    options.sink = &untouched;
    // The same options are reused with a new sink. A 404 body stays in the result, and onEnd runs
    // again, bringing the count to 2.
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
    // A read-only device makes the first write fail, and that failure must fail the transfer.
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
    // Ticks every 20 ms during a 300 ms delay, so several ticks are due while send waits.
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
    // Throws at the first progress report, well before the 200000 bytes have come.
    options.onProgress = [](qint64, qint64) { throw tarsel::EAbort(); };
    options.onEnd = [&] { ++ends; };
    // The exception leaves send only after onEnd has run exactly once, and the busy flag is
    // cleared.
    EXPECT_THROW(SyncHttp::send(nam, request("/t/file"), "GET", {}, options), tarsel::EAbort);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(SyncHttp::busy());
}

namespace {

// A gzip member of the text (what a server sends for "Content-Encoding: gzip").
QByteArray gzip(const QByteArray &text)
{
    z_stream z{};
    // A window-bits value of 15 + 16 makes zlib write a gzip wrapper rather than a zlib one. The
    // output buffer is sized from deflateBound plus slack, so one Z_FINISH completes the stream,
    // and it is then trimmed to total_out.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(text.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray text(int n)
{
    // Numbered records keep the text varied but compressible, and it is cut to exactly n bytes.
    // For example, text(20) is the first 20 of the 24 bytes in {"linha":0},{"linha":1},.
    QByteArray t;
    for (int i = 0; t.size() < n; ++i)
        t += "{\"linha\":" + QByteArray::number(i) + "},";
    return t.left(n);
}

} // namespace

TEST_F(SyncHttpTest, AsksForNoCompressionUnlessTheRequestNamesItsOwn)
{
    server.setHandler("GET", "/t/any", [](const standin::RecordedRequest &) { return reply(200, "ok"); });
    SyncHttp::send(nam, request("/t/any"), "GET");
    QNetworkRequest own = request("/t/any");
    // An odd value on purpose: it must reach the server untouched, not be replaced by identity.
    own.setRawHeader("Accept-Encoding", "UTF-8");
    SyncHttp::send(nam, own, "GET");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].header("accept-encoding"), QByteArray("identity"));
    EXPECT_EQ(seen[1].header("accept-encoding"), QByteArray("UTF-8"));
}

// Answers whose length cannot be checked never pass for complete ones.
TEST_F(SyncHttpTest, AnswersWhoseLengthCannotBeCheckedAreRefused)
{
    const QByteArray body = text(20000);
    struct Case {
        const char *name;
        std::function<void()> arm;
        bool compressed;
        bool fails;
        bool refused;   // an answer came, but was not taken
    };
    // Each row gives the fault, whether the body is gzip, whether the transfer fails and whether
    // it fails as a refused answer. A compressed body that is cut fails, but not as a refusal.
    const Case cases[] = {
        {"plain", [] {}, false, false, false},
        {"chunked", [&] { server.chunked("/t/"); }, false, false, false},
        {"compressed whole", [] {}, true, true, true},
        {"compressed and cut", [&] { server.cutBody("/t/"); }, true, true, false},
        {"ended by closing", [&] { server.closeDelimited("/t/"); }, false, true, true},
        {"ended by closing, compressed", [&] { server.closeDelimited("/t/"); }, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        server.setHandler("GET", "/t/list", [&](const standin::RecordedRequest &) {
            return c.compressed ? reply(200, gzip(body), {{"Content-Encoding", "gzip"}}) : reply(200, body);
        });
        c.arm();
        // Each case runs once with the body kept in memory and once with it streamed to a QBuffer.
        // unique_ptr deletes the buffer, and null deletes nothing.
        for (QIODevice *sink : {static_cast<QIODevice *>(nullptr), static_cast<QIODevice *>(new QBuffer)}) {
            std::unique_ptr<QIODevice> owned(sink);
            HttpOptions options;
            if (sink) {
                sink->open(QIODevice::WriteOnly);
                options.sink = sink;
            }
            QNetworkAccessManager fresh;
            const HttpResult r = SyncHttp::send(fresh, request("/t/list"), "GET", {}, options);
            EXPECT_EQ(r.transportFailed, c.fails) << (sink ? "to a sink" : "in memory");
            EXPECT_EQ(r.answerRefused, c.refused);
            if (!c.fails) {
                // A passing answer must arrive byte for byte, wherever it was kept.
                EXPECT_EQ(sink ? static_cast<QBuffer *>(sink)->data() : r.body, body);
                continue;
            }
            if (c.refused) {
                EXPECT_TRUE(r.body.isEmpty());
                EXPECT_THROW(r.throwIfTransportFailed(QStringLiteral("u")), tarsel::net::EHttpAnswerRefused);
            } else {
                EXPECT_THROW(r.throwIfTransportFailed(QStringLiteral("u")), EHttpTransportError);
            }
        }
    }
}

TEST_F(SyncHttpTest, AStalledTransferFailsAfterTheIdleLimitWithWhatCameSoFar)
{
    // The server sends part of the body and then stops sending, without closing.
    server.stallBody("/t/");
    server.setHandler("GET", "/t/big", [](const standin::RecordedRequest &) { return reply(200, QByteArray(200000, 'b')); });
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    HttpOptions options;
    options.sink = &sink;
    options.timeoutMs = 300;
    const HttpResult r = SyncHttp::send(nam, request("/t/big"), "GET", {}, options);
    EXPECT_TRUE(r.transportFailed);
    EXPECT_FALSE(r.answerRefused);
    // The status that came before the stall is kept, and so is the part that reached the sink.
    EXPECT_EQ(r.status, 200);
    EXPECT_GT(sink.data().size(), 0);        // half had come
    EXPECT_LT(sink.data().size(), 200000);
    EXPECT_THROW(r.throwIfTransportFailed(QStringLiteral("u")), EHttpTransportError);

    // The idle limit ends a stalled answer long before a far deadline would.
    QBuffer later;
    later.open(QIODevice::WriteOnly);
    options.sink = &later;
    options.deadlineMs = 60000;
    QNetworkAccessManager fresh;
    const HttpResult idle = SyncHttp::send(fresh, request("/t/big"), "GET", {}, options);
    EXPECT_TRUE(idle.transportFailed);
    // The idle limit of 300 ms still cuts the stall short, although the deadline is 60 s away; the
    // error is reported as a cancelled operation.
    EXPECT_EQ(idle.networkError, int(QNetworkReply::OperationCanceledError)) << idle.errorString.toStdString();
    EXPECT_GT(later.data().size(), 0);
}

TEST_F(SyncHttpTest, BodiesKeptInMemoryHaveACapStreamedOnesDoNot)
{
    const QByteArray big(5000, 'x');
    server.setHandler("GET", "/t/big", [&](const standin::RecordedRequest &) { return reply(200, big); });
    server.setHandler("GET", "/t/error", [&](const standin::RecordedRequest &) { return reply(500, big); });
    struct Case {
        const char *name;
        const char *path;
        bool toSink;
        std::function<void()> arm;
        bool refused;
    };
    // The cap is 4096 bytes against a 5000-byte body. The 500 page is kept in memory even when a
    // sink is set, so the cap applies to it. A 2xx body streamed to the sink has no cap.
    const Case cases[] = {
        {"announced length over the cap", "/t/big", false, [] {}, true},
        {"chunked over the cap", "/t/big", false, [&] { server.chunked("/t/"); }, true},
        {"error page over the cap, with a sink", "/t/error", true, [] {}, true},
        {"streamed to the sink", "/t/big", true, [] {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        c.arm();
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        HttpOptions options;
        options.maxBodyBytes = 4096;
        if (c.toSink)
            options.sink = &sink;
        const HttpResult r = SyncHttp::send(nam, request(QString::fromLatin1(c.path)), "GET", {}, options);
        EXPECT_EQ(r.transportFailed, c.refused);
        EXPECT_EQ(r.answerRefused, c.refused);
        EXPECT_TRUE(r.body.isEmpty());
        if (!c.refused) {
            EXPECT_EQ(sink.data(), big);
            continue;
        }
        try {
            r.throwIfTransportFailed(QStringLiteral("http://servidor/x"));
            ADD_FAILURE() << "no exception";
        } catch (const tarsel::net::EHttpAnswerRefused &e) {
            // The 4096-byte cap appears as 4 KiB, followed by the URL on its own line.
            EXPECT_EQ(e.message(), QStringLiteral("A resposta do servidor passa do limite de 4 KiB e foi recusada.\n"
                                                  "http://servidor/x"));
            EXPECT_TRUE(e.answerRefused());
        }
    }
}

TEST_F(SyncHttpTest, TheDefaultCapIs64MiB)
{
    EXPECT_EQ(HttpOptions().maxBodyBytes, qint64(64) * 1024 * 1024);
    // One byte over the default cap is enough to be refused.
    const QByteArray over(64 * 1024 * 1024 + 1, ' ');
    server.setHandler("GET", "/t/huge", [&](const standin::RecordedRequest &) { return reply(200, over); });
    server.chunked("/t/");   // no announced length: the cap bites on what arrives
    const HttpResult r = SyncHttp::send(nam, request("/t/huge"), "GET");
    EXPECT_TRUE(r.answerRefused);
    EXPECT_TRUE(r.errorString.contains(QStringLiteral("64 MiB")));
}

// One call at a time per thread, whoever starts the second: here a timer firing
// during the wait for a slow answer.
TEST_F(SyncHttpTest, ACallStartedWhileAnotherWaitsIsRefused)
{
    server.delay("/t/slow", 400, 1);
    server.setHandler("GET", "/t/slow", [](const standin::RecordedRequest &) { return reply(200, "lento"); });
    server.setHandler("GET", "/t/probe", [](const standin::RecordedRequest &) { return reply(200, "sonda"); });
    int attempts = 0;
    QString refusal;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++attempts;
        try {
            SyncHttp::send(nam, request("/t/probe"), "GET");
        } catch (const tarsel::net::ECallInProgress &e) {
            refusal = e.message();
        }
    });
    timer.start(50);
    const HttpResult r = SyncHttp::send(nam, request("/t/slow"), "GET");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("lento"));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(refusal, QStringLiteral("Aguarde: outra chamada ao servidor ainda está em andamento."));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].path, QStringLiteral("/t/slow"));

    // Other waits of the same kind count too; after the wait calls go out again.
    {
        SyncHttp::Waiting waiting;
        EXPECT_TRUE(SyncHttp::busy());
        EXPECT_THROW(SyncHttp::send(nam, request("/t/probe"), "GET"), tarsel::net::ECallInProgress);
    }
    EXPECT_FALSE(SyncHttp::busy());
    EXPECT_EQ(SyncHttp::send(nam, request("/t/probe"), "GET").body, QByteArray("sonda"));
}

TEST(SyncHttpOutcome, AWriteThatMayHaveReachedTheServerHasAnUnknownOutcome)
{
    HangUpServer hangUp;
    QNetworkAccessManager nam;
    // Nothing listens on this port, so the request is never sent.
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/w").arg(closedPort()));
    struct Case {
        const char *name;
        QUrl url;
        QByteArray verb;
        bool write;
        bool unknown;
    };
    // Only a write whose request was sent before the connection dropped has an unknown outcome. A
    // refused write never left, and reads are never unknown.
    const Case cases[] = {
        {"write, connection dropped after the request", hangUp.url(), "POST", true, true},
        {"write, refused before sending", closed, "PUT", true, false},
        {"read, connection dropped", hangUp.url(), "GET", false, false},
        {"read, refused", closed, "GET", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes carry the body "{}"; GET sends none.
        const HttpResult r = SyncHttp::send(nam, QNetworkRequest(c.url), c.verb, c.verb == "GET" ? QByteArray() : "{}");
        ASSERT_TRUE(r.transportFailed);
        EXPECT_EQ(r.write, c.write);
        try {
            r.throwIfTransportFailed(c.url.toString());
            ADD_FAILURE() << "no exception";
        } catch (const EHttpTransportError &e) {
            EXPECT_EQ(e.write(), c.write);
            EXPECT_EQ(e.outcomeUnknown(), c.unknown);
            EXPECT_FALSE(e.answerRefused());
        }
    }
}
