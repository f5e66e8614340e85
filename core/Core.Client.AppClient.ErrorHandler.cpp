// The application-wide error handler of the application client and its activation hooks.

#include "Core.Client.AppClient.h"

#include "Core.Common.ResourceStrings.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.h"
#include "RestErrors.h"
#include "SyncHttp.h"
#include "XDataErrors.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <thread>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <array>
#include <utility>

namespace {

TAppMessagePresenter &Presenter()
{
    // A plain function object: nothing here needs the application object to outlive it.
    static TAppMessagePresenter presenter;
    return presenter;
}

// Error codes of the main server whose own message is meant for the agent.
constexpr std::array<const char *, 11> KnownServerCodes = {
    "AlreadyExists",       "EmptyFieldValue",        "OperationNotAllowed", "InvalidFieldValue",
    "AssociationRequired", "DependenceOtherEntries", "Unauthorized",        "EntityNotFound",
    "ArgumentException",   "SomeError",              "WebServerException",
};

bool IsKnownServerCode(const QString &ACode)
{
    for (const char *code : KnownServerCodes) {
        if (ACode == QLatin1String(code)) // exact, case-sensitive
            return true;
    }
    return false;
}

QString NewerApiMessage(const EWebServerException &AError)
{
    const TGeneralError *general = AError.GeneralError();
    if (!general) {
        // An empty answer still says something: the status text the exception carries.
        return AError.ResponseContent().isEmpty() ? AError.message() : AError.ResponseContent();
    }
    QString text = general->Message();
    if (!general->Details().isEmpty()) {
        text += QChar(13) + QStringLiteral("Detalhes: ");
        for (const TDetailedError &detail : general->Details())
            text += QChar(13) + QStringLiteral(" - ") + detail.Message();
    }
    return text;
}

QString GenericMessage(const QString &AErrorMessage)
{
    return ResourceStrings::MsgGenericError().arg(AErrorMessage);
}

// Without a registered view service (a tool, or a failure before it exists) the agent
// still gets the text; an offscreen run has nobody to answer a dialog.
void ShowWithoutViewService(const QString &AMessage, const QString &ATitle, TAppMessageKind AKind)
{
    qCritical("%s: %s", qUtf8Printable(ATitle), qUtf8Printable(AMessage));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QString text = AMessage;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar(13), QChar(10));
    QMessageBox box(AKind == TAppMessageKind::amkWarning ? QMessageBox::Warning : QMessageBox::Critical, ATitle,
                    text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Show(const QString &AMessage, const QString &ATitle, TAppMessageKind AKind)
{
    const TAppMessagePresenter presenter = Presenter();
    if (presenter)
        presenter(AMessage, ATitle, AKind);
    else
        ShowWithoutViewService(AMessage, ATitle, AKind);
}

} // namespace

TAppMessagePresenter TAppClient::SetMessagePresenter(TAppMessagePresenter APresenter)
{
    std::swap(Presenter(), APresenter);
    return APresenter;
}

QString TAppClient::GetRandomFunMessage() const
{
    return QString();
}

void TAppClient::DoActivate(QObject *ASender)
{
    if (AppOnActivate)
        AppOnActivate(ASender);
}

void TAppClient::DoRestore(QObject *ASender)
{
    if (AppOnRestore)
        AppOnRestore(ASender);
}

void TAppClient::HandleException(QObject *ASender, std::exception_ptr AError)
{
    Q_UNUSED(ASender);
    if (!AError)
        return;
    try {
        std::rethrow_exception(AError);
    } catch (const tarsel::EAbort &) {
        // The silent abort after a message the agent has already seen.
    } catch (const tarsel::net::EHttpTransportError &e) {
        if (e.outcomeUnknown()) {
            // The write may have been carried out: the agent must look before trying again.
            Show(ResourceStrings::MsgOutcomeUnknown(), QStringLiteral("Erro"), TAppMessageKind::amkError);
        } else if (e.answerRefused()) {
            // The connection was fine; the answer itself was not acceptable.
            Show(e.message(), QStringLiteral("Erro"), TAppMessageKind::amkError);
        } else if (TUtils::IsConnectedOnInternet())
            Show(QStringLiteral("Não foi possível se conectar ao servidor da aplicação. ") + GetRandomFunMessage(),
                 QStringLiteral("Erro catastrófico"), TAppMessageKind::amkError);
        else
            Show(QStringLiteral("Você não está conectado à internet no momento."), QStringLiteral("Erro"),
                 TAppMessageKind::amkError);
    } catch (const EXDataOperationRequestException &e) {
        if (IsKnownServerCode(e.ErrorCode()))
            Show(e.ErrorMessage(), QStringLiteral("Atenção"), TAppMessageKind::amkWarning);
        else
            Show(GenericMessage(e.message()), QStringLiteral("Erro"), TAppMessageKind::amkError);
    } catch (const EWebServerException &e) {
        Show(NewerApiMessage(e), QStringLiteral("Atenção"), TAppMessageKind::amkWarning);
    } catch (const tarsel::Exception &e) {
        Show(GenericMessage(e.message()), QStringLiteral("Erro"), TAppMessageKind::amkError);
    } catch (const std::exception &e) {
        Show(GenericMessage(QString::fromUtf8(e.what())), QStringLiteral("Erro"), TAppMessageKind::amkError);
    } catch (...) {
        Show(GenericMessage(QStringLiteral("exceção desconhecida")), QStringLiteral("Erro"), TAppMessageKind::amkError);
    }
}

// --- Application events ------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TAppClient *AClient) : FClient(AClient)
{
    // The client is made on the user-interface thread; remember it without asking Qt,
    // whose view of a thread it did not start is not reliable here.
    FPreviousHandler = tarsel::setUnhandledExceptionHandler([client = FClient, uiThread = std::this_thread::get_id()](
                                                                std::exception_ptr AError) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || std::this_thread::get_id() == uiThread) {
            client->HandleException(nullptr, AError);
            return;
        }
        // A pool task's failure: windows exist only on the user-interface thread.
        QMetaObject::invokeMethod(
            app,
            tarsel::guarded([AError] {
                if (TAppClient::HasInstance())
                    TAppClient::GetInstance()->HandleException(nullptr, AError);
            }),
            Qt::QueuedConnection);
    });

    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The hooks run the main window's code: what it throws is caught here, before Qt's frames.
    connect(app, &QGuiApplication::applicationStateChanged, this,
            tarsel::guarded([this, app](Qt::ApplicationState AState) {
                if (AState == Qt::ApplicationActive)
                    FClient->DoActivate(app);
            }));
    app->installEventFilter(this);
}

TApplicationEvents::~TApplicationEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    tarsel::setUnhandledExceptionHandler(std::move(FPreviousHandler));
}

bool TApplicationEvents::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::WindowStateChange) {
        // A window of the program came back from the task bar.
        auto *widget = qobject_cast<QWidget *>(AWatched);
        auto *change = static_cast<QWindowStateChangeEvent *>(AEvent);
        if (widget && widget->isWindow() && (change->oldState() & Qt::WindowMinimized)
            && !(widget->windowState() & Qt::WindowMinimized))
            tarsel::guarded([this] { FClient->DoRestore(QCoreApplication::instance()); })();
    }
    return QObject::eventFilter(AWatched, AEvent);
}
