// The extract-mode window: what the agent sees when an archive is put in place or refused.

#include "UpdateTest.h"

#include "ExtratorUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace update_testing;

namespace {

class ExtractWindow : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        InstalarPrograma("TarselKova", "OLD");
    }
};

} // namespace

// A refused archive: the old module starts again and the window says, in words, that the
// update was not installed and why, and stays long enough to be read before it ends.
TEST_F(ExtractWindow, ARefusedArchiveIsSaidOnTheWindowBeforeItEnds)
{
    struct Case {
        const char *label;
        QByteArray archive;
        const char *why;
    };
    const Case cases[] = {
        {"an error page instead of an archive", "<html><body>Erro 500</body></html>", "não é um arquivo 7z"},
        {"an entry that climbs out of the folder", {}, "\"..\""},
    };
    int inicios = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        terminacoes = 0;
        QDir().mkpath(pastaUpdate());
        if (c.archive.isEmpty())
            ASSERT_TRUE(tarsel::archive::testing::write7z(pastaUpdate() + "/tarselkova.7z",
                                                          {tarsel::archive::testing::file("TarselKova", Programa("NEW"), 0755),
                                                           tarsel::archive::testing::file("../fora.txt", "x")}));
        else
            GravarArquivo(pastaUpdate() + "/tarselkova.7z", c.archive);
        TFrmExtratorUI window(QStringLiteral("TarselKova"));
        window.show();
        window.TmrExtrator()->setInterval(0);
        window.TmrExtrator()->start();
        ASSERT_TRUE(EsperarAte([&] { return window.LblStatus()->text().contains(QString::fromUtf8(c.why)); }, 30000))
            << window.LblStatus()->text().toStdString();
        EXPECT_TRUE(window.LblStatus()->text().startsWith(QStringLiteral("A atualização não foi instalada")))
            << window.LblStatus()->text().toStdString();
        EXPECT_TRUE(window.LblStatus()->isVisible());
        EXPECT_EQ(terminacoes, 0) << "the window ended before its text could be read";
        ASSERT_TRUE(EsperarAte([&] { return terminacoes == 1; }, 30000));
        EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
        ASSERT_TRUE(EsperarInicios(++inicios));
    }
}

// A good archive: the window ends at once, as before.
TEST_F(ExtractWindow, AnInstalledArchiveEndsAtOnce)
{
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    QFile remote(remoto("tarselkova.7z"));
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
    GravarArquivo(pastaUpdate() + "/tarselkova.7z", remote.readAll());
    ASSERT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    TFrmExtratorUI window(QStringLiteral("TarselKova"));
    window.show();
    window.TmrExtrator()->setInterval(0);
    window.TmrExtrator()->start();
    ASSERT_TRUE(EsperarAte([&] { return terminacoes == 1; }, 30000));
    EXPECT_EQ(window.LblStatus()->text(), QStringLiteral("Descompactando arquivos de atualização"));
}
