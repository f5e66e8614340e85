#pragma once

// A stand-in for the company's main server: a real HTTP/1.1 server on 127.0.0.1
// that speaks the XData conventions under "/tarsel" and "/tarseladmin", records
// every request, can be told to fail, and answers from an in-memory store.
// It links only Qt, so a wire mistake in the client is not mirrored here.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace standin {

struct RecordedRequest {
    QByteArray method;                       // "GET", "POST", ...
    QString path;                            // decoded path, e.g. "/tarsel/UsuarioRest/Autenticar"
    QByteArray rawQuery;                     // as sent, without "?"
    QList<QPair<QString, QString>> query;    // each value percent-decoded exactly once ('+' stays '+')
    QMap<QByteArray, QByteArray> headers;    // header names in lower case
    QByteArray body;
    QByteArray header(const QByteArray &lowerName) const;
};

struct Reply {                               // an answer a test scripts
    int status = 200;
    QByteArray body{};
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers{};
};

class StandinServer {
public:
    explicit StandinServer(const QString &dataFile = QString()); // empty: the built-in demo data
    ~StandinServer();
    StandinServer(const StandinServer &) = delete;
    StandinServer &operator=(const StandinServer &) = delete;

    bool start(quint16 port = 0);           // listens on 127.0.0.1 in its own thread; 0 = ephemeral
    void stop();
    quint16 port() const;
    QString baseUrl() const;                 // "http://127.0.0.1:<port>"
    QString errorString() const;             // why start() or the data file failed

    QList<RecordedRequest> requests() const; // every request, in arrival order (thread-safe)
    void clearRequests();

    // Scripted answers, tried before the built-in routes; path compared ignoring case,
    // method ignoring case. A handler runs on the server's thread; the last one
    // set for a (method, path) wins.
    void setHandler(const QByteArray &method, const QString &path,
                    std::function<Reply(const RecordedRequest &)> handler);
    void clearHandlers();

    // Faults for requests whose path starts with pathPrefix (ignoring case); count -1 = until cleared.
    void failWithError(const QString &pathPrefix, int status, const QString &code, const QString &message, int count = -1);
    void failWithRaw(const QString &pathPrefix, int status, const QByteArray &contentType, const QByteArray &body, int count = -1);
    void delay(const QString &pathPrefix, int milliseconds, int count = -1);
    // The request is carried out as usual (a write is stored), then its answer announces the
    // full length, sends half and the connection closes: for the client the outcome is unknown.
    // failWithError answers instead of carrying the request out: nothing is stored.
    void cutBody(const QString &pathPrefix, int count = -1);
    void stallBody(const QString &pathPrefix, int count = -1); // announces the full length, sends half, then nothing (open)
    void closeDelimited(const QString &pathPrefix, int count = -1); // no length: the body ends when the connection closes
    void chunked(const QString &pathPrefix, int count = -1);   // the body in chunks (Transfer-Encoding: chunked)
    // The request is carried out as usual, then answered with this error when it succeeded
    // (a write the server keeps although it reports a failure).
    void failAfterWrite(const QString &pathPrefix, int status, const QString &code, const QString &message, int count = -1);
    void refuseConnections(bool refuse);                       // accepted sockets are closed at once
    // The request is read, then its connection closes without an answer (nothing is carried
    // out). Qt sends a read once more on a new connection: that attempt is dropped too.
    void dropConnection(const QString &pathPrefix, int count = -1);
    // Once a request whose path starts with afterPrefix is answered with success (before that
    // answer goes out), `arm` runs, once, on the server's thread: the faults it sets take the
    // requests that follow that one (the read after a write).
    void afterSuccess(const QString &afterPrefix, std::function<void()> arm);
    void clearFaults();                                        // the armed ones too

    // Server clock for the date-time routes: a set clock stands still at that value;
    // an invalid value goes back to the real time.
    void setClock(const QDateTime &now);
    QDateTime now() const;

    // Lazy associations the routes would inline (a module's "Versoes") go as
    // "X@xdata.proxy" instead, loaded by the client on first read.
    void setLazyAsProxy(bool proxy);

    // Tokens issued so far are forgotten (the next call that carries one is unauthorized).
    void revokeTokens();

    // The update location (UpdateRoutes.h): "/update/<name>" serves that file of the
    // folder, "/redirect/update/<name>" redirects to it.
    void setUpdateFolder(const QString &folder);
    // Replaces a module's executable name and versions; false when the store refuses.
    bool setSistema(const QString &id, const QString &nomeExe, const QStringList &versoes);

    // Paper tickets of the unit (its Id) that a form holds: in use, neither given back
    // nor consumed by a sale.
    int bilhetesEmUso(const QString &unidadeId) const;

    class Impl;
private:
    std::unique_ptr<Impl> d;
};

} // namespace standin
