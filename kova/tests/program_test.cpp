// The real program, copied into an installation folder of its own, against a
// connection that answers nothing: it records its version and waits at the login;
// against the stand-in, its start-up update check reads the module's versions in
// either form the server sends them and goes on to the login.

#include "StandinServer.h"
#include "StandinSession.h"
#include "TarselVersion.h"
#include "TestToolkit.h"
#include "instalacao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString readVersionFile(const QTemporaryDir &ADir)
{
    QFile f(ADir.filePath(QStringLiteral("versioninfo.dll")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int requestsTo(const standin::StandinServer &AServer, const QString &APath)
{
    int n = 0;
    for (const standin::RecordedRequest &r : AServer.requests())
        n += r.path == APath ? 1 : 0;
    return n;
}

} // namespace

TEST(ProgramTest, TheStartUpUpdateCheckReadsTheVersionsInlineOrAsAProxyAndGoesOnToTheLogin)
{
    const QString kova = QString::fromLatin1(testing_support::demo::kKova);
    for (const bool proxy : {false, true}) {
        SCOPED_TRACE(proxy ? "versions as a proxy" : "versions inline");
        standin::StandinServer server;
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // The installed version is the newest: nothing to download.
        ASSERT_TRUE(server.setSistema(kova, QStringLiteral("TarselKova"), {QStringLiteral(TARSEL_VERSION)}));
        server.setLazyAsProxy(proxy);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        install(dir, server.baseUrl());

        QProcess program;
        program.setWorkingDirectory(QDir::tempPath());
        program.start(dir.filePath(QStringLiteral("TarselKova")), {});
        ASSERT_TRUE(program.waitForStarted(30000));
        const QString lookup = QStringLiteral("/tarsel/SistemaRest/id");
        const QString versions = QStringLiteral("/tarsel/Sistema(%1)/Versoes").arg(kova);
        auto checked = [&] { return requestsTo(server, lookup) > 0 && (!proxy || requestsTo(server, versions) > 0); };
        EsperarAte([&] { return checked() || program.state() != QProcess::Running; }, 30000);
        ASSERT_TRUE(checked()) << program.readAllStandardError().toStdString();
        // A failure of the check would be shown (and written to the error output) and end the program.
        EXPECT_FALSE(program.waitForFinished(2000)) << "ended before the agent logged in";
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_FALSE(errors.contains(QStringLiteral("encerrada"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Não foi possível"))) << errors.toStdString();
        program.kill();
        program.waitForFinished(5000);
    }
}

TEST(ProgramTest, StartsInItsInstallationFolderRecordsItsVersionAndWaitsForTheAgent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("TarselKova"));
    install(dir, QStringLiteral("http://127.0.0.1:1"));
    if (HasFatalFailure())
        return;

    QProcess program;
    program.setWorkingDirectory(QDir::tempPath());
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The version is recorded before the main window exists; the login then waits.
    EsperarAte(
        [&] {
            return readVersionFile(dir).contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION))
                   || program.state() != QProcess::Running;
        },
        30000);
    EXPECT_TRUE(readVersionFile(dir).contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION)))
        << program.readAllStandardError().toStdString();
    EXPECT_FALSE(program.waitForFinished(1000)) << "ended before the agent logged in: "
                                                << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(5000);
}
