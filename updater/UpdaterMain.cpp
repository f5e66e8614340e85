/*
 * Runs the updater in one of two modes chosen by the first argument after the program name. "E"
 * opens the extract window for the module named by the next argument; anything else starts the
 * tray updater, which first takes an exclusive lock file in the installation folder, so a second
 * copy returns 0 at once. SIGTERM and SIGINT become a byte on a self-pipe, and a socket notifier
 * reads it inside the event loop to request termination. The singletons are created before any
 * window and released after the window is destroyed.
 */
#include "UpdaterMain.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Components.h"
#include "Core.Common.Consts.h"
#include "Core.Common.Helpers.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Atualizador.h"
#include "Exception.h"
#include "ExtratorUI.h"
#include "Framework.Common.AppContext.h"
#include "StagedSwap.h"
#include "UpdateUI.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral("TarselUpdate.lock");

// Read end [0] is watched by the notifier and write end [1] is used by the handler; both are -1
// while no pipe exists.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only write() runs in the handler, and errno is restored so the interrupted code sees its own
    // value; the non-blocking pipe drops the byte rather than block when full, and one pending
    // byte is enough.
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// SIGTERM (the end of the session, a service manager) and SIGINT end the loop as
// a normal quit, so the windows and the services go in order.
class TSignalQuit {
public:
    TSignalQuit()
    {
        // If the pipe cannot be made, no handlers are installed and both signals keep their
        // default action.
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [] {
            char buffer[16];
            // Draining every byte stops the notifier from firing again, so several signals that
            // arrive together give one termination request.
            while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            Startup::RequestTermination();
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    // Handlers go back to default before the pipe closes, so a late signal never writes to a
    // closed descriptor; the notifier is dropped before the descriptor it watches.
    ~TSignalQuit()
    {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        FNotifier.reset();
        for (int &fd : g_signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// One tray updater per installation: the lock lives as long as the process.
class TTrayLock {
public:
    bool Acquire()
    {
        FFd = ::open(QFile::encodeName(InstallationFolder() + kLockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // LOCK_NB makes a held lock fail at once instead of waiting; a failed open also returns
        // false, and the tray updater then exits as if another copy held the lock. The lock is
        // released when the descriptor closes.
        return FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) == 0;
    }
    ~TTrayLock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

private:
    int FFd = -1;
};

void ShowStartError(const QString &AMessage)
{
    std::fprintf(stderr, "%s\n", AMessage.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarsel Update"), AMessage, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int RunTarselUpdate(const QStringList &AArguments)
{
    // For example, arguments {prog, "E", "x"} pick extract mode for "x". With {prog, "E"},
    // value(2) gives an empty name, and the extract window does nothing but request termination.
    const bool extrair = AArguments.size() > 1 && AArguments.at(1) == QLatin1String("E");
    // The windows come and go (hidden to the tray, message boxes): only the program ends itself.
    QApplication::setQuitOnLastWindowClosed(false);

    TTrayLock trayLock;
    // Extract mode skips the lock, so it can run while this installation's tray updater holds it.
    if (!extrair && !trayLock.Acquire())
        return 0; // this installation's updater already runs

    TSignalQuit signalQuit;
    int exitCode = 0;
    std::unique_ptr<QWidget> window;
    try {
        TAppContext::GetInstance();
        TAppClient *client = TAppClient::GetInstance();
        ObjectFactory();
        TViewApi::GetInstance();

        client->SetAppId(IdSistemaUpdate);
        client->SaveAppVersion(client->AppId());
        if (!CommonComponents)
            CommonComponents = new TCommonComponents(qApp);
        CommonComponents->DataModuleCreate();

        if (extrair) {
            window = std::make_unique<TFrmExtratorUI>(AArguments.value(2));
            window->show();
        } else {
            RecuperarTrocasInterrompidas();
            auto *tray = new TFrmUpdateUI;
            window.reset(tray);
            tray->Minimizar();
        }
        // When termination was already requested during setup, the event loop is not entered and
        // exitCode stays 0.
        if (!Startup::TerminationRequested())
            exitCode = QApplication::exec();
    } catch (const tarsel::Exception &e) {
        ShowStartError(e.message());
        exitCode = 1;
    } catch (const std::exception &e) {
        ShowStartError(QString::fromUtf8(e.what()));
        exitCode = 1;
    }
    // The window goes first, so its destructor still finds the client, view API and context; those
    // are then released in reverse order of creation.
    window.reset();
    if (TViewApi::HasInstance())
        TViewApi::ReleaseInstance();
    if (TAppClient::HasInstance()) {
        TAppClient::GetInstance()->ListDestroyObj().Clear();
        TAppClient::ReleaseInstance();
    }
    if (TAppContext::HasInstance())
        TAppContext::ReleaseInstance();
    return exitCode;
}
