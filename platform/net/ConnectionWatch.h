#pragma once
// The TCP connection of one call, watched for the length of the call.
//
// Qt 6.4's HTTP thread reads an answer's headers one byte at a time for as long as they
// keep coming, and takes no abort meanwhile: a server that sends headers without end
// holds that thread (and a processor) however the call ends. So the call measures what
// its connection received before the headers were done, and a call that ends for one of
// its bounds shuts that connection down underneath Qt, which then sees it closed. What
// Qt has read is what arrived less what still waits in the system's buffer.
//
// Qt does not say which socket carries a request. The call's connection is told apart
// by where it goes (the server, or the proxy Qt sends the request through) and by what
// it did since the call began: it is a connection that sent something since then (a new
// one, or an idle one Qt took again for the request). Connections that were open before
// and only receive, whatever port they go to, are never counted nor touched; nor is one
// another watch already holds.
// Linux only (/proc/self/fd, TCP_INFO).

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <thread>

class QNetworkAccessManager;

namespace tarsel::net {

// Where the TCP connection of a request goes: the server itself, or the proxy Qt sends
// it through (forwarding for plain HTTP, a tunnel for the rest).
struct ConnectionRoute {
    QString host;
    int port = -1;          // -1: Qt makes no connection (no proxy it can use)
    bool viaProxy = false;

    // The route Qt takes for this request on this manager: the manager's proxy or
    // proxy factory, else the application's (which names the system's, from
    // http_proxy and the like), and of the proxies offered the first Qt can use.
    static ConnectionRoute of(const QNetworkAccessManager &nam, const QUrl &url);
};

class ConnectionWatch {
public:
    // Notes every connection of the process as it is before the call sends anything;
    // the route is looked up at the first look. Only on the call's own thread.
    ConnectionWatch(const QNetworkAccessManager &nam, const QUrl &url);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // Bytes read since the start from the call's own connections (new ones whole).
    qint64 bytesReadSince();
    // Ends the call's own connections. The descriptors stay Qt's: each is left holding
    // an unconnected socket, which Qt closes when its next read there fails.
    void shutDownOwn();

    const ConnectionRoute &route();

private:
    struct Counts {
        quint64 read = 0;
        quint64 sent = 0;
    };
    struct Own {
        quint64 baseline = 0; // read before the call
        quint64 lastRead = 0;
    };

    void checkThread() const;
    // Looks at the connections on the route again and takes those that became the call's.
    void look();

    const QNetworkAccessManager &m_nam;
    QUrl m_url;
    bool m_routed = false;
    ConnectionRoute m_route;
    QList<QHostAddress> m_addresses; // those the route's host may be; empty: any
    bool m_anyLoopback = false;
    QHash<quint64, Counts> m_before;  // socket inode -> counts at the start
    QHash<quint64, Own> m_own;
    std::thread::id m_thread;
};

} // namespace tarsel::net
