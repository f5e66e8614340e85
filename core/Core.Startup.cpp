#include "Core.Startup.h"

#include "Container.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Components.h"
#include "Core.Common.Consts.h"
#include "Core.Common.Helpers.h"
#include "Core.Common.MultiplesProcesses.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"
#include "Framework.Common.WebRepository.h"
#include "Shared.Classes.ConfigLocal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

namespace Startup {

namespace {

void showInDialog(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

TStartupErrorPresenter &presenter()
{
    static TStartupErrorPresenter p = showInDialog;
    return p;
}

bool g_initialized = false;
TLayerUnits g_units;
bool g_terminationRequested = false;
TTerminationHandler g_terminationHandler;

void run(const std::function<void()> &step)
{
    if (step)
        step();
}

} // namespace

TStartupErrorPresenter SetStartupErrorPresenter(TStartupErrorPresenter p)
{
    std::swap(presenter(), p);
    return p;
}

void RequestTermination()
{
    g_terminationRequested = true;
    if (g_terminationHandler)
        g_terminationHandler();
    else if (QCoreApplication::instance())
        // exit, not quit: Qt 6's quit asks every window to close and gives up when one refuses.
        QCoreApplication::exit(0);
}

bool TerminationRequested()
{
    return g_terminationRequested;
}

void ResetTermination()
{
    g_terminationRequested = false;
}

TTerminationHandler SetTerminationHandler(TTerminationHandler AHandler)
{
    std::swap(g_terminationHandler, AHandler);
    return AHandler;
}

void InitializeUnits(const TLayerUnits &AUnits)
{
    g_units = AUnits;
    g_initialized = true;
    TAppContext::GetInstance();
    TAppClient::GetInstance();
    ObjectFactory();
    run(g_units.ViewApi.Initialize);
    run(g_units.Sessao.Initialize);
    TConfigLocal::Carregar();
    TMultiplesProcesses::GetInstance();
}

void RunMainBlock()
{
    // Reading the base address reads config.dll: a missing file stops the start here.
    const QString javaUri = TAppContext::GetInstance()->JavaUri();
    tarsel::TContainer &container = tarsel::GlobalContainer();
    container.RegisterInstance<TBaseUrl>(std::make_shared<TBaseUrl>(javaUri));
    run(g_units.Registrar);
    container.Build();

    TAppClient *appClient = TAppClient::GetInstance();
    appClient->SetAppId(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));

    if (!CommonComponents)
        CommonComponents = new TCommonComponents(qApp);
    CommonComponents->DataModuleCreate();

    appClient->SaveAppVersion(appClient->AppId());
}

void FinalizeUnits()
{
    if (!g_initialized)
        return;
    g_initialized = false;
    tarsel::ReleaseGlobalContainer();
    TMultiplesProcesses::ReleaseInstance();
    run(g_units.Sessao.Finalize);
    run(g_units.ViewApi.Finalize);
    g_units = {};
    TAppClient::GetInstance()->ListDestroyObj().Clear();
    TAppClient::ReleaseInstance();
    TAppContext::ReleaseInstance();
}

int RunKova(const TLayerUnits &AUnits)
{
    int exitCode = 0;
    std::unique_ptr<QWidget> mainForm;
    try {
        InitializeUnits(AUnits);
        RunMainBlock();
        run(AUnits.Atualizacao.Initialize);
        // A top-level window has its task-bar entry by itself; the main window is the
        // last window created and lives until the loop has ended.
        if (AUnits.CreateMainForm && !TerminationRequested()) {
            mainForm.reset(AUnits.CreateMainForm());
            if (mainForm) {
                mainForm->show();
                // Without a window manager (a bare X server) nothing activates a new
                // window, and the keys would go nowhere.
                mainForm->raise();
                mainForm->activateWindow();
            }
            // QCoreApplication::quit before exec() does nothing: a termination already
            // requested (the hand-over to the updater) skips the loop instead.
            if (!TerminationRequested())
                exitCode = QApplication::exec();
        }
    } catch (const tarsel::Exception &e) {
        presenter()(e.message());
        exitCode = 1;
    } catch (const std::exception &e) {
        presenter()(QString::fromUtf8(e.what()));
        exitCode = 1;
    }
    // The periodic check stops before the prompt it would show goes.
    run(AUnits.Atualizacao.Finalize);
    // Windows go before the services they use: the main window, then every routine
    // window still open (top-level windows have no owner that frees them).
    mainForm.reset();
    if (QCoreApplication::instance()) {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->parentWidget())
                windows.append(w);
        }
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
    }
    FinalizeUnits();
    return exitCode;
}

} // namespace Startup
