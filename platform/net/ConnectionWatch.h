#pragma once
// The TCP connections of this process to one port, watched for the length of one call.
//
// Qt 6.4's HTTP thread reads an answer's headers one byte at a time for as long as they
// keep coming, and takes no abort meanwhile: a server that sends headers without end
// holds that thread (and a processor) however the call ends. So the call measures what
// its connection received before the headers were done, and a call that ends for one of
// its bounds shuts that connection down underneath Qt, which then sees it closed. What
// Qt has read is what arrived less what still waits in the system's buffer.
// Linux only (/proc/self/fd, TCP_INFO).

#include <QHash>
#include <QtGlobal>

namespace tarsel::net {

class ConnectionWatch {
public:
    // Notes what has been read so far from every connection to the port.
    explicit ConnectionWatch(int port);

    // Bytes read since then from the connections to the port (new ones whole).
    qint64 bytesReadSince() const;
    // Ends every connection to the port that was read from since then, or that is new.
    // The descriptors stay Qt's: each is left holding an unconnected socket, which Qt
    // closes when its next read there fails.
    void shutDownActive() const;

private:
    template<class F>
    void forEachConnection(F &&f) const;

    int m_port;
    QHash<quint64, quint64> m_read; // socket inode -> bytes read at the start
};

} // namespace tarsel::net
