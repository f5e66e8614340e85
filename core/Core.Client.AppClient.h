#pragma once
// The application client: the main server's XData clients (address, data model,
// time-out and bearer token), the running module's identifier, the objects kept
// until shut-down, the version file and the application-wide error handler.

#include "Core.Common.Singleton.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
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

// Kinds of dialog the application-wide error handler shows.
enum class TAppMessageKind { amkWarning, amkError };

// How the error handler shows its dialog: the view service registers itself here at
// start-up (core cannot reach the windows). Button set Ok, no abandon.
using TAppMessagePresenter = std::function<void(const QString &AMessage, const QString &ATitle, TAppMessageKind AKind)>;

class TAppClient;

// The application's events for the application client: activation, restore from
// minimized and exceptions that reached the message loop (Core.Client.AppClient.ErrorHandler.cpp).
class TApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit TApplicationEvents(TAppClient *AClient);
    ~TApplicationEvents() override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TAppClient *FClient;
    std::function<void(std::exception_ptr)> FPreviousHandler;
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

    // Application-wide error handler (Core.Client.AppClient.ErrorHandler.cpp). Shows the
    // exception in one dialog and returns, so the message loop goes on.
    void HandleException(QObject *ASender, std::exception_ptr AError);
    void DoActivate(QObject *ASender);
    void DoRestore(QObject *ASender);
    QString GetRandomFunMessage() const;

    // Set by the main window; each receives the sender of the application event.
    std::function<void(QObject *)> AppOnActivate;
    std::function<void(QObject *)> AppOnRestore;

    // Replaces the presenter of the handler's dialogs; returns the previous one.
    static TAppMessagePresenter SetMessagePresenter(TAppMessagePresenter APresenter);

private:
    friend class TSingleton<TAppClient>;
    TAppClient();
    ~TAppClient();

    TDestroyList FListDestroyObj;
    QUuid FAppId;
    std::unique_ptr<tarsel::xdata::XDataClient> FXDataClient;
    // Last member: its hooks go first at destruction.
    TApplicationEvents FApplicationEvents{this};
};
