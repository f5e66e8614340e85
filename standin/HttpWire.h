#pragma once

// The bytes of HTTP/1.1 as the stand-in reads and writes them: one request at a
// time from a connection's buffer (Content-Length bodies only), and the reply.

#include "StandinServer.h"

#include <QByteArray>
#include <QString>

namespace standin::http {

enum class ParseStatus { Incomplete, Complete, Bad };

struct ParseResult {
    ParseStatus status = ParseStatus::Incomplete;
    RecordedRequest request;
    qsizetype consumed = 0;     // bytes of the buffer that made this request
    bool keepAlive = true;
    int errorStatus = 400;      // for Bad
    QString errorMessage;       // for Bad
};

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 64LL * 1024 * 1024;

ParseResult parseRequest(const QByteArray &buffer);

QByteArray reasonPhrase(int status);

// Status line, headers and body. No Content-Length and no body for 204 and 304.
QByteArray encodeReply(const Reply &reply, bool keepAlive);
// The head alone, announcing the full body length (for the cut-body fault), or
// without a length (the body's end is then told otherwise).
QByteArray encodeHead(const Reply &reply, bool keepAlive, bool withLength = true);
// The body in chunked framing, ending with the last chunk.
QByteArray encodeChunked(const QByteArray &body, qsizetype chunkSize);

} // namespace standin::http
