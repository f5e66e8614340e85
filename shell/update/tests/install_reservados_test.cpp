// An update archive that carries one of the installation's own files (the version file,
// the remembered logins), in any case of its name, as a file or as a folder, is refused
// whole: nothing of the installation changes, the archive goes, the reason is logged
// and the old module starts again.

#include "UpdateTest.h"

#include "Domain.Common.Atualizador.h"

#include <QDir>
#include <QFileInfo>

using namespace update_testing;
using tarsel::archive::testing::ArchiveItem;
using tarsel::archive::testing::file;
using tarsel::archive::testing::folder;

namespace {

class InstallReservados : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        InstalarPrograma("TarselKova", "OLD");
        GravarArquivo(pasta() + "versioninfo.dll", "[versions]\nkept");
        GravarArquivo(pasta() + "users.dll", "kept");
        antes = Conteudo(pasta());
    }

    // The archive as the updater downloaded it (lower case) into the update folder.
    void Baixado(const QList<ArchiveItem> &AItems)
    {
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::write7z(pastaUpdate() + "/tarselkova.7z", AItems));
    }

    // Only the update folder's own lock may be left there.
    QStringList restos() const
    {
        QStringList r = QDir(pastaUpdate()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        r.removeAll("swap.lock");
        return r;
    }

    QMap<QString, QByteArray> antes;
};

TEST_F(InstallReservados, AnArchiveCarryingTheInstallationsOwnFilesIsRefusedWhole)
{
    struct Case {
        const char *label;
        QList<ArchiveItem> items;
        const char *reason;
    };
    const Case cases[] = {
        {"the version file", {file("TarselKova", Programa("NEW"), 0755), file("versioninfo.dll", "[versions]\nnew")},
         "tem o nome reservado versioninfo.dll"},
        {"the version file in another case", {file("TarselKova", Programa("NEW"), 0755), file("VersionInfo.DLL", "x")},
         "tem o nome reservado versioninfo.dll"},
        {"the remembered logins", {file("TarselKova", Programa("NEW"), 0755), file("users.dll", "")},
         "tem o nome reservado users.dll"},
        {"the remembered logins first in the archive", {file("USERS.dll", "x"), file("TarselKova", Programa("NEW"), 0755)},
         "tem o nome reservado users.dll"},
        {"a folder under the settings' name",
         {file("TarselKova", Programa("NEW"), 0755), folder("config.dll"), file("config.dll/a.txt", "x")},
         "tem o nome reservado config.dll"},
    };
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Baixado(c.items);
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
        EXPECT_EQ(Conteudo(pasta()), antes);
        ASSERT_EQ(log.textos().size(), 1);
        EXPECT_TRUE(log.textos().value(0).contains(QLatin1String(c.reason))) << log.textos().value(0).toStdString();
        EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        ++starts;
        ASSERT_TRUE(EsperarInicios(starts));
        EXPECT_EQ(Inicios().last().executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
    }
}

} // namespace
