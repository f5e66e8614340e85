// The watch on a call's own connection: which connection Qt uses (directly, through a
// forwarding proxy, through a tunnel), the header cap on it, and nothing else touched.

#include "ConnectionWatch.h"
#include "Exception.h"
#include "ForwardingProxy.h"
#include "PeakMemory.h"
#include "SyncHttp.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using tarsel::net::ConnectionRoute;
using tarsel::net::ConnectionWatch;
using tarsel::net::HttpResult;
using tarsel::net::SyncHttp;

namespace {

// Answers every connection's request with headers that never end, as fast as the
// connection takes them, until the client hangs up or the server is destroyed.
class HeaderFlood {
public:
    // Binds a loopback socket with port 0, so the kernel picks a free port, and reads it back with
    // getsockname. A failure is only recorded as a test failure, and construction goes on. The
    // acceptor thread then starts one worker per accepted connection.
    HeaderFlood()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            ADD_FAILURE() << "no loopback socket";
        m_port = ntohs(a.sin_port);
        m_acceptor = std::thread([this] {
            for (;;) {
                // The loop ends on any accept error but EINTR and ECONNABORTED. The destructor
                // causes such an error by shutting the listener down.
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    return;
                }
                std::lock_guard<std::mutex> guard(m_lock);
                // Workers never close their own descriptor. It is kept here so the destructor
                // closes it, and only after every worker has returned.
                m_fds.push_back(fd);
                m_workers.emplace_back([this, fd] { serve(fd); });
            }
        });
    }
    // The order matters. The stop flag lets each worker leave its send loop within one 100 ms
    // poll. The shutdown wakes the blocked accept. The acceptor is joined before the workers, so
    // m_workers no longer grows while it is walked. Descriptors are closed last, so no worker
    // sends on a reused number.
    ~HeaderFlood()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        for (std::thread &t : m_workers)
            t.join();
        for (const int fd : m_fds)
            ::close(fd);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    // Connections whose client hung up while the headers were still coming.
    int hungUp() const { return m_hungUp.load(); }

private:
    // Reads until the blank line that ends the client's request; a client that closes first ends
    // the worker. It then sends a status line, a Content-Length and 2000 header lines of 51 bytes
    // each (about 100 KiB), with no blank line, again and again. The headers therefore never end.
    void serve(int fd)
    {
        QByteArray request;
        char buf[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            request.append(buf, n);
        }
        QByteArray lines = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
        for (int i = 0; i < 2000; ++i)
            lines += "X-Linha: " + QByteArray(40, 'a') + "\r\n";
        // The 100 ms poll timeout makes the stop flag be rechecked even when the client reads
        // nothing. MSG_NOSIGNAL turns a vanished peer into an error return rather than SIGPIPE.
        while (!m_stopping) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 100) != 1)
                continue;
            const ssize_t n = ::send(fd, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            // Transient errors were skipped above, so any other failure means the client closed
            // the connection. It counts as one hang-up.
            if (n <= 0) {
                ++m_hungUp;
                return;
            }
            // After a partial send the buffer is rotated to start at the first unsent byte. The
            // stream then stays one unbroken repetition of header lines. For example, 1000 bytes
            // sent out of about 102000 moves those 1000 bytes to the end.
            if (n < lines.size())
                lines = lines.mid(n) + lines.left(n);
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    // Atomic because the destructor sets it while worker threads read it.
    std::atomic<bool> m_stopping{false};
    // Incremented by workers and read by the test thread.
    std::atomic<int> m_hungUp{0};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_workers;
    std::vector<int> m_fds;
};

// A plain connection of the test's own that sends one request and then reads all it
// is sent on a thread, until it ends.
class ReadingConnection {
public:
    // Connects to a loopback port and sends the whole request in one call; a short send is
    // recorded as a failure. The reader thread then counts every byte received until the
    // connection ends.
    ReadingConnection(quint16 port, const QByteArray &request)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            ADD_FAILURE() << "no connection of the test's own";
        m_reader = std::thread([this] {
            // A 256 KiB buffer drains the socket quickly, so the sender is never held back by this
            // reader.
            std::vector<char> buffer(256 * 1024);
            for (;;) {
                const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                m_read += n;
            }
            m_ended = true;
        });
    }
    // The shutdown makes the blocking recv return 0 so the reader can be joined. The descriptor is
    // closed only after the join, so recv never runs on a closed descriptor.
    ~ReadingConnection()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_reader.join();
        ::close(m_fd);
    }
    qint64 read() const { return m_read.load(); }
    bool ended() const { return m_ended.load(); }
    // Waits until at least `bytes` more than now have come, or the connection ended.
    bool receives(qint64 bytes) const
    {
        const qint64 target = m_read.load() + bytes;
        QElapsedTimer clock;
        clock.start();
        while (m_read.load() < target && !m_ended.load() && clock.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_read.load() >= target;
    }

private:
    int m_fd = -1;
    std::thread m_reader;
    std::atomic<qint64> m_read{0};
    std::atomic<bool> m_ended{false};
};

// How a call reaches the flood: directly, or through the proxy by forwarding or by a
// tunnel. Through the proxy the address names a port that nothing listens on: only the
// proxy knows the way, as a company proxy does.
enum class Via { Direct, Forwarding, Tunnel };

struct Route {
    const char *name;
    Via via;
};

// Each routed test runs once per entry, so every check holds for all three routes.
const Route kRoutes[] = {
    {"direct", Via::Direct},
    {"forwarding proxy", Via::Forwarding},
    {"CONNECT tunnel", Via::Tunnel},
};

// Direct returns NoProxy, so no application or system proxy applies. The other routes use an HTTP
// proxy on the loopback port of the ForwardingProxy. Replacing the capabilities for the tunnel
// drops the caching capability. Without it, Qt cannot forward plain HTTP and opens a CONNECT
// tunnel instead.
QNetworkProxy proxyFor(Via via, quint16 port)
{
    if (via == Via::Direct)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port);
    // A proxy that only tunnels takes plain HTTP through CONNECT as well.
    if (via == Via::Tunnel)
        proxy.setCapabilities(QNetworkProxy::TunnelingCapability | QNetworkProxy::HostNameLookupCapability);
    return proxy;
}

// Through the proxy the URL's host and port are unreachable, so an answer from the flood proves
// the proxy carried the call.
QUrl urlFor(Via via, quint16 floodPort)
{
    return via == Via::Direct ? QUrl(QStringLiteral("http://127.0.0.1:%1/tarsel/Cidade(1)").arg(floodPort))
                              : QUrl(QStringLiteral("http://tarsel.test:9/tarsel/Cidade(1)"));
}

// The route name is streamed into each expectation, so a failure says which route broke.
void expectRefusedAtTheHeaderCap(const HttpResult &r, const char *route)
{
    EXPECT_TRUE(r.transportFailed) << route;
    EXPECT_TRUE(r.answerRefused) << route;
    EXPECT_TRUE(r.errorString.contains(QStringLiteral("cabeçalhos"))) << route << ": " << r.errorString.toStdString();
}

// The growth of the peak memory allowed for a call refused at the header cap: what Qt
// holds of 4 MiB of headers, and its buffers. Unbounded, the headers take hundreds of
// megabytes within seconds.
constexpr qint64 kPeakGrowthKiB = 64 * 1024;

} // namespace

// A single offered proxy is set on the manager itself; any other count, including none, goes
// through a factory. A caching proxy cannot carry https, so that case expects an empty host and
// port -1. In the list case the caching proxy is skipped for https and the SOCKS proxy is taken.
TEST(ConnectionRouteTest, IsTheProxyQtUsesOrTheServer)
{
    struct FirstOf : QNetworkProxyFactory {
        QList<QNetworkProxy> offered;
        // Returns the same list whatever the query, so the choice among the proxies is left to the
        // code under test.
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &) override { return offered; }
    };
    const QNetworkProxy http(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.1"), 3128);
    const QNetworkProxy caching(QNetworkProxy::HttpCachingProxy, QStringLiteral("10.0.0.2"), 8080);
    const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("10.0.0.3"), 1080);
    QNetworkProxy tunnelOnly = http;
    tunnelOnly.setCapabilities(QNetworkProxy::TunnelingCapability);
    struct Case {
        const char *name;
        QList<QNetworkProxy> offered; // by the manager's factory; one: the manager's own proxy
        const char *url;
        ConnectionRoute expected;
    };
    const Case cases[] = {
        {"no proxy", {QNetworkProxy(QNetworkProxy::NoProxy)}, "http://srv.example.com:1313/x",
         {QStringLiteral("srv.example.com"), 1313, false}},
        {"no proxy, default https port", {QNetworkProxy(QNetworkProxy::NoProxy)}, "https://srv.example.com/x",
         {QStringLiteral("srv.example.com"), 443, false}},
        {"HTTP proxy forwards plain HTTP", {http}, "http://srv.example.com/x", {QStringLiteral("10.0.0.1"), 3128, true}},
        {"HTTP proxy tunnels https", {http}, "https://srv.example.com/x", {QStringLiteral("10.0.0.1"), 3128, true}},
        {"a proxy that only tunnels takes plain HTTP too", {tunnelOnly}, "http://srv.example.com/x",
         {QStringLiteral("10.0.0.1"), 3128, true}},
        {"a caching proxy forwards plain HTTP", {caching}, "http://srv.example.com/x",
         {QStringLiteral("10.0.0.2"), 8080, true}},
        {"a caching proxy cannot carry https", {caching}, "https://srv.example.com/x", {QString(), -1, false}},
        {"SOCKS", {socks}, "https://srv.example.com/x", {QStringLiteral("10.0.0.3"), 1080, true}},
        {"the first proxy Qt can use", {caching, socks, http}, "https://srv.example.com/x",
         {QStringLiteral("10.0.0.3"), 1080, true}},
        {"a factory that offers none means none", {}, "http://srv.example.com:81/x",
         {QStringLiteral("srv.example.com"), 81, false}},
    };
    for (const Case &c : cases) {
        QNetworkAccessManager nam;
        if (c.offered.size() == 1) {
            nam.setProxy(c.offered.first());
        } else {
            // The manager takes ownership of the factory in setProxyFactory, so it is not deleted
            // here.
            auto *factory = new FirstOf;
            factory->offered = c.offered;
            nam.setProxyFactory(factory);
        }
        const ConnectionRoute route = ConnectionRoute::of(nam, QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(route.host, c.expected.host) << c.name;
        EXPECT_EQ(route.port, c.expected.port) << c.name;
        EXPECT_EQ(route.viaProxy, c.expected.viaProxy) << c.name;
    }
}

// The application-wide proxy applies to a manager with none of its own. The expectations require
// loopback names and addresses to bypass it.
TEST(ConnectionRouteTest, TheApplicationsProxyServesEveryHostButThisMachine)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.1"), 3128));
    struct Case {
        const char *url;
        bool viaProxy;
    };
    const Case cases[] = {
        {"http://srv.example.com/x", true},
        {"https://srv.example.com/x", true},
        {"http://localhost:8080/x", false},
        {"http://127.0.0.1:8080/x", false},
        {"http://[::1]:8080/x", false},
    };
    QNetworkAccessManager nam;
    for (const Case &c : cases)
        EXPECT_EQ(ConnectionRoute::of(nam, QUrl(QString::fromLatin1(c.url))).viaProxy, c.viaProxy) << c.url;
    // Restores the default, so later tests in the same process are not routed through the
    // unreachable 10.0.0.1.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
}

TEST(ConnectionWatchTest, IsLookedAtOnlyOnTheThreadOfItsCall)
{
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // The watch is built on the test thread, which makes that the only thread allowed to use it.
    ConnectionWatch watch(nam, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_EQ(watch.bytesReadSince(), 0);
    bool refusedElsewhere[2] = {false, false};
    // Each method is tried separately, so each refusal is checked on its own.
    std::thread other([&] {
        try {
            watch.bytesReadSince();
        } catch (const tarsel::EInvalidOpException &) {
            refusedElsewhere[0] = true;
        }
        try {
            watch.shutDownOwn();
        } catch (const tarsel::EInvalidOpException &) {
            refusedElsewhere[1] = true;
        }
    });
    other.join();
    EXPECT_TRUE(refusedElsewhere[0]);
    EXPECT_TRUE(refusedElsewhere[1]);
}

// Each route gets a fresh flood, proxy and manager. The proxy counters confirm which path the call
// took. The bound on peak-memory growth shows reading stopped at the header cap rather than
// buffering the endless headers. A negative growth means the platform cannot measure it.
TEST(ConnectionWatchTest, HeadersWithoutEndAreRefusedAtTheCapWhateverTheRoute)
{
    for (const Route &route : kRoutes) {
        HeaderFlood flood;
        ForwardingProxy proxy(flood.port());
        QNetworkAccessManager nam;
        nam.setProxy(proxyFor(route.via, proxy.port()));
        HttpResult r;
        // The lambda assigns r, so the result outlives the measured call.
        const qint64 growth = peakGrowthKiB([&] { r = SyncHttp::send(nam, QNetworkRequest(urlFor(route.via, flood.port())), "GET"); });
        expectRefusedAtTheHeaderCap(r, route.name);
        EXPECT_GE(growth, 0) << "no way to measure the peak memory here";
        EXPECT_LT(growth, kPeakGrowthKiB) << route.name << ": peak grew by " << growth << " KiB";
        EXPECT_EQ(proxy.forwarded(), route.via == Via::Forwarding ? 1 : 0) << route.name;
        EXPECT_EQ(proxy.tunnels(), route.via == Via::Tunnel ? 1 : 0) << route.name;
        // The flood learns that its client went: the call's connection was ended.
        QElapsedTimer clock;
        clock.start();
        // A worker only notices the hang-up when its next send fails, so the test polls for up to
        // 30 s.
        while (flood.hungUp() == 0 && clock.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Exactly one hang-up: the call's own connection ended, and there was no retry on a second
        // connection.
        EXPECT_EQ(flood.hungUp(), 1) << route.name << ": the call's connection went on";
    }
}

TEST(ConnectionWatchTest, AnotherConnectionToTheSamePortIsLeftAlone)
{
    for (const Route &route : kRoutes) {
        HeaderFlood flood;
        ForwardingProxy proxy(flood.port());
        // Open before the call, to the very port the call's connection goes to, and
        // receiving all the while.
        const bool proxied = route.via != Via::Direct;
        // The tunnel form sends CONNECT and then a request inside the tunnel. The forwarding form
        // uses an absolute URI, as a proxy expects. The direct form uses a plain path.
        const QByteArray request = route.via == Via::Tunnel
            ? QByteArray("CONNECT tarsel.test:9 HTTP/1.1\r\nHost: tarsel.test:9\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n")
            : (proxied ? QByteArray("GET http://tarsel.test:9/ HTTP/1.1\r\nHost: tarsel.test:9\r\n\r\n")
                       : QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
        ReadingConnection other(proxied ? proxy.port() : flood.port(), request);
        // At least 1 MiB must flow before the call starts, so the other connection is live and
        // busy when the call's connection is shut down.
        ASSERT_TRUE(other.receives(1024 * 1024)) << route.name;

        QNetworkAccessManager nam;
        nam.setProxy(proxyFor(route.via, proxy.port()));
        const HttpResult r = SyncHttp::send(nam, QNetworkRequest(urlFor(route.via, flood.port())), "GET");
        expectRefusedAtTheHeaderCap(r, route.name);
        // After the call the other connection must keep flowing for 8 MiB more, twice the header
        // cap. Only the call's own socket was cut, even though both go to the same port.
        EXPECT_TRUE(other.receives(8 * 1024 * 1024)) << route.name << ": the other connection was ended";
        EXPECT_FALSE(other.ended()) << route.name;
    }
}
