// The real client started in an installation whose server offers a newer version: it
// hands over to the updater at start-up and ends by itself, before any login window
// would wait for the agent.

#include "UpdateTest.h"

#include "ArchiveChild.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using namespace update_testing;

namespace {
class KovaProcess : public UpdateTest {};
} // namespace

TEST_F(KovaProcess, HandOverAtStartUpEndsTheClientByItself)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARSEL_KOVA_EXE), pasta() + "TarselKova"));
    QFile::setPermissions(pasta() + "TarselKova", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    InstalarPrograma("TarselUpdate");
    SetVersaoInstalada(kUpdate, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
    // Newer than any build: the client's own check finds an update.
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"999.0.0"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");

    QProcess kova;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    kova.setProcessEnvironment(env);
    kova.start(pasta() + "TarselKova", {});
    ASSERT_TRUE(kova.waitForStarted(10000));
    // Without the hand-over it would sit at the login window until killed.
    const bool ended = EsperarAte([&] { return kova.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        kova.kill();
        kova.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << kova.readAllStandardError().constData();
    EXPECT_EQ(kova.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kova.exitCode(), 0) << kova.readAllStandardError().constData();

    ASSERT_TRUE(EsperarInicios(1));
    const Inicio updater = Inicios().first();
    EXPECT_EQ(updater.executavel, QFileInfo(pasta() + "TarselUpdate").canonicalFilePath());
    EXPECT_EQ(updater.argumentos, (QStringList{"E", "TarselKova"}));
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/TarselKova.entrega"));
}

TEST_F(KovaProcess, TheClientIsItsOwnExtractionChildWithinTheDefaultLimits)
{
    // When it replaces the updater the client extracts with itself: nothing of it starts
    // but the extraction, under the default limits.
    tarsel::archive::ExtractLimits limits;
    ArquivoRemoto("tarselupdate.7z", "TarselUpdate", "NEW", {tarsel::archive::testing::file("lib/liby.so", "y")});
    const tarsel::archive::ExtractResult good = tarsel::archive::extractInChild(
        QStringLiteral(TARSEL_KOVA_EXE), remoto("tarselupdate.7z"), outside.filePath("bom"), limits, 60000);
    ASSERT_TRUE(good.ok()) << good.message.toStdString();
    EXPECT_EQ(good.files, (QStringList{"TarselUpdate", "lib/liby.so"}));
    EXPECT_EQ(good.folders, QStringList{"lib"});

    ASSERT_TRUE(tarsel::archive::testing::writeDisguised7z(
        outside.filePath("link.7z"), {tarsel::archive::testing::Disguise::None, "TarselKova", "x", qint64(1) << 30, true}));
    limits.checkHeader = false;
    const tarsel::archive::ExtractResult link = tarsel::archive::extractInChild(
        QStringLiteral(TARSEL_KOVA_EXE), outside.filePath("link.7z"), outside.filePath("link"), limits, 60000);
    EXPECT_FALSE(link.ok());
    if (tarsel::archive::childAddressSpaceBounded()) {
        EXPECT_LT(link.peakMemoryKiB, limits.maxMemory / 1024);
    }
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("link")));
}
