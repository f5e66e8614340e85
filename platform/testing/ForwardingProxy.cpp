#include "ForwardingProxy.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Shared by the acceptor, the workers and the owner; the unique_ptr keeps its address fixed for
// the threads that hold it.
struct ForwardingProxy::State {
    int listener = -1;
    quint16 port = 0;
    quint16 upstreamPort = 0;
    std::atomic<int> forwarded{0};
    std::atomic<int> tunnels{0};
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex lock;
    std::vector<std::thread> workers;
    std::vector<int> open; // every descriptor a worker holds, shut down at the end

    void track(int fd)
    {
        std::lock_guard<std::mutex> guard(lock);
        open.push_back(fd);
    }

    // Closed at once, not only shut down: a socket only shut down still takes in what
    // its peer sends, and the peer would never learn that the proxy went.
    void release(int fd)
    {
        std::lock_guard<std::mutex> guard(lock);
        // Only a descriptor still listed is closed, and it leaves the list at once, so the
        // destructor's final close loop never sees it again.
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (*it == fd) {
                open.erase(it);
                ::close(fd);
                return;
            }
        }
    }

    static bool sendAll(int fd, const char *data, size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL turns a write to a departed peer into an error instead of SIGPIPE; a
            // partial send advances and loops.
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    int connectUpstream()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(upstreamPort);
        // Whatever host the request names, the connection goes to loopback at upstreamPort; a
        // socket that fails to connect is closed here because it was never tracked.
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        track(fd);
        return fd;
    }

    // Copies each way until one side ends, then ends both.
    static void relay(int a, int b)
    {
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            bool ended = false;
            for (int i = 0; i < 2 && !ended; ++i) {
                // Hang-up and error count as readable, so the recv below returns 0 or fails and
                // ends the relay instead of polling forever.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = fds[i].fd;
                const int to = i == 0 ? b : a;
                const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
                // Zero bytes read means that side closed; that or a failed send ends both
                // directions, and serve then closes both sockets.
                if (n <= 0 || !sendAll(to, buffer.data(), size_t(n)))
                    ended = true;
            }
            if (ended)
                break;
        }
    }

    void serve(int client)
    {
        // exchange hands back the upstream descriptor even when it stopped early, so serve
        // releases it along with the client.
        const int upstream = exchange(client);
        if (upstream >= 0)
            release(upstream);
        release(client);
    }

    // The request's head, then the relay; the upstream descriptor, or -1.
    int exchange(int client)
    {
        QByteArray head;
        char buf[4096];
        while (!head.contains("\r\n\r\n") && head.size() < 64 * 1024) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                return -1;
            head.append(buf, n);
        }
        const qsizetype endOfLine = head.indexOf("\r\n");
        // A request line without exactly three space-separated parts closes the client with no
        // answer.
        const QList<QByteArray> requestLine = head.left(endOfLine).split(' ');
        if (requestLine.size() != 3)
            return -1;
        const int upstream = connectUpstream();
        if (upstream < 0) {
            // sizeof bad - 1 leaves out the array's terminating NUL.
            static const char bad[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            sendAll(client, bad, sizeof bad - 1);
            return -1;
        }
        if (requestLine[0] == "CONNECT") {
            ++tunnels;
            const QByteArray established = "HTTP/1.1 200 Connection established\r\n\r\n";
            // Bytes the client sent after the head in the same reads, such as the start of a TLS
            // handshake, go upstream before relaying.
            const QByteArray early = head.mid(head.indexOf("\r\n\r\n") + 4);
            if (!sendAll(client, established.constData(), size_t(established.size()))
                || !sendAll(upstream, early.constData(), size_t(early.size())))
                return upstream;
        } else {
            ++forwarded;
            // "http://host:port/path" -> "/path"
            QByteArray target = requestLine[1];
            const qsizetype scheme = target.indexOf("://");
            if (scheme >= 0) {
                const qsizetype path = target.indexOf('/', scheme + 3);
                target = path < 0 ? QByteArray("/") : target.mid(path);
            }
            // Only the request line changes: head.mid(endOfLine) keeps its CRLF, every header and
            // any body bytes already read.
            const QByteArray rewritten = requestLine[0] + ' ' + target + ' ' + requestLine[2] + head.mid(endOfLine);
            if (!sendAll(upstream, rewritten.constData(), size_t(rewritten.size())))
                return upstream;
        }
        relay(client, upstream);
        return upstream;
    }
};

ForwardingProxy::ForwardingProxy(quint16 upstreamPort) : d(std::make_unique<State>())
{
    d->upstreamPort = upstreamPort;
    // The zero-filled sin_port lets the system pick a free port, which getsockname reads back; on
    // any failure the constructor returns with port() 0 and no acceptor.
    d->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (d->listener < 0 || ::bind(d->listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(d->listener, 16) != 0 || ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return;
    d->port = ntohs(a.sin_port);
    State *state = d.get();
    d->acceptor = std::thread([state] {
        for (;;) {
            const int client = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            // A client accepted after stopping is set is closed unserved, and the acceptor ends.
            if (state->stopping) {
                ::close(client);
                return;
            }
            // The lock guards both the descriptor list and the workers vector, which the
            // destructor reads after the acceptor is joined.
            std::lock_guard<std::mutex> guard(state->lock);
            state->open.push_back(client);
            state->workers.emplace_back([state, client] { state->serve(client); });
        }
    });
}

ForwardingProxy::~ForwardingProxy()
{
    // Setting stopping and shutting the listener ends the acceptor, so no worker is added after
    // the join. Shutting every open socket then wakes workers blocked in recv or poll so they can
    // be joined.
    d->stopping = true;
    if (d->listener >= 0)
        ::shutdown(d->listener, SHUT_RDWR);
    if (d->acceptor.joinable())
        d->acceptor.join();
    {
        std::lock_guard<std::mutex> guard(d->lock);
        for (const int fd : d->open)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : d->workers)
        t.join();
    for (const int fd : d->open)
        ::close(fd);
    if (d->listener >= 0)
        ::close(d->listener);
}

quint16 ForwardingProxy::port() const
{
    return d->port;
}

int ForwardingProxy::forwarded() const
{
    return d->forwarded.load();
}

int ForwardingProxy::tunnels() const
{
    return d->tunnels.load();
}
