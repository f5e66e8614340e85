// Servers that answer, but so slowly that only an overall bound ends the call.

#include "Framework.Common.RestModule.h"
#include "Framework.Common.Utils.Download.h"
#include "Framework.Common.Utils.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "ForwardingProxy.h"
#include "PeakMemory.h"
#include "Core.Common.SetupConnection.h"
#include "SyncHttp.h"
#include "XDataClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

using tarsel::net::EHttpTransportError;

namespace {

// Reads a request's headers and answers with a complete, valid answer, sent a piece
// every 10 ms: the body a byte at a time, or, with headerLines, that many header lines
// one at a time before the end of the headers.
class TricklingServer {
public:
    explicit TricklingServer(const QByteArray &body, int headerLines = 0)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
        if (headerLines == 0) {
            m_pieces.append(head + "\r\n");
            for (char c : body)
                m_pieces.append(QByteArray(1, c));
        } else {
            m_pieces.append(head);
            for (int i = 0; i < headerLines; ++i)
                m_pieces.append("X-Linha-" + QByteArray::number(i) + ": a\r\n");
            m_pieces.append("\r\n" + body);
        }
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
        m_thread.start();
    }
    ~TricklingServer()
    {
        QMetaObject::invokeMethod(&m_server, [this] {
            m_server.close();
            for (QTcpSocket *s : m_server.findChildren<QTcpSocket *>())
                s->abort();
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int requests() const { return m_requests.load(); }

private:
    void serve(QTcpSocket *s)
    {
        auto *timer = new QTimer(s);
        auto *request = new QByteArray;
        auto *sent = new qsizetype(0); // pieces
        QObject::connect(s, &QObject::destroyed, [request, sent] {
            delete request;
            delete sent;
        });
        QObject::connect(timer, &QTimer::timeout, s, [this, s, timer, sent] {
            if (*sent >= m_pieces.size()) {
                timer->stop();
                return;
            }
            s->write(m_pieces.at(*sent));
            ++*sent;
        });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, timer, request] {
            *request += s->readAll();
            if (timer->isActive() || !request->contains("\r\n\r\n"))
                return;
            ++m_requests;
            timer->start(10);
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    QList<QByteArray> m_pieces;
    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each kind of call makes of the same trickling server: true when the answer was
// accepted; otherwise the failure is checked to be the plain transport failure.
using Call = std::function<bool(const QString &baseUrl)>;

bool xdataCall(const QString &baseUrl)
{
    tarsel::xdata::XDataClient client(baseUrl + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
    client.setRequestHook([](QNetworkRequest &request) {
        TAppClient::RequestHook(request);
        request.setTransferTimeout(200);
    });
    try {
        client.Get(QStringLiteral("Cidade(1)"));
        return true;
    } catch (const EHttpTransportError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O servidor não respondeu no tempo esperado."))) << e.message().toStdString();
        return false;
    }
}

bool restCall(const QString &baseUrl)
{
    TRestModule::SetRequestTimeout(200);
    TRestModule module(baseUrl);
    const tarsel::net::HttpResult &r = module.Send(QNetworkRequest(QUrl(baseUrl + QStringLiteral("/onibus/1"))), "GET", {});
    TRestModule::SetRequestTimeout(0);
    if (!r.transportFailed)
        return true;
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.answerRefused);
    EXPECT_EQ(tarsel::net::transportErrorMessage(r.networkError, r.errorString, baseUrl),
              QStringLiteral("O servidor não respondeu no tempo esperado.\n") + baseUrl);
    return false;
}

// The download bounds of an installation's connection settings.
struct DownloadBounds {
    qint64 maxTimeMs;
    qint64 minBytesPerSecond;
    int rateGraceMs = 0; // 0: the first minute
};

// A download into a folder that holds the previous archive, with the bounds set in the
// installation's config.dll; a failure must leave the previous archive alone.
bool download(const QString &baseUrl, const DownloadBounds &bounds)
{
    QTemporaryDir installation;
    TClientConnectionData settings;
    settings.ServiceUri = baseUrl;
    settings.UpdateUri = baseUrl + QStringLiteral("/upd");
    settings.UpdateInterval = 3600000;
    settings.DownloadMaxTime = bounds.maxTimeMs;
    settings.DownloadMinRate = bounds.minBytesPerSecond;
    SaveClientConnectionData(installation.path(), settings);
    SetInstallationFolderForTests(installation.path());
    TUtilsFiles::SetDownloadRateGrace(bounds.rateGraceMs);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("TarselKova.7z"));
    QFile old(target);
    EXPECT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("versão anterior");
    old.close();
    const bool ok = TUtils::FileDownload(baseUrl + QStringLiteral("/upd"), QStringLiteral("TarselKova.7z"), dir.path());
    TUtilsFiles::SetDownloadRateGrace(0);
    SetInstallationFolderForTests(QString());
    if (!ok) {
        EXPECT_EQ(readAll(target), QByteArray("versão anterior"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TarselKova.7z")});
    }
    return ok;
}

// One connection answered by a script on a thread of its own, over a plain socket, so
// that the script can write as fast as the line takes it and learn when the client has
// hung up. The script ends by itself after a while; whether the client hung up first
// is what the tests look at.
class ScriptedServer {
public:
    class Peer {
    public:
        explicit Peer(int fd) : m_fd(fd) {}
        // False once the client has closed the connection. A client that stops reading
        // without closing it holds this up for a second at most.
        bool send(const QByteArray &bytes)
        {
            qsizetype done = 0;
            while (done < bytes.size()) {
                pollfd writable{m_fd, POLLOUT, 0};
                if (::poll(&writable, 1, 1000) != 1)
                    return false;
                const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    continue;
                if (n <= 0) {
                    m_hungUp = true;
                    return false;
                }
                done += n;
            }
            char c;
            if (::recv(m_fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) == 0)
                m_hungUp = true;
            return !m_hungUp;
        }
        bool hungUp() const { return m_hungUp; }

    private:
        int m_fd;
        bool m_hungUp = false;
    };
    using Script = std::function<void(Peer &)>;

    explicit ScriptedServer(Script script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            ADD_FAILURE() << "no loopback socket";
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this, script] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, n);
            }
            Peer peer(fd);
            script(peer);
            m_clientHungUp = peer.hungUp();
            ::close(fd);
        });
    }
    ~ScriptedServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Waits for the script to end: true when the client hung up before it did.
    bool clientHungUpFirst()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_clientHungUp;
    }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_clientHungUp{false};
};

// Sends one piece every intervalMs for at most maxMs, or until the client hangs up.
void trickle(ScriptedServer::Peer &peer, const QByteArray &head, const QByteArray &piece, int intervalMs, int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    if (!peer.send(head))
        return;
    while (clock.elapsed() < maxMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        if (!peer.send(piece))
            return;
    }
}

} // namespace

TEST(HostileServer, AnAnswerThatTricklesInFailsEveryKindOfCallAtItsBound)
{
    const QByteArray body = R"({"value":[],"Id":1,"Nome":"Cidade que demora a chegar","Uf":"SP"})";
    struct Case {
        const char *name;
        Call call;
    };
    const Case calls[] = {
        {"XData", xdataCall},
        {"REST", restCall},
        {"download", [](const QString &url) { return download(url, {200, 1}); }},
    };
    struct Server {
        const char *name;
        int headerLines;
    };
    const Server servers[] = {{"um byte de cada vez", 0}, {"linhas de cabeçalho sem fim", 100}};
    for (const Server &s : servers) {
        for (const Case &c : calls) {
            TricklingServer server(body, s.headerLines);
            EXPECT_FALSE(c.call(server.baseUrl())) << c.name << ", " << s.name;
            EXPECT_EQ(server.requests(), 1) << c.name << ", " << s.name;
        }
    }
}

TEST(HostileServer, ASlowDownloadWithinItsBoundsIsAccepted)
{
    // A byte every 10 ms keeps well above 10 bytes a second and ends before the cap.
    const QByteArray body(100, 'x');
    TricklingServer server(body);
    EXPECT_TRUE(download(server.baseUrl(), {10000, 10, 300}));
}

TEST(HostileServer, ADownloadThatNeverEndsFailsAtItsBoundsAndKeepsThePreviousArchive)
{
    const QByteArray terabyte = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + QByteArray::number(qint64(1) << 40) + "\r\n\r\n";
    QByteArray headerLines;
    for (int i = 0; i < 1000; ++i)
        headerLines += "X-Linha: " + QByteArray(40, 'a') + "\r\n";
    struct Case {
        const char *name;
        DownloadBounds bounds;
        ScriptedServer::Script script;
    };
    const Case cases[] = {
        // A terabyte announced, a byte now and then: its length buys it no time, the cap ends it.
        {"a terabyte a byte at a time, past the cap", {1000, 1},
         [&](ScriptedServer::Peer &p) { trickle(p, terabyte, "x", 100, 10000); }},
        // Fast enough never to sit idle, too slow for the minimum rate.
        {"a terabyte below the minimum rate", {60000, 64 * 1024, 500},
         [&](ScriptedServer::Peer &p) { trickle(p, terabyte, QByteArray(100, 'x'), 20, 10000); }},
        // Headers without end, as fast as the line takes them: refused at the header cap
        // (or for bringing no body), and the connection is closed however fast they come.
        {"headers without end", {60000, 1024, 500},
         [&](ScriptedServer::Peer &p) { trickle(p, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n", headerLines, 0, 10000); }},
    };
    for (const Case &c : cases) {
        ScriptedServer server(c.script);
        EXPECT_FALSE(download(server.baseUrl(), c.bounds)) << c.name;
        EXPECT_TRUE(server.clientHungUpFirst()) << c.name << ": the download did not end before the server stopped";
    }
}

TEST(HostileServer, AnAnswerWhoseHeadersNeverEndIsRefusedAtTheHeaderCap)
{
    // No deadline and no idle limit: only the cap on the headers can end this call.
    // Read directly, Qt takes its headers slowly: on a busy machine 4 MiB take longer
    // than ten seconds, so the server goes on for a minute.
    QByteArray headerLines;
    for (int i = 0; i < 1000; ++i)
        headerLines += "X-Linha: " + QByteArray(40, 'a') + "\r\n";
    ScriptedServer server([&](ScriptedServer::Peer &p) {
        trickle(p, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", headerLines, 0, 60000);
    });
    QNetworkAccessManager nam;
    const tarsel::net::HttpResult r =
        tarsel::net::SyncHttp::send(nam, QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/tarsel/Cidade(1)"))), "GET");
    EXPECT_TRUE(r.transportFailed);
    EXPECT_TRUE(r.answerRefused);
    EXPECT_TRUE(r.errorString.contains(QStringLiteral("cabeçalhos"))) << r.errorString.toStdString();
    EXPECT_TRUE(server.clientHungUpFirst()) << "the client went on reading the headers";
}

namespace {

// How the workstation reaches the server: through the company's proxy named in the
// environment, which forwards plain requests, or through one the program is given that
// only tunnels. Either way the address names a port nothing listens on.
enum class ThroughProxy { Environment, Tunnel };

class ProxyRoute {
public:
    ProxyRoute(ThroughProxy kind, quint16 proxyPort) : m_kind(kind)
    {
        if (kind == ThroughProxy::Environment) {
            for (const char *name : {"http_proxy", "no_proxy", "NO_PROXY"}) {
                if (const char *value = ::getenv(name))
                    m_saved.append(std::pair<QByteArray, QByteArray>(name, value));
            }
            ::setenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxyPort).toLatin1().constData(), 1);
            ::unsetenv("no_proxy");
            ::unsetenv("NO_PROXY");
        } else {
            QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxyPort);
            proxy.setCapabilities(QNetworkProxy::TunnelingCapability | QNetworkProxy::HostNameLookupCapability);
            QNetworkProxy::setApplicationProxy(proxy);
        }
    }
    ~ProxyRoute()
    {
        if (m_kind == ThroughProxy::Environment) {
            ::unsetenv("http_proxy");
            for (const auto &[name, value] : m_saved)
                ::setenv(name.constData(), value.constData(), 1);
        } else {
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        }
    }

private:
    ThroughProxy m_kind;
    QList<std::pair<QByteArray, QByteArray>> m_saved;
};

} // namespace

TEST(HostileServer, HeadersWithoutEndThroughAProxyAreRefusedAtTheCapWithMemoryKeptLow)
{
    QByteArray headerLines;
    for (int i = 0; i < 1000; ++i)
        headerLines += "X-Linha: " + QByteArray(40, 'a') + "\r\n";
    // What the call may make the peak memory grow by; unbounded, the headers take
    // hundreds of megabytes within the server's ten seconds.
    constexpr qint64 kPeakGrowthKiB = 64 * 1024;
    struct Route {
        const char *name;
        ThroughProxy kind;
    };
    const Route routes[] = {{"proxy of the environment", ThroughProxy::Environment},
                            {"tunnel", ThroughProxy::Tunnel}};
    struct Kind {
        const char *name;
        // True when the call was refused for its headers.
        std::function<bool(const QString &baseUrl)> call;
    };
    const Kind kinds[] = {
        {"server call",
         [](const QString &baseUrl) {
             tarsel::xdata::XDataClient client(baseUrl + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
             client.setRequestHook([](QNetworkRequest &request) { TAppClient::RequestHook(request); });
             try {
                 client.Get(QStringLiteral("Cidade(1)"));
             } catch (const EHttpTransportError &e) {
                 EXPECT_TRUE(e.answerRefused()) << e.message().toStdString();
                 return e.message().contains(QStringLiteral("cabeçalhos"));
             }
             return false;
         }},
        // Neither the deadline nor the minimum rate ends it within the server's ten seconds.
        {"download", [](const QString &baseUrl) { return !download(baseUrl, {60000, 1, 30000}); }},
    };
    for (const Route &route : routes) {
        for (const Kind &kind : kinds) {
            ScriptedServer server([&](ScriptedServer::Peer &p) {
                trickle(p, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", headerLines, 0, 10000);
            });
            ForwardingProxy proxy(QUrl(server.baseUrl()).port());
            ProxyRoute through(route.kind, proxy.port());
            bool refused = false;
            const qint64 growth = peakGrowthKiB([&] { refused = kind.call(QStringLiteral("http://tarsel.test:9")); });
            EXPECT_TRUE(refused) << route.name << ", " << kind.name;
            EXPECT_TRUE(server.clientHungUpFirst()) << route.name << ", " << kind.name << ": the call went on reading";
            EXPECT_EQ(proxy.forwarded() + proxy.tunnels(), 1) << route.name << ", " << kind.name;
            EXPECT_EQ(proxy.tunnels(), route.kind == ThroughProxy::Tunnel ? 1 : 0) << route.name << ", " << kind.name;
            EXPECT_GE(growth, 0) << "no way to measure the peak memory here";
            EXPECT_LT(growth, kPeakGrowthKiB) << route.name << ", " << kind.name << ": peak grew by " << growth << " KiB";
        }
    }
}
