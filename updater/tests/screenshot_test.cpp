// A picture of the updater's window with a run's log for review, written where
// TARSEL_SCREENSHOT_DIR points (docs/screenshots in the repository).

#include "UpdateTest.h"

#include "UpdateUI.h"
#include "TestToolkit.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

using namespace update_testing;

namespace {
class UpdaterLook : public UpdateTest {};
} // namespace

TEST_F(UpdaterLook, WindowWithARunsLog)
{
    TFrmUpdateUI w;
    // Stopped at once so no timed run adds lines to the log while the picture is being made.
    w.TmrUpdate()->stop();
    for (const char *line : {"[14/01/2025 09:05:01] Montando lista de arquivos à atualizar",
                             "[14/01/2025 09:05:01] TARSEL KOVA | Versão instalada: 1.0.0 - Versão atual: 1.0.1",
                             "[14/01/2025 09:05:01] Baixando arquivo tarselkova.7z",
                             "[14/01/2025 09:05:04] Erro atualizar sistema: \"nao-e-um-guid\" não é um identificador de sistema válido",
                             "[14/01/2025 09:05:04] Atualização concluída"})
        w.SetLogLine(QString::fromUtf8(line));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    // Lines were added oldest first and the log shows the newest on top, so the last line added
    // must begin the text.
    EXPECT_TRUE(w.MemLog()->toPlainText().startsWith("[14/01/2025 09:05:04] Atualização concluída"));
    const QImage shot = w.grab().toImage();
    // grab() works in device pixels, so the window's 527 by 392 is scaled by the pixel ratio: at a
    // ratio of 2 the image is 1054 by 784.
    EXPECT_EQ(shot.size(), QSize(527, 392) * shot.devicePixelRatio());
    const QString folder = ReviewScreenshotFolder();
    // With no review folder the size checks still run, but no file is written.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("updater.png"))));
    }
}
