/*
 * A loopback HTTP server runs on its own thread: it answers requests from the loaded data and can
 * be told to misbehave on chosen paths. Listener accepts sockets, Connection parses one request at
 * a time from its buffer, and Impl::plan records each request and turns the matching fault rules
 * into a Plan. Connection::finish then takes either the override reply or Impl::answer: scripted
 * handlers first, then the update folder, the newer API, and the service router. finish applies
 * after-write errors, runs armed callbacks on success, and writes the reply in the shape the plan
 * asks for. Every list shared with the calling thread is guarded by Impl::mutex. start only
 * succeeds when the data file loaded.
 */
#include "StandinServer.h"

#include "HttpWire.h"
#include "JsonWriter.h"
#include "NewApiError.h"
#include "NewApiRouter.h"
#include "ServerState.h"
#include "ServiceRouter.h"
#include "UpdateRoutes.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "EntityStore.h"

#include <exception>

namespace standin {

// The argument is lower-cased before lookup, so callers may pass any case; stored names must be
// lower-case to match.
QByteArray RecordedRequest::header(const QByteArray &lowerName) const
{
    return headers.value(lowerName.toLower());
}

namespace {

// A count above zero drops by one each time the rule is used and the rule is removed at zero. -1,
// like any count of zero or below, never runs out.
struct FaultRule {
    enum Kind { Error, Raw, Delay, Cut, Stall, CloseDelimited, Chunked, AfterWrite, Drop };
    Kind kind = Error;
    QString prefix;
    int count = -1;
    Reply reply;
    int milliseconds = 0;
};

// A fault for requests whose path starts with the prefix, `count` times (-1: until cleared).
FaultRule faultFor(FaultRule::Kind kind, const QString &prefix, int count)
{
    FaultRule rule;
    rule.kind = kind;
    rule.prefix = prefix;
    rule.count = count;
    return rule;
}

// Matched by exact method and by path ignoring case; the latest one added wins.
struct ScriptedHandler {
    QByteArray method;
    QString path;
    std::function<Reply(const RecordedRequest &)> handler;
};

// What the faults make of one request, decided when it arrives.
struct Plan {
    int delayMs = 0;
    bool cut = false;
    bool stall = false;
    bool closeDelimited = false;
    bool chunked = false;
    bool overridden = false;
    Reply reply;
    bool afterWrite = false;
    Reply afterReply;
    bool drop = false;
};

// A callback run once, on the server thread, after the first 2xx answer whose path starts with
// `afterPrefix`.
struct ArmedFaults {
    QString afterPrefix;
    std::function<void()> arm;
};

} // namespace

class StandinServer::Impl {
public:
    mutable QMutex mutex;
    QList<RecordedRequest> requests;
    QList<ScriptedHandler> handlers;
    QList<FaultRule> faults;
    QList<ArmedFaults> armed;
    // The request last dropped, whose resend by the client is dropped too.
    QByteArray droppedKey;
    // Checked only when a connection is accepted.
    bool refuse = false;

    std::unique_ptr<ServerState> state;
    std::unique_ptr<ServiceRouter> router;
    std::unique_ptr<NewApiRouter> newApi;   // "/carros", "/fiscal", "/antt"
    UpdateLocation update;                  // "/update/..."
    QString loadError;

    QThread thread;
    QObject *listener = nullptr;   // lives in `thread`
    // The port actually bound, read back after listen; 0 when stopped.
    quint16 port = 0;
    QString error;

    void addFault(const FaultRule &rule)
    {
        QMutexLocker lock(&mutex);
        faults.append(rule);
    }

    bool refusing() const
    {
        QMutexLocker lock(&mutex);
        return refuse;
    }

    // Method, path, raw query and body together identify a resend; two identical requests share
    // one key.
    static QByteArray keyOf(const RecordedRequest &request)
    {
        return request.method + ' ' + request.path.toUtf8() + '?' + request.rawQuery + '\n' + request.body;
    }

    // The arming calls for a successful answer to this path, taken out of the list.
    QList<std::function<void()>> takeArmed(const QString &path)
    {
        // Callbacks are removed under the lock but run by the caller after it is released. QMutex
        // is not recursive, so a callback may call back into the server without deadlocking.
        QMutexLocker lock(&mutex);
        QList<std::function<void()>> found;
        for (auto it = armed.begin(); it != armed.end();) {
            if (path.startsWith(it->afterPrefix, Qt::CaseInsensitive)) {
                found.append(std::move(it->arm));
                it = armed.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    Plan plan(const RecordedRequest &request)
    {
        QMutexLocker lock(&mutex);
        // Every parsed request is recorded, including dropped and overridden ones.
        requests.append(request);
        Plan p;
        const QByteArray key = keyOf(request);
        // The dropped key lasts for one request only. Only an immediate identical resend is
        // dropped again, and a POST resend goes through.
        if (!droppedKey.isEmpty()) {
            const bool resend = key == droppedKey;
            droppedKey.clear();
            if (resend && request.method != "POST") {
                p.drop = true;
                return p;
            }
        }
        // Rules are walked in the order added. Delays add up, so rules of 100 and 200 ms give 300
        // and both are used. For every other kind only the first matching rule is used; Error and
        // Raw share one slot. A rule passed over keeps its count.
        for (auto it = faults.begin(); it != faults.end();) {
            if (!request.path.startsWith(it->prefix, Qt::CaseInsensitive)) {
                ++it;
                continue;
            }
            bool used = false;
            switch (it->kind) {
            case FaultRule::Delay:
                p.delayMs += it->milliseconds;
                used = true;
                break;
            case FaultRule::Cut:
                if (!p.cut) {
                    p.cut = true;
                    used = true;
                }
                break;
            case FaultRule::Stall:
                if (!p.stall) {
                    p.stall = true;
                    used = true;
                }
                break;
            case FaultRule::CloseDelimited:
                if (!p.closeDelimited) {
                    p.closeDelimited = true;
                    used = true;
                }
                break;
            case FaultRule::Chunked:
                if (!p.chunked) {
                    p.chunked = true;
                    used = true;
                }
                break;
            case FaultRule::AfterWrite:
                if (!p.afterWrite) {
                    p.afterWrite = true;
                    p.afterReply = it->reply;
                    used = true;
                }
                break;
            case FaultRule::Drop:
                if (!p.drop) {
                    p.drop = true;
                    droppedKey = key;
                    used = true;
                }
                break;
            case FaultRule::Error:
            case FaultRule::Raw:
                if (!p.overridden) {
                    p.overridden = true;
                    p.reply = it->reply;
                    used = true;
                }
                break;
            }
            // Example: a count of 2 serves two requests, then the rule is erased.
            if (used && it->count > 0 && --it->count == 0)
                it = faults.erase(it);
            else
                ++it;
        }
        return p;
    }

    Reply answer(const RecordedRequest &request)
    {
        // The handler is copied under the lock and run without it, so a handler may call into the
        // server.
        std::function<Reply(const RecordedRequest &)> scripted;
        {
            QMutexLocker lock(&mutex);
            for (auto it = handlers.crbegin(); it != handlers.crend(); ++it) {
                if (it->method == request.method && it->path.compare(request.path, Qt::CaseInsensitive) == 0) {
                    scripted = it->handler;
                    break;
                }
            }
        }
        try {
            if (scripted)
                return scripted(request);
            if (UpdateLocation::owns(request.path))
                return update.handle(request);
            if (newApi && NewApiRouter::owns(request.path))
                return newApi->handle(request, QStringLiteral("http://127.0.0.1:%1").arg(port));
            // Without data no router exists; the load error becomes a 500 body.
            if (!router) {
                Reply r;
                r.status = 500;
                r.body = errorDocument(QStringLiteral("SomeError"), loadError);
                return r;
            }
            return router->handle(request);
        } catch (const std::exception &e) {
            Reply r;
            r.status = 500;
            r.body = errorDocument(QStringLiteral("SomeError"),
                                   QStringLiteral("Erro interno do servidor: %1").arg(QString::fromUtf8(e.what())));
            return r;
        } catch (...) {
            Reply r;
            r.status = 500;
            r.body = errorDocument(QStringLiteral("SomeError"), QStringLiteral("Erro interno do servidor."));
            return r;
        }
    }
};

namespace {

// One accepted socket: requests are read and answered one after the other.
class Connection : public QObject {
public:
    // The socket becomes the connection's child and dies with it. The connection is the listener's
    // child, so deleting the listener deletes every open connection.
    Connection(QTcpSocket *socket, StandinServer::Impl *impl, QObject *parent)
        : QObject(parent), m_socket(socket), m_impl(impl)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    }

private:
    void onReadyRead()
    {
        // Bytes accumulate until a whole request can be parsed; pipelined requests wait in the
        // buffer.
        m_buffer += m_socket->readAll();
        processNext();
    }

    void processNext()
    {
        // `m_busy` holds further requests until finish writes the current reply, even while a
        // delay timer is pending.
        while (!m_busy && !m_closing) {
            http::ParseResult parsed = http::parseRequest(m_buffer);
            if (parsed.status == http::ParseStatus::Incomplete)
                return;
            // A malformed request gets its error status and the connection closes; the rest of the
            // buffer is ignored.
            if (parsed.status == http::ParseStatus::Bad) {
                Reply r;
                r.status = parsed.errorStatus;
                r.body = errorDocument(QStringLiteral("BadRequest"), parsed.errorMessage);
                m_socket->write(http::encodeReply(r, false));
                closeSoon();
                return;
            }
            m_buffer.remove(0, parsed.consumed);
            m_busy = true;
            const Plan plan = m_impl->plan(parsed.request);
            RecordedRequest request = parsed.request;
            const bool keepAlive = parsed.keepAlive;
            // The timer is bound to this connection, so it never fires after the connection is
            // deleted; request and plan are captured by copy.
            if (plan.delayMs > 0)
                QTimer::singleShot(plan.delayMs, this, [this, request, plan, keepAlive] { finish(request, plan, keepAlive); });
            else
                finish(request, plan, keepAlive);
        }
    }

    void finish(const RecordedRequest &request, const Plan &plan, bool keepAlive)
    {
        // Nothing is written; the client sees the connection close.
        if (plan.drop) {
            closeSoon();
            return;
        }
        // An override skips the handlers, so no state changes. An after-write fault runs the real
        // handler and then swaps a 2xx reply for its error, so the change is stored while the
        // client sees a failure.
        Reply reply = plan.overridden ? plan.reply : m_impl->answer(request);
        if (plan.afterWrite && reply.status / 100 == 2)
            reply = plan.afterReply;
        // Checked on the reply as it will be sent: an after-write error suppresses arming, while
        // cut and stalled replies still arm.
        if (reply.status / 100 == 2)
            for (const std::function<void()> &arm : m_impl->takeArmed(request.path))
                arm();
        if (plan.cut) {
            // The head announces the whole body; half of it comes, then the connection ends.
            const QByteArray head = http::encodeHead(reply, false);
            if (!reply.body.isEmpty()) {
                m_socket->write(head);
                m_socket->write(reply.body.left(reply.body.size() / 2));
            } else {
                // With no body, half of the head is sent instead.
                m_socket->write(head.left(head.size() / 2));
            }
            closeSoon();
            return;
        }
        if (plan.stall) {
            // Half the announced body, then silence on an open connection.
            m_socket->write(http::encodeHead(reply, keepAlive));
            m_socket->write(reply.body.left(reply.body.size() / 2));
            // `m_closing` without a disconnect stops all further parsing but leaves the socket
            // open until the client gives up.
            m_closing = true;
            return;
        }
        // The connection is closed after the full body, so the close ends the message.
        if (plan.closeDelimited) {
            m_socket->write(http::encodeHead(reply, false, false));
            m_socket->write(reply.body);
            closeSoon();
            return;
        }
        if (plan.chunked) {
            Reply framed = reply;
            framed.headers.append(qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked")));
            m_socket->write(http::encodeHead(framed, keepAlive, false));
            m_socket->write(http::encodeChunked(reply.body, 1000));
        } else {
            m_socket->write(http::encodeReply(reply, keepAlive));
        }
        // Only a complete reply clears `m_busy`. A connection that is not keep-alive closes;
        // otherwise the next buffered request is served.
        m_busy = false;
        if (!keepAlive) {
            closeSoon();
            return;
        }
        processNext();
    }

    // `m_closing` stops parsing. disconnectFromHost closes after pending writes are flushed.
    void closeSoon()
    {
        m_closing = true;
        m_socket->disconnectFromHost();
    }

    QTcpSocket *m_socket;
    StandinServer::Impl *m_impl;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_closing = false;
};

class Listener : public QObject {
public:
    explicit Listener(StandinServer::Impl *impl) : m_impl(impl) {}

    bool listen(quint16 port, QString *error)
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        // Loopback only; port 0 lets the system choose one, which port() then reports.
        if (!m_server->listen(QHostAddress::LocalHost, port)) {
            *error = m_server->errorString();
            return false;
        }
        return true;
    }

    quint16 port() const { return m_server ? m_server->serverPort() : 0; }

private:
    void accept()
    {
        // Refused sockets are aborted at once; the flag is read for each accepted socket.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            if (m_impl->refusing()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            new Connection(socket, m_impl, this);
        }
    }

    StandinServer::Impl *m_impl;
    QTcpServer *m_server = nullptr;
};

} // namespace

// If the data file fails to load, both routers stay null and the error is kept, so start returns
// false.
StandinServer::StandinServer(const QString &dataFile) : d(std::make_unique<Impl>())
{
    d->state = std::make_unique<ServerState>();
    QString error;
    if (d->state->load(dataFile, &error)) {
        d->router = std::make_unique<ServiceRouter>(*d->state);
        d->newApi = std::make_unique<NewApiRouter>(*d->state);
    } else {
        d->loadError = error;
        d->error = error;
    }
}

StandinServer::~StandinServer()
{
    stop();
}

// Calling start again while listening does nothing. It must not run on the server thread, since a
// blocking queued call into that thread would deadlock.
bool StandinServer::start(quint16 port)
{
    if (d->listener)
        return true;
    if (!d->router)
        return false;
    d->thread.setObjectName(QStringLiteral("standin"));
    d->thread.start();
    auto *listener = new Listener(d.get());
    listener->moveToThread(&d->thread);
    bool ok = false;
    QString error;
    // The QTcpServer is created inside listen, on the server thread, so it belongs there.
    // Capturing ok and error by reference works because the call blocks.
    QMetaObject::invokeMethod(listener, [&] { ok = listener->listen(port, &error); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        d->error = error;
        QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
        d->thread.quit();
        d->thread.wait();
        return false;
    }
    d->listener = listener;
    d->port = listener->port();
    return true;
}

// The pointer is cleared first, so a second stop returns at once.
void StandinServer::stop()
{
    if (!d->listener)
        return;
    QObject *listener = d->listener;
    d->listener = nullptr;
    // Sockets and timers belong to the server thread: they die there.
    QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
    d->port = 0;
}

quint16 StandinServer::port() const
{
    return d->port;
}

// Reads port 0 when not started.
QString StandinServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QString StandinServer::errorString() const
{
    return d->error;
}

// Returns a copy taken under the lock.
QList<RecordedRequest> StandinServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

void StandinServer::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->requests.clear();
}

// The method is stored upper-cased and compared exactly with the request's method.
void StandinServer::setHandler(const QByteArray &method, const QString &path,
                               std::function<Reply(const RecordedRequest &)> handler)
{
    QMutexLocker lock(&d->mutex);
    d->handlers.append({method.toUpper(), path, std::move(handler)});
}

void StandinServer::clearHandlers()
{
    QMutexLocker lock(&d->mutex);
    d->handlers.clear();
}

void StandinServer::failWithError(const QString &pathPrefix, int status, const QString &code, const QString &message, int count)
{
    FaultRule rule = faultFor(FaultRule::Error, pathPrefix, count);
    rule.reply.status = status;
    // The newer API's paths refuse with its own error body.
    rule.reply.body = NewApiRouter::owns(pathPrefix) ? newApiErrorBody(code, message) : errorDocument(code, message);
    d->addFault(rule);
}

void StandinServer::failAfterWrite(const QString &pathPrefix, int status, const QString &code, const QString &message, int count)
{
    FaultRule rule = faultFor(FaultRule::AfterWrite, pathPrefix, count);
    rule.reply.status = status;
    // Always the older error document, whatever the path.
    rule.reply.body = errorDocument(code, message);
    d->addFault(rule);
}

void StandinServer::failWithRaw(const QString &pathPrefix, int status, const QByteArray &contentType, const QByteArray &body, int count)
{
    FaultRule rule = faultFor(FaultRule::Raw, pathPrefix, count);
    rule.reply.status = status;
    rule.reply.contentType = contentType;
    rule.reply.body = body;
    d->addFault(rule);
}

void StandinServer::delay(const QString &pathPrefix, int milliseconds, int count)
{
    FaultRule rule = faultFor(FaultRule::Delay, pathPrefix, count);
    rule.milliseconds = milliseconds;
    d->addFault(rule);
}

void StandinServer::cutBody(const QString &pathPrefix, int count)
{
    d->addFault(faultFor(FaultRule::Cut, pathPrefix, count));
}

void StandinServer::stallBody(const QString &pathPrefix, int count)
{
    d->addFault(faultFor(FaultRule::Stall, pathPrefix, count));
}

void StandinServer::closeDelimited(const QString &pathPrefix, int count)
{
    d->addFault(faultFor(FaultRule::CloseDelimited, pathPrefix, count));
}

void StandinServer::chunked(const QString &pathPrefix, int count)
{
    d->addFault(faultFor(FaultRule::Chunked, pathPrefix, count));
}

// Affects only new connections; open ones keep being served.
void StandinServer::refuseConnections(bool refuse)
{
    QMutexLocker lock(&d->mutex);
    d->refuse = refuse;
}

// The client's next request is also dropped when it repeats this one and is not a POST.
void StandinServer::dropConnection(const QString &pathPrefix, int count)
{
    d->addFault(faultFor(FaultRule::Drop, pathPrefix, count));
}

// The callback runs on the server thread, once.
void StandinServer::afterSuccess(const QString &afterPrefix, std::function<void()> arm)
{
    QMutexLocker lock(&d->mutex);
    d->armed.append({afterPrefix, std::move(arm)});
}

// Scripted handlers and recorded requests are kept.
void StandinServer::clearFaults()
{
    QMutexLocker lock(&d->mutex);
    d->faults.clear();
    d->armed.clear();
    d->droppedKey.clear();
    d->refuse = false;
}

void StandinServer::setLazyAsProxy(bool proxy)
{
    d->state->setLazyAsProxy(proxy);
}

void StandinServer::setClock(const QDateTime &now)
{
    d->state->setClock(now);
}

QDateTime StandinServer::now() const
{
    return d->state->now();
}

void StandinServer::revokeTokens()
{
    d->state->revokeTokens();
}

void StandinServer::setUpdateFolder(const QString &folder)
{
    d->update.setFolder(folder);
}

bool StandinServer::setSistema(const QString &id, const QString &nomeExe, const QStringList &versoes)
{
    QString error;
    // The error text is discarded; only success is reported.
    return replaceSistema(*d->state, id, nomeExe, versoes, &error);
}

int StandinServer::bilhetesEmUso(const QString &unidadeId) const
{
    // Takes the state's lock, since handlers on the server thread change the same store.
    QMutexLocker lock(&d->state->mutex());
    const QString unidade = EntityStore::normalizeGuid(unidadeId, true);
    int emUso = 0;
    const EntityStore &store = d->state->store();
    // Counts blocks in "sbEmUso" whose unit matches the normalized id, ignoring case.
    for (const QString &k : store.keys(QStringLiteral("BilheteBloco"))) {
        const QJsonObject *b = store.find(QStringLiteral("BilheteBloco"), k);
        if (b && b->value(QStringLiteral("Situacao")).toString() == QLatin1String("sbEmUso")
            && b->value(QStringLiteral("Unidade")).toString().compare(unidade, Qt::CaseInsensitive) == 0)
            ++emUso;
    }
    return emUso;
}

} // namespace standin
