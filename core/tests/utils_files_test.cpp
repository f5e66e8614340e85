#include "Framework.Common.Utils.h"
#include "Framework.Common.Utils.Download.h"

#include "Core.Common.AppPaths.h"
#include "Exception.h"
#include "FullDisk.h"
#include "Processes.h"
#include "StandinServer.h"
#include "TarselVersion.h"
#include "TestToolkit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // ASSERT returns from this helper only. A failed open does not stop the calling test, which
    // goes on to compare contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

standin::Reply fileReply(const QByteArray &body)
{
    standin::Reply r;
    r.body = body;
    r.contentType = "application/octet-stream";
    return r;
}

// Keeps every progress report in the order it arrived.
struct RecordingListener : IFileDownloadListener {
    QList<TFileDownloadInfo> calls;
    void SetDownloadInfo(const TFileDownloadInfo &info) override { calls.append(info); }
};

// A window that deregisters itself when it goes away, as the download windows do.
struct ForgettingListener : RecordingListener {
    ~ForgettingListener() override { TUtilsFiles::ForgetDownloadListener(this); }
};

class Downloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        ASSERT_TRUE(dir.isValid());
        // The payload starts with a short readable prefix followed by 300 KiB of filler.
        payload = QByteArray("7z-archive-") + QByteArray(300 * 1024, 'x');
        SetUpHandler();
    }
    void SetUpHandler()
    {
        // The lambda reads payload through this at request time, so a test that changes payload
        // after SetUp is served the new bytes.
        server.setHandler("GET", QStringLiteral("/upd/TarselKova.7z"), [this](const standin::RecordedRequest &) {
            return fileReply(payload);
        });
    }
    // The archive as a zlib stream, which HTTP calls "deflate".
    void compressed()
    {
        server.setHandler("GET", QStringLiteral("/upd/TarselKova.7z"), [this](const standin::RecordedRequest &) {
            // qCompress puts a 4-byte length in front of the zlib stream. mid(4) drops it, leaving
            // the bare stream that "deflate" names.
            standin::Reply r = fileReply(qCompress(payload).mid(4));
            r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
            return r;
        });
    }
    void TearDown() override
    {
        // The stored listener and idle limit outlive a test, so they are cleared here to keep each
        // test independent of the others.
        TUtilsFiles::ForgetDownloadListener(TUtilsFiles::StoredDownloadListener());
        TUtilsFiles::SetDownloadIdleLimit(0);
        server.stop();
    }

    QString upd() const { return server.baseUrl() + QStringLiteral("/upd"); }
    QString target() const { return dir.filePath(QStringLiteral("TarselKova.7z")); }
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // fail the emptiness checks.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    standin::StandinServer server;
    QTemporaryDir dir;
    QByteArray payload;
};

} // namespace

// --- FileInfo ---------------------------------------------------------------------

TEST(FileInfo, RunningExecutableReportsTheCompiledVersion)
{
    const QString exe = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link"));
    // A symbolic link to the running executable is expected to report the executable's own data,
    // the same as an empty name or the real path.
    ASSERT_TRUE(QFile::link(exe, link));

    for (const QString &name : {QString(), exe, link}) {
        const TFileInfo info = TUtils::FileInfo(name);
        EXPECT_EQ(info.FileVersion, QStringLiteral(TARSEL_VERSION)) << name.toStdString();
        EXPECT_EQ(info.ProductVersion, QStringLiteral(TARSEL_VERSION));
        EXPECT_EQ(info.ProductName, QCoreApplication::applicationName());
        EXPECT_EQ(info.InternalName, QCoreApplication::applicationName());
        EXPECT_EQ(info.OriginalFileName, QFileInfo(exe).fileName());
        EXPECT_EQ(info.Attributes, QStringLiteral("Release"));
        EXPECT_EQ(info.FileSize, QFileInfo(exe).size());
    }
    // Starting at 9 proves that DecodeFileVersion overwrote the values.
    quint16 major = 9, minor = 9, release = 9, build = 9;
    TUtils::FileInfo().DecodeFileVersion(major, minor, release, build);
    EXPECT_EQ(major, TARSEL_VERSION_MAJOR);
    EXPECT_EQ(minor, TARSEL_VERSION_MINOR);
}

TEST(FileInfo, OtherFilesGiveEmptyTextsAndTheirSize)
{
    QTemporaryDir dir;
    // A text file with a .dll name has no version data, and only its size is expected.
    const QString plain = dir.filePath(QStringLiteral("config.dll"));
    writeFile(plain, "[Client]\n");
    // A copy of the executable is another file: no version of its own.
    const QString copy = dir.filePath(QStringLiteral("TarselKova"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));

    for (const QString &name : {plain, copy}) {
        const TFileInfo info = TUtils::FileInfo(name);
        EXPECT_EQ(info.FileSize, QFileInfo(name).size());
        for (const QString &text : {info.CompanyName, info.FileDescription, info.FileVersion, info.InternalName,
                                    info.LegalCopyright, info.OriginalFileName, info.ProductName,
                                    info.ProductVersion, info.Comments, info.Attributes, info.Platform,
                                    info.FileType})
            EXPECT_TRUE(text.isEmpty()) << name.toStdString() << ": " << text.toStdString();
    }
}

TEST(FileInfo, MissingFileOrFolderIsNotFound)
{
    QTemporaryDir dir;
    // Both a missing file and an existing folder are expected to raise the same not-found message.
    for (const QString &name : {dir.filePath(QStringLiteral("nada.exe")), dir.path()}) {
        try {
            TUtils::FileInfo(name);
            ADD_FAILURE() << "no exception for " << name.toStdString();
        } catch (const tarsel::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Arquivo não encontrado"));
        }
    }
}

// --- Downloads --------------------------------------------------------------------

TEST_F(Downloads, AddressRules)
{
    struct Case {
        QString url;
        QString fileName;
        QString expectedPath;
    };
    const QList<Case> cases = {
        {upd(), QStringLiteral("TarselKova.7z"), QStringLiteral("/upd/TarselKova.7z")},
        {upd() + QStringLiteral("/"), QStringLiteral("TarselKova.7z"), QStringLiteral("/upd/TarselKova.7z")},
        // The address already holds the file name: used as it stands.
        {upd() + QStringLiteral("/TarselKova.7z"), QStringLiteral("TarselKova.7z"),
         QStringLiteral("/upd/TarselKova.7z")},
        {upd() + QStringLiteral("/TarselKova.7z?canal=1"), QStringLiteral("TarselKova.7z"),
         QStringLiteral("/upd/TarselKova.7z")},
        // A blank is sent encoded once and arrives as a blank.
        {upd(), QStringLiteral("Tarsel Kova.7z"), QStringLiteral("/upd/Tarsel Kova.7z")},
    };
    // Serves the name with a blank, which the fixture's default handler does not cover.
    server.setHandler("GET", QStringLiteral("/upd/Tarsel Kova.7z"),
                      [](const standin::RecordedRequest &) { return fileReply("espaco"); });
    for (const Case &c : cases) {
        // Requests are cleared and the file removed, so each case proves its own single request
        // and a file of its own.
        server.clearRequests();
        QFile::remove(dir.filePath(c.fileName));
        EXPECT_TRUE(TUtils::FileDownload(c.url, c.fileName, dir.path())) << c.url.toStdString();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1) << c.url.toStdString();
        EXPECT_EQ(requests.first().method, QByteArray("GET"));
        EXPECT_EQ(requests.first().path, c.expectedPath) << c.url.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.fileName)));
    }
    // The last case for TarselKova.7z has just rewritten it, and its contents must be the whole
    // payload.
    EXPECT_EQ(readAll(target()), payload);
}

TEST_F(Downloads, FollowsRedirectsAndCreatesTheFolder)
{
    // Redirects to the same server's /upd address, where the default handler answers.
    server.setHandler("GET", QStringLiteral("/antigo/TarselKova.7z"), [this](const standin::RecordedRequest &) {
        standin::Reply r;
        r.status = 302;
        r.contentType = "text/plain";
        r.headers.append({"Location", (upd() + QStringLiteral("/TarselKova.7z")).toUtf8()});
        return r;
    });
    // None of a, b or update exists yet, so the download must create the whole chain.
    const QString nested = dir.filePath(QStringLiteral("a/b/update"));
    EXPECT_TRUE(TUtils::FileDownload(server.baseUrl() + QStringLiteral("/antigo"), QStringLiteral("TarselKova.7z"),
                                     nested));
    EXPECT_EQ(readAll(QDir(nested).filePath(QStringLiteral("TarselKova.7z"))), payload);
}

TEST_F(Downloads, ARedirectElsewhereFailsAndKeepsTheOldFile)
{
    // Another server that would hand out a different archive.
    standin::StandinServer other;
    ASSERT_TRUE(other.start()) << other.errorString().toStdString();
    other.setHandler("GET", QStringLiteral("/upd/TarselKova.7z"),
                     [](const standin::RecordedRequest &) { return fileReply("arquivo de outro servidor"); });
    // The same port under the name localhost counts as another host, even though it may reach the
    // same server.
    const QString port = QString::number(QUrl(server.baseUrl()).port());
    struct Case {
        const char *name;
        QString location;
    };
    const Case cases[] = {
        {"outra porta", other.baseUrl() + QStringLiteral("/upd/TarselKova.7z")},
        {"outro nome de máquina", QStringLiteral("http://localhost:%1/upd/TarselKova.7z").arg(port)},
    };
    for (const Case &c : cases) {
        // The handler captures c by reference. It runs only during this iteration's download,
        // while c is still valid.
        server.setHandler("GET", QStringLiteral("/antigo/TarselKova.7z"), [&](const standin::RecordedRequest &) {
            standin::Reply r;
            r.status = 302;
            r.contentType = "text/plain";
            r.headers.append({"Location", c.location.toUtf8()});
            return r;
        });
        // The old contents are written again for every case, so each case checks that they survive
        // on its own.
        writeFile(target(), "versão anterior");
        EXPECT_FALSE(TUtils::FileDownload(server.baseUrl() + QStringLiteral("/antigo"), QStringLiteral("TarselKova.7z"),
                                          dir.path()))
            << c.name;
        EXPECT_EQ(readAll(target()), QByteArray("versão anterior")) << c.name;
        // Only the old file remains: no temporary or partial file is left next to it.
        EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("TarselKova.7z")}) << c.name;
    }
    // The other server was never asked, so the redirect is refused before it is followed.
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(Downloads, FailuresLeaveNoFileAndKeepTheExistingOne)
{
    struct Case {
        const char *name;
        std::function<void()> fault;
    };
    const QList<Case> cases = {
        {"404", [this] { server.failWithRaw(QStringLiteral("/upd"), 404, "text/html", "<html>não achei</html>"); }},
        {"500", [this] { server.failWithRaw(QStringLiteral("/upd"), 500, "text/html", "<html>erro</html>"); }},
        {"corpo cortado", [this] { server.cutBody(QStringLiteral("/upd")); }},
        {"conexão recusada", [this] { server.refuseConnections(true); }},
        // Compressed, the announced length is the compressed one: a cut decoded body
        // would look complete.
        {"compactado e cortado", [this] { compressed(); server.cutBody(QStringLiteral("/upd")); }},
        {"compactado", [this] { compressed(); }},
        {"sem tamanho, até fechar a conexão", [this] { server.closeDelimited(QStringLiteral("/upd")); }},
        {"parado no meio", [this] { server.stallBody(QStringLiteral("/upd")); }},
        // A plain GET asked for the whole file; a part of it is no archive.
        {"206, só uma parte", [this] {
             // Answers a plain GET with status 206 and only the first 500 bytes, with a
             // Content-Range that gives the full size.
             server.setHandler("GET", QStringLiteral("/upd/TarselKova.7z"), [this](const standin::RecordedRequest &) {
                 standin::Reply r = fileReply(payload.left(500));
                 r.status = 206;
                 r.headers.append(qMakePair(QByteArray("Content-Range"),
                                            "bytes 0-499/" + QByteArray::number(payload.size())));
                 return r;
             });
         }},
    };
    // The stalled-body case needs a limit for the download to end in failure rather than wait.
    // TearDown sets the limit back to 0.
    TUtilsFiles::SetDownloadIdleLimit(300);
    for (const Case &c : cases) {
        // Every fault is tried with and without an earlier file in place.
        for (bool existing : {false, true}) {
            QFile::remove(target());
            if (existing)
                writeFile(target(), "versão anterior");
            // Faults from the previous case are cleared before this one is applied.
            server.clearFaults();
            c.fault();
            EXPECT_FALSE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), dir.path())) << c.name;
            // The compressed and 206 cases replace the handler, so it is reset for the next run.
            server.clearHandlers();
            SetUpHandler();
            if (existing) {
                EXPECT_EQ(readAll(target()), QByteArray("versão anterior")) << c.name;
                EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("TarselKova.7z")}) << c.name;
            } else {
                EXPECT_TRUE(filesInDir().isEmpty()) << c.name << ": " << filesInDir().join(',').toStdString();
            }
        }
    }
}

TEST_F(Downloads, ADiskThatFillsUpFailsTheDownloadAndKeepsTheOldFile)
{
    // Small enough to sit whole in a write buffer, where only the final flush meets the full disk.
    payload = QByteArray("7z-archive-") + QByteArray(12 * 1024, 'x');
    // Each kind of full disk is tried in turn. A kind this machine cannot provide is skipped with
    // its reason.
    for (const FullDisk::Kind kind : {FullDisk::Tmpfs, FullDisk::SizeLimit}) {
        SCOPED_TRACE(FullDisk::name(kind));
        FullDisk disk(kind, 4096);
        if (!disk.ready()) {
            std::cerr << "skipped: " << disk.why().toStdString() << '\n';
            continue;
        }
        const QString old = disk.filePath(QStringLiteral("TarselKova.7z"));
        // The earlier file is written and read back with the disk suspended, and the download runs
        // with it resumed.
        disk.suspend();
        writeFile(old, "versão anterior");
        disk.resume();
        EXPECT_FALSE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), disk.path()));
        disk.suspend();
        EXPECT_EQ(readAll(old), QByteArray("versão anterior"));
        // The download must leave nothing beside the old file on the full disk.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TarselKova.7z")});
    }
}

TEST_F(Downloads, AskForNoCompressionAndStreamToTheFile)
{
    ASSERT_TRUE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), dir.path()));
    EXPECT_EQ(readAll(target()), payload);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    // The request must ask for no content encoding.
    EXPECT_EQ(seen[0].header("accept-encoding"), QByteArray("identity"));
}

TEST_F(Downloads, RefusedWithoutARequest)
{
    struct Case {
        QString url;
        QString fileName;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("TarselKova.7z")},
        // A name with a folder part could place the file outside the folder.
        {upd(), QStringLiteral("../TarselKova.7z")},
        {upd(), QStringLiteral("sub/TarselKova.7z")},
        {upd(), QString()},
    };
    // Each case must be refused with false.
    for (const Case &c : cases)
        EXPECT_FALSE(TUtils::FileDownload(c.url, c.fileName, dir.path())) << c.fileName.toStdString();
    // None of the refused cases may send a request or create a file.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(Downloads, ProgressReachesTheListenerInOrder)
{
    // Through a redirect, whose own hop must not show up as progress.
    server.setHandler("GET", QStringLiteral("/antigo/TarselKova.7z"), [this](const standin::RecordedRequest &) {
        standin::Reply r;
        r.status = 302;
        r.contentType = "text/plain";
        // The redirect carries a body of its own, whose bytes must not be counted as progress.
        r.body = "movido";
        r.headers.append({"Location", (upd() + QStringLiteral("/TarselKova.7z")).toUtf8()});
        return r;
    });
    RecordingListener listener;
    ASSERT_TRUE(TUtils::FileDownload(server.baseUrl() + QStringLiteral("/antigo/TarselKova.7z"),
                                     QStringLiteral("TarselKova.7z"), dir.path(), &listener));
    const auto &calls = listener.calls;
    // At least a begin report and a done report.
    ASSERT_GE(calls.size(), 2);   // a fast transfer may arrive whole: begin, then done
    // Begin: the announced size, nothing received yet.
    EXPECT_EQ(calls.first().FileSize, payload.size());
    EXPECT_EQ(calls.first().DownloadedFileSize, 0);
    EXPECT_FALSE(calls.first().Done);
    // FileSize stays at the full size, the received count never goes down, and Done is set only on
    // the last report.
    qint64 last = 0;
    for (int i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].FileSize, payload.size()) << i;
        EXPECT_GE(calls[i].DownloadedFileSize, last) << i;
        last = calls[i].DownloadedFileSize;
        EXPECT_EQ(calls[i].Done, i == calls.size() - 1) << i;
    }
    EXPECT_EQ(calls.last().DownloadedFileSize, payload.size());
}

TEST_F(Downloads, LaterPlainDownloadsReportToTheStoredListenerUntilItIsGone)
{
    // Created on the heap so that delete runs the destructor that deregisters it.
    auto *first = new ForgettingListener;
    ASSERT_TRUE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), dir.path(), first));
    const int afterFirst = first->calls.size();
    ASSERT_GT(afterFirst, 0);

    // No listener is passed here, yet the earlier one is expected to keep getting reports.
    ASSERT_TRUE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), dir.path()));
    EXPECT_GT(first->calls.size(), afterFirst);
    EXPECT_EQ(TUtilsFiles::StoredDownloadListener(), first);

    // Forgetting another listener keeps the stored one.
    RecordingListener other;
    // Forgetting a listener that is not the stored one must leave the stored one in place.
    TUtilsFiles::ForgetDownloadListener(&other);
    EXPECT_EQ(TUtilsFiles::StoredDownloadListener(), first);

    // The destructor forgets the listener. The next plain download must still succeed, with no
    // listener to report to.
    delete first;
    EXPECT_EQ(TUtilsFiles::StoredDownloadListener(), nullptr);
    EXPECT_TRUE(TUtils::FileDownload(upd(), QStringLiteral("TarselKova.7z"), dir.path()));
}

TEST_F(Downloads, IntoAStream)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // When the address already ends in the file name, the whole body goes into the buffer.
    EXPECT_TRUE(TUtils::FileDownload(upd() + QStringLiteral("/TarselKova.7z"), &buffer));
    EXPECT_EQ(buffer.data(), payload);

    // An empty address returns false instead of throwing.
    EXPECT_FALSE(TUtils::FileDownload(QString(), &buffer));

    // Failures reach the caller, an error page never lands in the stream.
    QBuffer other;
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // After a 404 or a refused connection, the stream overload throws. The buffer stays empty, so
    // the error page is not written into it.
    server.failWithRaw(QStringLiteral("/upd"), 404, "text/html", "<html>não achei</html>");
    EXPECT_THROW(TUtils::FileDownload(upd() + QStringLiteral("/TarselKova.7z"), &other), tarsel::Exception);
    EXPECT_TRUE(other.data().isEmpty());
    server.clearFaults();
    server.refuseConnections(true);
    EXPECT_THROW(TUtils::FileDownload(upd() + QStringLiteral("/TarselKova.7z"), &other), tarsel::Exception);
}

// --- Processes --------------------------------------------------------------------

namespace {

class Processes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The canonical form resolves any symbolic links in the temporary path, so folder
        // comparisons with running programs match.
        const QString base = QFileInfo(root.path()).canonicalFilePath();
        installation = base + QStringLiteral("/inst");
        elsewhere = base + QStringLiteral("/outra");
        ASSERT_TRUE(QDir().mkpath(installation));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // Makes the installation folder the one that the lookup and kill helpers use.
        SetInstallationFolderForTests(installation);
        inside = start(installation);
        outside = start(elsewhere);
    }
    void TearDown() override
    {
        SetInstallationFolderForTests(QString());
        for (qint64 pid : {inside, outside}) {
            if (pid > 0 && tarsel::process::isProcessAlive(pid))
                tarsel::process::endProcess(pid);
        }
    }

    qint64 start(const QString &folder)
    {
        // The copied program has no .exe. It returns -1 when the copy fails, and the tests check
        // for that before going on.
        const QString exe = folder + QStringLiteral("/TarselUpdate");
        if (!QFile::copy(QStringLiteral("/bin/sleep"), exe))
            return -1;
        // sleep 60 outlasts each test, and TearDown ends whatever is still running.
        return tarsel::process::startProgram(exe, {QStringLiteral("60")});
    }

    QTemporaryDir root;
    QString installation;
    QString elsewhere;
    qint64 inside = -1;
    qint64 outside = -1;
};

} // namespace

TEST_F(Processes, RunningByNameIgnoringCaseAndExe)
{
    ASSERT_GT(inside, 0);
    struct Case {
        QString name;
        bool running;
    } cases[] = {
        {QStringLiteral("TarselUpdate.exe"), true},
        {QStringLiteral("tarselupdate.EXE"), true},
        {QStringLiteral("TARSELUPDATE"), true},
        {installation + QStringLiteral("/TarselUpdate.exe"), true},
        {QStringLiteral("TarselUpdat"), false},
        {QStringLiteral("TarselUpdate.exe.exe"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::IsProcessRunning(c.name), c.running) << c.name.toStdString();
}

TEST_F(Processes, KillEndsOnlyProgramsOfTheInstallationFolder)
{
    ASSERT_GT(inside, 0);
    ASSERT_GT(outside, 0);
    // Only the program inside the installation folder ends. The one with the same name elsewhere
    // keeps running.
    TUtils::KillProcess(QStringLiteral("tarselupdate.exe"));
    EXPECT_TRUE(EsperarAte([&] { return !tarsel::process::isProcessAlive(inside); }));
    EXPECT_TRUE(tarsel::process::isProcessAlive(outside));
}

TEST_F(Processes, KillWithAFolderComparesTheFullPath)
{
    ASSERT_GT(inside, 0);
    ASSERT_GT(outside, 0);
    // The outside program named by its own full path is still out of reach.
    TUtils::KillProcess(elsewhere + QStringLiteral("/TarselUpdate.exe"));
    // Another folder's name does not match the program inside.
    TUtils::KillProcess(installation + QStringLiteral("/sub/TarselUpdate.exe"));
    // A signal sent by mistake has its moment to act: the check is that nothing happens,
    // so this wait is a fixed time.
    QThread::msleep(50);
    EXPECT_TRUE(tarsel::process::isProcessAlive(inside));
    EXPECT_TRUE(tarsel::process::isProcessAlive(outside));

    // Both the folder and the name are compared ignoring case.
    TUtils::KillProcess(installation.toUpper() + QStringLiteral("/TARSELUPDATE.EXE"));
    EXPECT_TRUE(EsperarAte([&] { return !tarsel::process::isProcessAlive(inside); }));
    EXPECT_TRUE(tarsel::process::isProcessAlive(outside));
}

// --- Connectivity and main window -------------------------------------------------

TEST(IsConnectedOnInternet, TriesARealConnection)
{
    // The socket listens but never accepts. A completed TCP connection is enough for the check to
    // report true.
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(listening.serverPort()));
    EXPECT_TRUE(TUtils::IsConnectedOnInternet());

    const quint16 port = listening.serverPort();
    listening.close();
    // The port is now closed, so the check must report false.
    TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("https://127.0.0.1:%1").arg(port));
    EXPECT_FALSE(TUtils::IsConnectedOnInternet());

    // An address that is not a URL must also report false.
    TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("nada"));
    EXPECT_FALSE(TUtils::IsConnectedOnInternet());
    // Clears the override so later tests are not affected.
    TUtilsFiles::SetConnectivityProbeOverride(QString());
}

TEST(SetMainForm, IsForgottenWhenTheWindowGoesAway)
{
    auto *window = new QWidget;
    TUtils::SetMainForm(window);
    EXPECT_EQ(TUtilsFiles::MainForm(), window);
    // Deleting the window must clear the stored main form, so it never points at a destroyed
    // widget.
    delete window;
    EXPECT_EQ(TUtilsFiles::MainForm(), nullptr);
}
