/*
 * Tests the server's update file location. SetUp starts a server on its built-in data, writes an
 * 8-byte file into a temporary folder and points setUpdateFolder at it. The tests check that only
 * that folder's files are served under /update/, that /redirect/ leads to the file, that the
 * cut-body fault applies to file downloads, and that setSistema replaces or adds a module's
 * version list.
 */
#include "DemoIds.h"
#include "HttpProbe.h"
#include "StandinServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UpdateLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("tarselkova.7z")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Eight bytes, the length the cut-body test expects to see announced.
        f.write("7z-bytes");
        f.close();
        server.setUpdateFolder(dir.path());
    }

    standin::StandinServer server;
    QTemporaryDir dir;
};

} // namespace

TEST_F(UpdateLocationTest, ServesFilesOfTheFolderAndNothingElse)
{
    HttpProbe probe(server.baseUrl());
    struct Case {
        const char *path;
        int status;
        QByteArray body;
    };
    // A percent-encoded "../" must not reach outside the folder, and the folder path alone is not
    // a file.
    const Case cases[] = {
        {"/update/tarselkova.7z", 200, "7z-bytes"},
        {"/update/outro.7z", 404, "Not Found"},
        {"/update/", 404, "Not Found"},
        {"/update/..%2Fconfig.dll", 404, "Not Found"},
        {"/redirect/update/tarselkova.7z", 200, "7z-bytes"},  // followed to the file
    };
    for (const Case &c : cases) {
        const ProbeReply r = probe.send("GET", c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
    }
    // The redirect was answered and followed (Qt may resend a request on a reused connection).
    QStringList paths;
    for (const standin::RecordedRequest &r : server.requests())
        paths << r.path;
    // lastIndexOf, because a resend on a reused connection can record the redirect request twice;
    // the request recorded right after it must be the file.
    const qsizetype redirect = paths.lastIndexOf(QStringLiteral("/redirect/update/tarselkova.7z"));
    ASSERT_GE(redirect, 0);
    EXPECT_EQ(paths.value(redirect + 1), QStringLiteral("/update/tarselkova.7z"));
}

TEST_F(UpdateLocationTest, CutBodyAnnouncesTheWholeFileAndSendsHalf)
{
    // A path prefix is enough, so any file under /update/ is cut for one request.
    server.cutBody(QStringLiteral("/update/"), 1);
    HttpProbe probe(server.baseUrl());
    const ProbeReply r = probe.send("GET", "/update/tarselkova.7z");
    EXPECT_EQ(r.announcedLength, 8);
    EXPECT_LT(r.body.size(), 8);
}

TEST_F(UpdateLocationTest, ModuleVersionsCanBeReplaced)
{
    // Replaces the version list of a module the data already has; an older version string must no
    // longer appear.
    ASSERT_TRUE(server.setSistema(QString::fromLatin1(demo::kKova), QStringLiteral("TarselKova"),
                                  {QStringLiteral("2.0.0"), QStringLiteral("1.9.9")}));
    HttpProbe probe(server.baseUrl());
    const ProbeReply r =
        probe.get(QByteArray("/tarsel/SistemaRest/id?Id=") + demo::kKova);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_TRUE(r.body.contains("\"2.0.0\"")) << r.body.constData();
    EXPECT_TRUE(r.body.contains("\"1.9.9\""));
    EXPECT_FALSE(r.body.contains("\"0.9.5\""));

    // A module the data does not have is added.
    ASSERT_TRUE(server.setSistema(QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QStringLiteral("Outro"),
                                  {QStringLiteral("1.0.0")}));
    const ProbeReply added = probe.get("/tarsel/SistemaRest/id?Id=11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(added.status, 200);
    EXPECT_TRUE(added.body.contains("\"Outro\""));
}
