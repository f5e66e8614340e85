#include "ConnectionWatch.h"

#include <QList>

#include <cstddef>
#include <cstdlib>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace tarsel::net {

namespace {

// The peer port of a connected TCP socket, or -1.
int peerPort(int fd)
{
    int type = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM)
        return -1;
    sockaddr_storage peer{};
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
        return -1;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port);
    return -1;
}

bool bytesReceived(int fd, quint64 &bytes)
{
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0
        || len < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received))
        return false;
    bytes = info.tcpi_bytes_received;
    return true;
}

} // namespace

template<class F>
void ConnectionWatch::forEachConnection(F &&f) const
{
    if (m_port <= 0)
        return;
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
        if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || peerPort(fd) != m_port)
            continue;
        quint64 bytes = 0;
        if (bytesReceived(fd, bytes))
            f(fd, quint64(st.st_ino), bytes);
    }
}

ConnectionWatch::ConnectionWatch(int port) : m_port(port)
{
    forEachConnection([this](int, quint64 inode, quint64 bytes) { m_received.insert(inode, bytes); });
}

qint64 ConnectionWatch::bytesReceivedSince() const
{
    quint64 total = 0;
    forEachConnection([&](int, quint64 inode, quint64 bytes) {
        const quint64 before = m_received.value(inode, 0);
        if (bytes > before)
            total += bytes - before;
    });
    return qint64(total);
}

void ConnectionWatch::shutDownActive() const
{
    forEachConnection([&](int fd, quint64 inode, quint64 bytes) {
        const auto before = m_received.constFind(inode);
        if (before == m_received.constEnd() || bytes > *before)
            ::shutdown(fd, SHUT_RDWR);
    });
}

} // namespace tarsel::net
