#pragma once
// A small HTTP proxy on 127.0.0.1 for the tests of calls made through one. A request
// with an absolute address ("GET http://host:port/path HTTP/1.1") is forwarded with its
// path alone; "CONNECT host:port" opens a tunnel. Whatever host and port a request
// names, the far side is 127.0.0.1 at the port the proxy was made for, so that nothing
// of the call itself goes to that port. Bytes go both ways as fast as each side takes
// them; when either side ends, so does the other. Every client connection has a thread.

#include <QtGlobal>

#include <atomic>
#include <memory>

class ForwardingProxy {
public:
    explicit ForwardingProxy(quint16 upstreamPort);
    ~ForwardingProxy();
    ForwardingProxy(const ForwardingProxy &) = delete;
    ForwardingProxy &operator=(const ForwardingProxy &) = delete;

    quint16 port() const;
    // Requests forwarded and tunnels opened so far.
    int forwarded() const;
    int tunnels() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
