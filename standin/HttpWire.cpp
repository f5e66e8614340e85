/*
 * Parses one HTTP/1.x request from the bytes a connection has buffered, and encodes replies.
 * parseRequest returns a default ParseResult while the head or the Content-Length body is still
 * incomplete, a Bad result carrying a status and message, or a Complete request. consumed tells
 * the caller how many bytes to drop, and bytes after that point belong to the next request.
 * Replies are written with Content-Length or as a chunked body.
 */
#include "HttpWire.h"

#include "QueryLiteral.h"

namespace standin::http {

namespace {

// These statuses never carry a body, so neither the content headers nor the body are written for
// them.
bool bodyless(int status)
{
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

// Every parse error also ends the connection.
ParseResult bad(int status, const QString &message)
{
    ParseResult r;
    r.status = ParseStatus::Bad;
    r.errorStatus = status;
    r.errorMessage = message;
    r.keepAlive = false;
    return r;
}

} // namespace

ParseResult parseRequest(const QByteArray &buffer)
{
    // Only CRLF CRLF ends the head. Until it arrives, a buffer beyond kMaxHeadBytes is refused
    // with 431 instead of being kept waiting.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHeadBytes)
            return bad(431, QStringLiteral("Cabeçalho da requisição muito grande."));
        return {};
    }
    // Lines are split on LF and then trimmed, which removes the trailing CR.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
        return bad(400, QStringLiteral("Linha de requisição inválida."));

    ParseResult r;
    r.request.method = requestLine.at(0).toUpper();
    const QByteArray target = requestLine.at(1);
    const QByteArray version = requestLine.at(2);
    // The target is split at the first "?". The path is percent-decoded once, and the query is
    // kept both raw and decoded.
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    r.request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    r.request.path = percentDecodeOnce(rawPath);
    r.request.query = decodeQuery(r.request.rawQuery);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return bad(400, QStringLiteral("Cabeçalho inválido."));
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Names are lower-cased, and repeated headers are joined in arrival order: "Accept: a"
        // then "Accept: b" gives "a, b".
        auto it = r.request.headers.find(name);
        if (it == r.request.headers.end())
            r.request.headers.insert(name, value);
        else
            it.value() += ", " + value;
    }

    // Any Transfer-Encoding is refused, so bodies are framed only by Content-Length.
    if (r.request.headers.contains("transfer-encoding"))
        return bad(501, QStringLiteral("Transfer-Encoding não suportado; envie Content-Length."));

    // Without Content-Length the request has no body.
    qint64 length = 0;
    if (r.request.headers.contains("content-length")) {
        bool ok = false;
        length = r.request.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0)
            return bad(400, QStringLiteral("Content-Length inválido."));
        if (length > kMaxBodyBytes)
            return bad(413, QStringLiteral("Corpo da requisição muito grande."));
    }
    const qsizetype bodyStart = headEnd + 4;
    // Waits until the whole body has arrived.
    if (buffer.size() - bodyStart < length)
        return {};

    r.request.body = buffer.mid(bodyStart, length);
    r.consumed = bodyStart + length;
    const QByteArray connection = r.request.headers.value("connection").toLower();
    // HTTP/1.0 closes unless keep-alive is asked for; other versions stay open unless close is
    // asked for.
    if (version == "HTTP/1.0")
        r.keepAlive = connection.contains("keep-alive");
    else
        r.keepAlive = !connection.contains("close");
    r.status = ParseStatus::Complete;
    return r;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Unlisted codes still produce a well-formed status line.
    default: return "Status";
    }
}

// The reply's own headers follow the content headers, and Connection always comes last.
QByteArray encodeHead(const Reply &reply, bool keepAlive, bool withLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!bodyless(reply.status)) {
        if (!reply.contentType.isEmpty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        if (withLength)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    for (const auto &h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

QByteArray encodeReply(const Reply &reply, bool keepAlive)
{
    QByteArray out = encodeHead(reply, keepAlive);
    if (!bodyless(reply.status))
        out += reply.body;
    return out;
}

// chunkSize must be greater than zero. A 10-byte body with chunkSize 4 gives chunks of 4, 4 and 2
// bytes, each preceded by its hex size, followed by the "0" terminator. An empty body gives only
// the terminator.
QByteArray encodeChunked(const QByteArray &body, qsizetype chunkSize)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray part = body.mid(at, chunkSize);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

} // namespace standin::http
