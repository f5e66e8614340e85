#include "Modules.Kova.Splash.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Views.Base.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Atualizador.h"
#include "Framework.Common.Utils.Download.h"
#include "Shared.Views.Atualizacao.h"
#include "SplashPicture.h"
#include "StagedSwap.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <limits>

void MostrarProgresso(QProgressBar *ABar, qint64 &AMaximo, const TFileDownloadInfo &AInfo)
{
    // QProgressBar holds int: large sizes go in units of 2^shift bytes.
    int shift = 0;
    while ((AInfo.FileSize >> shift) > std::numeric_limits<int>::max())
        ++shift;
    ABar->setMinimum(0);
    if (AInfo.FileSize != AMaximo) {
        AMaximo = AInfo.FileSize;
        ABar->setMaximum(int(AInfo.FileSize >> shift));
    }
    const qint64 posicao = qMin(AInfo.DownloadedFileSize, qMax<qint64>(AInfo.FileSize, 0));
    ABar->setValue(int(posicao >> shift));
    ABar->setVisible(AInfo.DownloadedFileSize != AInfo.FileSize);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFrmSplash::TFrmSplash(QWidget *AParent)
    : QWidget(AParent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowTitle(QStringLiteral("Tarsel Kova"));
    setFixedSize(600, 352);
    setWindowOpacity(0.94);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ImgSplash = new QLabel(this);
    ImgSplash->setObjectName(QStringLiteral("ImgSplash"));
    ImgSplash->setGeometry(0, 0, 600, 352);
    // A picture still being drawn on another thread is put in when it is ready; until
    // then the splash shows its status on the picture's own dark colour, and the
    // start-up does not wait for it.
    const QFuture<QImage> ahead = TakeSplashPictureAhead();
    if (ahead.isValid() && !ahead.isFinished()) {
        ImgSplash->setAutoFillBackground(true);
        QPalette dark = ImgSplash->palette();
        dark.setColor(QPalette::Window, tarsel::theme::TitleStrip());
        ImgSplash->setPalette(dark);
        auto *watcher = new QFutureWatcher<QImage>(this);
        tarsel::views::Connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            ImgSplash->setPixmap(SplashPictureOf(watcher->future()));
            watcher->deleteLater();
        });
        watcher->setFuture(ahead);
    } else {
        ImgSplash->setPixmap(SplashPictureOf(ahead));
    }

    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setGeometry(16, 296, 445, 22);
    LblStatus->setTextFormat(Qt::PlainText);
    LblStatus->setFont(tarsel::theme::UiFont(13));
    QPalette white = LblStatus->palette();
    white.setColor(QPalette::WindowText, tarsel::theme::TitleText());
    LblStatus->setPalette(white);

    PgbDownload = new QProgressBar(this);
    PgbDownload->setObjectName(QStringLiteral("PgbDownload"));
    PgbDownload->setGeometry(16, 322, 445, 10);
    PgbDownload->setTextVisible(false);
    PgbDownload->hide();
}

TFrmSplash::~TFrmSplash()
{
    TUtilsFiles::ForgetDownloadListener(this);
}

void TFrmSplash::ShowStatus(const QString &AStatus)
{
    LblStatus->setText(AStatus);
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSplash::HideStatus()
{
    hide();
}

void TFrmSplash::SetDownloadInfo(const TFileDownloadInfo &AFileDownloadInfo)
{
    MostrarProgresso(PgbDownload, FMaximo, AFileDownloadInfo);
}

namespace {

// The update prompt is built the first time a downloaded update is offered: most starts
// never show it, and building it would delay the login.
class TPromptSobDemanda : public IExibidorAtualizacao {
public:
    void MostrarAtualizacao(TExecutor *AExecutor) override
    {
        if (!FPrompt)
            FPrompt = TFrmBase::CreateForm<TFrmAtualizacao>();
        FPrompt->MostrarAtualizacao(AExecutor);
    }

private:
    // A top-level window: the program frees it with its other windows at the end.
    QPointer<TFrmAtualizacao> FPrompt;
};

} // namespace

Startup::TUnit AtualizacaoUnit()
{
    Startup::TUnit unit;
    unit.Initialize = [] {
        // A swap cut short by a crash is put right before this installation runs on.
        RecuperarTrocasInterrompidas();

        // The program frees it with its other windows at the end.
        auto *splash = new TFrmSplash;
        {
            TAtualizador atualizador;
            atualizador.SetExibidorDownload(splash);
            atualizador.AdicionarExibidorStatus(splash);
            atualizador.AtualizarSistemaAtual();
        }
        // Handed over to the updater: the program ends as soon as its loop would start.
        if (Startup::TerminationRequested())
            return;
        TAtualizador::IniciarVerificacaoAtualizacao();
        static TPromptSobDemanda prompt;
        SetExibidorAtualizacao(&prompt);
    };
    unit.Finalize = [] { FinalizarVerificacaoAtualizacao(); };
    return unit;
}
