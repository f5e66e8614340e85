/*
 * Checks how TConfigLocal reads and writes its two static settings, ImpressoraEtqEncomenda and
 * ImprimeDireitosPassageiros, in the section ConfigLocal of config.dll inside the installation
 * folder, which the fixture points at a temporary directory. Carregar sets both from the file and
 * falls back to defaults when the file or a key is missing. Salvar rewrites only those two values
 * and keeps every other byte of the file. It throws EInOutError when the write fails or would take
 * the file past the size the programs read.
 */
#include "TestFiles.h"
#include "Shared.Classes.ConfigLocal.h"

#include "Core.Common.AppPaths.h"
#include "Exception.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Because the settings are static and shared by every test, SetUp puts them back to their defaults
// (0 and true) so that no test sees another's values. TearDown clears the folder override so that
// later suites do not look in a deleted directory.
class ConfigLocalTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when this runs; the file itself appears only
    // through put or Salvar.
    QString path = dir.filePath(QStringLiteral("config.dll"));

    void SetUp() override
    {
        SetInstallationFolderForTests(dir.path());
        TConfigLocal::ImpressoraEtqEncomenda = 0;
        TConfigLocal::ImprimeDireitosPassageiros = true;
    }
    void TearDown() override { SetInstallationFolderForTests(QString()); }

    void put(const QByteArray &content) { WriteTestFile(path, content); }
    QByteArray bytes() const { return ReadTestFile(path); }
};

TEST_F(ConfigLocalTest, MissingFileGivesDefaultsAndSalvarCreatesIt)
{
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    TConfigLocal::ImprimeDireitosPassageiros = false;
    // A missing file resets both values to the defaults and does not create the file.
    TConfigLocal::Carregar();
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 0);
    EXPECT_TRUE(TConfigLocal::ImprimeDireitosPassageiros);
    EXPECT_FALSE(QFile::exists(path));

    TConfigLocal::ImpressoraEtqEncomenda = 1;
    TConfigLocal::Salvar();
    // The printer value 1 is written as "T" and 0 as "L", and the flag as 1 or 0; a file Salvar
    // creates uses CRLF line ends.
    EXPECT_EQ(bytes(), QByteArray("[ConfigLocal]\r\nImpressoraEtqEncomenda=T\r\nImprimeDireitosPassageiros=1\r\n"));
}

// printerBefore is set before Carregar, so a case can show whether an unknown letter leaves the
// value as it was; the flag starts as the opposite of rightsAfter, so a match proves Carregar
// wrote it.
struct LoadCase {
    const char *printer; // nullptr: key missing
    const char *rights;  // nullptr: key missing
    int printerBefore;
    int printerAfter;
    bool rightsAfter;
};

class ConfigLocalLoadTest : public ConfigLocalTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ConfigLocalLoadTest, ReadsBothSettings)
{
    const LoadCase &c = GetParam();
    QByteArray text("[ConfigLocal]\n");
    if (c.printer)
        text += QByteArray("ImpressoraEtqEncomenda=") + c.printer + '\n';
    if (c.rights)
        text += QByteArray("ImprimeDireitosPassageiros=") + c.rights + '\n';
    put(text);
    TConfigLocal::ImpressoraEtqEncomenda = c.printerBefore;
    TConfigLocal::ImprimeDireitosPassageiros = !c.rightsAfter;
    TConfigLocal::Carregar();
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, c.printerAfter);
    EXPECT_EQ(TConfigLocal::ImprimeDireitosPassageiros, c.rightsAfter);
}

// Traced: "T" gives 1 and "L" gives 0 whatever came before, while "t", "l", "X" or an empty value
// keep printerBefore, so {"t","1",1,1} stays 1. For the flag only "0" reads false; "2", "abc", an
// empty value and a missing key all read true.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigLocalLoadTest,
                         ::testing::Values(LoadCase{"L", "1", 1, 0, true}, LoadCase{"T", "0", 0, 1, false},
                                           // only the exact upper-case letters count
                                           LoadCase{"t", "1", 0, 0, true}, LoadCase{"t", "1", 1, 1, true},
                                           LoadCase{"l", "1", 1, 1, true}, LoadCase{"X", "1", 1, 1, true},
                                           LoadCase{"", "1", 1, 1, true},
                                           // a missing key reads "L"
                                           LoadCase{nullptr, nullptr, 1, 0, true},
                                           LoadCase{"T", "2", 0, 1, true}, LoadCase{"T", "abc", 0, 1, true},
                                           LoadCase{"T", "", 0, 1, true}));

TEST_F(ConfigLocalTest, SalvarChangesOnlyItsTwoValues)
{
    const QByteArray before("; estação 12 - não apagar\r\n"
                            "[Client]\r\n"
                            "ServiceUri=4OBa\r\n"
                            "UpdateInterval = 4OBa\r\n"
                            "\r\n"
                            "[ConfigLocal]\r\n"
                            "; escolhida pelo suporte\r\n"
                            "ImpressoraEtqEncomenda=L\r\n"
                            "Outra=abc\r\n"
                            "ImprimeDireitosPassageiros=1\r\n"
                            "\r\n"
                            "[Extra]\r\n"
                            "x=1\r\n");
    put(before);
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    TConfigLocal::ImprimeDireitosPassageiros = false;
    TConfigLocal::Salvar();

    // The expected file is the original byte for byte, with only the two values changed: the
    // comments, the CRLF ends, the spaces around "=" in Client, the key Outra and the sections
    // before and after all stay.
    QByteArray expected = before;
    expected.replace("ImpressoraEtqEncomenda=L", "ImpressoraEtqEncomenda=T");
    expected.replace("ImprimeDireitosPassageiros=1", "ImprimeDireitosPassageiros=0");
    EXPECT_EQ(bytes(), expected);

    // Loading after setting the opposite values shows that the saved "T" and "0" read back as 1
    // and false.
    TConfigLocal::ImpressoraEtqEncomenda = 0;
    TConfigLocal::ImprimeDireitosPassageiros = true;
    TConfigLocal::Carregar();
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 1);
    EXPECT_FALSE(TConfigLocal::ImprimeDireitosPassageiros);
}

TEST_F(ConfigLocalTest, SalvarAddsTheSectionAfterClient)
{
    const QByteArray before("[Client]\nServiceUri=4OBa\nUpdateUri=4OBa\n");
    put(before);
    TConfigLocal::Salvar();
    // With no ConfigLocal section, Salvar appends one after the last line, keeps the file's "\n"
    // line ends and writes both values, the default printer as "L".
    EXPECT_EQ(bytes(), before + "[ConfigLocal]\nImpressoraEtqEncomenda=L\nImprimeDireitosPassageiros=1\n");
}

TEST_F(ConfigLocalTest, BuscarArquivoNamesConfigOfTheInstallationFolder)
{
    put("[ConfigLocal]\nImpressoraEtqEncomenda=T\n");
    const auto ini = TConfigLocal::BuscarArquivo();
    EXPECT_EQ(ini->readString(QStringLiteral("ConfigLocal"), QStringLiteral("ImpressoraEtqEncomenda"), {}),
              QStringLiteral("T"));
}

// The routine 105 keeps the new choice for the running program when the file cannot
// be written; the agent is told why.
TEST_F(ConfigLocalTest, SalvarThatCannotWriteRaisesAndKeepsTheSetting)
{
    // The folder does not exist, so the write fails; the value chosen stays 1 and is not reset.
    SetInstallationFolderForTests(dir.filePath(QStringLiteral("missing-folder")));
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    EXPECT_THROW(TConfigLocal::Salvar(), tarsel::EInOutError);
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 1);
}

// Just under the size the programs read: one save of the workstation's settings would
// make a file that stops the client.
TEST_F(ConfigLocalTest, ASaveThatWouldPassTheSizeTheProgramsReadIsRefusedAndKeepsTheFile)
{
    QByteArray before = "[Client]\r\nServiceUri=abc\r\n[Outros]\r\n";
    // "Longa=" and its "\r\n" account for the 8, so the file ends up 2^20 - 20 bytes long, 20
    // bytes under 1 MiB, which any added ConfigLocal section would pass.
    before += "Longa=" + QByteArray((1 << 20) - before.size() - 8 - 20, 'x') + "\r\n";
    put(before);
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    try {
        TConfigLocal::Salvar();
        FAIL() << "saved";
    } catch (const tarsel::EInOutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("config.dll"))) << e.message().toStdString();
    }
    // The refused save leaves the file byte for byte as it was, and the file can still be loaded.
    EXPECT_EQ(bytes(), before);
    EXPECT_NO_THROW(TConfigLocal::Carregar());
}

} // namespace
