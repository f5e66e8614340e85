#pragma once
// Synchronous HTTP over QNetworkAccessManager: the caller waits for the answer in a
// local event loop that keeps windows painted but takes no user input meanwhile.

#include "Exception.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <functional>

class QIODevice;

namespace tarsel::net {

// A connection failure, a time-out or a broken transfer (no HTTP answer to judge).
class EHttpTransportError : public tarsel::Exception {
public:
    EHttpTransportError(const QString &message, int networkError, const QString &url);
    int networkError() const { return m_networkError; }
    QString url() const { return m_url; }
    const char *className() const noexcept override { return "EHttpTransportError"; }

private:
    int m_networkError;
    QString m_url;
};

struct HttpOptions {
    int timeoutMs = 0;                 // transfer time-out; 0 = keep the request's own (none by default)
    bool followRedirects = false;      // downloads follow them, server calls do not
    QIODevice *sink = nullptr;         // when set, the body is streamed there instead of kept
    std::function<void(qint64 announced)> onBegin;                 // headers arrived (Content-Length or -1)
    std::function<void(qint64 received, qint64 announced)> onProgress;
    std::function<void()> onEnd;                                   // the transfer ended (any outcome)
};

struct HttpResult {
    int status = 0;                    // 0 when no HTTP answer came
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;                   // empty when streamed to a sink
    int networkError = 0;              // QNetworkReply::NetworkError
    QString errorString;
    bool transportFailed = false;      // no complete answer (refused, time-out, cut body)
    QByteArray header(const QByteArray &name) const;   // case-insensitive; empty when absent

    // Raises EHttpTransportError when transportFailed; url names the request in the message.
    void throwIfTransportFailed(const QString &url) const;
};

class SyncHttp {
public:
    // Sends one request and waits for it. Never throws for HTTP statuses: any answer
    // that arrived whole is returned with its status; transport failures are flagged
    // in the result (see throwIfTransportFailed). A sink write failure is a transport
    // failure. Only a 2xx body goes to the sink; any other body is kept in the result.
    // A callback may throw (EAbort to cancel a download): the transfer is aborted and
    // the exception leaves send after onEnd has run.
    static HttpResult send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                           const QByteArray &body = {}, const HttpOptions &options = {});
    // A call is waiting on this thread (our timers check it to stay out of the way).
    static bool busy();
};

// The Portuguese message for a transport failure, as shown to the agent.
QString transportErrorMessage(int networkError, const QString &errorString, const QString &url);

} // namespace tarsel::net
