/*
 * Builds the filter window shared by the office reports and runs them. The constructor lays out
 * the period, the issuer code and, when asked, the service code; the member adds its own filters
 * and then calls FinalizarTela, which places the buttons and the status bar below them. FormCreate
 * creates the REST clients and fills in the logged agent as issuer. A click on either button goes
 * through ClickBotoes: it looks up any code still pending, warns of missing dates, calls the
 * member's Buscar under the loading scope and hands Relatorio() to the view service. GetValue
 * answers the template's variables from the same fields.
 */
#include "Modules.Kova.RelBase.h"

#include "ButtonEdit.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "DateEdit.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Common.Sessao.h"
#include "Dto.FiltroPassagem.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "Framework.Common.Utils.h"
#include "Rest.Servico.h"
#include "Rest.Usuario.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using tarsel::widgets::ButtonEdit;
using tarsel::widgets::DateEdit;

namespace {

// Window width; the buttons and the status bar are placed from it. Visualizar starts at 500 - 218
// = 282 and Imprimir at 500 - 113 = 387, each 95 wide, so the row ends at 482.
constexpr int kLargura = 500;

// The typed code as the server's 32-bit code; 0 when it is no number.
int CodigoDigitado(const QString &ATexto)
{
    // toInt fails on letters and on overflow, so "abc" and the 10-digit "9999999999" (above
    // 2147483647) both give 0, while " 42 " gives 42.
    bool ok = false;
    const int codigo = ATexto.trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

// Key filter for both code fields, so they only take digits.
QChar SoNumeros(QChar AChar)
{
    return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly);
}

} // namespace

TFrmRelBase::TFrmRelBase(TDateOption APreset, bool AComServico)
    : TFrmWebClientBase(static_cast<QWidget *>(nullptr)), FLayout(std::make_unique<tarsel::views::TFormLayout>(ClientArea())),
      FPreset(APreset)
{
    // Provisional size; FinalizarTela sets the final height once the member's filters are in.
    resize(kLargura, 270);
    tarsel::views::TFormLayout &layout = *FLayout;

    EdtDtInicial = layout.Add<DateEdit>("EdtDtInicial", {16, 30, 130, 24});
    layout.Label(QStringLiteral("Data Inicial"), {16, 12, 130, 16}, EdtDtInicial);
    EdtDtFinal = layout.Add<DateEdit>("EdtDtFinal", {160, 30, 150, 24});
    layout.Label(QStringLiteral("Data Final"), {160, 12, 150, 16}, EdtDtFinal);
    PopDatas = new TPopupDate(this);
    PopDatas->setObjectName(QStringLiteral("PopDatas"));
    // Both edits are handed over before SetDefault, so the preset has fields to fill.
    PopDatas->SetcxDateEditBegin(EdtDtInicial);
    PopDatas->SetcxDateEditEnd(EdtDtFinal);
    PopDatas->SetDefault(APreset);
    // Watched only for the status-bar hint in eventFilter.
    EdtDtFinal->installEventFilter(this);

    EdtCodUsuario = layout.Add<ButtonEdit>("EdtCodUsuario", {16, 80, 100, 24});
    layout.Label(QStringLiteral("Emissor"), {16, 62, 100, 16}, EdtCodUsuario);
    EdtCodUsuario->setMaxLength(10);
    EdtCodUsuario->setKeyFilter(SoNumeros);
    EdtCodUsuario->installEventFilter(this);
    EdtNomeUsuario = layout.Add<QLineEdit>("EdtNomeUsuario", {122, 80, kLargura - 140, 24});
    EdtNomeUsuario->setEnabled(false);
    // Leaving the field looks the code up; button 0 of the ButtonEdit opens the search instead.
    tarsel::views::Connect(EdtCodUsuario, &tarsel::widgets::LineEdit::exited, this, [this] { BuscarUsuario(); });
    tarsel::views::Connect(EdtCodUsuario, &ButtonEdit::buttonClicked, this, [this](int AIndex) {
        if (AIndex == 0)
            PesquisarUsuario();
    });
    // Where the member's filters begin, read through FiltrosTopo().
    FFiltrosTopo = 112;

    if (AComServico) {
        EdtCodServico = layout.Add<ButtonEdit>("EdtCodServico", {16, 130, 100, 24});
        layout.Label(QStringLiteral("Serviço"), {16, 112, 100, 16}, EdtCodServico);
        EdtCodServico->setMaxLength(10);
        EdtCodServico->setKeyFilter(SoNumeros);
        EdtCodServico->installEventFilter(this);
        tarsel::views::Connect(EdtCodServico, &tarsel::widgets::LineEdit::exited, this, [this] { BuscarServico(); });
        tarsel::views::Connect(EdtCodServico, &ButtonEdit::buttonClicked, this, [this](int AIndex) {
            if (AIndex == 0)
                PesquisarServico();
        });
    }
}

TFrmRelBase::~TFrmRelBase() = default;

void TFrmRelBase::FinalizarTela(int ATopoBotoes)
{
    tarsel::views::TFormLayout &layout = *FLayout;
    BtnVisualizar = layout.Button("BtnVisualizar", QStringLiteral("Visualizar"), {kLargura - 218, ATopoBotoes, 95, 30});
    BtnImprimir = layout.Button("BtnImprimir", QStringLiteral("Imprimir"), {kLargura - 113, ATopoBotoes, 95, 30});
    // The tag lets both buttons share ClickBotoes: 0 previews and 1 prints.
    SetControlTag(BtnVisualizar, 0);
    SetControlTag(BtnImprimir, 1);
    // With no common components the buttons are shown without icons.
    if (CommonComponents) {
        BtnVisualizar->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("visualizar")));
        BtnImprimir->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("imprimir")));
    }
    for (QPushButton *b : {BtnVisualizar, BtnImprimir})
        tarsel::views::Connect(b, &QPushButton::clicked, this, [this, b] { ClickBotoes(ControlTag(b)); });
    // Runs after the buttons exist, so they join the tab order.
    layout.FinishTabOrder();

    StsPadrao = new QStatusBar(ClientArea());
    StsPadrao->setObjectName(QStringLiteral("StsPadrao"));
    StsPadrao->setSizeGripEnabled(false);
    // The bar sits 42 below the button row (30 of button plus a 12 gap). With ATopoBotoes = 170,
    // the window gets 170 + 42 + 22 + title height + 2.
    StsPadrao->setGeometry(0, ATopoBotoes + 42, kLargura - 2, 22);
    resize(kLargura, ATopoBotoes + 42 + 22 + PnlTitle->height() + 2);
}

void TFrmRelBase::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    tarsel::xdata::XDataClient *client = GetXDataClient();
    FWebServiceUsuarioUnidade = std::make_unique<IUsuarioUnidadeRest>(client);
    // The service client exists only with the service field; every BuscarServico call is tied to
    // that field, through its own signal or the guard in ClickBotoes.
    if (EdtCodServico)
        FWebServiceServico = std::make_unique<IServicoRest>(client);
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(client);

    // The logged agent is the issuer when linked to the session unit.
    if (TUsuario *logado = Sessao()->UsuarioLogado()) {
        EdtCodUsuario->setText(QString::number(logado->Codigo()));
        BuscarUsuario();
    }
    PopDatas->Loaded();
}

void TFrmRelBase::FormShow()
{
    ViewApi()->SetFocus(EdtDtInicial);
}

bool TFrmRelBase::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if ((AWatched == EdtCodUsuario || (EdtCodServico && AWatched == EdtCodServico) || AWatched == EdtDtFinal)) {
        // The hint names the key for the focused field: F3 for the period presets, F2 for a code
        // search. Leaving the field clears it.
        if (AEvent->type() == QEvent::FocusIn)
            StsPadrao->showMessage(AWatched == EdtDtFinal ? QStringLiteral("F3 - Períodos") : QStringLiteral("F2 - Pesquisa"));
        else if (AEvent->type() == QEvent::FocusOut)
            StsPadrao->clearMessage();
    }
    // The base filter still sees every event.
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

void TFrmRelBase::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    // Enter in the end date previews.
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && EdtDtFinal->hasFocus() && !EdtDtFinal->isPopupVisible()) {
        // Zeroing the key keeps the base from handling this Enter. commitText turns the typed text
        // into the date before the run reads it.
        AKey = 0;
        EdtDtFinal->commitText();
        tarsel::views::Guard([this] { ClickBotoes(0); });
        return;
    }
    TFrmWebClientBase::FormKeyDown(AKey, AShift);
}

// ------------------------------------------------------------------------- issuer

void TFrmRelBase::MostrarUsuario()
{
    EdtCodUsuario->setText(FUsuario ? QString::number(FUsuario->Codigo()) : QString());
    EdtNomeUsuario->setText(FUsuario ? FUsuario->Nome() : QString());
}

void TFrmRelBase::PesquisarUsuario()
{
    TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    // The search is scoped to the session unit's code, or to an empty code when no unit is
    // selected.
    std::shared_ptr<TUsuario> usuario = FPesquisa->PesquisarUsuario(unidade ? unidade->Codigo() : QString());
    // The shared_ptr keeps the chosen issuer alive behind the raw FUsuario. A null answer clears
    // the issuer and both fields.
    FUsuarioPesquisado = usuario;
    FUsuario = usuario.get();
    MostrarUsuario();
    ViewApi()->SetFocus(EdtCodUsuario);
}

void TFrmRelBase::BuscarUsuario()
{
    const QString texto = EdtCodUsuario->text().trimmed();
    // An emptied field removes the issuer filter, so the report covers all issuers.
    if (texto.isEmpty()) {
        FUsuario = nullptr;
        FUsuarioPesquisado.reset();
        MostrarUsuario();
        return;
    }
    // The issuer shown needs no look-up again.
    if (FUsuario && texto == QString::number(FUsuario->Codigo()))
        return;
    TUsuarioUnidade *vinculo = Factory()->Adopt(FWebServiceUsuarioUnidade->BuscarPorCodigoEUnidade(CodigoDigitado(texto), IdUnidade()));
    // A code that finds no link keeps the previous issuer.
    if (vinculo && vinculo->Usuario()) {
        FUsuario = vinculo->Usuario();
        // The issuer now comes from the link, so the held search answer is released.
        FUsuarioPesquisado.reset();
    }
    MostrarUsuario();
}

// ------------------------------------------------------------------------ service

void TFrmRelBase::MostrarServico()
{
    // Only the code is shown; the service field has no name beside it.
    EdtCodServico->setText(FServico ? QString::number(FServico->Codigo()) : QString());
}

void TFrmRelBase::PesquisarServico()
{
    std::shared_ptr<TServico> servico = FPesquisa->PesquisarServico();
    FServicoPesquisado = servico;
    FServico = servico.get();
    MostrarServico();
    ViewApi()->SetFocus(EdtCodServico);
}

void TFrmRelBase::BuscarServico()
{
    const QString texto = EdtCodServico->text().trimmed();
    // The check comes before the reset, so an unchanged code keeps the search answer that FServico
    // points into.
    if (FServico && texto == QString::number(FServico->Codigo()))
        return;
    // The code changed, so FServico is about to be replaced and the old search answer can go.
    FServicoPesquisado.reset();
    if (texto.isEmpty()) {
        FServico = nullptr;
        MostrarServico();
        return;
    }
    // A code that finds nothing clears the service.
    FServico = Factory()->Adopt(FWebServiceServico->BuscarPorCodigo(CodigoDigitado(texto)));
    MostrarServico();
}

// ---------------------------------------------------------------------------- run

QDateTime TFrmRelBase::Data(const DateEdit *AEdit)
{
    // An empty edit gives a null QDateTime.
    return AEdit->isEmpty() ? QDateTime() : QDateTime(AEdit->date(), QTime(0, 0));
}

bool TFrmRelBase::DatasInformadas() const
{
    return !EdtDtInicial->isEmpty() && !EdtDtFinal->isEmpty();
}

void TFrmRelBase::PreencherFiltro(TFiltroPassagem &AFiltro) const
{
    // A half-filled period sends no dates at all, not just the missing one.
    if (DatasInformadas()) {
        AFiltro.SetDtInicial(Data(EdtDtInicial));
        AFiltro.SetDtFinal(Data(EdtDtFinal));
    }
    // The unit is always sent. Issuer and service are sent only when chosen, so leaving one out
    // means all of them.
    AFiltro.SetIdUnidade(IdUnidade());
    if (Usuario())
        AFiltro.SetIdUsuario(Usuario()->Id());
    if (Servico())
        AFiltro.SetIdServico(Servico()->Id());
}

QUuid TFrmRelBase::IdUnidade() const
{
    TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    return unidade ? unidade->Id() : QUuid();
}

void TFrmRelBase::ClickBotoes(int ATag)
{
    // Any tag other than 1 previews.
    const TReportOperation operacao = ATag == 1 ? TReportOperation::roPrint : TReportOperation::roView;
    // A code typed and not left yet counts as left: its look-up runs before the search
    // (and not during it, when the focus moves to the button).
    BuscarUsuario();
    // Guarded because only forms with the service field have its client.
    if (EdtCodServico)
        BuscarServico();
    // By default the dates may be left out only while a service is chosen. Each missing date gets
    // its own warning on its own field.
    if (ExigeDatas()) {
        if (EdtDtInicial->isEmpty())
            ViewApi()->ShowMessage(EdtDtInicial, QStringLiteral("Informe a data inicial"), QStringLiteral("Aviso"),
                                   TMessageType::mstWarning, true);
        if (EdtDtFinal->isEmpty())
            ViewApi()->ShowMessage(EdtDtFinal, QStringLiteral("Informe a data final"), QStringLiteral("Aviso"),
                                   TMessageType::mstWarning, true);
    }

    // The label follows the operation: tag 1 reads "Carregando dados para impressão...".
    TLoadingScope carregando(QStringLiteral("Carregando dados para ")
                             + (operacao == TReportOperation::roPrint ? QStringLiteral("impressão") : QStringLiteral("visualização"))
                             + QStringLiteral("..."));
    // Buscar answers the row count; zero brings the no-data warning.
    if (Buscar() == 0)
        ViewApi()->ShowMessage(QStringLiteral("Não existem dados no período informado"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    // A print runs under the panel until the job is with the printer; the preview is the
    // agent's to use, so the panel goes before it opens.
    if (operacao == TReportOperation::roView)
        carregando.Close();
    ViewApi()->PrintReport(Relatorio(), QString(), operacao);
}

QVariant TFrmRelBase::GetValue(const QString &VarName) const
{
    auto data = [](const DateEdit *AEdit) {
        // Dates go out in the Brazilian short format, or as an empty text when the edit is empty.
        return AEdit->isEmpty() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(AEdit->date(), QLocale::ShortFormat);
    };
    if (VarName == QLatin1String("DTINICIAL"))
        return data(EdtDtInicial);
    if (VarName == QLatin1String("DTFINAL"))
        return data(EdtDtFinal);
    if (VarName == QLatin1String("UNIDADE")) {
        TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
        // Shown as "code - name", so unit "01" named "Centro" gives "01 - Centro".
        return unidade ? unidade->Codigo() + QStringLiteral(" - ") + unidade->Nome() : QString();
    }
    if (VarName == QLatin1String("USUARIO"))
        return FUsuario ? QString::number(FUsuario->Codigo()) + QStringLiteral(" - ") + FUsuario->Nome() : QStringLiteral("TODOS");
    // Answered only on forms with the service field; on the others the name falls through to the
    // invalid value.
    if (VarName == QLatin1String("SERVICO") && EdtCodServico)
        return FServico ? QString::number(FServico->Codigo()) : QStringLiteral("TODOS");
    return {};
}
