/*
 * Dialog that reserves, sells, confirms a reservation or issues a ticket. PreencherPassagem
 * creates the window and Preparar fills the combos and edits from the ticket and decides which
 * panels the operation shows. FormShow then loads payments, tax rates and the paper-ticket stock
 * before the first recompute. Edits feed CalcularValores, which writes fares and fees into the
 * ticket outside an issue and refreshes totals, taxes and the payment panel's total. FCarregado,
 * FCalculando and FSeguindoDesconto keep it from running too early or re-entering. BtnOkClick
 * validates, copies the edits into the ticket, asks for authorizations and calls Gravar. done and
 * PreencherPassagem turn an exit without recording, while a paper ticket is held, into the
 * uncertain result.
 */
#include "Modules.Kova.Passagem.h"

#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Imposto.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Servico.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "FixedListCombo.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "MaskedEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Passagem.Application.BilheteBloco.h"
#include "Passagem.Presentation.Rest.BlocoPassagem.h"
#include "Rest.Imposto.h"
#include "Rest.Parametro.h"
#include "Rest.Passageiro.h"
#include "Rest.Passagem.h"
#include "Rest.Pessoa.h"
#include "Shared.Views.Autorizacao.h"
#include "SyncHttp.h"
#include "Theme.h"
#include "XDataErrors.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using tarsel::Money;
using tarsel::widgets::CharCase;
using tarsel::widgets::FixedListCombo;
using tarsel::widgets::LineEdit;
using tarsel::widgets::MoneyEdit;
using tarsel::widgets::NumericEdit;

namespace {

// Window width; it also fixes the x of the OK and Cancel buttons (kLargura - 222 and kLargura -
// 116) and the width AjustarAltura resizes to.
constexpr int kLargura = 780;
// Limit of the notes text, kept both by LimitarObs after a change and by eventFilter before a key
// is typed.
constexpr int kMaxObs = 255;

const QString kAviso = QStringLiteral("Aviso");

// To cents, ties to the even cent: every rounding the window itself makes.
Money R(Money AValue)
{
    return AValue.roundedToCents(tarsel::Rounding::HalfEven);
}

Money MoneyDe(double AValue)
{
    // Line fees arrive as double; they pass through long double with the same half-even rule as
    // every other rounding here.
    return Money::fromLongDouble(static_cast<long double>(AValue), tarsel::Rounding::HalfEven);
}

QString UfDe(const TCidadeLinha *ACidade)
{
    // Route city, then city, then state: any missing link gives an empty UF.
    const TCidade *cidade = ACidade ? ACidade->Cidade() : nullptr;
    const TEstado *estado = cidade ? cidade->Estado() : nullptr;
    return estado ? estado->Uf() : QString();
}

// Money edit with its caption 18 pixels above it; a non-editable one is read-only and skipped by
// Tab.
MoneyEdit *Valor(tarsel::views::TFormLayout &ALayout, const char *AName, const QString &ACaption, int X, int Y,
                 bool AEditavel)
{
    auto *edit = ALayout.Add<MoneyEdit>(AName, {X, Y + 18, 84, 24});
    ALayout.Label(ACaption, {X, Y, 84, 16}, edit);
    if (!AEditavel) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

// The caller gives the geometry because the tax-rate edits are narrower than the discount
// percentage.
NumericEdit *Percentual(tarsel::views::TFormLayout &ALayout, const char *AName, const QRect &AGeometry, bool AEditavel)
{
    auto *edit = ALayout.Add<NumericEdit>(AName, AGeometry);
    edit->setDecimals(2);
    edit->setDisplaySuffix(QStringLiteral(" %"));
    edit->setAllowNegative(false);
    if (!AEditavel) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

// Gravar treats these two server error codes from a sale as a failure of the electronic document
// only, not of the sale.
bool CodigoDeEmissao(const QString &ACodigo)
{
    return ACodigo == QLatin1String("SomeError") || ACodigo == QLatin1String("WebServerException");
}

} // namespace

TFrmPassagem::TFrmPassagem(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmPassagem"));
    BtnMaximize->hide();
    resize(kLargura, 560);

    // Every widget goes into the base form's client area at a fixed geometry.
    QWidget *area = ClientArea();
    tarsel::views::TFormLayout topo(area);

    // Paper ticket, when the unit sells on stock.
    PnlBilhete = topo.Add<QFrame>("PnlBilhete", {12, 8, 290, 46});
    {
        tarsel::views::TFormLayout bilhete(PnlBilhete);
        EdtNumeroPassagem = bilhete.Add<LineEdit>("EdtNumeroPassagem", {4, 20, 130, 24});
        bilhete.Label(QStringLiteral("Nº Passagem"), {4, 2, 130, 16}, EdtNumeroPassagem);
        // The number is shown by the paper-ticket helper through MostrarNumero and is never typed.
        EdtNumeroPassagem->setReadOnly(true);
        EdtNumeroPassagem->setFocusPolicy(Qt::NoFocus);
        EdtNumeroPassagem->setMaxLength(14);
        EdtNumeroPassagem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BtnInutilizar = bilhete.Button("BtnInutilizar", QStringLiteral("Inutilizar Bilhete"), {140, 20, 140, 24});
    }
    ChkEmitirPosteriormente = topo.Add<QCheckBox>("ChkEmitirPosteriormente", {316, 30, 220, 20});
    ChkEmitirPosteriormente->setText(QStringLiteral("Emitir passagem posteriormente"));
    ChkPassageiroPosteriormente = topo.Add<QCheckBox>("ChkPassageiroPosteriormente", {540, 30, 230, 20});
    ChkPassageiroPosteriormente->setText(QStringLiteral("Informar passageiro posteriormente"));

    CmbPoltrona = topo.Add<FixedListCombo>("CmbPoltrona", {16, 78, 80, 24});
    topo.Label(QStringLiteral("*Poltrona"), {16, 60, 80, 16}, CmbPoltrona);
    CmbTipo = topo.Add<FixedListCombo>("CmbTipo", {102, 78, 160, 24});
    LblTipo = topo.Label(QStringLiteral("*Tipo"), {102, 60, 160, 16}, CmbTipo, "LblTipo");
    EdtBox = topo.Add<LineEdit>("EdtBox", {268, 78, 60, 24});
    LblBox = topo.Label(QStringLiteral("Box"), {268, 60, 60, 16}, EdtBox, "LblBox");
    // The ticket keeps the bay in a byte.
    EdtBox->setMaxLength(3);
    // Builds the text as it would be after this key, replacing any selection, and refuses the key
    // when the result passes 255. With "25" and the cursor at the end, typing 6 gives 256 and is
    // refused, while typing 5 gives 255 and is accepted.
    EdtBox->setKeyFilter([this](QChar AChar) {
        const QChar c = TUtils::CharControl(AChar, TCharMode::cmNumbersOnly);
        if (c.isNull())
            return c;
        QString depois = EdtBox->text();
        // With no selection, selectionStart is -1, so the removal starts at the end with zero
        // length and removes nothing.
        depois.remove(EdtBox->selectionStart() < 0 ? depois.size() : EdtBox->selectionStart(), EdtBox->selectedText().size());
        depois.insert(EdtBox->selectionStart() < 0 ? EdtBox->cursorPosition() : EdtBox->selectionStart(), c);
        return depois.toInt() <= 255 ? c : QChar();
    });

    // The passenger frame sits under the seat row; its edits join this window's tab order below.
    FraPassageiro = TFrameBase::CreateFrame<TFraPassageiro>(area);
    FraPassageiro->move(12, 108);

    PnlLayoutEsquerda = topo.Add<QFrame>("PnlLayoutEsquerda", {12, 166, 380, 300});
    PnlLayoutEsquerda->setFrameShape(QFrame::StyledPanel);
    {
        tarsel::views::TFormLayout valores(PnlLayoutEsquerda);
        EdtValorTarifa = Valor(valores, "EdtValorTarifa", QStringLiteral("Tarifa Normal"), 8, 6, false);
        EdtValorPromocional = Valor(valores, "EdtValorPromocional", QStringLiteral("Tarifa Promo."), 98, 6, false);
        EdtDescontoPadrao = Valor(valores, "EdtDescontoPadrao", QStringLiteral("Desc. Padrão"), 188, 6, false);
        EdtValorPassagem = Valor(valores, "EdtValorPassagem", QStringLiteral("Subtotal"), 278, 6, false);

        EdtDesconto = Valor(valores, "EdtDesconto", QStringLiteral("Desc. Adicional"), 8, 54, true);
        // The percentage mirrors EdtDesconto; six characters are enough for 100.00.
        EdtPercDesconto = Percentual(valores, "EdtPercDesconto", {98, 72, 84, 24}, true);
        EdtPercDesconto->setMaxInputLength(6);
        EdtDescontoTotal = Valor(valores, "EdtDescontoTotal", QStringLiteral("Desc. Total"), 188, 54, false);

        EdtTaxaEmb = Valor(valores, "EdtTaxaEmb", QStringLiteral("Taxa de Emb."), 8, 102, true);
        EdtSeguro = Valor(valores, "EdtSeguro", QStringLiteral("Seguro"), 98, 102, true);
        EdtPedagio = Valor(valores, "EdtPedagio", QStringLiteral("Pedágio"), 188, 102, true);
        // Only these four money edits take input; they refuse negatives and are capped at 10 typed
        // characters.
        for (MoneyEdit *e : {EdtDesconto, EdtTaxaEmb, EdtSeguro, EdtPedagio}) {
            e->setAllowNegative(false);
            e->setMaxInputLength(10);
        }

        valores.Label(QStringLiteral("Impostos"), {8, 152, 200, 16});
        valores.Label(QStringLiteral("ICMS"), {8, 172, 60, 16});
        valores.Label(QStringLiteral("PIS"), {128, 172, 60, 16});
        valores.Label(QStringLiteral("COFINS"), {248, 172, 60, 16});
        // Rates come from CarregarImpostos and are never edited; the amounts beside them come from
        // CalcularImpostos.
        EdtAliquotaIcms = Percentual(valores, "EdtAliquotaIcms", {8, 190, 56, 24}, false);
        EdtValorIcms = valores.Add<MoneyEdit>("EdtValorIcms", {66, 190, 56, 24});
        EdtAliquotaPis = Percentual(valores, "EdtAliquotaPis", {128, 190, 56, 24}, false);
        EdtValorPis = valores.Add<MoneyEdit>("EdtValorPis", {186, 190, 56, 24});
        EdtAliquotaCofins = Percentual(valores, "EdtAliquotaCofins", {248, 190, 56, 24}, false);
        EdtValorCofins = valores.Add<MoneyEdit>("EdtValorCofins", {306, 190, 56, 24});
        for (MoneyEdit *e : {EdtValorIcms, EdtValorPis, EdtValorCofins}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }

        EdtValorTotal = valores.Add<MoneyEdit>("EdtValorTotal", {188, 240, 176, 40});
        valores.Label(QStringLiteral("Total"), {8, 250, 170, 20}, EdtValorTotal)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        EdtValorTotal->setReadOnly(true);
        EdtValorTotal->setFocusPolicy(Qt::NoFocus);
        EdtValorTotal->setFont(tarsel::theme::UiFont(22, true));
        valores.FinishTabOrder();
    }

    PnlLayoutDireita = topo.Add<QFrame>("PnlLayoutDireita", {398, 166, 370, 300});
    {
        // The payment panel sits above the notes inside the right panel, which AplicarLayout shows
        // only for a sale or a reservation confirmation.
        PnlPagamento = new TPainelPagamento(PnlLayoutDireita);
        PnlPagamento->move(4, 0);
        tarsel::views::TFormLayout direita(PnlLayoutDireita);
        MemObs = direita.Add<QPlainTextEdit>("MemObs", {4, 222, 360, 74});
        direita.Label(QStringLiteral("Obs. / Informações Adicionais"), {4, 204, 360, 16}, MemObs);
        MemObs->setTabChangesFocus(true);
        SetControlTag(MemObs, TagKeepAsDesigned);
        direita.FinishTabOrder();
    }

    BtnOk = topo.Button("BtnOk", QStringLiteral("&Ok"), {kLargura - 222, 478, 100, 30});
    BtnCancel = topo.Button("BtnCancel", QStringLiteral("&Cancelar"), {kLargura - 116, 478, 100, 30});
    topo.FinishTabOrder();

    // Screen order across the panels: header, passenger, values, payments, buttons.
    const QList<QWidget *> ordem{static_cast<QWidget *>(BtnInutilizar),
                                 CmbPoltrona,
                                 CmbTipo,
                                 EdtBox,
                                 ChkEmitirPosteriormente,
                                 ChkPassageiroPosteriormente,
                                 FraPassageiro->EdtDocumento,
                                 FraPassageiro->EdtNome,
                                 FraPassageiro->EdtFone,
                                 FraPassageiro->EdtEmail,
                                 EdtDesconto,
                                 EdtPercDesconto,
                                 EdtTaxaEmb,
                                 EdtSeguro,
                                 EdtPedagio,
                                 PnlPagamento->CmbFormaPagto,
                                 PnlPagamento->EdtValorPagamento,
                                 PnlPagamento->GrdPagamentos,
                                 MemObs,
                                 BtnOk,
                                 BtnCancel};
    // Links each widget to the next, so Tab follows this list across panels over the per-panel
    // orders set before.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));

    using tarsel::views::Connect;
    // The type handler returns until CarregarDados sets FCarregado, so setting the type in
    // Preparar recomputes nothing.
    Connect(CmbTipo, &FixedListCombo::changed, this, [this] { CmbTipoPropertiesChange(); });
    Connect(CmbPoltrona, &FixedListCombo::changed, this, [this] { CmbAssentoPropertiesChange(); });
    // Both discount edits notify on value changes; their handlers keep each other in step through
    // FSeguindoDesconto.
    Connect(EdtDesconto, &MoneyEdit::valueChanged, this, [this] { EdtDescontoPropertiesChange(); });
    Connect(EdtPercDesconto, &NumericEdit::valueChanged, this, [this] { EdtPercDescontoPropertiesChange(); });
    Connect(EdtDesconto, &LineEdit::exited, this, [this] { EdtDescontoExit(); });
    Connect(EdtPercDesconto, &LineEdit::exited, this, [this] { EdtPercDescontoExit(); });
    Connect(EdtTaxaEmb, &MoneyEdit::valueChanged, this, [this] { EdtTaxaEmbPropertiesChange(); });
    Connect(EdtSeguro, &MoneyEdit::valueChanged, this, [this] { EdtSeguroPropertiesChange(); });
    Connect(EdtPedagio, &MoneyEdit::valueChanged, this, [this] { EdtPedagioPropertiesChange(); });
    Connect(ChkEmitirPosteriormente, &QCheckBox::toggled, this, [this] { ChkEmitirPosteriormenteClick(); });
    Connect(ChkPassageiroPosteriormente, &QCheckBox::toggled, this, [this] { ChkPassageiroPosteriormenteClick(); });
    Connect(BtnInutilizar, &QPushButton::clicked, this, [this] { BtnInutilizarClick(); });
    Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    Connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // Keys on the e-mail, the toll and the notes go through eventFilter: Enter on the first two
    // can confirm, and the notes refuse keys past the limit.
    FraPassageiro->EdtEmail->installEventFilter(this);
    EdtPedagio->installEventFilter(this);
    MemObs->installEventFilter(this);
    // Records where the latest change happened and how many characters it added, so LimitarObs can
    // trim exactly that insertion.
    Connect(MemObs->document(), &QTextDocument::contentsChange, this, [this](int APosicao, int, int AIncluidos) {
        FObsInicio = APosicao;
        FObsIncluidos = AIncluidos;
    });
    Connect(MemObs, &QPlainTextEdit::textChanged, this, [this] { LimitarObs(); });
}

TFrmPassagem::~TFrmPassagem() = default;

void TFrmPassagem::LimitarObs()
{
    const QString texto = MemObs->toPlainText();
    // FLimitandoObs stops the edits below, which change the text again, from re-entering.
    if (FLimitandoObs || texto.size() <= kMaxObs)
        return;
    FLimitandoObs = true;
    // What came in last is cut to what fits, as a paste into a full field would be.
    const int excesso = int(texto.size()) - kMaxObs;
    // Worked case: 10 characters pasted at position 100 leave 258, giving excesso 3, fim 110 and
    // corte 3. Characters 107 to 109 go and the first 7 pasted stay.
    const int fim = FObsInicio + FObsIncluidos;
    const int corte = std::min(excesso, FObsIncluidos);
    // The bound on fim skips the exact trim when the recorded change no longer matches the text.
    if (corte > 0 && fim <= texto.size()) {
        QTextCursor cursor(MemObs->document());
        cursor.setPosition(fim - corte);
        cursor.setPosition(fim, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        MemObs->setTextCursor(cursor);
    }
    // Fallback when trimming the insertion was not enough: keep the first 255 characters and put
    // the cursor at the end.
    if (MemObs->toPlainText().size() > kMaxObs) {
        MemObs->setPlainText(MemObs->toPlainText().left(kMaxObs));
        MemObs->moveCursor(QTextCursor::End);
    }
    FLimitandoObs = false;
}

void TFrmPassagem::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    // Every proxy shares the base form's XData client and belongs to this window; the passenger
    // frame only gets pointers to two of them.
    tarsel::xdata::XDataClient *client = GetXDataClient();
    FWebServicePassagem = std::make_unique<IPassagemRest>(client);
    FWebServiceBilhete = std::make_unique<IBilheteBlocoRest>(client);
    FWebServiceParametroEmpresa = std::make_unique<IParametroEmpresaRest>(client);
    FWebServiceParametroUnidade = std::make_unique<IParametroUnidadeRest>(client);
    FWebServiceIcms = std::make_unique<IIcmsRest>(client);
    FWebServicePis = std::make_unique<IPisRest>(client);
    FWebServiceCofins = std::make_unique<ICofinsRest>(client);
    FWebServicePassageiro = std::make_unique<IPassageiroRest>(client);
    FWebServicePessoa = std::make_unique<IPessoaRest>(client);
    // The paper-ticket helper reaches back into the window only through these callbacks: the line,
    // the stock type, where to show the number, and the later-issue checkbox.
    TJanelaBilhete janela;
    janela.Janela = this;
    // FServicoTrajeto is read when the helper calls, not now.
    janela.Linha = [this] { return FServicoTrajeto->IdLinha(); };
    janela.TipoBloco = [this] { return GetTipoBloco(); };
    janela.MostrarNumero = [this](const QString &ANumero) { EdtNumeroPassagem->setText(ANumero); };
    janela.EmissaoPosteriorHabilitada = [this] { return ChkEmitirPosteriormente->isEnabled(); };
    janela.MarcarEmissaoPosterior = [this] { ChkEmitirPosteriormente->setChecked(true); };
    FBilhete = std::make_unique<TBilheteEmUso>(FWebServiceBilhete.get(), Factory(), std::move(janela));
    FraPassageiro->SetWebServicePassageiro(FWebServicePassageiro.get());
    FraPassageiro->SetWebServicePessoa(FWebServicePessoa.get());
    // The payment panel checks its payments against the total that CalcularValores later hands to
    // its controller.
    PnlPagamento->Inicializar(client, Factory(), QStringLiteral("Valor do pagamento maior que o valor da passagem"),
                              QStringLiteral("O valor dos pagamentos não confere com o total da passagem"),
                              [this] { BtnOkClick(); });
    // Company parameter read once; it gates the "passenger later" checkbox in FormShow and
    // AtualizarOpcoesPosteriores.
    FPassageiroPosterior = FWebServiceParametroEmpresa->BuscarValorLogico(QStringLiteral("INFPASSAGEIROPOSTERIOR"));
}

// --- Opening ---------------------------------------------------------------------------

kova::TRetornoJanela TFrmPassagem::PreencherPassagem(TPassagem *APassagem, TServicoTrajeto *AServico,
                                                     TTipoOperacaoPassagem AOperacao, QList<int> &AAssentosDisponiveis,
                                                     const QUuid &AIdPassagemPai)
{
    // Without a ticket the result is a rejection and no window is created.
    if (!APassagem)
        return kova::TRetornoJanela(QDialog::Rejected);
    // The ticket's passenger, paper ticket and person as they were before the window, so KeepOwn
    // can tell what the window replaced.
    TPassageiro *const passageiroOriginal = APassagem->Passageiro();
    TBilheteBloco *const bilheteOriginal = APassagem->Bilhete();
    TPessoa *const pessoaOriginal = passageiroOriginal ? passageiroOriginal->Pessoa() : nullptr;
    std::unique_ptr<TFrmPassagem> form;
    {
        // The loading indicator covers only creation and Preparar and closes before exec.
        TLoadingScope inicializando(QStringLiteral("Inicializando configurações..."));
        form.reset(TFrmBase::CreateForm<TFrmPassagem>());
        form->Preparar(APassagem, AServico, AOperacao, AAssentosDisponiveis, AIdPassagemPai);
    }
    int resultado = form->exec();
    // Whatever way the window went, a paper ticket it still holds goes back.
    if (!form->Confirmado() && form->EstornarAoFechar())
        resultado = kova::kGravacaoIncerta;
    // The passenger and paper ticket the window attached go with its bin: the caller's
    // ticket keeps copies of its own (after OK) or gets its own ones back.
    const bool confirmado = form->Confirmado();
    // The original passenger's person is checked only when KeepOwn reports the passenger itself
    // unchanged; otherwise that passenger is no longer on the ticket.
    const bool trocouPassageiro =
        TUtils::KeepOwn(APassagem->Passageiro(), passageiroOriginal, APassagem, confirmado,
                        [APassagem](TPassageiro *AValor) { APassagem->SetPassageiro(AValor); });
    if (!trocouPassageiro && passageiroOriginal)
        TUtils::KeepOwn(passageiroOriginal->Pessoa(), pessoaOriginal, passageiroOriginal, confirmado,
                        [passageiroOriginal](TPessoa *AValor) { passageiroOriginal->SetPessoa(AValor); });
    TUtils::KeepOwn(APassagem->Bilhete(), bilheteOriginal, APassagem, confirmado,
                    [APassagem](TBilheteBloco *AValor) { APassagem->SetBilhete(AValor); });
    // The window and its bin go only after the caller's ticket has been given its own objects
    // back.
    form.reset();
    // A confirmed window still returns the raw result when that result says recording was
    // interrupted.
    const bool interrompida = kova::TRetornoJanela(resultado).Interrompida();
    return kova::TRetornoJanela(confirmado && !interrompida ? int(QDialog::Accepted) : resultado);
}

void TFrmPassagem::Preparar(TPassagem *APassagem, TServicoTrajeto *AServico, TTipoOperacaoPassagem AOperacao,
                            QList<int> &AAssentosDisponiveis, const QUuid &AIdPassagemPai)
{
    EnsureCreated();
    FPassagem = APassagem;
    FServicoTrajeto = AServico;
    FOperacao = AOperacao;
    FIdPassagemVinculada = AIdPassagemPai;
    // Types are filled before setCode below, so the combo has the ticket's type to select.
    PreencherTipos();
    ValidarServicoTrajeto();
    PreencherPoltronas(AAssentosDisponiveis);
    AplicarLayout();

    const TTipoPassagem tipo = FPassagem->Tipo();
    EdtValorTarifa->setValue(FServicoTrajeto->ValorTarifa());
    // Computed from the promo edit before it is set below; CalcularValores sets it again once data
    // is loaded.
    EdtDescontoPadrao->setValue(R(EdtValorTarifa->value() - EdtValorPromocional->value()));
    // Not blocked: CmbTipoPropertiesChange returns at once, because FCarregado is still false.
    CmbTipo->setCode(int(tipo));
    // Elderly on a conventional line and a lap child start from the full fare with 100 percent
    // off. The percent handler fills EdtDesconto from it, and its recompute waits for loading.
    if ((tipo == TTipoPassagem::tpIdoso && LinhaConvencional()) || tipo == TTipoPassagem::tpCriancaColo) {
        EdtValorPromocional->setValue(FServicoTrajeto->ValorTarifa());
        EdtPercDesconto->setValue(100);
    } else if (tipo == TTipoPassagem::tpIdJovem && LinhaConvencional()) {
        EdtValorPromocional->setValue(FServicoTrajeto->ValorTarifa());
        MostrarDesconto(FPassagem->ValorDesconto());
    } else {
        // Other types show the ticket's stored value, and only an issue also shows its stored
        // discount.
        EdtValorPromocional->setValue(FPassagem->Valor());
        if (FOperacao == TTipoOperacaoPassagem::topEmissao)
            MostrarDesconto(FPassagem->ValorDesconto());
    }

    // Checking fires ChkPassageiroPosteriormenteClick, which hides the document panel; focus is
    // not moved because the window is not shown yet.
    if (FOperacao == TTipoOperacaoPassagem::topEmissao && !FPassagem->PassageiroInformado())
        ChkPassageiroPosteriormente->setChecked(true);
    if (const TPassageiro *passageiro = FPassagem->Passageiro()) {
        if (const TPessoa *pessoa = passageiro->Pessoa()) {
            FraPassageiro->EdtNome->setText(pessoa->Nome());
            FraPassageiro->EdtDocumento->setText(pessoa->RgIe());
            // The mask is cleared before the stored phone goes in, as PreencherPessoa does.
            FraPassageiro->EdtFone->clearMask();
            FraPassageiro->EdtFone->setText(pessoa->Fone());
            FraPassageiro->EdtEmail->setText(pessoa->Email());
        }
    }
    // Box 0 means none and shows empty; CopiarParaPassagem turns empty text back into 0.
    EdtBox->setText(FPassagem->NumBox() == 0 ? QString() : QString::number(FPassagem->NumBox()));
    EdtTaxaEmb->setValue(FPassagem->TaxaEmb());
    EdtSeguro->setValue(FPassagem->ValorSeguro());
    EdtPedagio->setValue(FPassagem->ValorPedagio());
    if (const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada())
        MemObs->setPlainText(operacao->Obs());

    switch (FOperacao) {
    case TTipoOperacaoPassagem::topReserva:
        SetTitle(QStringLiteral("Reserva de Assento"));
        break;
    case TTipoOperacaoPassagem::topConfirmacaoReserva:
        SetTitle(QStringLiteral("Confirmação de Reserva"));
        break;
    case TTipoOperacaoPassagem::topEmissao:
        SetTitle(QStringLiteral("Emissão de Passagem"));
        break;
    default:
        SetTitle(QStringLiteral("Venda de Passagem"));
        break;
    }
}

void TFrmPassagem::PreencherTipos()
{
    // A line that is not conventional offers only normal and lap child; a conventional one adds
    // the special types.
    QList<TTipoPassagem> tipos{TTipoPassagem::tpNormal, TTipoPassagem::tpCriancaColo};
    if (LinhaConvencional())
        tipos = {TTipoPassagem::tpNormal,   TTipoPassagem::tpIdoso,   TTipoPassagem::tpPasseLivre,
                 TTipoPassagem::tpAgFederal, TTipoPassagem::tpIdJovem, TTipoPassagem::tpCriancaColo};
    const TTipoPassagem tipo = FPassagem->Tipo();
    QList<FixedListCombo::Item> itens;
    for (TTipoPassagem t : std::as_const(tipos)) {
        // ID Jovem and lap child are listed only when the ticket already has that type, so they
        // can be shown but not chosen for another ticket.
        if (t == TTipoPassagem::tpIdJovem && tipo != TTipoPassagem::tpIdJovem)
            continue;
        if (t == TTipoPassagem::tpCriancaColo && tipo != TTipoPassagem::tpCriancaColo)
            continue;
        itens.append({TipoPassagemToStr(t), int(t)});
    }
    // Blocked, so replacing the items does not run the type handler.
    const QSignalBlocker bloqueio(CmbTipo);
    CmbTipo->setItems(itens);
}

void TFrmPassagem::ValidarServicoTrajeto()
{
    if (!FPassagem->Servico())
        ViewApi()->ShowMessage(QStringLiteral("Nenhum serviço selecionado"), kAviso, TMessageType::mstWarning,
                               TMessageButton::mbDefault, true);
    if (!FPassagem->Trajeto() || !FServicoTrajeto)
        ViewApi()->ShowMessage(QStringLiteral("Nenhum trajeto selecionado ou o trajeto é inválido para este serviço"), kAviso,
                               TMessageType::mstWarning, TMessageButton::mbDefault, true);
}

void TFrmPassagem::PreencherPoltronas(QList<int> &AAssentosDisponiveis)
{
    const int assento = FPassagem->NumAssento();
    // The ticket's own seat may be missing from the free list. It goes in before the first larger
    // number, so seat 12 into [3, 10, 15] gives [3, 10, 12, 15]. The list is the caller's, so it
    // keeps the inserted seat.
    if (!AAssentosDisponiveis.contains(assento)) {
        const auto maior = std::find_if(AAssentosDisponiveis.begin(), AAssentosDisponiveis.end(),
                                        [assento](int n) { return n > assento; });
        AAssentosDisponiveis.insert(maior, assento);
    }
    QList<FixedListCombo::Item> itens;
    for (int n : std::as_const(AAssentosDisponiveis))
        itens.append({QString::number(n), n});
    const QSignalBlocker bloqueio(CmbPoltrona);
    CmbPoltrona->setItems(itens);
    CmbPoltrona->setCode(assento);
}

void TFrmPassagem::AplicarLayout()
{
    using O = TTipoOperacaoPassagem;
    // A special type locks type and seat, an issue locks nearly every input, and a reservation
    // hides type, box, document and values.
    const bool especial = TipoEspecial(FPassagem->Tipo());
    const bool reserva = FOperacao == O::topReserva;
    const bool emissao = FOperacao == O::topEmissao;

    LblTipo->setVisible(!reserva);
    CmbTipo->setVisible(!reserva);
    CmbTipo->setEnabled(!reserva && !emissao && !especial);
    CmbPoltrona->setEnabled(!emissao && !especial);
    LblBox->setVisible(!reserva);
    EdtBox->setVisible(!reserva);
    EdtBox->setEnabled(!reserva && !emissao);
    FraPassageiro->PnlDocumento->setVisible(!reserva);
    FraPassageiro->EdtDocumento->setEnabled(!reserva && !emissao);
    FraPassageiro->EdtNome->setEnabled(!emissao);
    FraPassageiro->EdtFone->setEnabled(!emissao);
    FraPassageiro->EdtEmail->setEnabled(!emissao);
    PnlLayoutEsquerda->setVisible(!reserva);
    for (MoneyEdit *e : {EdtTaxaEmb, EdtSeguro, EdtPedagio})
        e->setEnabled(!reserva && !emissao);
    // Payments and notes show only for a sale or a confirmation; a federal agent ticket cannot be
    // issued later.
    PnlLayoutDireita->setVisible(VendaOuConfirmacao());
    ChkEmitirPosteriormente->setEnabled(VendaOuConfirmacao() && FPassagem->Tipo() != TTipoPassagem::tpAgFederal);
    BtnInutilizar->setEnabled(!reserva);
    HabilitarDescontos(FPassagem->Tipo());
    AjustarAltura();
}

void TFrmPassagem::AjustarAltura()
{
    // Header, seat and passenger; the values and payments below when shown; the buttons.
    const bool valores = PnlLayoutEsquerda->isVisibleTo(this) || PnlLayoutDireita->isVisibleTo(this);
    // The buttons go right under the passenger block (y 166) when both value panels are hidden,
    // and below them (y 478) otherwise. The height adds the title bar and 44 pixels for the
    // buttons. isVisibleTo reads the panels' own flags, which works before the window is shown.
    const int topoBotoes = valores ? 478 : 166;
    BtnOk->move(BtnOk->x(), topoBotoes);
    BtnCancel->move(BtnCancel->x(), topoBotoes);
    resize(kLargura, PnlTitle->height() + topoBotoes + 44);
}

// --- Rules of the types --------------------------------------------------------------

TTipoPassagem TFrmPassagem::TipoEscolhido() const
{
    const QVariant code = CmbTipo->code();
    // With no valid code in the combo, the ticket's stored type is used.
    return code.isValid() ? TTipoPassagem(code.toInt()) : FPassagem->Tipo();
}

bool TFrmPassagem::LinhaConvencional() const
{
    // A missing ticket, service or line counts as not conventional.
    const TServico *servico = FPassagem ? FPassagem->Servico() : nullptr;
    const TLinha *linha = servico ? servico->Linha() : nullptr;
    if (!linha)
        return false;
    return linha->TipoServico() == TTipoServicoLinha::tslConvSemSanitario
           || linha->TipoServico() == TTipoServicoLinha::tslConvComSanitario;
}

bool TFrmPassagem::TipoEspecial(TTipoPassagem ATipo) const
{
    return ATipo == TTipoPassagem::tpIdoso || ATipo == TTipoPassagem::tpIdJovem || ATipo == TTipoPassagem::tpCriancaColo;
}

bool TFrmPassagem::VendaOuConfirmacao() const
{
    return FOperacao == TTipoOperacaoPassagem::topVenda || FOperacao == TTipoOperacaoPassagem::topConfirmacaoReserva;
}

void TFrmPassagem::HabilitarDescontos(TTipoPassagem ATipo)
{
    // An additional discount can be typed only on a normal ticket in a sale or confirmation.
    const bool habilitado = VendaOuConfirmacao() && ATipo == TTipoPassagem::tpNormal;
    EdtDesconto->setEnabled(habilitado);
    EdtPercDesconto->setEnabled(habilitado);
}

void TFrmPassagem::AtualizarOpcoesPosteriores(TTipoPassagem ATipo)
{
    const bool emitir = VendaOuConfirmacao() && ATipo != TTipoPassagem::tpAgFederal;
    {
        // Unmarked by the program: the ticket is taken once, by the type change.
        const QSignalBlocker bloqueio(ChkEmitirPosteriormente);
        ChkEmitirPosteriormente->setChecked(false);
    }
    ChkEmitirPosteriormente->setEnabled(emitir);
    BtnInutilizar->setEnabled(FOperacao != TTipoOperacaoPassagem::topReserva);
    // The "passenger later" option also needs the company parameter; once hidden it is unchecked,
    // so a hidden box never marks the passenger as given later.
    ChkPassageiroPosteriormente->setVisible(VendaOuConfirmacao() && ATipo != TTipoPassagem::tpAgFederal
                                            && ATipo != TTipoPassagem::tpCriancaColo && FPassageiroPosterior);
    if (!ChkPassageiroPosteriormente->isVisibleTo(this))
        ChkPassageiroPosteriormente->setChecked(false);
}

void TFrmPassagem::CmbTipoPropertiesChange()
{
    // Ignored until CarregarDados has set FCarregado.
    if (!FPassagem || !FCarregado)
        return;
    TLoadingScope validando(QStringLiteral("Validando dados..."));
    const TTipoPassagem tipo = TipoEscolhido();
    // Normal tickets, other operations and other lines use the route value with no percentage.
    // Special types on a conventional line use the full fare with a fixed percentage: 50 for
    // elderly and 100 for free pass and federal agent. ID Jovem and lap child keep the current
    // percentage.
    if (tipo == TTipoPassagem::tpNormal || !VendaOuConfirmacao() || !LinhaConvencional()) {
        EdtValorPromocional->setValue(FServicoTrajeto->Valor());
        EdtPercDesconto->setValue(0);
    } else {
        EdtValorPromocional->setValue(FServicoTrajeto->ValorTarifa());
        if (tipo == TTipoPassagem::tpIdoso)
            EdtPercDesconto->setValue(50);
        else if (tipo == TTipoPassagem::tpPasseLivre || tipo == TTipoPassagem::tpAgFederal)
            EdtPercDesconto->setValue(100);
    }
    HabilitarDescontos(tipo);
    // Recomputed here too, because the fare can change while the percentage stays the same.
    DescontoPelaPorcentagem();
    CalcularValores();
    AtualizarOpcoesPosteriores(tipo);
    // The helper swaps the paper ticket after the values are final, since GetTipoBloco reads the
    // percentage and the subtotal.
    FBilhete->Trocar();
}

void TFrmPassagem::CmbAssentoPropertiesChange()
{
    if (!FPassagem)
        return;
    const QVariant code = CmbPoltrona->code();
    // The seat goes straight into the ticket, narrowed to a byte.
    if (code.isValid())
        FPassagem->SetNumAssento(quint8(code.toInt()));
}

// --- Discounts and fees --------------------------------------------------------------

void TFrmPassagem::DescontoPelaPorcentagem()
{
    // Amount is percentage / 100 times the promo fare, and MostrarDesconto rounds it to cents:
    // 12.5 percent of 37.90 is 4.7375, shown as 4.74. EdtDesconto is blocked so the rounded amount
    // does not recompute the percentage.
    const long double fator = static_cast<long double>(EdtPercDesconto->value()) / 100.0L;
    const QSignalBlocker bloqueio(EdtDesconto);
    MostrarDesconto(Money::fromLongDouble(fator * EdtValorPromocional->value().toLongDouble()));
}

void TFrmPassagem::MostrarDesconto(Money AValor)
{
    EdtDesconto->setValue(R(AValor));
}

void TFrmPassagem::EdtPercDescontoPropertiesChange()
{
    // The two edits follow each other; the one being followed does not answer back.
    if (FSeguindoDesconto)
        return;
    FSeguindoDesconto = true;
    tarsel::views::Guard([this] { DescontoPelaPorcentagem(); });
    FSeguindoDesconto = false;
    // CalcularValores runs after the flag is cleared, so the totals follow whichever edit changed.
    CalcularValores();
}

void TFrmPassagem::EdtDescontoPropertiesChange()
{
    if (FSeguindoDesconto)
        return;
    FSeguindoDesconto = true;
    const Money tarifa = EdtValorPromocional->value();
    {
        const QSignalBlocker bloqueio(EdtPercDesconto);
        // A fare of zero gives no percentage (the base is not above zero).
        EdtPercDesconto->setValue(tarifa > Money() ? double(EdtDesconto->value().toLongDouble() * 100.0L / tarifa.toLongDouble())
                                                   : 0.0);
    }
    FSeguindoDesconto = false;
    CalcularValores();
}

void TFrmPassagem::ValidarDescontoIdoso()
{
    // Warns when an elderly ticket on a conventional line, outside a reservation, has less than 50
    // percent off. It runs on leaving either discount edit and again on OK.
    if (TipoEscolhido() == TTipoPassagem::tpIdoso && LinhaConvencional() && FOperacao != TTipoOperacaoPassagem::topReserva
        && EdtPercDesconto->value() < 50)
        ViewApi()->ShowMessage(QStringLiteral("Desconto deve ser de 50%"), kAviso, TMessageType::mstWarning,
                               TMessageButton::mbDefault, true);
}

void TFrmPassagem::EdtDescontoExit()
{
    ValidarDescontoIdoso();
}

void TFrmPassagem::EdtPercDescontoExit()
{
    ValidarDescontoIdoso();
}

void TFrmPassagem::EdtTaxaEmbPropertiesChange()
{
    CalcularValores();
}

void TFrmPassagem::EdtSeguroPropertiesChange()
{
    CalcularValores();
}

void TFrmPassagem::EdtPedagioPropertiesChange()
{
    CalcularValores();
}

void TFrmPassagem::CalcularValores()
{
    // Before the show's loads nothing is asked of the server; the show recomputes once.
    if (!FPassagem || !FCarregado || FCalculando)
        return;
    // FCalculando stops the fee edits' handlers from re-entering through the setValue calls below;
    // TFim clears it on every exit, exceptions included.
    FCalculando = true;
    struct TFim {
        bool &Flag;
        ~TFim() { Flag = false; }
    } fim{FCalculando};

    const TTipoPassagem tipo = TipoEscolhido();
    // The subtotal the edits give (what the ticket holds once they are copied); an issue
    // keeps the ticket's own.
    const Money subtotal = FOperacao == TTipoOperacaoPassagem::topEmissao
                               ? FPassagem->ValorSubTotal()
                               : R(R(EdtValorPromocional->value()) - R(EdtDesconto->value()));
    // Fees apply to a normal ticket and to any ticket whose subtotal is not zero (tolerance
    // 0.00001). A free special ticket gets all three fees zeroed and locked.
    if (tipo == TTipoPassagem::tpNormal || std::abs(subtotal.toLongDouble()) > 0.00001L) {
        // The unit's boarding fee is asked of the server on each recompute; a positive one
        // replaces what was typed and locks the edit, and zero leaves the edit alone.
        const Money taxa = FWebServiceParametroUnidade->BuscarValorMonetario(QStringLiteral("VALORTXEMB"));
        if (taxa > Money()) {
            EdtTaxaEmb->setValue(taxa);
            EdtTaxaEmb->setEnabled(false);
        }
        const TLinha *linha = FPassagem->Servico() ? FPassagem->Servico()->Linha() : nullptr;
        // The line's insurance and toll likewise replace the edit and lock it when above zero.
        if (linha && linha->ValorSeguro() > 0) {
            EdtSeguro->setValue(MoneyDe(linha->ValorSeguro()));
            EdtSeguro->setEnabled(false);
        }
        if (linha && linha->ValorPedagio() > 0) {
            EdtPedagio->setValue(MoneyDe(linha->ValorPedagio()));
            EdtPedagio->setEnabled(false);
        }
    } else {
        for (MoneyEdit *e : {EdtTaxaEmb, EdtSeguro, EdtPedagio}) {
            e->setValue(Money());
            e->setEnabled(false);
        }
    }

    // Outside an issue the edits are the source. A normal ticket's promo fare becomes the route
    // value minus the three fees, so 100.00 − 5.00 − 2.50 − 3.00 gives 89.50. Every value is
    // written to the ticket rounded to cents.
    if (FOperacao != TTipoOperacaoPassagem::topEmissao) {
        if (tipo == TTipoPassagem::tpNormal)
            EdtValorPromocional->setValue(FServicoTrajeto->Valor() - EdtTaxaEmb->value() - EdtSeguro->value()
                                          - EdtPedagio->value());
        FPassagem->SetValor(R(EdtValorPromocional->value()));
        FPassagem->SetTaxaEmb(R(EdtTaxaEmb->value()));
        FPassagem->SetValorSeguro(R(EdtSeguro->value()));
        FPassagem->SetValorPedagio(R(EdtPedagio->value()));
        FPassagem->SetValorDesconto(R(EdtDesconto->value()));
    }
    // The displays read back from the ticket, so an issue shows the stored values; the subtotal
    // shown is value minus discount.
    EdtValorTotal->setValue(FPassagem->ValorTotal());
    EdtValorPassagem->setValue(R(FPassagem->Valor()) - R(FPassagem->ValorDesconto()));
    EdtDescontoPadrao->setValue(R(EdtValorTarifa->value() - EdtValorPromocional->value()));
    EdtDescontoTotal->setValue(R(EdtDescontoPadrao->value() + EdtDesconto->value()));
    // The payment panel compares its payments against this total.
    PnlPagamento->Controller()->SetValorTotal(FPassagem->ValorTotal());
    CalcularImpostos();
}

void TFrmPassagem::CalcularImpostos()
{
    // Each tax is its rate percent of the ticket's subtotal: 12 percent of 89.50 gives 10.74.
    const long double base = FPassagem->ValorSubTotal().toLongDouble();
    auto imposto = [base](const NumericEdit *AAliquota) {
        return Money::fromLongDouble(static_cast<long double>(AAliquota->value()) / 100.0L * base);
    };
    EdtValorIcms->setValue(imposto(EdtAliquotaIcms));
    EdtValorPis->setValue(imposto(EdtAliquotaPis));
    EdtValorCofins->setValue(imposto(EdtAliquotaCofins));
}

// --- Showing ---------------------------------------------------------------------------

void TFrmPassagem::FormShow()
{
    // Runs once per window, on the first show with a ticket.
    if (FExibida || !FPassagem)
        return;
    FExibida = true;
    // Same visibility rule as AtualizarOpcoesPosteriores, for the type shown at opening.
    ChkPassageiroPosteriormente->setVisible(VendaOuConfirmacao() && TipoEscolhido() != TTipoPassagem::tpAgFederal
                                            && TipoEscolhido() != TTipoPassagem::tpCriancaColo && FPassageiroPosterior);
    bool carregou = false;
    // When loading throws, carregou stays false, so the passenger frame never gets the ticket and
    // focus is not set.
    tarsel::views::Guard([&] {
        try {
            CarregarDados();
            carregou = true;
        } catch (...) {
            // The window goes; the error travels on.
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            throw;
        }
    });
    if (!carregou)
        return;
    // Only from here on can the document lookup attach a passenger to the ticket.
    FraPassageiro->SetPassagem(FPassagem);
    FocarPassageiro();
}

void TFrmPassagem::CarregarDados()
{
    TLoadingScope carregando(QStringLiteral("Carregando dados..."));
    // Order: payment forms and payments, then tax rates, then FCarregado, so the first
    // CalcularValores has rates in place, then the paper-ticket stock.
    PnlPagamento->Controller()->BuscarFormasPagto();
    CarregarPagamentos();
    CarregarImpostos();
    FCarregado = true;
    CalcularValores();
    // Stock is used when the unit parameter TIPOBILHETEPASSAGEM is exactly BLOCO; the helper's
    // second flag is true for sale, confirmation and issue, and false for a reservation.
    const bool utilizaBloco =
        FWebServiceParametroUnidade->BuscarValorTexto(QStringLiteral("TIPOBILHETEPASSAGEM")) == QLatin1String("BLOCO");
    PnlBilhete->setVisible(utilizaBloco);
    FBilhete->Configurar(utilizaBloco, FOperacao == TTipoOperacaoPassagem::topVenda
                                           || FOperacao == TTipoOperacaoPassagem::topConfirmacaoReserva
                                           || FOperacao == TTipoOperacaoPassagem::topEmissao);
    FBilhete->Buscar();
}

void TFrmPassagem::CarregarPagamentos()
{
    // Only an issue shows the payments already recorded on the selected operation; every other
    // operation starts with none.
    if (FOperacao == TTipoOperacaoPassagem::topEmissao) {
        const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada();
        QList<TPagtoPassagem *> pagamentos;
        if (operacao && operacao->Pagamentos()) {
            for (qsizetype i = 0; i < operacao->Pagamentos()->Count(); ++i)
                pagamentos.append(operacao->Pagamentos()->Items(i));
        }
        PnlPagamento->SetPagamentos(pagamentos);
    } else {
        PnlPagamento->SetPagamentos({});
    }
}

void TFrmPassagem::CarregarImpostos()
{
    const TServico *servico = FPassagem->Servico();
    const TTrajetoLinha *trajeto = FPassagem->Trajeto();
    // States follow the service's direction: outbound goes from city A to city B, otherwise from B
    // to A. ICMS is looked up by the origin state and its rate read for the destination.
    const bool ida = servico->SentidoLinha() == TSentidoLocomocao::slIda;
    const QString origem = UfDe(ida ? trajeto->CidadeA() : trajeto->CidadeB());
    const QString destino = UfDe(ida ? trajeto->CidadeB() : trajeto->CidadeA());

    const TIcms *icms = Factory()->Adopt(FWebServiceIcms->BuscarPorUf(origem));
    if (!icms)
        ViewApi()->ShowMessage(QStringLiteral("ICMS não configurado"), QStringLiteral("Atenção"), TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    EdtAliquotaIcms->setValue(icms->ObterAliquota(destino));
    const TPis *pis = Factory()->Adopt(FWebServicePis->Buscar());
    if (!pis)
        ViewApi()->ShowMessage(QStringLiteral("PIS não configurado"), QStringLiteral("Atenção"), TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    EdtAliquotaPis->setValue(pis->Aliquota());
    const TCofins *cofins = Factory()->Adopt(FWebServiceCofins->Buscar());
    if (!cofins)
        ViewApi()->ShowMessage(QStringLiteral("COFINS não configurado"), QStringLiteral("Atenção"), TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    EdtAliquotaCofins->setValue(cofins->Aliquota());
}

void TFrmPassagem::FocarPassageiro()
{
    QWidget *alvo = nullptr;
    // Focus goes to the document when it is shown and enabled, else to the name, else to OK. An
    // issue, for example, disables both.
    if (FraPassageiro->EdtDocumento->isVisibleTo(this) && FraPassageiro->EdtDocumento->isEnabled())
        alvo = FraPassageiro->EdtDocumento;
    else if (FraPassageiro->EdtNome->isEnabled())
        alvo = FraPassageiro->EdtNome;
    else
        alvo = BtnOk;
    alvo->setFocus(Qt::OtherFocusReason);
    TFrmBase::NoteFocusChosen();
}

// --- Paper ticket stock ----------------------------------------------------------------

TTipoBlocoPassagem TFrmPassagem::GetTipoBloco() const
{
    // A fare fully discounted goes on a gratuity ticket, also when the percentage the
    // amount gives is a hair below 100.
    if (EdtPercDesconto->value() == 100 || (FPassagem->ValorSubTotal().isZero() && FPassagem->Valor() > Money()))
        return TTipoBlocoPassagem::tblGratuidade;
    return TTipoBlocoPassagem::tblNormal;
}

TBilheteBloco *TFrmPassagem::Bilhete() const
{
    return FBilhete ? FBilhete->Bilhete() : nullptr;
}

bool TFrmPassagem::UtilizaBloco() const
{
    return FBilhete && FBilhete->UtilizaBloco();
}

bool TFrmPassagem::EstornarAoFechar()
{
    return FBilhete && FBilhete->EstornarAoFechar();
}

void TFrmPassagem::ChkEmitirPosteriormenteClick()
{
    TLoadingScope atualizando(QStringLiteral("Atualizando bilhetes..."));
    // Checking shows 0 as the number when stock is used and calls the helper's Estornar;
    // unchecking calls Buscar again. The spoil button follows the box.
    if (ChkEmitirPosteriormente->isChecked()) {
        if (FBilhete->UtilizaBloco())
            EdtNumeroPassagem->setText(QStringLiteral("0"));
        FBilhete->Estornar();
        BtnInutilizar->setEnabled(false);
    } else {
        FBilhete->Buscar();
        BtnInutilizar->setEnabled(true);
    }
    // The loading indicator closes before the focus moves.
    atualizando.Close();
    FocarPassageiro();
}

void TFrmPassagem::BtnInutilizarClick()
{
    FBilhete->Inutilizar();
}

void TFrmPassagem::ChkPassageiroPosteriormenteClick()
{
    const bool posterior = ChkPassageiroPosteriormente->isChecked();
    // A passenger given later has no document, so the document panel hides, as it already is in a
    // reservation, and the caption asks for a name or identification.
    FraPassageiro->PnlDocumento->setVisible(!posterior && FOperacao != TTipoOperacaoPassagem::topReserva);
    FraPassageiro->LblNome->setText(posterior ? QStringLiteral("*Nome/Identificação") : QStringLiteral("*Nome do Passageiro"));
    // Focus moves only once the window has been shown.
    if (FExibida)
        FocarPassageiro();
}

// --- Confirming --------------------------------------------------------------------------

TFrmPassagem::TAutorizacaoObtida TFrmPassagem::SolicitarAutorizacoes()
{
    using O = TTipoOperacaoPassagem;
    TAutorizacaoObtida obtida;
    bool outraUnidade = false;
    // Confirming a reservation made at another unit needs a code when AUTORIZACAOALTRESERVOUTUN is
    // on; having no current unit also counts as another unit.
    if (FPassagem->Situacao() == TSituacaoPassagem::spReservada && FOperacao == O::topConfirmacaoReserva) {
        const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada();
        const TUnidadeEmpresa *daReserva = operacao ? operacao->Unidade() : nullptr;
        const TUnidadeEmpresa *atual = Sessao()->UnidadeSelecionada();
        outraUnidade = daReserva && (!atual || daReserva->Id() != atual->Id())
                       && FWebServiceParametroEmpresa->BuscarValorLogico(QStringLiteral("AUTORIZACAOALTRESERVOUTUN"));
        if (outraUnidade) {
            obtida.Pedida = true;
            obtida.Codigo = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaReservOutraUn);
        }
    }
    // The other unit's code stands for the whole confirmation: one code per call.
    if (!outraUnidade && FPassagem->ValorDesconto() > Money() && FPassagem->Tipo() == TTipoPassagem::tpNormal
        && VendaOuConfirmacao()
        && FWebServiceParametroEmpresa->BuscarValorLogico(QStringLiteral("AUTORIZACAODESCVENDAPASS"))) {
        obtida.Pedida = true;
        obtida.Codigo = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDescVenda);
    }
    // A code asked for and not given, left empty, aborts the whole confirmation.
    if (obtida.Pedida && obtida.Codigo.isEmpty())
        throw tarsel::EAbort();
    return obtida;
}

void TFrmPassagem::BtnOkClick()
{
    using O = TTipoOperacaoPassagem;
    // One press at a time: the payment panel's own confirmation lands here too.
    if (FGravando || FConfirmado)
        return;
    ValidarDescontoIdoso();

    QString pergunta;
    switch (FOperacao) {
    case O::topReserva:
        pergunta = QStringLiteral("Confirma reserva de passagem?");
        break;
    case O::topConfirmacaoReserva:
        pergunta = QStringLiteral("Confirma passagem reservada?");
        break;
    case O::topEmissao:
        pergunta = QStringLiteral("Confirma emissão de passagem?");
        break;
    default:
        pergunta = ChkEmitirPosteriormente->isChecked() ? QStringLiteral("Confirma venda de passagem?")
                                                        : QStringLiteral("Confirma venda e emissão de passagem?");
        break;
    }

    TAutorizacaoObtida autorizacao;
    // A paper ticket on a zero subtotal that is not on gratuity stock: authorizations are asked
    // now, the agent is warned, and the helper swaps the ticket before the confirmation question.
    // The request below then is not repeated.
    if (Bilhete() && FPassagem->ValorSubTotal().isZero() && FBilhete->TipoBloco() != TTipoBlocoPassagem::tblGratuidade) {
        TLoadingScope validando(QStringLiteral("Realizando validações..."));
        autorizacao = SolicitarAutorizacoes();
        ViewApi()->ShowMessage(QStringLiteral("ATENÇÃO!!! Esta passagem está com 100% de desconto, e o bilhete será alterado "
                                              "para um bilhete de gratuidade"),
                               QStringLiteral("ATENÇÃO"), TMessageType::mstWarning, TMessageButton::mbOk, false);
        FBilhete->Trocar();
    }

    if (ViewApi()->ShowMessage(pergunta, QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                               TMessageButton::mbYesNoFocusYes, false)
        != TMessageReturn::msrYes)
        return;

    // These checks follow the agent's yes: a stock number for a sale issued now, the passenger's
    // name, and the document for a sale whose passenger is given now.
    if (FBilhete->UtilizaBloco() && FOperacao == O::topVenda && !ChkEmitirPosteriormente->isChecked()
        && (EdtNumeroPassagem->text().isEmpty() || !Bilhete()))
        ViewApi()->ShowMessage(EdtNumeroPassagem, QStringLiteral("Informe o número da passagem"), kAviso,
                               TMessageType::mstWarning, true);
    if (FraPassageiro->EdtNome->text().trimmed().isEmpty())
        ViewApi()->ShowMessage(FraPassageiro->EdtNome, QStringLiteral("Informe o nome do passageiro"), kAviso,
                               TMessageType::mstWarning, true);
    if (FOperacao == O::topVenda && !ChkPassageiroPosteriormente->isChecked()
        && FraPassageiro->EdtDocumento->text().trimmed().isEmpty())
        ViewApi()->ShowMessage(FraPassageiro->EdtDocumento, QStringLiteral("Informe o documento"), kAviso,
                               TMessageType::mstWarning, true);
    // What is sold or confirmed is recorded paid in full, or the drawer comes out short.
    if (VendaOuConfirmacao() && !PnlPagamento->ConferirPagamentos())
        return;

    // The edits are copied before the authorizations, so the discount check reads the ticket's
    // final type and discount.
    CopiarParaPassagem();
    if (!autorizacao.Pedida)
        autorizacao = SolicitarAutorizacoes();
    Gravar(autorizacao.Codigo);
}

void TFrmPassagem::CopiarParaPassagem()
{
    bool ok = false;
    // An empty or non-numeric number is stored as 0.
    const qint64 numero = EdtNumeroPassagem->text().toLongLong(&ok);
    FPassagem->SetNumero(ok ? numero : 0);
    // A disabled combo (an issue or a special type) leaves the ticket's type as it was.
    if (CmbTipo->isEnabled())
        FPassagem->SetTipo(TipoEscolhido());
    const bool informado = !ChkPassageiroPosteriormente->isChecked();
    // A passenger given later is nobody registered: the identification text and the empty
    // document go into a new passenger of this ticket, never over the one the document
    // found (the server writes the person sent over the stored one).
    if (!FPassagem->Passageiro() || !informado) {
        auto *passageiro = new TPassageiro;
        auto *pessoa = new TPessoa;
        Factory()->AddObject(passageiro);
        Factory()->AddObject(pessoa);
        passageiro->SetPessoa(pessoa);
        FPassagem->SetPassageiro(passageiro);
    }
    TPassageiro *passageiro = FPassagem->Passageiro();
    // A passenger found without a person gets an empty one, so the fields below always have
    // somewhere to go.
    if (!passageiro->Pessoa()) {
        auto *pessoa = new TPessoa;
        Factory()->AddObject(pessoa);
        passageiro->SetPessoa(pessoa);
    }
    FPassagem->SetPassageiroInformado(informado);
    TPessoa *pessoa = passageiro->Pessoa();
    pessoa->SetNome(FraPassageiro->EdtNome->text());
    // Given later, the document is stored empty even when one was typed.
    pessoa->SetRgIe(informado ? FraPassageiro->EdtDocumento->text() : QString());
    pessoa->SetFone(FraPassageiro->EdtFone->text());
    pessoa->SetEmail(FraPassageiro->EdtEmail->text());
    // A reservation records no value and no boarding fee.
    if (FOperacao == TTipoOperacaoPassagem::topReserva) {
        FPassagem->SetValor(Money());
        FPassagem->SetTaxaEmb(Money());
    } else {
        FPassagem->SetValor(R(EdtValorPromocional->value()));
        FPassagem->SetTaxaEmb(R(EdtTaxaEmb->value()));
    }
    // The box is clamped to 0–255 for its byte field; empty text gives 0.
    FPassagem->SetNumBox(quint8(qBound(0, EdtBox->text().toInt(), 255)));
    FPassagem->SetEmitida(!ChkEmitirPosteriormente->isChecked());
    // Null when no stock is used.
    FPassagem->SetBilhete(Bilhete());
}

void TFrmPassagem::MostrarErroEmissao(const QString &AMensagem)
{
    QString texto = AMensagem;
    // A document still in processing gets a pointer to the "Emitir Passagem" option.
    if (texto.contains(QLatin1String("Documento em Processamento")))
        texto += QStringLiteral("\r\rUtilize a opção \"Emitir Passagem\"");
    ViewApi()->ShowMessage(texto, kAviso, TMessageType::mstWarning, TMessageButton::mbOk, false);
}

void TFrmPassagem::Gravar(const QString &AAutorizacao)
{
    using O = TTipoOperacaoPassagem;
    // Notes and payments are taken once, before recording starts.
    const QString obs = MemObs->toPlainText();
    const QList<TPagtoPassagem *> pagamentos = PnlPagamento->Pagamentos();
    // FGravando makes a second BtnOkClick return while the call runs; TFim clears it on every
    // exit.
    FGravando = true;
    struct TFim {
        bool &Flag;
        ~TFim() { Flag = false; }
    } fim{FGravando};
    // After an unknown outcome the held paper ticket stays out of stock: it may be printed
    // on a recorded sale. The form closes and its caller reloads.
    kova::TAposIncerteza apos;
    apos.Esquecer = [this] { FBilhete->Liberar(); };
    // Takes the operation, then the step run when it returns, then what to do after an uncertain
    // outcome.
    kova::Gravar(
        this,
        [&] {
            TLoadingScope gravando(FBilhete->UtilizaBloco() ? QStringLiteral("Gravando dados...")
                                                 : QStringLiteral("Gerando bilhete de passagem..."));
            switch (FOperacao) {
            case O::topReserva:
                FWebServicePassagem->Reservar(FPassagem, obs);
                break;
            case O::topConfirmacaoReserva:
                FWebServicePassagem->Confirmar(FPassagem, pagamentos, AAutorizacao, obs);
                break;
            case O::topEmissao:
                // An issue sends only ids: the ticket's and the paper ticket's, or a null id when
                // there is no stock.
                FWebServicePassagem->Emitir(FPassagem->Id(), Bilhete() ? Bilhete()->Id() : QUuid());
                break;
            default:
                // A lap child is recorded linked to the parent ticket id given to
                // PreencherPassagem.
                if (FPassagem->Tipo() == TTipoPassagem::tpCriancaColo) {
                    FWebServicePassagem->IncluirCriancaColo(FPassagem, FIdPassagemVinculada, pagamentos, obs);
                } else {
                    try {
                        FWebServicePassagem->Incluir(FPassagem, pagamentos, AAutorizacao, obs);
                    } catch (const EXDataOperationRequestException &e) {
                        // Any other request error propagates to kova::Gravar.
                        if (!CodigoDeEmissao(e.ErrorCode()))
                            throw;
                        // The sale is stored; only its electronic document is not.
                        gravando.Close();
                        MostrarErroEmissao(e.ErrorMessage());
                    }
                }
                break;
            }
        },
        [this] {
            // The paper ticket went with the operation.
            FBilhete->Liberar();
            // FConfirmado is set before accept, so done does not take the uncertain path.
            FConfirmado = true;
            accept();
        },
        apos);
}

void TFrmPassagem::BtnCancelClick()
{
    reject();
}

void TFrmPassagem::done(int AResult)
{
    // Every way out without recording gives the held paper ticket back; when its answer is
    // lost the caller reloads.
    if (!FConfirmado && EstornarAoFechar())
        AResult = kova::kGravacaoIncerta;
    TFrmWebClientBase::done(AResult);
}

bool TFrmPassagem::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        // Return or keypad Enter, without Ctrl or Alt.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // In a reservation the e-mail is the last visible input, so Enter there confirms and the
        // key is consumed.
        if (enter && AWatched == FraPassageiro->EdtEmail && FOperacao == TTipoOperacaoPassagem::topReserva) {
            TFrmBase::NoteFocusChosen();
            tarsel::views::Guard([this] { BtnOkClick(); });
            return true;
        }
        // Enter on the toll confirms when no payment can be entered, because the form of payment
        // is disabled or the right panel is hidden.
        if (enter && AWatched == EdtPedagio
            && (!PnlPagamento->CmbFormaPagto->isEnabled() || !PnlLayoutDireita->isVisibleTo(this))) {
            TFrmBase::NoteFocusChosen();
            tarsel::views::Guard([this] { BtnOkClick(); });
            return true;
        }
    }
    if (AWatched == MemObs && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        const QString texto = key->text();
        // Only text starting at or above code 32 counts as inserting; control characters pass.
        const bool insere = !texto.isEmpty() && texto.at(0).unicode() >= 32;
        // The key is refused when the text, minus the selection it replaces, plus what is typed
        // passes 255. With 255 characters and 3 selected, a one-character key gives 253 and goes
        // through. Pastes are left to LimitarObs.
        if (insere && MemObs->toPlainText().size() - MemObs->textCursor().selectedText().size() + texto.size() > kMaxObs)
            return true;
    }
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}
