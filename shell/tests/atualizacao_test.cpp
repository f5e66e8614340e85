// The update windows: the prompt's postpone and install answers, the progress bars of
// the download window and of the splash with sizes above 4 GiB, the splash picture
// drawn ahead.

#include "UpdateTest.h"

#include "Core.Common.MultiplesProcesses.h"
#include "Modules.Kova.Splash.h"
#include "Shared.Views.Atualizacao.h"
#include "Shared.Views.Download.h"
#include "SplashPicture.h"
#include "Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QFile>
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace update_testing;

namespace {

class Atualizacao : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        executor = TMultiplesProcesses::GetInstance()->GetNewExecutor([] {}, 10000, true, false);
        executor->Start();
        prompt.reset(TFrmBase::CreateForm<TFrmAtualizacao>());
    }
    void TearDown() override
    {
        prompt.reset();
        delete executor;
        TMultiplesProcesses::ReleaseInstance();
        UpdateTest::TearDown();
    }

    // Shows the prompt as the periodic check does; the action runs once it is up.
    void Mostrar(std::function<void(TFrmAtualizacao *)> AAcao)
    {
        bool ran = false;
        QTimer::singleShot(0, prompt.get(), [&] {
            EXPECT_FALSE(executor->Enabled()); // the check stops while the prompt shows
            if (!EsperarAte([&] { return prompt->isVisible(); }) || !QTest::qWaitForWindowActive(prompt.get())) {
                ADD_FAILURE() << "the prompt did not show";
                prompt->done(0);
                return;
            }
            AAcao(prompt.get());
            ran = true;
            if (prompt->isVisible()) {
                ADD_FAILURE() << "the prompt is still open";
                // Close it the agent's way so the test goes on.
                prompt->CmbAdiar->setItemIndex(0);
                QTest::mouseClick(prompt->BtnAdiar, Qt::LeftButton);
            }
        });
        prompt->MostrarAtualizacao(executor);
        EXPECT_TRUE(ran);
    }
    // Chooses a postpone item by keys, the way the agent does.
    static void Escolher(TFrmAtualizacao *d, int AIndex)
    {
        d->CmbAdiar->setFocus();
        QTest::keyClick(d->CmbAdiar, Qt::Key_Home);
        for (int i = 0; i < AIndex; ++i)
            QTest::keyClick(d->CmbAdiar, Qt::Key_Down);
    }

    TExecutor *executor = nullptr;
    std::unique_ptr<TFrmAtualizacao> prompt;
};

} // namespace

TEST_F(Atualizacao, PromptShowsItsTextsAndNothingButAdiarClosesIt)
{
    Mostrar([&](TFrmAtualizacao *d) {
        EXPECT_EQ(d->LblTitulo->text(), "Uma atualização está disponível, deseja atualizar agora?");
        const QStringList linhas = d->MemAviso->toPlainText().split('\n');
        ASSERT_EQ(linhas.size(), 8);
        EXPECT_EQ(linhas.at(0), "ATENÇÃO");
        EXPECT_EQ(linhas.at(6), "O sistema poderá ser atualizado a qualquer momento utilizando a opção \"9902 - ");
        EXPECT_EQ(linhas.at(7), "Atualização Manual\"");
        EXPECT_FALSE(d->MemAviso->isEnabled());
        EXPECT_EQ(d->CmbAdiar->count(), 4);
        EXPECT_EQ(d->CmbAdiar->itemIndex(), -1);
        EXPECT_FALSE(d->BtnClose->isVisible());
        EXPECT_FALSE(d->BtnMaximize->isVisible());

        // Esc and the window system's close leave it open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        d->close();
        EXPECT_TRUE(d->isVisible());

        // "Adiar" without a delay: the balloon at the choice, the prompt stays.
        QTest::mouseClick(d->BtnAdiar, Qt::LeftButton);
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens.at(0).Message, "Informe o prazo");
        EXPECT_EQ(mensagens.at(0).Title, "Aviso");
        EXPECT_EQ(mensagens.at(0).Type, TMessageType::mstWarning);
        EXPECT_EQ(mensagens.at(0).Control.data(), d->CmbAdiar);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(executor->Enabled());

        Escolher(d, 3);
        EXPECT_EQ(d->CmbAdiar->currentText(), "1 Hora");
        QTest::mouseClick(d->BtnAdiar, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    // The next check comes an hour later, then every ten seconds again.
    EXPECT_TRUE(executor->Enabled());
    EXPECT_EQ(executor->Interval(), 3600000u);
    EXPECT_EQ(executor->ExecutionInterval(), 10000u);
}

TEST_F(Atualizacao, EachPostponeChoiceHasItsDelay)
{
    const quint32 delays[] = {300000, 900000, 1800000, 3600000};
    for (int i = 0; i < 4; ++i) {
        Mostrar([&](TFrmAtualizacao *d) {
            Escolher(d, i);
            // Enter on a focused button clicks it.
            d->BtnAdiar->setFocus();
            QTest::keyClick(d->BtnAdiar, Qt::Key_Return);
        });
        EXPECT_EQ(executor->Interval(), delays[i]) << i;
    }
}

TEST_F(Atualizacao, AtualizarAfterTheArchiveVanishedDoesNothing)
{
    InstalarPrograma("TarselUpdate");
    Mostrar([&](TFrmAtualizacao *d) {
        QTest::mouseClick(d->BtnAtualizar, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(terminacoes, 0);
        Escolher(d, 0);
        QTest::mouseClick(d->BtnAdiar, Qt::LeftButton);
    });
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(100);
    EXPECT_TRUE(Inicios().isEmpty());
}

TEST_F(Atualizacao, AtualizarHandsOverToTheUpdater)
{
    InstalarPrograma("TarselUpdate");
    GravarArquivo(pastaUpdate() + "/tarselkova.7z", "archive");
    // The termination ends the prompt's loop along with the program's.
    aoTerminar = [&] { prompt->done(0); };
    Mostrar([&](TFrmAtualizacao *d) { QTest::mouseClick(d->BtnAtualizar, Qt::LeftButton); });
    EXPECT_EQ(terminacoes, 1);
    ASSERT_TRUE(EsperarInicios(1));
    EXPECT_EQ(Inicios().first().argumentos, (QStringList{"E", "TarselKova"}));
}

TEST_F(Atualizacao, ProgressBarsFollowSizesAbove4GiB)
{
    std::unique_ptr<TFrmDownload> download(TFrmBase::CreateForm<TFrmDownload>());
    TFrmSplash splash;
    download->ShowStatus("Baixando atualização de Tarsel Kova");
    splash.ShowStatus("Baixando atualização de Tarsel Kova");
    EXPECT_TRUE(download->isVisible());
    EXPECT_EQ(download->size(), QSize(364, 107));
    EXPECT_EQ(download->LblStatus->text(), "Baixando atualização de Tarsel Kova");
    EXPECT_FALSE(download->PgbDownload->isVisible());
    EXPECT_FALSE(splash.PgbDownload->isVisible());

    const qint64 gib = qint64(1) << 30;
    struct Case {
        qint64 size;
        qint64 received;
        double fraction;  // of the bar
        bool visible;
    };
    const Case cases[] = {
        {6 * gib, 0, 0.0, true},
        {6 * gib, 3 * gib, 0.5, true},
        {6 * gib, 6 * gib - 1, 1.0, true},
        {6 * gib, 6 * gib, 1.0, false},
        {5000, 2500, 0.5, true},     // the next download resets the bar's maximum
        {5000, 5000, 1.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        TFileDownloadInfo info;
        info.FileSize = c.size;
        info.DownloadedFileSize = c.received;
        for (IFileDownloadListener *listener : {static_cast<IFileDownloadListener *>(download.get()),
                                                 static_cast<IFileDownloadListener *>(&splash)}) {
            listener->SetDownloadInfo(info);
        }
        for (QProgressBar *bar : {download->PgbDownload, splash.PgbDownload}) {
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_NEAR(double(bar->value()) / bar->maximum(), c.fraction, 1e-6);
            EXPECT_EQ(bar->isVisible(), c.visible);
        }
    }
    download->HideStatus();
    splash.HideStatus();
    EXPECT_FALSE(download->isVisible());
    EXPECT_FALSE(splash.isVisible());
}

// The splash picture drawn ahead on another thread: the splash does not wait for it,
// shows its status on the picture's dark colour meanwhile, and puts the picture in when
// it is ready; one that could not be drawn is drawn by the splash itself.
TEST(SplashAntecipado, APictureDrawnAheadIsPutInWhenReadyWithoutHoldingTheSplash)
{
    QImage marcada(600, 352, QImage::Format_RGB32);
    marcada.fill(QColor(0x12, 0x34, 0x56));
    for (const bool desenhada : {true, false}) {
        SCOPED_TRACE(desenhada ? "drawn" : "given up");
        QPromise<QImage> promise;
        promise.start();
        SplashPictureAhead(promise.future());
        TFrmSplash splash;
        splash.ShowStatus(QStringLiteral("Buscando atualização"));
        EXPECT_TRUE(splash.ImgSplash->pixmap().isNull());
        EXPECT_EQ(splash.ImgSplash->grab().toImage().pixelColor(300, 20), tarsel::theme::TitleStrip());
        EXPECT_EQ(splash.LblStatus->text(), QStringLiteral("Buscando atualização"));

        if (desenhada)
            promise.addResult(marcada);
        promise.finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.ImgSplash->pixmap().isNull(); }, 5000));
        const QImage mostrada = splash.ImgSplash->pixmap().toImage();
        if (desenhada)
            EXPECT_EQ(mostrada.pixelColor(300, 20), QColor(0x12, 0x34, 0x56));
        else
            EXPECT_EQ(mostrada.pixelColor(300, 20), SplashImage().pixelColor(300, 20));
    }
    // Taken once: the next splash draws its own.
    TFrmSplash outra;
    EXPECT_FALSE(outra.ImgSplash->pixmap().isNull());
}
