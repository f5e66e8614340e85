#include "UpdateTest.h"

#include "ArchiveChild.h"
#include "StagedSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <memory>

using namespace update_testing;
using tarsel::archive::testing::file;

namespace {

// The updater as it is installed: its executable in the installation folder.
class Program : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        SetVersaoInstalada(kKova, "1.0.0.0");
        SetVersaoInstalada(kUpdate, "1.0.0.0");
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
        ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARSEL_UPDATE_EXE), pasta() + "TarselUpdate"));
        QFile::setPermissions(pasta() + "TarselUpdate", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        InstalarPrograma("TarselKova", "OLD");
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::write7z(pastaUpdate() + "/tarselkova.7z",
                                                      {file("TarselKova", Programa("NEW"), 0755), file("lib/libx.so", "new")}));
    }
    void TearDown() override
    {
        for (QProcess *p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        UpdateTest::TearDown();
    }

    QProcess *start(const QStringList &AArguments)
    {
        auto *p = new QProcess;
        processes << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProgram(pasta() + "TarselUpdate");
        p->setArguments(AArguments);
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // Runs it to its end (bounded); answers its exit code, -1 when it did not end.
    int run(const QStringList &AArguments, QByteArray *AErr = nullptr)
    {
        QProcess *p = start(AArguments);
        const bool ended = EsperarAte([p] { return p->state() == QProcess::NotRunning; }, 60000);
        if (AErr)
            *AErr = p->readAllStandardError();
        return ended && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }
    QByteArray executavel() const { return Conteudo(pasta()).value("TarselKova"); }

    QList<QProcess *> processes;
};

} // namespace

TEST_F(Program, ExtractModeReplacesTheModuleStartsItAndEnds)
{
    EXPECT_EQ(run({"E", "TarselKova"}), 0);
    EXPECT_EQ(executavel(), Programa("NEW"));
    EXPECT_EQ(Conteudo(pasta()).value("lib/libx.so"), "new");
    EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    ASSERT_TRUE(EsperarInicios(1));
    EXPECT_EQ(Inicios().first().executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
    EXPECT_TRUE(Inicios().first().argumentos.isEmpty());
}

TEST_F(Program, TwoExtractRunsAtOnceStartTheModuleOnce)
{
    // Both wait on the swap lock, held here until each has found the archive and opened the lock.
    auto trava = std::make_unique<tarsel::archive::SwapLock>(pastaUpdate());
    ASSERT_TRUE(trava->tryLock());
    QProcess *a = start({"E", "TarselKova"});
    QProcess *b = start({"E", "TarselKova"});
    const QString lock = QFileInfo(pastaUpdate() + "/swap.lock").canonicalFilePath();
    auto esperaTrava = [&](QProcess *p) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(p->processId()));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == lock)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(EsperarAte([&] { return esperaTrava(a) && esperaTrava(b); }, 30000));
    trava.reset();

    const bool ended = EsperarAte([&] { return a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning; }, 60000);
    ASSERT_TRUE(ended);
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(executavel(), Programa("NEW"));
    EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    const QByteArray err = a->readAllStandardError() + b->readAllStandardError();
    EXPECT_TRUE(err.contains("já foi extraído por outra atualização desta instalação")) << err.constData();
    ASSERT_TRUE(EsperarInicios(1));
    QTest::qWait(300);
    EXPECT_EQ(Inicios().size(), 1);
}

TEST_F(Program, ExtractModeWithoutAPlainNameTouchesNothing)
{
    const auto antes = Conteudo(pasta());
    struct Case {
        QStringList arguments;
        bool logged;
    };
    const Case cases[] = {
        {{"E"}, false},
        {{"E", ""}, false},
        {{"E", "../x"}, true},
        {{"E", "../TarselKova"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QByteArray err;
        EXPECT_EQ(run(c.arguments, &err), 0);
        EXPECT_EQ(err.contains("Nome de arquivo inválido"), c.logged) << err.constData();
        auto depois = Conteudo(pasta());
        depois.remove("versioninfo.dll");  // it records its own version
        auto esperado = antes;
        esperado.remove("versioninfo.dll");
        EXPECT_EQ(depois, esperado);
        EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    }
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(200);
    EXPECT_TRUE(Inicios().isEmpty());
}

TEST_F(Program, TrayModeRunsOncePerInstallationAndEndsCleanlyOnSigterm)
{
    // "e" in lower case is not extract mode.
    QProcess *first = start({"e", "TarselKova"});
    ASSERT_TRUE(EsperarAte([&] { return Pedidos("/tarsel/SistemaRest") >= 2; }, 30000));
    EXPECT_EQ(executavel(), Programa("OLD")); // tray mode installs nothing

    // A second one of the same installation quits at once.
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(EsperarAte([&] { return first->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);

    // Its lock went with it: a new one stays.
    QProcess *next = start({});
    // It does not end by itself: the check is that nothing happens, so a fixed wait.
    QTest::qWait(300);
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(Program, TheProgramIsItsOwnExtractionChildWithinTheDefaultLimits)
{
    // A good archive lands, and a link of a gigabyte that the header check is told not to
    // see is refused by the child's limits, the updater's own libraries loaded.
    tarsel::archive::ExtractLimits limits;
    const QString exe = pasta() + "TarselUpdate";
    const tarsel::archive::ExtractResult good =
        tarsel::archive::extractInChild(exe, pastaUpdate() + "/tarselkova.7z", outside.filePath("bom"), limits, 60000);
    ASSERT_TRUE(good.ok()) << good.message.toStdString();
    EXPECT_EQ(good.files, (QStringList{"TarselKova", "lib/libx.so"}));

    ASSERT_TRUE(tarsel::archive::testing::writeDisguised7z(
        outside.filePath("link.7z"), {tarsel::archive::testing::Disguise::None, "TarselKova", "x", qint64(1) << 30, true}));
    limits.checkHeader = false;
    const tarsel::archive::ExtractResult link =
        tarsel::archive::extractInChild(exe, outside.filePath("link.7z"), outside.filePath("link"), limits, 60000);
    EXPECT_FALSE(link.ok());
    if (tarsel::archive::childAddressSpaceBounded()) {
        EXPECT_LT(link.peakMemoryKiB, limits.maxMemory / 1024);
    }
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("link")));
}
