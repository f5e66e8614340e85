#include "ConnectionWatch.h"

#include "Exception.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include <cstddef>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::net {

namespace {

// Connections some watch has taken as its call's, and which watch: no two calls count
// or end the same connection.
QMutex &claimsLock()
{
    static QMutex lock;
    return lock;
}

QHash<quint64, const void *> &claims()
{
    static QHash<quint64, const void *> held;
    return held;
}

// One TCP socket of the process, as it stands.
struct Socket {
    int fd = -1;
    quint64 inode = 0;
    quint64 read = 0; // what the program has read from it
    quint64 sent = 0; // bytes of data it sent
};

// What the program has read from the connection: what arrived, less what still waits
// in the system's buffer (which runs ahead of the reader by megabytes); and what it sent.
bool countsOf(int fd, Socket &socket)
{
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0
        || len < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received))
        return false;
    int waiting = 0;
    if (::ioctl(fd, SIOCINQ, &waiting) != 0 || waiting < 0)
        waiting = 0;
    socket.read = info.tcpi_bytes_received > quint64(waiting) ? info.tcpi_bytes_received - quint64(waiting) : 0;
    // Older kernels count only what the peer acknowledged.
    socket.sent = len >= socklen_t(offsetof(tcp_info, tcpi_bytes_sent) + sizeof info.tcpi_bytes_sent)
        ? info.tcpi_bytes_sent
        : info.tcpi_bytes_acked;
    return true;
}

// Every TCP socket of the process.
template<class F>
void forEachTcpSocket(F &&f)
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    QList<int> fds;
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == 0 && fd != ::dirfd(dir))
            fds.append(int(fd));
    }
    ::closedir(dir);
    for (const int fd : fds) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        Socket socket;
        socket.fd = fd;
        socket.inode = quint64(st.st_ino);
        if (countsOf(fd, socket))
            f(socket);
    }
}

// The peer of a connected socket (an IPv4 address mapped into IPv6 as IPv4), or false.
bool peerOf(int fd, QHostAddress &address, int &port)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
        return false;
    if (peer.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
    else if (peer.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port);
    else
        return false;
    address.setAddress(reinterpret_cast<const sockaddr *>(&peer));
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        address.setAddress(v4);
    return true;
}

bool isLocalHostName(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive)
        || host.startsWith(QLatin1String("localhost."), Qt::CaseInsensitive);
}

} // namespace

ConnectionRoute ConnectionRoute::of(const QNetworkAccessManager &nam, const QUrl &url)
{
    const bool encrypted = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const ConnectionRoute direct{url.host(), url.port(encrypted ? 443 : 80), false};
#if QT_CONFIG(networkproxy)
    // The order in which Qt asks, and its choice among the proxies offered: for plain
    // HTTP the first that forwards requests or tunnels, for the rest the first that
    // tunnels (no proxy at all counts as one that tunnels).
    const QNetworkProxyQuery query(url);
    QList<QNetworkProxy> offered;
    if (QNetworkProxyFactory *factory = nam.proxyFactory()) {
        offered = factory->queryProxy(query);
        if (offered.isEmpty())
            offered.append(QNetworkProxy(QNetworkProxy::NoProxy));
    } else if (nam.proxy().type() == QNetworkProxy::DefaultProxy) {
        offered = QNetworkProxyFactory::proxyForQuery(query);
    } else {
        offered.append(nam.proxy());
    }
    for (const QNetworkProxy &p : offered) {
        const bool forwards = !encrypted && (p.capabilities() & QNetworkProxy::CachingCapability)
            && (p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::HttpCachingProxy);
        if (!forwards && !p.isTransparentProxy())
            continue;
        if (p.type() == QNetworkProxy::NoProxy || p.type() == QNetworkProxy::DefaultProxy)
            return direct;
        return {p.hostName(), int(p.port()), true};
    }
    return {};
#else
    Q_UNUSED(nam);
    return direct;
#endif
}

ConnectionWatch::ConnectionWatch(const QNetworkAccessManager &nam, const QUrl &url)
    : m_nam(nam), m_url(url), m_thread(std::this_thread::get_id())
{
    forEachTcpSocket([this](const Socket &s) { m_before.insert(s.inode, {s.read, s.sent}); });
}

ConnectionWatch::~ConnectionWatch()
{
    if (m_own.isEmpty())
        return;
    QMutexLocker locker(&claimsLock());
    for (auto it = m_own.cbegin(); it != m_own.cend(); ++it) {
        if (claims().value(it.key()) == this)
            claims().remove(it.key());
    }
}

void ConnectionWatch::checkThread() const
{
    // The call's connection is told apart by what happened since the call began on this
    // thread; from another thread it would be another call's.
    if (std::this_thread::get_id() != m_thread)
        throw tarsel::EInvalidOpException(
            QStringLiteral("A conexão de uma chamada só pode ser observada na thread da chamada."));
}

const ConnectionRoute &ConnectionWatch::route()
{
    checkThread();
    if (m_routed)
        return m_route;
    m_routed = true;
    m_route = ConnectionRoute::of(m_nam, m_url);
    QHostAddress literal;
    if (isLocalHostName(m_route.host))
        m_anyLoopback = true;
    else if (literal.setAddress(m_route.host))
        m_addresses.append(literal);
    // A host name may stand for several addresses: the port and what the connection
    // did since the start tell it apart.
    return m_route;
}

void ConnectionWatch::look()
{
    route();
    if (m_route.port <= 0)
        return;
    forEachTcpSocket([this](const Socket &s) {
        if (const auto own = m_own.find(s.inode); own != m_own.end()) {
            own->lastRead = s.read;
            return;
        }
        QHostAddress address;
        int port = -1;
        if (!peerOf(s.fd, address, port) || port != m_route.port)
            return;
        if (m_anyLoopback ? !address.isLoopback()
                          : (!m_addresses.isEmpty() && !m_addresses.contains(address)))
            return;
        const auto before = m_before.constFind(s.inode);
        const bool opened = before == m_before.constEnd();
        // Open before the call and silent since: another call's, or nobody's.
        if (opened ? s.sent == 0 : s.sent <= before->sent)
            return;
        {
            QMutexLocker locker(&claimsLock());
            const auto holder = claims().constFind(s.inode);
            if (holder != claims().constEnd() && *holder != this)
                return;
            claims().insert(s.inode, this);
        }
        m_own.insert(s.inode, {opened ? 0 : before->read, s.read});
    });
}

qint64 ConnectionWatch::bytesReadSince()
{
    checkThread();
    look();
    // A connection Qt closed meanwhile still counts what it read.
    quint64 total = 0;
    for (const Own &own : std::as_const(m_own)) {
        if (own.lastRead > own.baseline)
            total += own.lastRead - own.baseline;
    }
    return qint64(total);
}

void ConnectionWatch::shutDownOwn()
{
    checkThread();
    look();
    if (m_own.isEmpty())
        return;
    forEachTcpSocket([this](const Socket &s) {
        if (!m_own.contains(s.inode))
            return;
        ::shutdown(s.fd, SHUT_RDWR);
        // Qt may have closed it meanwhile, and the number gone to another file.
        struct stat st {};
        if (::fstat(s.fd, &st) != 0 || quint64(st.st_ino) != s.inode || !S_ISSOCK(st.st_mode))
            return;
        // A socket only shut down still takes in what the server sends, as long as Qt
        // has not closed it: an unconnected socket takes its place under the same number,
        // which releases the connection at once and fails Qt's next read there; Qt then
        // closes that number itself.
        const int placeholder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (placeholder >= 0) {
            ::dup3(placeholder, s.fd, O_CLOEXEC);
            ::close(placeholder);
        }
    });
}

} // namespace tarsel::net
