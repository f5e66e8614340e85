/*
 * Runs the built tarsel-install tool as a child process against a temporary folder and checks what
 * it leaves in config.dll, reading the file back through the same loaders the programs use. Each
 * test starts from required(), edits or extends those arguments and calls run(). It then points
 * the installation folder at the temp folder with SetInstallationFolderForTests and reads the file
 * with LoadClientConnectionData or TConfigLocal::Carregar. A success exits with 0, a usage error
 * with 2 and the usage text, and a failed run such as a missing updater with 1.
 */
#include "TestFiles.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.SetupConnection.h"
#include "Shared.Classes.ConfigLocal.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Consts.h"
#include "TarselVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef TARSEL_INSTALL_TOOL
#error "TARSEL_INSTALL_TOOL must name the built tarsel-install"
#endif

namespace {

// Outcome of one tool run. exitCode stays -1 when the process times out or does not end normally,
// so such a run fails every exit-code check below.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class InstallToolTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // This is initialized after dir because it is declared after it. Moving it above dir would
    // build the path from a QTemporaryDir that is not yet constructed. put and bytes read and
    // write the tool's config.dll here.
    QString path = dir.filePath(QStringLiteral("config.dll"));

    // Clears the folder override the tests set, so later tests in the same process do not resolve
    // paths inside this fixture's removed temporary folder.
    void TearDown() override { SetInstallationFolderForTests(QString()); }

    RunResult run(QStringList args) const
    {
        QProcess p;
        p.start(QStringLiteral(TARSEL_INSTALL_TOOL), args);
        RunResult r;
        // Waits at most 60 s. A hung or crashed tool returns the default result, with exit code -1
        // and empty output.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        // Both streams are decoded as UTF-8, so messages with accented words can be searched as
        // QString.
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Positions matter: tests overwrite args[1] (the folder), args[3] (the service URI) and
    // args[7] (the interval 900000). InstallToolBadArgs also removes each option together with the
    // value right after it.
    QStringList required() const
    {
        return {QStringLiteral("--dir"),         dir.path(),
                QStringLiteral("--service-uri"), QStringLiteral("https://tarsel.example.com:1313/"),
                QStringLiteral("--update-uri"),  QStringLiteral("https://updates.example.com/kova"),
                QStringLiteral("--update-interval"), QStringLiteral("900000")};
    }
    void put(const QByteArray &content) { WriteTestFile(path, content); }
    QByteArray bytes() const { return ReadTestFile(path); }
};

TEST_F(InstallToolTest, WritesClientThatTheProgramsReadAndKeepsConfigLocal)
{
    // The existing bytes carry a comment with non-ASCII text and CRLF endings. The startsWith
    // check below requires the tool to leave them untouched and add its own data after them.
    const QByteArray before("; estação 3\r\n[ConfigLocal]\r\nImpressoraEtqEncomenda=T\r\nImprimeDireitosPassageiros=0\r\n");
    put(before);
    // Mixes the separated form with the --option=value form. --product-label and --api-label are
    // given together, because one alone is a usage error.
    const RunResult r = run(required() + QStringList{QStringLiteral("--java-uri"), QStringLiteral("https://api.example.com/v1"),
                                                     QStringLiteral("--product-label"), QStringLiteral("kova"),
                                                     QStringLiteral("--api-label"), QStringLiteral("api"),
                                                     QStringLiteral("--probe-uri"), QStringLiteral("https://probe.example.com"),
                                                     QStringLiteral("--download-max-time"), QStringLiteral("3600000"),
                                                     QStringLiteral("--download-min-rate=4096")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(bytes().startsWith(before));
    EXPECT_FALSE(bytes().contains("tarsel.example.com")); // stored scrambled

    // Only now do the programs' loaders look in the temp folder; the tool got its folder from
    // --dir.
    SetInstallationFolderForTests(dir.path());
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.ServiceUri, QStringLiteral("https://tarsel.example.com:1313/"));
    EXPECT_EQ(data.UpdateUri, QStringLiteral("https://updates.example.com/kova"));
    EXPECT_EQ(data.UpdateInterval, 900000);
    EXPECT_EQ(data.JavaUri, QStringLiteral("https://api.example.com/v1"));
    EXPECT_EQ(data.ProductLabel, QStringLiteral("kova"));
    EXPECT_EQ(data.ApiLabel, QStringLiteral("api"));
    EXPECT_EQ(data.ProbeUri, QStringLiteral("https://probe.example.com"));
    EXPECT_EQ(data.DownloadMaxTime, 3600000);
    EXPECT_EQ(data.DownloadMinRate, 4096);

    // ImpressoraEtqEncomenda=T is expected to load as 1 and ImprimeDireitosPassageiros=0 as false.
    // This shows the ConfigLocal section still parses after the tool wrote beside it.
    TConfigLocal::Carregar();
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 1);
    EXPECT_FALSE(TConfigLocal::ImprimeDireitosPassageiros);
}

TEST_F(InstallToolTest, RerunReplacesGivenValuesAndKeepsTheOthers)
{
    // The first run records a probe URI that the second run does not pass.
    ASSERT_EQ(run(required() + QStringList{QStringLiteral("--probe-uri=https://probe.example.com")}).exitCode, 0);
    QStringList second = required();
    // Index 3 is the value after --service-uri, so only the service URI changes on the rerun.
    second[3] = QStringLiteral("http://localhost:2001/");
    ASSERT_EQ(run(second).exitCode, 0);

    SetInstallationFolderForTests(dir.path());
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.ServiceUri, QStringLiteral("http://localhost:2001/"));
    EXPECT_EQ(data.ProbeUri, QStringLiteral("https://probe.example.com"));
    // Exactly one key line means the rerun replaced the entry rather than appending a second one.
    EXPECT_EQ(bytes().count("ServiceUri="), 1);
}

TEST_F(InstallToolTest, CreatesTheFolder)
{
    QStringList args = required();
    // Two folder levels that do not exist yet under the temp folder; the tool must create both
    // before writing.
    args[1] = dir.filePath(QStringLiteral("nova/instalacao"));
    ASSERT_EQ(run(args).exitCode, 0);
    SetInstallationFolderForTests(args[1]);
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.UpdateInterval, 900000);
}

// The updater goes beside the client with its version recorded where the client's
// start-up looks for it, so the start fetches no updater it already has.
TEST_F(InstallToolTest, InstallsTheUpdaterAndRecordsItsVersion)
{
    QTemporaryDir build;
    const QString source = build.filePath(QStringLiteral("TarselUpdate"));
    // Arbitrary bytes. The check below compares the installed copy with them byte for byte.
    const QByteArray program("\x7f" "ELF atualizador de teste\n");
    WriteTestFile(source, program);
    const RunResult r = run(required() + QStringList{QStringLiteral("--updater"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString installed = dir.filePath(QStringLiteral("TarselUpdate"));
    EXPECT_EQ(ReadTestFile(installed), program);
    // The copy must also be executable by its owner, not just present.
    EXPECT_TRUE(QFile::permissions(installed) & QFileDevice::ExeOwner);
    SetInstallationFolderForTests(dir.path());
    const QUuid updater = QUuid::fromString(QString(IdsSistemas[IdxSistemaUpdate]));
    // The updater's recorded version must equal this build's TARSEL_VERSION, read through the same
    // call the client uses.
    EXPECT_EQ(TAppClient::GetInstance()->GetAppVersion(updater, true), QStringLiteral(TARSEL_VERSION));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    // Installing the updater must not skip writing the connection settings.
    EXPECT_EQ(data.UpdateInterval, 900000);

    // An updater that cannot be read fails the run and says so.
    const RunResult missing = run(required() + QStringList{QStringLiteral("--updater"), build.filePath(QStringLiteral("nada"))});
    // An unreadable updater is a run failure (1), not a usage error (2).
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("atualizador"))) << missing.err.toStdString();
}

// Zero or less means no timed runs: written as given, read back as given.
class InstallToolInterval : public InstallToolTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(InstallToolInterval, WritesAnIntervalWithoutTimedRuns)
{
    QStringList args = required();
    // args[7] is the value after --update-interval; each parameter replaces the 900000.
    args[7] = QString::fromLatin1(GetParam());
    const RunResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    SetInstallationFolderForTests(dir.path());
    TClientConnectionData data;
    LoadClientConnectionData(data);
    // The loaded value equals the text parsed as int, so zero and negative values are neither
    // clamped nor replaced by a default.
    EXPECT_EQ(data.UpdateInterval, QString::fromLatin1(GetParam()).toInt());
}

// -2147483648 is the smallest 32-bit int, the lower edge of the accepted range.
INSTANTIATE_TEST_SUITE_P(Cases, InstallToolInterval, ::testing::Values("0", "-1", "-2147483648"));

// One invalid command line. The options in drop are removed from required() together with their
// values, and then extra is appended.
struct BadCall {
    const char *name;
    QStringList drop;   // options removed from the required set
    QStringList extra;  // arguments added
};

class InstallToolBadArgs : public InstallToolTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(InstallToolBadArgs, ExitWithUsageAndWriteNothing)
{
    QStringList args = required();
    // Each dropped option must be present in required(). Removing two entries takes both the
    // option and its value, which works only because required() uses the separated form.
    for (const QString &option : GetParam().drop) {
        const qsizetype i = args.indexOf(option);
        ASSERT_GE(i, 0);
        args.remove(i, 2);
    }
    args += GetParam().extra;
    const RunResult r = run(args);
    // Exit code 2 plus the usage text on stderr sets argument errors apart from run failures. The
    // config.dll must not be created.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: tarsel-install"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// IntervalTooLarge uses 2147483648, one past the largest 32-bit int. RepeatedOption adds a second
// --update-interval beside the one required() already has. ProductLabelAlone and LabelWithDot show
// that the label pair is checked both together and for its content. The lambda turns each name
// into the gtest test name, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallToolBadArgs,
    ::testing::Values(BadCall{"NoDir", {QStringLiteral("--dir")}, {}},
                      BadCall{"NoServiceUri", {QStringLiteral("--service-uri")}, {}},
                      BadCall{"NoUpdateUri", {QStringLiteral("--update-uri")}, {}},
                      BadCall{"ServiceUriNotHttp", {QStringLiteral("--service-uri")},
                              {QStringLiteral("--service-uri"), QStringLiteral("ftp://host/")}},
                      BadCall{"ServiceUriWithoutHost", {QStringLiteral("--service-uri")},
                              {QStringLiteral("--service-uri"), QStringLiteral("tarsel.example.com")}},
                      BadCall{"IntervalNotNumber", {QStringLiteral("--update-interval")}, {QStringLiteral("--update-interval"), QStringLiteral("1h")}},
                      BadCall{"IntervalTooLarge", {QStringLiteral("--update-interval")}, {QStringLiteral("--update-interval=2147483648")}},
                      BadCall{"NoInterval", {QStringLiteral("--update-interval")}, {}},
                      BadCall{"RepeatedOption", {}, {QStringLiteral("--update-interval=5")}},
                      BadCall{"UnknownOption", {}, {QStringLiteral("--servce-uri=http://x")}},
                      BadCall{"StrayArgument", {}, {QStringLiteral("extra")}},
                      BadCall{"MissingValue", {}, {QStringLiteral("--java-uri")}},
                      BadCall{"ProductLabelAlone", {}, {QStringLiteral("--product-label=kova")}},
                      BadCall{"LabelWithDot", {}, {QStringLiteral("--product-label=kova."), QStringLiteral("--api-label=api")}},
                      BadCall{"ProbeNotAddress", {}, {QStringLiteral("--probe-uri=google")}},
                      BadCall{"DownloadTimeZero", {}, {QStringLiteral("--download-max-time=0")}},
                      BadCall{"DownloadRateNotNumber", {}, {QStringLiteral("--download-min-rate=8k")}}),
    [](const ::testing::TestParamInfo<BadCall> &info) { return std::string(info.param.name); });

TEST_F(InstallToolTest, TheBoundsAskedForReplaceEarlierOnesDefaultsIncluded)
{
    // The first run stores bounds that differ from every case below.
    ASSERT_EQ(run(required() + QStringList{QStringLiteral("--download-max-time=5000"),
                                           QStringLiteral("--download-min-rate=100")}).exitCode, 0);
    struct Case {
        const char *name;
        QStringList args;
        qint64 maxTime;
        qint64 minRate;
    };
    // Cases run in order against the same file, each starting from what the previous one left.
    // Values equal to the defaults still overwrite 5000 and 100. Then 7000 and 300 are stored, a
    // lone time keeps the rate at 300, and giving no bound options keeps both values.
    const Case cases[] = {
        {"the defaults", {QStringLiteral("--download-max-time=1800000"), QStringLiteral("--download-min-rate=8192")},
         1800000, 8192},
        {"others", {QStringLiteral("--download-max-time=7000"), QStringLiteral("--download-min-rate=300")}, 7000, 300},
        {"the default time alone", {QStringLiteral("--download-max-time=1800000")}, 1800000, 300},
        {"not given", {}, 1800000, 300},
    };
    // Set once; every case loads the same config.dll again after its run.
    SetInstallationFolderForTests(dir.path());
    for (const Case &c : cases) {
        const RunResult r = run(required() + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        TClientConnectionData data;
        LoadClientConnectionData(data);
        EXPECT_EQ(data.DownloadMaxTime, c.maxTime) << c.name;
        EXPECT_EQ(data.DownloadMinRate, c.minRate) << c.name;
    }
}

// A config.dll that the programs refuse for its size, or would once Client is written:
// the tool still writes Client, leaves out what does not fit, says so and keeps the
// previous file beside it.
TEST_F(InstallToolTest, RepairsAFileThatIsOrWouldBeTooLargeForThePrograms)
{
    const QByteArray local = "[ConfigLocal]\r\nImpressoraEtqEncomenda=T\r\nImprimeDireitosPassageiros=0\r\n";
    // A section of exactly that many bytes.
    auto huge = [](qint64 size) {
        // Worked size: the 8-byte header plus key lines of at most about 116 bytes stop once the
        // section is within 300 bytes of size, which leaves more than 180 bytes. The last line is
        // Fim= (4 bytes), then n x's, then CRLF (2 bytes), with n = size - current - 6, so the
        // total is exactly size.
        QByteArray section = "[Lixo]\r\n";
        while (section.size() < size - 300)
            section += "Chave" + QByteArray::number(section.size()) + "=" + QByteArray(100, 'x') + "\r\n";
        section += "Fim=" + QByteArray(size - section.size() - 6, 'x') + "\r\n";
        return section;
    };
    struct Case {
        const char *name;
        QByteArray before;
        bool configLocalKept;
    };
    // The file is held to 1 << 20 bytes below. The first case is 100 bytes under that limit, so
    // only the added Client section would push it past. The last case strips the 8-byte [Lixo]
    // header with mid(8), so the 2 MiB of keys sit under [Client] with ConfigLocal after them.
    const Case cases[] = {
        {"just under the size, with a huge other section", local + huge((1 << 20) - 100 - local.size()), true},
        {"past the size, written by an earlier program", local + huge(3 << 20), true},
        {"far past anything read to repair it", local + huge(80 << 20), false},
        {"section Client itself huge", "[Client]\r\n" + huge(2 << 20).mid(8) + local, true},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case, so exactly one backup is expected each time.
        QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("config.dll"));
        WriteTestFile(config, c.before);
        QStringList args = required();
        args[1] = folder.path();
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_LE(QFileInfo(config).size(), 1 << 20) << c.name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("config.dll"))) << c.name << ": " << r.err.toStdString();

        // The programs read it again, and the previous file is there whole.
        SetInstallationFolderForTests(folder.path());
        TClientConnectionData data;
        ASSERT_NO_THROW(LoadClientConnectionData(data)) << c.name;
        EXPECT_EQ(data.ServiceUri, QStringLiteral("https://tarsel.example.com:1313/")) << c.name;
        EXPECT_EQ(data.UpdateInterval, 900000) << c.name;
        // Cleared before loading, so a 1 left over from the previous case cannot pass for a value
        // read from this file.
        TConfigLocal::ImpressoraEtqEncomenda = 0;
        ASSERT_NO_THROW(TConfigLocal::Carregar()) << c.name;
        EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, c.configLocalKept ? 1 : 0) << c.name;
        // The backup name matches config.dll.*.bak. Its full name must also appear in the tool's
        // stderr message.
        const QStringList backups = QDir(folder.path()).entryList({QStringLiteral("config.dll.*.bak")}, QDir::Files);
        ASSERT_EQ(backups.size(), 1) << c.name;
        EXPECT_EQ(ReadTestFile(folder.filePath(backups.first())), c.before) << c.name;
        EXPECT_TRUE(r.err.contains(backups.first())) << c.name << ": " << r.err.toStdString();
    }
    // These statics outlive the test. Resetting them keeps the values loaded here from reaching
    // later tests.
    TConfigLocal::ImpressoraEtqEncomenda = 0;
    TConfigLocal::ImprimeDireitosPassageiros = true;
}

TEST_F(InstallToolTest, HelpShowsUsage)
{
    // Help goes to stdout with exit code 0, unlike usage errors, which go to stderr with exit code
    // 2.
    const RunResult r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("--update-interval")));
}

} // namespace
