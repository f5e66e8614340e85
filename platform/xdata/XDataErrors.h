#pragma once
// What a call to the main server raises besides tarsel::net::EHttpTransportError
// (no answer at all): an error answer, or a 2xx answer that cannot be read.

#include "Exception.h"

#include <QByteArray>
#include <QString>

// The server answered outside 200..299. With an XData error document
// ({"error": {"code", "message"}}) code and message are kept as sent, the message (and
// the body text) cut to a readable length;
// otherwise (an HTML page of a proxy, a redirect) the code is empty and the
// status and body text tell what came.
class EXDataOperationRequestException : public tarsel::Exception {
public:
    EXDataOperationRequestException(int AStatusCode, const QString &AErrorCode, const QString &AErrorMessage,
                                    const QString &AResponseContent, const QString &AUrl, bool AErrorDocument);

    int StatusCode() const { return FStatusCode; }
    const QString &ErrorCode() const { return FErrorCode; }
    const QString &ErrorMessage() const { return FErrorMessage; }
    const QString &ResponseContent() const { return FResponseContent; }
    const QString &Url() const { return FUrl; }
    bool HasErrorDocument() const { return FErrorDocument; }

    const char *className() const noexcept override { return "EXDataOperationRequestException"; }

private:
    int FStatusCode;
    QString FErrorCode;
    QString FErrorMessage;
    QString FResponseContent;
    QString FUrl;
    bool FErrorDocument;
};

namespace tarsel::xdata {

// A server's text as far as a person can read it in a message box or a log line: a
// longer one (a server may send megabytes) is cut and ends with "…".
constexpr qsizetype kMaxServerTextChars = 1000;
inline QString readableServerText(const QString &text)
{
    if (text.size() <= kMaxServerTextChars)
        return text;
    qsizetype n = kMaxServerTextChars;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}

// A 2xx answer that is not what the call expects (HTML, cut JSON, a value of the wrong kind).
class EXDataInvalidResponse : public tarsel::Exception {
public:
    EXDataInvalidResponse(const QString &detail, int statusCode = 0, const QString &url = QString(),
                          const QByteArray &content = QByteArray());

    const QString &detail() const { return m_detail; }
    int statusCode() const { return m_statusCode; }
    const QString &url() const { return m_url; }
    const QByteArray &content() const { return m_content; }
    const char *className() const noexcept override { return "EXDataInvalidResponse"; }

private:
    QString m_detail;
    int m_statusCode;
    QString m_url;
    QByteArray m_content;
};

} // namespace tarsel::xdata
