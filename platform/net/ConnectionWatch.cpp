#include "ConnectionWatch.h"

#include <QList>

#include <cstddef>
#include <cstdlib>

#include <arpa/inet.h>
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

// What the program has read from the connection: what arrived, less what still waits
// in the system's buffer (which runs ahead of the reader by megabytes).
bool bytesRead(int fd, quint64 &bytes)
{
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0
        || len < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received))
        return false;
    int waiting = 0;
    if (::ioctl(fd, SIOCINQ, &waiting) != 0 || waiting < 0)
        waiting = 0;
    bytes = info.tcpi_bytes_received > quint64(waiting) ? info.tcpi_bytes_received - quint64(waiting) : 0;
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
        if (bytesRead(fd, bytes))
            f(fd, quint64(st.st_ino), bytes);
    }
}

ConnectionWatch::ConnectionWatch(int port) : m_port(port)
{
    forEachConnection([this](int, quint64 inode, quint64 bytes) { m_read.insert(inode, bytes); });
}

qint64 ConnectionWatch::bytesReadSince() const
{
    quint64 total = 0;
    forEachConnection([&](int, quint64 inode, quint64 bytes) {
        const quint64 before = m_read.value(inode, 0);
        if (bytes > before)
            total += bytes - before;
    });
    return qint64(total);
}

void ConnectionWatch::shutDownActive() const
{
    forEachConnection([&](int fd, quint64 inode, quint64 bytes) {
        const auto before = m_read.constFind(inode);
        if (before != m_read.constEnd() && bytes <= *before)
            return;
        ::shutdown(fd, SHUT_RDWR);
        // Qt may have closed it meanwhile, and the number gone to another file.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || quint64(st.st_ino) != inode || !S_ISSOCK(st.st_mode))
            return;
        // A socket only shut down still takes in what the server sends, as long as Qt
        // has not closed it: an unconnected socket takes its place under the same number,
        // which releases the connection at once and fails Qt's next read there; Qt then
        // closes that number itself.
        const int placeholder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (placeholder >= 0) {
            ::dup3(placeholder, fd, O_CLOEXEC);
            ::close(placeholder);
        }
    });
}

} // namespace tarsel::net
