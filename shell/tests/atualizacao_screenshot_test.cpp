// Pictures of the update prompt and of the download window for review, written where
// TARSEL_SCREENSHOT_DIR points (docs/screenshots in the repository).

#include "UpdateTest.h"

#include "Shared.Views.Atualizacao.h"
#include "Shared.Views.Download.h"
#include "Theme.h"
#include "TestToolkit.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace update_testing;

namespace {

class AtualizacaoLook : public UpdateTest {
protected:
    static QString pasta() { return ReviewScreenshotFolder(); }
    static void salvar(const QImage &AShot, const char *ANome)
    {
        // With no folder set the picture is not saved, but the checks before it still run.
        if (pasta().isEmpty())
            return;
        EXPECT_TRUE(AShot.save(QDir(pasta()).filePath(QString::fromLatin1(ANome))));
    }
};

} // namespace

TEST_F(AtualizacaoLook, PromptAndDownloadWindow)
{
    std::unique_ptr<TFrmAtualizacao> prompt(TFrmBase::CreateForm<TFrmAtualizacao>());
    prompt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt.get()));
    prompt->CmbAdiar->setItemIndex(1);
    prompt->BtnAtualizar->setFocus();
    QCoreApplication::processEvents();
    const QImage shot = prompt->grab().toImage();
    // 404 pixels high, as the constructor sizes the prompt, times the device pixel ratio.
    EXPECT_EQ(shot.height(), 404 * shot.devicePixelRatio());
    // Row 2 at x 200 lies in the title strip across the top of the window.
    EXPECT_EQ(shot.pixelColor(200, 2), tarsel::theme::TitleStrip());
    // The warning is red although the memo is disabled.
    bool red = false;
    // The memo's rectangle in window coordinates: its position within the client area, shifted by
    // the client area's position.
    const QRect memo = prompt->MemAviso->geometry().translated(prompt->ClientArea()->pos());
    for (int y = memo.top(); y < memo.bottom() && !red; ++y)
        for (int x = memo.left(); x < memo.right() && !red; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Strong red with little green and blue counts as the warning's colour.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
    salvar(shot, "update-prompt.png");

    std::unique_ptr<TFrmDownload> download(TFrmBase::CreateForm<TFrmDownload>());
    download->ShowStatus(QStringLiteral("Baixando atualização de Tarsel Kova"));
    TFileDownloadInfo info;
    // 5 GiB with 2 GiB received: sizes beyond the 32-bit positions of the bar, so the scaled-down
    // values are what shows.
    info.FileSize = qint64(5) << 30;
    info.DownloadedFileSize = qint64(2) << 30;
    download->SetDownloadInfo(info);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(download.get()));
    QCoreApplication::processEvents();
    const QImage bar = download->grab().toImage();
    EXPECT_EQ(bar.size(), QSize(364, 107) * bar.devicePixelRatio());
    // The corner shows the dark strip colour that the window's palette and auto-fill paint behind
    // the client area.
    EXPECT_EQ(bar.pixelColor(4, 4), tarsel::theme::TitleStrip());
    salvar(bar, "update-download.png");
}
