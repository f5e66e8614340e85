#include "Framework.Common.RestModule.h"

namespace {
int CurrentRequestTimeoutMs = TRestModule::RequestTimeoutMs;
}

void TRestModule::SetRequestTimeout(int AMilliseconds)
{
    CurrentRequestTimeoutMs = AMilliseconds > 0 ? AMilliseconds : RequestTimeoutMs;
}

TRestModule::TRestModule(const QString &ABaseUrl) : FBaseUrl(ABaseUrl)
{
}

TRestModule::~TRestModule() = default;

const tarsel::net::HttpResult &TRestModule::Send(const QNetworkRequest &ARequest, const QByteArray &AMethod,
                                                 const QByteArray &ABody)
{
    FLastRequest = ARequest;
    FLastMethod = AMethod;
    FLastBody = ABody;
    FLastOptions = tarsel::net::HttpOptions();
    // Idle limit and, with it, the bound of the whole call.
    FLastOptions.timeoutMs = CurrentRequestTimeoutMs;
    // The previous answer must not pass for this one if sending throws.
    FResponse = tarsel::net::HttpResult();
    FHasResponse = false;
    FResponse = tarsel::net::SyncHttp::send(FManager, ARequest, AMethod, ABody, FLastOptions);
    FHasResponse = true;
    return FResponse;
}
