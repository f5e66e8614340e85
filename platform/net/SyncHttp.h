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
    EHttpTransportError(const QString &message, int networkError, const QString &url, bool write = false);
    int networkError() const { return m_networkError; }
    QString url() const { return m_url; }
    // The request was a write (any verb but GET, HEAD and OPTIONS).
    bool write() const { return m_write; }
    // A write that may have reached the server: nobody knows whether it was carried out.
    bool outcomeUnknown() const;
    // An answer came but was refused (too large, or its length could not be checked):
    // the connection itself was fine, and the message says what was wrong.
    virtual bool answerRefused() const { return false; }
    const char *className() const noexcept override { return "EHttpTransportError"; }

private:
    int m_networkError;
    QString m_url;
    bool m_write;
};

class EHttpAnswerRefused : public EHttpTransportError {
public:
    using EHttpTransportError::EHttpTransportError;
    bool answerRefused() const override { return true; }
    const char *className() const noexcept override { return "EHttpAnswerRefused"; }
};

// A call started while another one waits on the same thread. Nothing was sent.
class ECallInProgress : public tarsel::Exception {
public:
    ECallInProgress();
    const char *className() const noexcept override { return "ECallInProgress"; }
};

// Bodies kept in memory larger than this are refused (downloads stream to their sink).
constexpr qint64 kMaxAnswerBytes = qint64(64) * 1024 * 1024;
// An answer is refused when this much has been read from its connection before its
// headers were known. Real headers take a few KiB; until the caller learns of them, Qt
// may have read up to a buffer of the body (kept within 1 MiB) beyond them.
constexpr qint64 kMaxHeaderBytes = qint64(4) * 1024 * 1024;

struct HttpOptions {
    int timeoutMs = 0;                 // time without any data after which the transfer fails; 0 = none
    // Bound of the whole call from its start, however the answer trickles in; 0 = the idle
    // limit (timeoutMs, or else the request's own transfer time-out) bounds the whole call too.
    int deadlineMs = 0;
    // When set, once rateGraceMs have passed the body must have come at no less than this
    // average rate since the call began (the headers count as nothing): an answer that
    // trickles fails long before its deadline, whatever length it announces.
    qint64 minBytesPerSecond = 0;
    int rateGraceMs = 60000;
    // Downloads follow them, server calls do not; only to the same scheme, host and port.
    bool followRedirects = false;
    QIODevice *sink = nullptr;         // when set, a 2xx body is streamed there instead of kept
    qint64 maxBodyBytes = kMaxAnswerBytes; // cap of a body kept in memory
    // Cap of what is read from the connection before the answer's headers are known.
    qint64 maxHeaderBytes = kMaxHeaderBytes;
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
    bool answerRefused = false;        // an answer came but was refused (too large, length not checkable)
    bool write = false;                // the request was a write
    QByteArray header(const QByteArray &name) const;   // case-insensitive; empty when absent

    // Raises EHttpTransportError (EHttpAnswerRefused for a refused answer) when
    // transportFailed; url names the request in the message.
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
    //
    // The request asks for an uncompressed answer (unless it names its own
    // Accept-Encoding); an answer whose length cannot be checked (compressed, or
    // ended only by the connection closing) is refused, and so is one whose headers
    // pass maxHeaderBytes. A call that ends before its answer did shuts its connection
    // down, so that nothing goes on reading it (see ConnectionWatch). A call started while another
    // one waits on this thread (from a timer, say) raises ECallInProgress.
    static HttpResult send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                           const QByteArray &body = {}, const HttpOptions &options = {});
    // A call is waiting on this thread.
    static bool busy();

    // Other waits of the same kind (a local event loop that the program's timers can
    // interrupt) count as a call while they last, so no call starts inside them.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;
    };
};

// The Portuguese message for a transport failure, as shown to the agent.
QString transportErrorMessage(int networkError, const QString &errorString, const QString &url);

} // namespace tarsel::net
