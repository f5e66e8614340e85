#pragma once
// The TCP connections of this process to one port, watched for the length of one call.
//
// Qt 6.4's HTTP thread reads an answer's headers one byte at a time for as long as they
// keep coming, and takes no abort meanwhile: a server that sends headers without end
// holds that thread (and a processor) however the call ends. So the call measures what
// its connection received before the headers were done, and a call that ends for one of
// its bounds shuts that connection down underneath Qt, which then sees it closed.
// Linux only (/proc/self/fd, TCP_INFO).

#include <QHash>
#include <QtGlobal>

namespace tarsel::net {

class ConnectionWatch {
public:
    // Notes what every connection to the port has received so far.
    explicit ConnectionWatch(int port);

    // Bytes received since then on the connections to the port (new ones whole).
    qint64 bytesReceivedSince() const;
    // Shuts down every connection to the port that received anything since then, or that
    // is new. The descriptors stay Qt's; it closes them when it sees the end.
    void shutDownActive() const;

private:
    template<class F>
    void forEachConnection(F &&f) const;

    int m_port;
    QHash<quint64, quint64> m_received; // socket inode -> bytes received at the start
};

} // namespace tarsel::net
