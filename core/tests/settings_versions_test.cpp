/*
 * Exercises how TAppClient reads and writes versioninfo.dll, which holds one section per module id
 * with a CurrentyVersion key, and how TFileInfo splits a version string. The fixture points the
 * installation folder at a temp folder before taking the TAppClient singleton. It clears the
 * singleton's application id in both SetUp and TearDown, because every test in the process shares
 * that instance. A call with an empty id falls back to the application id, and when neither is set
 * both calls refuse to run.
 */
#include "TestFiles.h"
#include "Core.Client.AppClient.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.Types.h"
#include "Exception.h"
#include "TarselVersion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QUuid KovaId = QUuid::fromString(IdsSistemas[IdxSistemaKova]);
// These tests expect this id to map to section {77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}, and KovaId
// to map to {72B09795-1892-124E-A6A8-4BC1CD537159}.
const QUuid UpdateId = QUuid::fromString(IdsSistemas[3]);

class VersionFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("versioninfo.dll"));
    TAppClient *client = nullptr;

    void SetUp() override
    {
        // Set before GetInstance, so any path the client resolves points at the temp folder.
        SetInstallationFolderForTests(dir.path());
        client = TAppClient::GetInstance();
        client->SetAppId(QUuid());
    }
    void TearDown() override
    {
        client->SetAppId(QUuid());
        SetInstallationFolderForTests(QString());
    }

    void put(const QByteArray &content) { WriteTestFile(path, content); }
    QByteArray bytes() const { return ReadTestFile(path); }
};

struct VersionCase {
    const char *stored; // nullptr: no section for the module
    const char *withoutBuild;
    const char *withBuild;
};

class GetAppVersionTest : public VersionFileTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GetAppVersionTest, DropsTheBuildNumberOnlyWhenAsked)
{
    const VersionCase &c = GetParam();
    QByteArray text("[{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}]\r\nCurrentyVersion=9.9.9.9\r\n");
    if (c.stored)
        text += QByteArray("[{72B09795-1892-124E-A6A8-4BC1CD537159}]\r\nCurrentyVersion=") + c.stored + "\r\n";
    put(text);
    EXPECT_EQ(client->GetAppVersion(KovaId, false), QString::fromUtf8(c.withoutBuild));
    EXPECT_EQ(client->GetAppVersion(KovaId, true), QString::fromUtf8(c.withBuild));
}

INSTANTIATE_TEST_SUITE_P(Cases, GetAppVersionTest,
                         ::testing::Values(VersionCase{"5.10.2.0", "5.10.2", "5.10.2.0"}, VersionCase{"5", "5", "5"},
                                           VersionCase{"5.10", "5", "5.10"}, VersionCase{"", "", ""},
                                           VersionCase{nullptr, "", ""}));

TEST_F(VersionFileTest, GetAppVersionOfMissingFileIsEmpty)
{
    EXPECT_EQ(client->GetAppVersion(KovaId, true), QString());
    // Reading alone does not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(VersionFileTest, EmptyIdFallsBackToTheApplicationId)
{
    put("[{72B09795-1892-124E-A6A8-4BC1CD537159}]\nCurrentyVersion=5.10.2.0\n");
    client->SetAppId(KovaId);
    EXPECT_EQ(client->GetAppVersion(QUuid(), true), QStringLiteral("5.10.2.0"));

    client->SetAppId(UpdateId);
    client->SaveAppVersion(QUuid());
    // The appended section uses the file's LF line endings, not the CRLF that a new file gets.
    EXPECT_EQ(bytes(), QByteArray("[{72B09795-1892-124E-A6A8-4BC1CD537159}]\nCurrentyVersion=5.10.2.0\n"
                                  "[{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}]\nCurrentyVersion=" TARSEL_VERSION "\n"));
}

TEST_F(VersionFileTest, NoIdAtAllIsRefused)
{
    for (const auto &call : {+[](TAppClient *c) { c->SaveAppVersion(QUuid()); },
                             +[](TAppClient *c) { (void)c->GetAppVersion(QUuid(), true); }}) {
        try {
            call(client);
            ADD_FAILURE() << "no exception";
        } catch (const tarsel::EArgumentException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Id da aplicação não informado"));
        }
    }
    // Both calls are refused before the file is touched, so no file appears.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(VersionFileTest, SaveAppVersionCreatesTheFileAndSection)
{
    client->SaveAppVersion(KovaId);
    EXPECT_EQ(bytes(), QByteArray("[{72B09795-1892-124E-A6A8-4BC1CD537159}]\r\nCurrentyVersion=" TARSEL_VERSION "\r\n"));
    EXPECT_EQ(client->GetAppVersion(KovaId, true), QStringLiteral(TARSEL_VERSION));
}

// The updater walks the modules in this order; a rewrite must not sort them.
TEST_F(VersionFileTest, SectionOrderAndOtherModulesKept)
{
    const QByteArray before("[{88686C9C-0F5D-4F19-8010-1F1FEAA5DFEF}]\r\nCurrentyVersion=1.0.0.0\r\n"
                            "; cliente\r\n"
                            "[{72b09795-1892-124e-a6a8-4bc1cd537159}]\r\nCurrentyVersion=5.0.0.0\r\n"
                            "[{2C649206-1D30-6242-9B16-05A45F2C0D38}]\r\nCurrentyVersion = 3.1.0.0\r\n");
    put(before);
    client->SaveAppVersion(KovaId);   // existing section, written in lower case
    client->SaveAppVersion(UpdateId); // new section
    QByteArray expected = before;
    expected.replace("CurrentyVersion=5.0.0.0", "CurrentyVersion=" TARSEL_VERSION);
    expected += "[{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}]\r\nCurrentyVersion=" TARSEL_VERSION "\r\n";
    EXPECT_EQ(bytes(), expected);
    // Section names come back in file order, with the case they are stored in.
    EXPECT_EQ(client->GetVersionedApps(),
              (QStringList{"{88686C9C-0F5D-4F19-8010-1F1FEAA5DFEF}", "{72b09795-1892-124e-a6a8-4bc1cd537159}",
                           "{2C649206-1D30-6242-9B16-05A45F2C0D38}", "{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}"}));
}

TEST_F(VersionFileTest, GetVersionedAppsOfMissingFileIsEmpty)
{
    EXPECT_TRUE(client->GetVersionedApps().isEmpty());
}

struct DecodeCase {
    const char *version;
    quint16 major, minor, release, build;
};

class DecodeFileVersionTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFileVersionTest, SplitsFourNumbers)
{
    const DecodeCase &c = GetParam();
    TFileInfo info;
    info.FileVersion = QString::fromUtf8(c.version);
    // Preset to 9, so the test shows that parts missing from the string are set to 0.
    quint16 a = 9, b = 9, r = 9, d = 9;
    info.DecodeFileVersion(a, b, r, d);
    EXPECT_EQ(a, c.major);
    EXPECT_EQ(b, c.minor);
    EXPECT_EQ(r, c.release);
    EXPECT_EQ(d, c.build);
}

// Parts past the fourth are ignored. 65536 is above the quint16 range and yields 0 rather than
// wrapping or raising.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeFileVersionTest,
                         ::testing::Values(DecodeCase{"5.10", 5, 10, 0, 0}, DecodeCase{"5.10.2.0", 5, 10, 2, 0},
                                           DecodeCase{"1.2.3.4.5", 1, 2, 3, 4}, DecodeCase{"", 0, 0, 0, 0},
                                           DecodeCase{"7", 7, 0, 0, 0}, DecodeCase{"65535.65536.1.0", 65535, 0, 1, 0}));

TEST(DecodeFileVersion, PartThatIsNotANumberRaises)
{
    // An empty part, as in 5..1 or after a trailing dot, raises, while an entirely empty string
    // gives four zeros.
    for (const char *version : {"5.x", "5..1", "a.1.2.3", "1.2.3.4 beta", "5."}) {
        TFileInfo info;
        info.FileVersion = QString::fromUtf8(version);
        quint16 a = 0, b = 0, r = 0, d = 0;
        EXPECT_THROW(info.DecodeFileVersion(a, b, r, d), tarsel::EConvertError) << version;
    }
}

} // namespace
