/*
 * Builds and runs the modal prompt that offers a downloaded update. MostrarAtualizacao stops the
 * periodic executor it is given and shows the prompt. Atualizar asks the updater to install; Adiar
 * restarts that executor with the chosen delay and lets the window close. FFecharTela is reset on
 * every showing and set only by Adiar, and FormCloseQuery refuses to close without it. The same
 * window can therefore be offered again after each postponement.
 */
#include "Shared.Views.Atualizacao.h"

#include "Core.Common.Components.h"
#include "Core.Common.MultiplesProcesses.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "SyncHttp.h"
#include "Theme.h"

#include <QTimer>
#include <QToolButton>

namespace {

// Delays in milliseconds, in the order of the combo's items. Index 0 is 5 minutes (300000 ms) and
// index 3 is one hour (3600000 ms).
constexpr int kPrazos[] = {300000, 900000, 1800000, 3600000};
// Wait before trying to show again while a server call is under way.
constexpr int kRetryMs = 500;

} // namespace

TFrmAtualizacao::TFrmAtualizacao(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização"));
    SetTitle(QStringLiteral("Atualização"));
    resize(640, 404);
    // Both title buttons are hidden, so the window cannot be maximised or closed from its title
    // strip.
    BtnMaximize->hide();
    BtnClose->hide();

    tarsel::views::TFormLayout layout(ClientArea());
    LblTitulo = layout.Add<QLabel>("LblTitulo", {16, 12, 608, 30});
    LblTitulo->setText(QStringLiteral("Uma atualização está disponível, deseja atualizar agora?"));
    LblTitulo->setFont(tarsel::theme::UiFont(16, true));
    SetControlTag(LblTitulo, TagKeepAsDesigned);

    MemAviso = layout.Add<QPlainTextEdit>("MemAviso", {16, 50, 608, 196});
    MemAviso->setPlainText(QStringLiteral("ATENÇÃO\n"
                                          "\n"
                                          "Utilizar uma versão desatualizada do sistema poderá causar erros e \n"
                                          "inconsistências durante a execução das funcionalidades.\n"
                                          "Opte por atualizar seu sistema sempre que possível.\n"
                                          "\n"
                                          "O sistema poderá ser atualizado a qualquer momento utilizando a opção \"9902 - \n"
                                          "Atualização Manual\""));
    MemAviso->setFont(tarsel::theme::UiFont(12, true));
    // A disabled widget paints with the Disabled colour group, so red is set in all three groups.
    // Otherwise the warning of the disabled memo would not be red.
    QPalette red = MemAviso->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        red.setColor(group, QPalette::Text, Qt::red);
    MemAviso->setPalette(red);
    // The text carries its own line breaks, so it needs neither wrapping nor scroll bars.
    MemAviso->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemAviso->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemAviso->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemAviso->setEnabled(false);

    LblAdiar = layout.Label(QStringLiteral("Adiar por:"), {16, 262, 120, 18}, nullptr, "LblAdiar");
    CmbAdiar = layout.Add<tarsel::widgets::FixedListCombo>("CmbAdiar", {16, 282, 180, 28});
    CmbAdiar->setItems({{QStringLiteral("5 Minutos"), 5},
                        {QStringLiteral("15 Minutos"), 15},
                        {QStringLiteral("30 Minutos"), 30},
                        {QStringLiteral("1 Hora"), 60}});
    LblAdiar->setBuddy(CmbAdiar);

    BtnAtualizar = layout.Button("BtnAtualizar", QStringLiteral("Atualizar"), {376, 316, 120, 36});
    BtnAdiar = layout.Button("BtnAdiar", QStringLiteral("Adiar"), {504, 316, 120, 36});
    // Icons are set only when the shared image lists exist.
    if (CommonComponents) {
        BtnAtualizar->setIcon(CommonComponents->ImgLst24x24.Icon(QStringLiteral("atualizar")));
        BtnAtualizar->setIconSize(QSize(24, 24));
        BtnAdiar->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("voltar")));
    }
    layout.FinishTabOrder();

    tarsel::views::Connect(BtnAtualizar, &QPushButton::clicked, this, [this] { BtnAtualizarClick(); });
    tarsel::views::Connect(BtnAdiar, &QPushButton::clicked, this, [this] { BtnAdiarClick(); });
}

TFrmAtualizacao::~TFrmAtualizacao()
{
    ClearExibidorAtualizacao(this);
}

int TFrmAtualizacao::Prazo(int AIndex)
{
    // An index out of range, such as the -1 of an empty choice, gives 0. For example, Prazo(1) is
    // 900000.
    return AIndex >= 0 && AIndex < int(std::size(kPrazos)) ? kPrazos[AIndex] : 0;
}

void TFrmAtualizacao::MostrarAtualizacao(TExecutor *AExecutor)
{
    // Offered again by a check that ran before the executor stopped: already showing.
    if (isVisible())
        return;
    // Never in the middle of a server call: the call's wait would be held by the prompt.
    if (tarsel::net::SyncHttp::busy()) {
        // The prompt is the timer's context, so a retry still pending when the prompt is destroyed
        // never runs. The attempt repeats every 500 ms until no call is busy.
        QTimer::singleShot(kRetryMs, this, [this, AExecutor] {
            tarsel::views::Guard([&] { MostrarAtualizacao(AExecutor); });
        });
        return;
    }
    FExecutor = AExecutor;
    // Stopped so the executor does not offer again while the prompt is up; Adiar starts it again.
    if (FExecutor)
        FExecutor->Stop();
    // Reset on every showing, so only Adiar lets this showing close.
    FFecharTela = false;
    // No delay is preselected, so a postponement needs an explicit choice.
    CmbAdiar->setItemIndex(-1);
    BtnAtualizar->setFocus();
    // Runs modally until the window closes.
    exec();
}

void TFrmAtualizacao::BtnAtualizarClick()
{
    // With the archive gone since the check, nothing happens and the prompt stays.
    TAtualizador atualizador;
    atualizador.InstalarAtualizacaoSistemaAtual();
}

void TFrmAtualizacao::BtnAdiarClick()
{
    const int prazo = Prazo(CmbAdiar->itemIndex());
    if (prazo <= 0)
        ViewApi()->ShowMessage(CmbAdiar, QStringLiteral("Informe o prazo"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    if (FExecutor) {
        // The delay becomes the executor's interval before it starts again, so the next check
        // comes that long after the click.
        FExecutor->SetInterval(quint32(prazo));
        FExecutor->Start();
    }
    // Set before close so that FormCloseQuery lets this close through.
    FFecharTela = true;
    close();
}

void TFrmAtualizacao::FormCloseQuery(bool &ACanClose)
{
    // Any other close request is refused while the flag is false.
    ACanClose = FFecharTela;
}
