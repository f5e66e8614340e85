/*
 * Drives the startup sequence against a temp installation folder that tarsel-install prepares.
 * Errors the startup would show are recorded instead of displayed. The first test goes through
 * InitializeUnits, RunMainBlock and FinalizeUnits, checking the container, the client singleton,
 * the shared components and the version file along the way. The second calls RunKova with no
 * configuration at all.
 */
#include "Container.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Components.h"
#include "Core.Common.Consts.h"
#include "Core.Startup.h"
#include "Framework.Common.WebRepository.h"
#include "TarselVersion.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetInstallationFolderForTests(dir.path());
        // The presenter collects messages in shown. The presenter it replaces is kept and restored
        // in TearDown.
        previous = Startup::SetStartupErrorPresenter([this](const QString &m) { shown << m; });
    }
    void TearDown() override
    {
        Startup::SetStartupErrorPresenter(previous);
        SetInstallationFolderForTests(QString());
    }
    void install(const QString &serviceUri)
    {
        QProcess tool;
        tool.start(QStringLiteral(TARSEL_INSTALL_TOOL),
                   {QStringLiteral("--dir"), dir.path(), QStringLiteral("--service-uri"), serviceUri,
                    QStringLiteral("--update-uri"), QStringLiteral("http://127.0.0.1:1/update"),
                    QStringLiteral("--update-interval"), QStringLiteral("3600000"),
                    QStringLiteral("--probe-uri"), QStringLiteral("http://127.0.0.1:1")});
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    QString readVersionFile() const
    {
        QFile f(dir.filePath(QStringLiteral("versioninfo.dll")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QStringList shown;
    Startup::TStartupErrorPresenter previous;
};

} // namespace

TEST_F(StartupTest, ReachesTheRecordedVersionWithTheContainerBuilt)
{
    install(QStringLiteral("http://localhost:1313/"));
    Startup::InitializeUnits();
    ASSERT_NO_THROW(Startup::RunMainBlock());

    auto baseUrl = tarsel::GlobalContainer().Resolve<TBaseUrl>();
    // The startup resolves this base URL, which differs from the service URI given to the tool.
    EXPECT_EQ(baseUrl->Value(), QStringLiteral("http://localhost:8080"));
    EXPECT_EQ(TAppClient::GetInstance()->AppId(), QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));
    ASSERT_NE(CommonComponents, nullptr);
    EXPECT_TRUE(CommonComponents->LocalizerActive());

    // Running the main block records this build's version under Kova's section.
    const QString versions = readVersionFile();
    EXPECT_TRUE(versions.contains(QStringLiteral("[{72B09795-1892-124E-A6A8-4BC1CD537159}]"))) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION))) << versions.toStdString();

    Startup::FinalizeUnits();
    // After FinalizeUnits the singleton is gone, the container no longer resolves TBaseUrl, and no
    // error was shown.
    EXPECT_FALSE(TAppClient::HasInstance());
    EXPECT_THROW(tarsel::GlobalContainer().Resolve<TBaseUrl>(), tarsel::EContainerError);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StartupTest, MissingConfigurationEndsTheStartWithItsMessage)
{
    // Without a config.dll the start returns 1 with exactly one message, writes no version file
    // and leaves no client instance.
    EXPECT_EQ(Startup::RunKova(), 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("O arquivo informado não existe")});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("versioninfo.dll"))));
    EXPECT_FALSE(TAppClient::HasInstance());
}
