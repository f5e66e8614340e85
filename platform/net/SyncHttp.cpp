#include "SyncHttp.h"

#include "ConnectionWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cstring>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

namespace tarsel::net {

namespace {
// The length the answer announced, or -1. When a redirect is followed, Qt may add the
// final answer's headers to those of the redirect ("6, 307211") before it clears them:
// the last value is the final answer's own.
qint64 announcedLength(const QNetworkReply &reply)
{
    const QByteArray raw = reply.rawHeader("Content-Length");
    if (raw.isEmpty())
        return -1;
    bool ok = false;
    const qint64 length = QByteArrayView(raw).sliced(raw.lastIndexOf(',') + 1).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// The answer announced its length and less arrived.
bool bodyShorterThanAnnounced(const QNetworkReply &reply, const QByteArray &verb, qint64 received)
{
    if (verb == "HEAD")
        return false;
    const qint64 announced = announcedLength(reply);
    return announced >= 0 && received < announced;
}

bool hasBodyByRule(int status, const QByteArray &verb)
{
    return verb != "HEAD" && status != 204 && status != 304 && !(status >= 100 && status < 200);
}

// Why an answer whose length cannot be checked is refused; empty when it can be. We ask
// for no compression, so a compressed body is one that Qt does not decode and whose
// decoded length nobody announced; a body without a length or chunked framing ends
// only when the connection closes, which a cut answer does too.
QString uncheckableAnswer(const QNetworkReply &reply, const QByteArray &verb, int status, qint64 received)
{
    if (!hasBodyByRule(status, verb))
        return {};
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return QStringLiteral("O servidor enviou uma resposta compactada (%1), que não foi pedida e cujo tamanho "
                              "não pode ser conferido.")
            .arg(QString::fromLatin1(encoding));
    if (received == 0 || announcedLength(reply) >= 0)
        return {};
    if (reply.rawHeader("Transfer-Encoding").toLower().contains("chunked"))
        return {};
    return QStringLiteral("O servidor não informou o tamanho da resposta; não é possível saber se ela chegou inteira.");
}

bool isWriteVerb(const QByteArray &verb)
{
    return verb != "GET" && verb != "HEAD" && verb != "OPTIONS";
}

// A request refused before it left: no server saw it.
bool neverSent(int networkError)
{
    return networkError == QNetworkReply::ConnectionRefusedError || networkError == QNetworkReply::HostNotFoundError
        || networkError == QNetworkReply::ProtocolUnknownError;
}

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

int defaultPort(const QString &scheme)
{
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

// A redirect may lead only where the request itself went.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme())) && b.userInfo().isEmpty();
}

// Qt's own buffer of a reply; the body is drained into the sink or the result as it comes.
constexpr qint64 kReadBufferBytes = qint64(1) * 1024 * 1024;
// How often the bytes received before the headers are complete are looked at.
constexpr int kHeaderWatchMs = 50;
} // namespace

namespace {

thread_local int t_waiting = 0;

// A request body that can be read once and never rewound.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(const QByteArray &data) : m_data(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_pos) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_data.size()) - m_pos);
        if (n <= 0)
            return m_pos >= m_data.size() ? -1 : 0;
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Connection and proxy failures, and a broken HTTP exchange, leave no answer to judge;
    // content and server errors (4xx/5xx) are answers and stay with the caller.
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::UnknownNetworkError;
}

} // namespace

EHttpTransportError::EHttpTransportError(const QString &message, int networkError, const QString &url, bool write)
    : Exception(message), m_networkError(networkError), m_url(url), m_write(write)
{
}

bool EHttpTransportError::outcomeUnknown() const
{
    return m_write && !neverSent(m_networkError);
}

ECallInProgress::ECallInProgress()
    : Exception(QStringLiteral("Aguarde: outra chamada ao servidor ainda está em andamento."))
{
}

SyncHttp::Waiting::Waiting()
{
    ++t_waiting;
}

SyncHttp::Waiting::~Waiting()
{
    --t_waiting;
}

QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

void HttpResult::throwIfTransportFailed(const QString &url) const
{
    if (!transportFailed)
        return;
    if (answerRefused)
        throw EHttpAnswerRefused(QStringLiteral("%1\n%2").arg(errorString, url), networkError, url, write);
    throw EHttpTransportError(transportErrorMessage(networkError, errorString, url), networkError, url, write);
}

QString transportErrorMessage(int networkError, const QString &errorString, const QString &url)
{
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Não foi possível conectar ao servidor: a conexão foi recusada.\n%1").arg(url);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Não foi possível conectar ao servidor: o endereço não foi encontrado.\n%1").arg(url);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("O servidor não respondeu no tempo esperado.\n%1").arg(url);
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("A conexão com o servidor caiu antes da resposta; não se sabe se a operação foi "
                              "concluída. Consulte os dados novamente antes de repetir.\n%1").arg(url);
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("O endereço do servidor é inválido: %1").arg(url);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("A conexão com o servidor foi interrompida antes do fim da resposta.\n%1").arg(url);
    default:
        break;
    }
    return QStringLiteral("Falha de comunicação com o servidor: %1\n%2").arg(errorString, url);
}

HttpResult SyncHttp::send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                          const QByteArray &body, const HttpOptions &options)
{
    if (nam.thread() != QThread::currentThread())
        throw tarsel::EArgumentException(
            QStringLiteral("O gerenciador de rede pertence a outra thread."));

    // One call at a time: a timer of ours firing during the wait below must not start
    // a second one, whose answer would arrive inside the first one's wait.
    if (busy())
        throw ECallInProgress();

    // Qt's transfer time-out counts from the last byte that moved: an idle limit.
    if (options.timeoutMs > 0)
        request.setTransferTimeout(options.timeoutMs);
    // An answer trickling a byte at a time never sits idle: the whole call has its own bound.
    const qint64 baseDeadlineMs = options.deadlineMs > 0 ? options.deadlineMs : request.transferTimeout();
    // The idle limit is watched by the call's own timer below, kept current by a time
    // stamp at each arrival; Qt's own would post a restart of a timer for every piece.
    const qint64 idleMs = request.transferTimeout();
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    const QUrl origin = request.url();
    // Left to itself Qt asks for compressed answers and then cannot check their length.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "identity");

    HttpResult result;
    result.write = isWriteVerb(verb);
    QEventLoop loop;
    Waiting waiting;
    // Before anything is sent: the call's connection is the one that sends from now on.
    ConnectionWatch connections(nam, origin);

    // Qt sends a request again, once, when the connection closes before any answer
    // came. A write must never be repeated: its body goes out through a device that
    // cannot be rewound, so Qt reports ContentReSendError instead of resending.
    const bool readOnlyVerb = verb == "GET" || verb == "HEAD" || verb == "OPTIONS";
    std::optional<OneShotBody> oneShot;
    std::unique_ptr<QNetworkReply> reply;
    if (verb == "GET" && body.isEmpty()) {
        reply.reset(nam.get(request));
    } else if (verb == "HEAD") {
        reply.reset(nam.head(request));
    } else if (readOnlyVerb && body.isEmpty()) {
        reply.reset(nam.sendCustomRequest(request, verb));
    } else {
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        oneShot.emplace(body);
        reply.reset(nam.sendCustomRequest(request, verb, &*oneShot));
    }

    QNetworkReply *r = reply.get();
    r->setReadBufferSize(kReadBufferBytes);
    bool begun = false;
    bool streaming = false;
    qint64 bodyBytes = 0; // of the final answer
    bool sinkFailed = false;
    QString sinkError;
    bool tooLarge = false;
    bool deadlinePassed = false;
    bool tooSlow = false;
    bool headersTooLarge = false;
    QUrl refusedRedirect;
    qint64 announcedBytes = -1; // of the final answer
    const qint64 cap = options.maxBodyBytes > 0 ? options.maxBodyBytes : kMaxAnswerBytes;
    // A callback that throws must not unwind through Qt's event dispatch: the
    // transfer is aborted and the exception raised again once the wait is over.
    std::exception_ptr callbackError;
    auto guarded = [&](const auto &call) {
        if (callbackError)
            return;
        try {
            call();
        } catch (...) {
            callbackError = std::current_exception();
            r->abort();
        }
    };

    auto statusOf = [r] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    QElapsedTimer clock;
    clock.start();
    qint64 lastActivity = 0; // since the start
    auto begin = [&] {
        lastActivity = clock.elapsed();
        if (begun)
            return;
        const int status = statusOf();
        if (status == 0)
            return;
        if (options.followRedirects && status >= 300 && status < 400)
            return; // the next hop's headers come later
        begun = true;
        bodyBytes = 0;
        result.body.clear(); // anything read so far belonged to a redirect hop
        // An error page must never end up in the caller's file: only 2xx bodies go to the sink.
        streaming = options.sink && status >= 200 && status < 300;
        announcedBytes = announcedLength(*r);
        if (!streaming && announcedBytes > cap) {
            tooLarge = true;
            r->abort();
            return;
        }
        // Room for the whole announced body at once (never more than the cap).
        if (!streaming && announcedBytes > 0)
            result.body.reserve(announcedBytes);
        if (options.onBegin)
            guarded([&] { options.onBegin(announcedBytes); });
    };
    auto drain = [&] {
        begin();
        if (!r->isOpen())
            return; // aborted or failed: nothing more to read
        if (sinkFailed || tooLarge)
            return;
        if (streaming) {
            const QByteArray chunk = r->readAll();
            if (chunk.isEmpty())
                return;
            bodyBytes += chunk.size();
            if (options.sink->write(chunk) != chunk.size()) {
                sinkFailed = true;
                sinkError = options.sink->errorString();
                r->abort();
            }
            return;
        }
        const qint64 available = r->bytesAvailable();
        if (available <= 0)
            return;
        if (bodyBytes + available > cap) {
            tooLarge = true;
            result.body.clear();
            r->abort();
            return;
        }
        // Straight into the body: one copy of what came, and no chunk in between.
        const qsizetype at = result.body.size();
        result.body.resize(at + available);
        const qint64 got = std::max<qint64>(r->read(result.body.data() + at, available), 0);
        result.body.resize(at + got);
        bodyBytes += got;
    };

    // One timer wakes the wait for every bound of the call and for the look at its
    // headers: the fewer objects a call sets up, the less it costs.
    QTimer wake;
    wake.setSingleShot(true);
    const qint64 minRate = std::max<qint64>(options.minBytesPerSecond, 0);
    const qint64 graceMs = std::max(options.rateGraceMs, 0);
    // The moment (since the start) the body would fall below the minimum rate if nothing
    // more came.
    auto rateAt = [&]() -> qint64 {
        return std::max<qint64>(graceMs, bodyBytes * 1000 / minRate + 1);
    };
    // Qt tells nothing about an answer until its headers are complete: what is read from
    // the call's connection meanwhile is looked at now and then. A call answered at once
    // never looks past the snapshot taken before it was sent (redirects keep scheme, host
    // and port, and so the route of the call).
    bool watchingHeaders = true;
    bool headersWatched = false;
    qint64 nextHeaderLook = kHeaderWatchMs;
    const qint64 headerCap = options.maxHeaderBytes > 0 ? options.maxHeaderBytes : kMaxHeaderBytes;
    auto lookAtHeaders = [&] {
        if (begun) {
            watchingHeaders = false;
            return;
        }
        headersWatched = true;
        if (connections.bytesReadSince() > headerCap) {
            // Headers Qt has already passed on may still wait in the queue, with a buffer
            // of the body read behind them: they count first.
            QCoreApplication::sendPostedEvents(r, QEvent::MetaCall);
            watchingHeaders = false;
            if (begun)
                return;
            headersTooLarge = true;
            r->abort();
        }
    };
    // Wakes up at the nearest bound; one that moved on meanwhile (more data came) is
    // waited for again.
    auto arm = [&] {
        const qint64 now = clock.elapsed();
        // Nothing moved for the idle limit: ended as Qt ends it, the way it always was.
        if (idleMs > 0 && now - lastActivity >= idleMs) {
            r->abort();
            return;
        }
        if (baseDeadlineMs > 0 && now >= baseDeadlineMs) {
            deadlinePassed = true;
            r->abort();
            return;
        }
        if (minRate > 0 && now >= graceMs && bodyBytes * 1000 / std::max<qint64>(now, 1) < minRate) {
            tooSlow = true;
            r->abort();
            return;
        }
        qint64 at = baseDeadlineMs > 0 ? baseDeadlineMs : std::numeric_limits<qint64>::max();
        if (minRate > 0)
            at = std::min(at, rateAt());
        if (idleMs > 0)
            at = std::min(at, lastActivity + idleMs);
        if (watchingHeaders && !begun)
            at = std::min(at, nextHeaderLook);
        if (at == std::numeric_limits<qint64>::max())
            return;
        wake.start(int(std::clamp<qint64>(at - now, 1, 3600 * 1000)));
    };
    QObject::connect(&wake, &QTimer::timeout, &loop, [&] {
        if (watchingHeaders && clock.elapsed() >= nextHeaderLook) {
            lookAtHeaders();
            nextHeaderLook = clock.elapsed() + kHeaderWatchMs;
        }
        if (!r->isFinished())
            arm();
    });

    QObject::connect(r, &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        lastActivity = clock.elapsed();
        if (sameOrigin(origin, target)) {
            emit r->redirectAllowed();
            return;
        }
        refusedRedirect = target;
        r->abort();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &loop, begin);
    if (oneShot)
        QObject::connect(r, &QNetworkReply::uploadProgress, &loop, [&] { lastActivity = clock.elapsed(); });
    QObject::connect(r, &QNetworkReply::readyRead, &loop, drain);
    if (options.onProgress) {
        QObject::connect(r, &QNetworkReply::downloadProgress, &loop,
                         [&](qint64 received, qint64 total) {
                             guarded([&] { options.onProgress(received, total); });
                         });
    }
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!r->isFinished()) {
        arm();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    wake.stop();
    const bool cutShort = sinkFailed || callbackError || tooLarge || deadlinePassed || tooSlow || headersTooLarge
        || !refusedRedirect.isEmpty();
    if (!cutShort)
        drain();
    // Ended before its answer did (by a bound of ours or Qt's idle limit): nothing may
    // go on reading that connection.
    if (headersWatched
        && (cutShort || r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError))
        connections.shutDownOwn();

    result.status = statusOf();
    result.reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    result.headers = r->rawHeaderPairs();
    result.networkError = int(r->error());
    result.errorString = r->errorString();
    QString uncheckable;
    if (deadlinePassed) {
        // What trickled in so far is no answer.
        result.transportFailed = true;
        result.networkError = int(QNetworkReply::TimeoutError);
        result.errorString = QStringLiteral("A resposta do servidor não chegou inteira no tempo limite.");
        result.body.clear();
    } else if (headersTooLarge) {
        result.transportFailed = true;
        result.answerRefused = true;
        result.networkError = int(QNetworkReply::UnknownContentError);
        result.errorString = QStringLiteral("Os cabeçalhos da resposta do servidor não terminaram nos primeiros %1 e a "
                                            "resposta foi recusada.")
                                 .arg(sizeText(headerCap));
        result.body.clear();
    } else if (tooSlow) {
        result.transportFailed = true;
        result.networkError = int(QNetworkReply::TimeoutError);
        result.errorString = QStringLiteral("A resposta do servidor chega devagar demais (menos de %1 por segundo).")
                                 .arg(sizeText(minRate));
        result.body.clear();
    } else if (!refusedRedirect.isEmpty()) {
        result.transportFailed = true;
        result.answerRefused = true;
        result.networkError = int(QNetworkReply::InsecureRedirectError);
        result.errorString = QStringLiteral("O servidor redirecionou a chamada para outro endereço (%1), que não é "
                                            "aceito.")
                                 .arg(refusedRedirect.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        result.body.clear();
    } else if (sinkFailed) {
        result.transportFailed = true;
        result.networkError = int(QNetworkReply::UnknownNetworkError);
        result.errorString = QStringLiteral("Não foi possível gravar os dados recebidos: %1").arg(sinkError);
    } else if (tooLarge) {
        result.transportFailed = true;
        result.answerRefused = true;
        result.networkError = int(QNetworkReply::UnknownContentError);
        result.errorString = QStringLiteral("A resposta do servidor passa do limite de %1 e foi recusada.").arg(sizeText(cap));
        result.body.clear();
    } else if (isTransportError(r->error())) {
        result.transportFailed = true;
    } else if (result.status == 0 && r->error() != QNetworkReply::NoError) {
        result.transportFailed = true;
    } else if (bodyShorterThanAnnounced(*r, verb, bodyBytes)) {
        // A connection closed halfway can still end without an error from Qt.
        result.transportFailed = true;
        result.networkError = int(QNetworkReply::RemoteHostClosedError);
        result.errorString = QStringLiteral("A conexão foi encerrada antes do fim da resposta.");
    } else if (!(uncheckable = uncheckableAnswer(*r, verb, result.status, bodyBytes)).isEmpty()) {
        result.transportFailed = true;
        result.answerRefused = true;
        result.networkError = int(QNetworkReply::ProtocolFailure);
        result.errorString = uncheckable;
        result.body.clear();
    }

    if (options.onEnd)
        options.onEnd();
    if (callbackError)
        std::rethrow_exception(callbackError);
    return result;
}

bool SyncHttp::busy()
{
    return t_waiting > 0;
}

} // namespace tarsel::net
