#pragma once
// The request objects of one newer-API repository: the HTTP client on the base
// address with its fixed settings, and the last request sent and answer received
// (each repository instance has its own module, so the last answer is per instance).

#include "SyncHttp.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

class TRestModule {
public:
    // Every request waits at most this long for its whole transfer.
    static constexpr int RequestTimeoutMs = 120000;
    // Tests shorten it; zero or less goes back to RequestTimeoutMs.
    static void SetRequestTimeout(int AMilliseconds);
    static constexpr char AcceptCharset[] = "UTF-8,ISO-8859-1, *;q=0.8";

    explicit TRestModule(const QString &ABaseUrl);
    ~TRestModule();
    TRestModule(const TRestModule &) = delete;
    TRestModule &operator=(const TRestModule &) = delete;

    // The client's base address, as given.
    const QString &BaseUrl() const { return FBaseUrl; }

    // Sends one request with the module's time-out and keeps it and its answer.
    // Transport failures are flagged in the answer, never thrown.
    const tarsel::net::HttpResult &Send(const QNetworkRequest &ARequest, const QByteArray &AMethod,
                                        const QByteArray &ABody);

    // The last request as it was handed to the transport (headers, address) and its options.
    const QNetworkRequest &LastRequest() const { return FLastRequest; }
    const QByteArray &LastMethod() const { return FLastMethod; }
    const QByteArray &LastBody() const { return FLastBody; }
    const tarsel::net::HttpOptions &LastOptions() const { return FLastOptions; }

    // The last answer; HasResponse is false before the first request.
    bool HasResponse() const { return FHasResponse; }
    const tarsel::net::HttpResult &Response() const { return FResponse; }

private:
    QString FBaseUrl;
    QNetworkAccessManager FManager;
    QNetworkRequest FLastRequest;
    QByteArray FLastMethod;
    QByteArray FLastBody;
    tarsel::net::HttpOptions FLastOptions;
    tarsel::net::HttpResult FResponse;
    bool FHasResponse = false;
};
