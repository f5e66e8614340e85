#include "Framework.Common.AppContext.h"

#include "Core.Common.Exceptions.h"
#include "Core.Common.SetupConnection.h"
#include "RestErrors.h"

#include <QUrl>

thread_local QString SessionToken;

namespace {

const QString LocalDevelopmentUri = QStringLiteral("http://localhost:8080");

// The host of the address names this machine. Only the host counts: a path or query
// that holds "localhost" must not send the token to the plain development endpoint.
bool IsLocalHost(const QString &AUri)
{
    const QString host = QUrl(AUri.trimmed(), QUrl::StrictMode).host(); // lower case, IPv6 without brackets
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

} // namespace

TAppContext::~TAppContext()
{
    SessionToken.clear();
}

QString TAppContext::JavaUri() const
{
    // Computed without a lock: the start-up reads it before any other thread exists.
    if (!FJavaUri.isEmpty())
        return FJavaUri;
    TClientConnectionData data;
    LoadClientConnectionData(data);
    FJavaUri = DeriveJavaUri(data);
    return FJavaUri;
}

QString TAppContext::DeriveJavaUri(const TClientConnectionData &AData)
{
    if (!AData.JavaUri.isEmpty())
        return AData.JavaUri;
    if (IsLocalHost(AData.ServiceUri))
        return LocalDevelopmentUri;

    QString result = AData.ServiceUri;
    if (!AData.ProductLabel.isEmpty() && !AData.ApiLabel.isEmpty()) {
        const QString product = AData.ProductLabel + QLatin1Char('.');
        result.replace(product, AData.ApiLabel + QLatin1Char('.') + product, Qt::CaseSensitive);
    }
    result.replace(QStringLiteral(":1313"), QStringLiteral(":443"), Qt::CaseSensitive);
    return result;
}

void TAppContext::HandleWebException(const EWebServerException &WebException) const
{
    const TGeneralError *error = WebException.GeneralError();
    if (!error)
        throw WebException;

    QString text = error->Message().isEmpty() ? error->ErrorType() : error->Message();
    if (!error->Details().isEmpty()) {
        text += QChar(13) + QStringLiteral("Detalhes: ");
        for (const TDetailedError &detail : error->Details())
            text += QChar(13) + QStringLiteral(" - ") + detail.Message();
    }
    throw ESomeError(text);
}
