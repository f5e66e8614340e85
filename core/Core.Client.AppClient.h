#pragma once
// The application client: the main server's XData clients (address, data model,
// time-out and bearer token), the running module's identifier, the objects kept
// until shut-down and the version file.

#include "Core.Common.Singleton.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QNetworkRequest;

namespace tarsel::xdata {
class XDataClient;
}

// Objects that live until shut-down, freed in list order by Clear() (the application
// client clears it when it is destroyed). The list owns what it is given; a QObject
// that its parent deletes first is skipped, never deleted twice.
class TDestroyList {
public:
    TDestroyList() = default;
    ~TDestroyList() { Clear(); }
    TDestroyList(const TDestroyList &) = delete;
    TDestroyList &operator=(const TDestroyList &) = delete;

    template <typename T>
    T *Add(T *AObject)
    {
        if (!AObject)
            return nullptr;
        if constexpr (std::is_base_of_v<QObject, T>) {
            QPointer<QObject> guarded(AObject);
            FItems.push_back([guarded] { delete guarded.data(); });
        } else {
            FItems.push_back([AObject] { delete AObject; });
        }
        return AObject;
    }

    void Clear();
    qsizetype Count() const { return qsizetype(FItems.size()); }

private:
    std::vector<std::function<void()>> FItems;
};

class TAppClient : public TSingleton<TAppClient> {
public:
    // Transfer time-out of every request to the main server.
    static constexpr int RequestTimeoutMs = 600000;

    TDestroyList &ListDestroyObj() { return FListDestroyObj; }

    const QUuid &AppId() const { return FAppId; }
    void SetAppId(const QUuid &AValue) { FAppId = AValue; }

    // The application-wide client, made with GetNewXDataClient on first read and
    // owned by the application client.
    tarsel::xdata::XDataClient *XDataClient();

    // A new client for the module's data model; the caller owns it. Raises
    // tarsel::EArgumentException "Id da aplicação não informado" without an AppId,
    // and the settings' exception when config.dll is missing.
    std::unique_ptr<tarsel::xdata::XDataClient> GetNewXDataClient() const;

    // Installed on every client; runs just before each request is sent, so the token
    // is read at that moment (clients made before the login carry it after it).
    static void RequestHook(QNetworkRequest &ARequest);

    // Version file (versioninfo.dll), in Core.Client.AppClient.Versions.cpp.
    void SaveAppVersion(const QUuid &AAppId);
    QString GetAppVersion(const QUuid &AAppId, bool ABuildNumer) const;
    QStringList GetVersionedApps() const;

private:
    friend class TSingleton<TAppClient>;
    TAppClient();
    ~TAppClient();

    TDestroyList FListDestroyObj;
    QUuid FAppId;
    std::unique_ptr<tarsel::xdata::XDataClient> FXDataClient;
};
