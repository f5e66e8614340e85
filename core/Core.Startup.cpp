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

#include <cstdio>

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
    container.Build();

    TAppClient *appClient = TAppClient::GetInstance();
    appClient->SetAppId(QUuid::fromString(QString(IdsSistemas[2])));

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
    try {
        InitializeUnits(AUnits);
        RunMainBlock();
    } catch (const tarsel::Exception &e) {
        presenter()(e.message());
        exitCode = 1;
    } catch (const std::exception &e) {
        presenter()(QString::fromUtf8(e.what()));
        exitCode = 1;
    }
    FinalizeUnits();
    return exitCode;
}

} // namespace Startup
