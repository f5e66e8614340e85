/*
 * Builds the user-facing messages of the two server error exceptions and stores their details.
 * Server texts are cut with readableServerText before they are kept or shown. The URL and, for an
 * unreadable answer, the raw body bytes are kept as given.
 */
#include "XDataErrors.h"

namespace {

QString operationMessage(int status, const QString &code, const QString &message, bool document)
{
    // With an error document the server's message is shown, and an empty one falls back to the
    // code. Without a document only the HTTP status is reported, e.g. "HTTP 502".
    if (document) {
        if (!message.isEmpty())
            return message;
        return QStringLiteral("O servidor recusou a operação (%1).").arg(code);
    }
    return QStringLiteral("O servidor respondeu com um erro inesperado (HTTP %1).").arg(status);
}

} // namespace

EXDataOperationRequestException::EXDataOperationRequestException(int AStatusCode, const QString &AErrorCode,
                                                                 const QString &AErrorMessage,
                                                                 const QString &AResponseContent,
                                                                 const QString &AUrl, bool AErrorDocument)
    : Exception(operationMessage(AStatusCode, AErrorCode, tarsel::xdata::readableServerText(AErrorMessage),
                                 AErrorDocument)),
      FStatusCode(AStatusCode),
      FErrorCode(tarsel::xdata::readableServerText(AErrorCode)),
      FErrorMessage(tarsel::xdata::readableServerText(AErrorMessage)),
      FResponseContent(tarsel::xdata::readableServerText(AResponseContent)),
      FUrl(AUrl),
      FErrorDocument(AErrorDocument)
{
}

namespace tarsel::xdata {

EXDataInvalidResponse::EXDataInvalidResponse(const QString &detail, int statusCode, const QString &url,
                                             const QByteArray &content)
    : Exception(QStringLiteral("A resposta do servidor não pôde ser lida: %1.").arg(detail)),
      m_detail(detail),
      m_statusCode(statusCode),
      m_url(url),
      m_content(content)
{
}

} // namespace tarsel::xdata
