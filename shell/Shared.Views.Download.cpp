/*
 * Runs the manual update with a small window that reports on it. TFrmDownload is registered as
 * both status and download listener of a TAtualizador. Status text shows the window and paints it
 * at once, and each progress report goes to MostrarProgresso, with FMaximo kept between calls.
 * AtualizacaoManual downloads, hands over when it can, and otherwise tells the agent why nothing
 * was installed.
 */
#include "Shared.Views.Download.h"

#include "Core.Client.AppClient.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Domain.Common.Atualizador.h"
#include "Framework.Common.Utils.Download.h"
#include "Modules.Kova.Splash.h"
#include "Theme.h"

#include <QCoreApplication>

#include <memory>

TFrmDownload::TFrmDownload(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmDownload"));
    setWindowTitle(QStringLiteral("9902 - Atualização Manual"));
    setFixedSize(364, 107);
    PnlTitle->hide();
    // White text needs the dark strip's colour behind it.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, tarsel::theme::TitleStrip());
    setPalette(dark);
    setAutoFillBackground(true);
    // With the title panel hidden, the client area covers the whole fixed-size window.
    ClientArea()->setGeometry(0, 0, 364, 107);

    tarsel::views::TFormLayout layout(ClientArea());
    LblStatus = layout.Add<QLabel>("LblStatus", {10, 18, 344, 32});
    LblStatus->setAlignment(Qt::AlignCenter);
    LblStatus->setTextFormat(Qt::PlainText);
    LblStatus->setFont(tarsel::theme::UiFont(13, true));
    QPalette white = LblStatus->palette();
    white.setColor(QPalette::WindowText, tarsel::theme::TitleText());
    LblStatus->setPalette(white);
    SetControlTag(LblStatus, TagKeepAsDesigned);
    PgbDownload = layout.Add<QProgressBar>("PgbDownload", {10, 60, 344, 28});
    PgbDownload->setTextVisible(false);
    // The bar stays hidden until a progress report shows bytes still to come.
    PgbDownload->hide();
}

TFrmDownload::~TFrmDownload()
{
    TUtilsFiles::ForgetDownloadListener(this);
}

void TFrmDownload::ShowStatus(const QString &AStatus)
{
    LblStatus->setText(AStatus);
    show();
    // Events are processed so the text paints although the caller keeps the thread busy. User
    // input is left out, so no click or key acts in the meantime.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmDownload::HideStatus()
{
    hide();
}

void TFrmDownload::SetDownloadInfo(const TFileDownloadInfo &AFileDownloadInfo)
{
    // FMaximo starts at -1 and keeps the bar's scale from one report to the next.
    MostrarProgresso(PgbDownload, FMaximo, AFileDownloadInfo);
}

void TFrmDownload::AtualizacaoManual()
{
    // A second run (a timer, a key typed while the first waits) would start a second
    // download of the same archive.
    static bool emAndamento = false;
    if (emAndamento)
        return;
    emAndamento = true;
    struct Fim {
        // Runs on every way out of the routine, so the next run is allowed again.
        ~Fim() { emAndamento = false; }
    } fim;

    std::unique_ptr<TFrmDownload> janela(TFrmBase::CreateForm<TFrmDownload>());
    TAtualizador atualizador;
    atualizador.AdicionarExibidorStatus(janela.get());
    atualizador.SetExibidorDownload(janela.get());
    const bool baixada = atualizador.BaixarAtualizacaoSistema(TAppClient::GetInstance()->AppId());
    // Installation is tried only after a download succeeded.
    const bool entregue = baixada && atualizador.InstalarAtualizacaoSistemaAtual();
    // The window is destroyed before any message is shown.
    janela.reset();
    // A hand-over ends with no message. A download that did not install, with no error recorded,
    // also shows nothing.
    if (entregue)
        return;
    // Only a check that ran without error may say the system is up to date.
    if (!atualizador.UltimoErro().isEmpty())
        ViewApi()->ShowMessage(atualizador.UltimoErro(), QStringLiteral("Erro"), TMessageType::mstError,
                               TMessageButton::mbOk, false);
    else if (!baixada)
        ViewApi()->ShowMessage(QStringLiteral("Seu sistema está atualizado ;)"), QStringLiteral("Informação"),
                               TMessageType::mstInformation, TMessageButton::mbDefault, false);
}
