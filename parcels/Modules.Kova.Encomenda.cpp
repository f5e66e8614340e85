/*
 * Runs a modal dialog that posts or edits a parcel, or finalises its payment. It holds the origin
 * and destination cities, the sender, recipient and deliverer looked up by code or CPF/CNPJ, the
 * volumes, the amounts with a discount kept in step as value and percentage, and the payment
 * situation and lines. The static entry points create the form and call Preparar or
 * PrepararFinalizacao before exec, because FormShow reads FEncomenda and FOperacao to load cities,
 * items and payments. Items, cities and payment lines are raw pointers owned by the form's bin
 * (Factory) and listed in FItens, FCidades and FPagtos, which the grids show through
 * EntityListModel. Saving writes the amounts into the parcel and sends it with its items and
 * payments through Enviar, then reloads.
 */
#include "Modules.Kova.Encomenda.h"

#include "ButtonEdit.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Pessoa.h"
#include "EntityListModel.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.ItemEncomenda.h"
#include "Modules.Kova.TermosEncomenda.h"
#include "Rest.Cliente.h"
#include "Rest.Encomenda.h"
#include "Rest.Rota.h"
#include "Theme.h"
#include "ToggleSwitch.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using tarsel::Money;
using tarsel::Rounding;
using tarsel::widgets::ButtonEdit;
using tarsel::widgets::EntityListModel;
using tarsel::widgets::LineEdit;
using tarsel::widgets::LookupCombo;
using tarsel::widgets::MoneyEdit;
using tarsel::widgets::NumericEdit;

namespace {

// The whole dispatch number in its edit: in large type, a smaller one only for a number
// too long for it (a 16-digit dispatch).
void MostrarDespacho(QLineEdit *AEdit, const QString &ATexto)
{
    // Starts from the same 20-pixel bold font the constructor gives the edit, then shrinks one
    // pixel at a time until the text fits or the size reaches 9; at 9 it stops even if the text
    // still overflows.
    QFont fonte = tarsel::theme::UiFont(20, true);
    QStyleOptionFrame opcao;
    opcao.initFrom(AEdit);
    // The frame width goes into the style option so that subElementRect measures the same content
    // rectangle the line edit itself draws into.
    opcao.lineWidth = AEdit->hasFrame() ? AEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, AEdit) : 0;
    const QMargins margens = AEdit->textMargins();
    // The text's own margin of 2 at each side.
    const int cabe = AEdit->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, AEdit).width() - margens.left()
                     - margens.right() - 4;
    while (fonte.pixelSize() > 9 && QFontMetrics(fonte).horizontalAdvance(ATexto) > cabe)
        fonte.setPixelSize(fonte.pixelSize() - 1);
    AEdit->setFont(fonte);
    AEdit->setText(ATexto);
    // Cursor position 0 keeps the start of the number in view when the text is still wider than
    // the edit.
    AEdit->setCursorPosition(0);
}

// Rounds to whole cents, ties to even: 0.0150 (1.5 cents) becomes 0.02 and 0.0250 (2.5 cents) also
// becomes 0.02. The subtotal, the discount check and the stored payment lines all go through it.
Money R(Money AValue)
{
    return AValue.roundedToCents(Rounding::HalfEven);
}

// Products of two four-decimal amounts outgrow 64 bits.
__extension__ typedef __int128 Int128;

// ANumerador ÷ ADivisor rounded to the nearest integer, ties to even.
qint64 DividirPar(Int128 ANumerador, Int128 ADivisor)
{
    // A positive divisor lets the remainder correction below work the same way for every sign.
    // ADivisor must be nonzero; the discount handler checks the subtotal before calling.
    if (ADivisor < 0) {
        ANumerador = -ANumerador;
        ADivisor = -ADivisor;
    }
    // C++ division truncates toward zero, so a negative numerator leaves a negative remainder.
    // Moving q down by one and r up by the divisor gives floor division with 0 <= r < divisor.
    // Example: -7 ÷ 2 gives q -3, r -1, then q -4, r 1; 2r equals the divisor and -4 is even, so
    // -4 stays. For 7 ÷ 2, q 3 is odd at the tie, so it becomes 4.
    Int128 q = ANumerador / ADivisor;
    Int128 r = ANumerador % ADivisor;
    if (r < 0) {
        q -= 1;
        r += ADivisor;
    }
    if (2 * r > ADivisor || (2 * r == ADivisor && (q & 1) != 0))
        q += 1;
    return static_cast<qint64>(q);
}

// An object the form's bin owns, handed around as a party without owning it.
std::shared_ptr<TCliente> Emprestado(TCliente *ACliente)
{
    // Uses the aliasing constructor with an empty owner, so the pointer carries no ownership:
    // dropping or resetting it never deletes the client, which stays with the bin.
    return std::shared_ptr<TCliente>(std::shared_ptr<void>(), ACliente);
}

// The party as shown; a client the server never stored is no client.
std::shared_ptr<TCliente> Valido(std::shared_ptr<TCliente> ACliente)
{
    // A null party passes through as null. A client whose Id is null is turned into null, so it is
    // never kept as a party.
    if (ACliente && ACliente->Id().isNull())
        return nullptr;
    return ACliente;
}

// Builds a read-only grid with single whole-row selection. Tab leaves the grid rather than walking
// its cells, the row numbers are hidden, and the last column stretches to fill the width.
QTableView *Grade(tarsel::views::TFormLayout &ALayout, const char *ANome, const QRect &AGeometria, EntityListModel *AModel)
{
    auto *grade = ALayout.Add<QTableView>(ANome, AGeometria);
    grade->setModel(AModel);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setTabKeyNavigation(false);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    return grade;
}

} // namespace

TFrmEncomenda::TFrmEncomenda(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmEncomenda"));
    SetTitle(QStringLiteral("Encomenda"));
    resize(782, 730);

    // Column 0 (Id) is the key the city combos look up and set; Nome and Estado.Uf are the columns
    // they display.
    FModelCidades = new EntityListModel(this);
    FModelCidades->addColumn(QStringLiteral("Id"));
    FModelCidades->addColumn(QStringLiteral("Nome"));
    FModelCidades->addColumn(QStringLiteral("Estado.Uf"), QStringLiteral("UF"));
    FModelItens = new EntityListModel(this);
    FModelItens->addColumn(QStringLiteral("Localizador"), QStringLiteral("Localizador"), 90, EntityListModel::Format::Text);
    FModelItens->addColumn(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 220);
    FModelItens->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 80, EntityListModel::Format::Money);
    FModelItens->addColumn(QStringLiteral("NumNota"), QStringLiteral("N.º Nota Fiscal"), 100);
    FModelItens->addColumn(QStringLiteral("ValorNf"), QStringLiteral("Valor Nota"), 90, EntityListModel::Format::Money);
    // Wide enough for the longest situation, "AGUARDANDO ENTREGA".
    FModelItens->addColumn(QStringLiteral("DescricaoSituacao"), QStringLiteral("Situação"), 130);
    FModelItens->addColumn(QStringLiteral("Obs"), QStringLiteral("Obs"));
    FModelFormas = new EntityListModel(this);
    FModelFormas->addColumn(QStringLiteral("Id"));
    FModelFormas->addColumn(QStringLiteral("Nome"));
    FModelPagamentos = new EntityListModel(this);
    FModelPagamentos->addColumn(QStringLiteral("FormaPagto.Nome"), QStringLiteral("Forma de Pagamento"), 200);
    FModelPagamentos->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 90, EntityListModel::Format::Money);

    // Every control is placed at a fixed pixel rectangle inside the client area; each label sits
    // 18 pixels above its control.
    tarsel::views::TFormLayout layout(ClientArea());
    EdtDespacho = layout.Add<LineEdit>("EdtDespacho", {16, 26, 130, 34});
    layout.Label(QStringLiteral("Despacho"), {16, 8, 130, 16}, EdtDespacho);
    EdtDespacho->setReadOnly(true);
    // Same starting font as MostrarDespacho, so the size only drops for long numbers.
    EdtDespacho->setFont(tarsel::theme::UiFont(20, true));
    // Each city combo looks up by column 0 (Id) and lists name and UF. Display column 1 makes the
    // chosen city's name the combo's text, which CarregarCidades reads to tell whether a key was
    // accepted.
    auto cidade = [&](const char *ANome, const QString &ARotulo, int AX) {
        auto *combo = layout.Add<LookupCombo>(ANome, {AX, 30, 300, 26});
        layout.Label(ARotulo, {AX, 12, 300, 16}, combo);
        combo->setLookup(FModelCidades, 0, {{1, QString(), 240}, {2, QStringLiteral("UF"), 40}});
        combo->setDisplayColumn(1);
        combo->setHeaderVisible(false);
        return combo;
    };
    CmbCidadeOrigem = cidade("CmbCidadeOrigem", QStringLiteral("Origem"), 156);
    CmbCidadeDestino = cidade("CmbCidadeDestino", QStringLiteral("Destino"), 466);

    // Builds a code edit with the party's name edit beside it. F2 and F7 press buttons 0 and 1,
    // which EdtCodPartePropertiesButtonClick maps to search and to register or edit. Input is
    // limited to 14 digits, a whole CNPJ. The name edit is disabled and is shown only through
    // ExibirParte.
    auto parte = [&](const char *ACodigo, const char *ANome, const QString &ARotulo, int AX, int AY, int ALarguraNome,
                     QLabel **ALabel) {
        // Room for a whole CNPJ beside its two buttons.
        auto *codigo = layout.Add<ButtonEdit>(ACodigo, {AX, AY, 150, 26});
        QLabel *rotulo = layout.Label(ARotulo, {AX, AY - 18, 300, 16}, codigo);
        if (ALabel)
            *ALabel = rotulo;
        codigo->addButton(tarsel::widgets::Glyph::Add, QStringLiteral("Incluir"));
        codigo->setButtonKey(Qt::Key_F2, 0);
        codigo->setButtonKey(Qt::Key_F7, 1);
        codigo->setMaxLength(14);
        codigo->setKeyFilter([](QChar AChar) { return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly); });
        auto *nome = layout.Add<LineEdit>(ANome, {AX + 156, AY, ALarguraNome - 10, 26});
        nome->setEnabled(false);
        return codigo;
    };
    EdtCodRemetente = parte("EdtCodRemetente", "EdtNomeRemetente", QStringLiteral("*CPF/CNPJ/Código - Remetente"), 16, 90,
                            208, nullptr);
    // The lambda returns only the code edit, so the name edit is found again by its object name;
    // the strings here must match those passed to parte.
    EdtNomeRemetente = ClientArea()->findChild<LineEdit *>(QStringLiteral("EdtNomeRemetente"));
    EdtCodDestinatario = parte("EdtCodDestinatario", "EdtNomeDestinatario",
                               QStringLiteral("*CPF/CNPJ/Código - Destinatário"), 384, 90, 236, nullptr);
    EdtNomeDestinatario = ClientArea()->findChild<LineEdit *>(QStringLiteral("EdtNomeDestinatario"));
    TgsEntregadorRemetente = layout.Add<tarsel::widgets::ToggleSwitch>("TgsEntregadorRemetente", {16, 144, 70, 26},
                                                                       QString());
    layout.Label(QStringLiteral("Remetente é o Entregador"), {16, 126, 160, 16}, TgsEntregadorRemetente);
    TgsEntregadorRemetente->setStateTexts(QStringLiteral("Não"), QStringLiteral("Sim"));
    EdtCodEntregador = parte("EdtCodEntregador", "EdtNomeEntregador", QStringLiteral("CPF/Código - Entregador"), 190, 144,
                             268, &LblEntregador);
    LblEntregador->setObjectName(QStringLiteral("LblEntregador"));
    EdtNomeEntregador = ClientArea()->findChild<LineEdit *>(QStringLiteral("EdtNomeEntregador"));

    BtnIncluirVolume = layout.Button("BtnIncluirVolume", QStringLiteral("Incluir Volume"), {16, 184, 130, 28});
    BtnCancelarVolume = layout.Button("BtnCancelarVolume", QStringLiteral("Excluir Volume"), {152, 184, 130, 28});
    GrdItens = Grade(layout, "GrdItens", {16, 238, 750, 170}, FModelItens);
    layout.Label(QStringLiteral("Volumes da Encomenda"), {16, 220, 300, 16}, GrdItens);
    // Copies every positive column width from the item model onto the grid; a width of 0 leaves
    // the grid's default.
    for (int c = 0; c < FModelItens->columnCount(); ++c)
        if (FModelItens->column(c).width > 0)
            GrdItens->setColumnWidth(c, FModelItens->column(c).width);

    // Money inputs are capped at 10 characters and reject negatives.
    auto dinheiro = [&](const char *ANome, const QString &ARotulo, const QRect &AGeometria) {
        auto *edit = layout.Add<MoneyEdit>(ANome, AGeometria);
        layout.Label(ARotulo, {AGeometria.x(), AGeometria.y() - 18, AGeometria.width(), 16}, edit);
        edit->setMaxInputLength(10);
        edit->setAllowNegative(false);
        return edit;
    };
    EdtValor = dinheiro("EdtValor", QStringLiteral("Subtotal"), {16, 436, 120, 26});
    EdtValor->setEnabled(false);
    EdtValorAdicional = dinheiro("EdtValorAdicional", QStringLiteral("Valor Adicional"), {142, 436, 120, 26});
    EdtValorDesconto = dinheiro("EdtValorDesconto", QStringLiteral("Desconto"), {268, 436, 96, 26});
    EdtPercDesconto = layout.Add<NumericEdit>("EdtPercDesconto", {368, 436, 72, 26});
    EdtPercDesconto->setDecimals(2);
    EdtPercDesconto->setDisplaySuffix(QStringLiteral(" %"));
    EdtPercDesconto->setAllowNegative(false);
    // The total can go below zero when the discount exceeds subtotal plus additional, so it alone
    // accepts negatives. It is computed only, never typed.
    EdtValorTotal = dinheiro("EdtValorTotal", QStringLiteral("Total"), {446, 428, 150, 34});
    EdtValorTotal->setEnabled(false);
    EdtValorTotal->setAllowNegative(true);
    EdtValorTotal->setFont(tarsel::theme::UiFont(18, true));

    RdgSituacaoPagto = layout.Add<QGroupBox>("RdgSituacaoPagto", {16, 470, 330, 56});
    RdgSituacaoPagto->setTitle(QStringLiteral("Situação de Pagamento"));
    // The button ids 0 to 2 are the integer values of the financial situation: SetSituacaoPagto
    // checks by the cast enumeration value, and the panel logic compares against sfeAPagar. The
    // order of the labels must follow that enumeration.
    GrpSituacaoPagto = new QButtonGroup(this);
    const QStringList situacoes{QStringLiteral("Pago"), QStringLiteral("Pago Parc."), QStringLiteral("À Pagar")};
    for (int i = 0; i < situacoes.size(); ++i) {
        auto *opcao = new QRadioButton(situacoes[i], RdgSituacaoPagto);
        opcao->setObjectName(QStringLiteral("RdgSituacaoPagto%1").arg(i));
        opcao->setGeometry(10 + i * 106, 24, 100, 24);
        GrpSituacaoPagto->addButton(opcao, i);
    }

    // Tall enough for three whole payment lines above their total, the form still whole
    // on a 1366x768 screen.
    PnlPagamento = layout.Add<QGroupBox>("PnlPagamento", {360, 470, 406, 176});
    PnlPagamento->setTitle(QStringLiteral("Pagamento"));
    {
        // A separate layout for the panel's children, with its own tab order finished inside this
        // block.
        tarsel::views::TFormLayout painel(PnlPagamento);
        CmbFormaPagto = painel.Add<LookupCombo>("CmbFormaPagto", {8, 40, 170, 24});
        painel.Label(QStringLiteral("Forma de Pagamento"), {8, 22, 170, 16}, CmbFormaPagto);
        CmbFormaPagto->setLookup(FModelFormas, 0, {{1, QString(), 170}});
        CmbFormaPagto->setDisplayColumn(1);
        CmbFormaPagto->setHeaderVisible(false);
        EdtValorPagamento = painel.Add<MoneyEdit>("EdtValorPagamento", {184, 40, 100, 24});
        painel.Label(QStringLiteral("Valor"), {184, 22, 100, 16}, EdtValorPagamento);
        EdtValorPagamento->setMaxInputLength(10);
        EdtValorPagamento->setAllowNegative(false);
        BtnAdicionarValor = painel.Add<QToolButton>("BtnAdicionarValor", {290, 40, 26, 24});
        BtnAdicionarValor->setText(QStringLiteral("+"));
        BtnSubtrairValor = painel.Add<QToolButton>("BtnSubtrairValor", {320, 40, 26, 24});
        BtnSubtrairValor->setText(QStringLiteral("−"));
        // Tab stops after the amount: the subtraction has no other way from the keys.
        for (QToolButton *botao : {BtnAdicionarValor, BtnSubtrairValor})
            botao->setFocusPolicy(Qt::StrongFocus);
        GrdPagamentos = Grade(painel, "GrdPagamentos", {8, 68, 390, 84}, FModelPagamentos);
        GrdPagamentos->setColumnWidth(0, 200);
        GrdPagamentos->verticalHeader()->setMinimumSectionSize(1);
        GrdPagamentos->verticalHeader()->setDefaultSectionSize(20);
        LblTotalPagamentos = painel.Label(QString(), {8, 152, 390, 20}, nullptr, "LblTotalPagamentos");
        LblTotalPagamentos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LblTotalPagamentos->setFont(tarsel::theme::UiFont(12, true));
        painel.FinishTabOrder();
    }
    // Hidden until RdgSituacaoPagtoPropertiesEditValueChanged decides it is needed.
    PnlPagamento->hide();

    // Salvar and Ok share one rectangle. Raising Salvar puts it on top, and HabilitarEdicao shows
    // only one of the two at a time.
    BtnSalvar = layout.Button("BtnSalvar", QStringLiteral("Salvar"), {566, 650, 95, 30});
    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {566, 650, 95, 30});
    BtnCancelar = layout.Button("BtnCancelar", QStringLiteral("&Cancelar"), {671, 650, 95, 30});
    BtnSalvar->raise();
    if (CommonComponents) {
        BtnOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
        BtnCancelar->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("cancelar")));
    }
    // The general tab order is finished first; the chain below then overrides just the stretch
    // from the total to Salvar.
    layout.FinishTabOrder();
    // The situation sits between the amounts and the payment panel: one stop (the
    // chosen option, or the first while none is), moved in by the arrows.
    const QList<QWidget *> cadeia{EdtValorTotal,
                                  GrpSituacaoPagto->button(0),
                                  GrpSituacaoPagto->button(1),
                                  GrpSituacaoPagto->button(2),
                                  CmbFormaPagto,
                                  EdtValorPagamento,
                                  BtnAdicionarValor,
                                  BtnSubtrairValor,
                                  GrdPagamentos,
                                  BtnSalvar};
    for (qsizetype i = 1; i < cadeia.size(); ++i)
        QWidget::setTabOrder(cadeia.at(i - 1), cadeia.at(i));
    // With no option checked yet, option 0 takes the single tab stop.
    AjustarParadaSituacao();

    // A 1 ms single-shot timer, started by FormShow for a new parcel, so the cities load under a
    // loading message once the form is showing. CarregarEncomenda stops it when it loads the
    // cities itself.
    TmrCidades = new QTimer(this);
    TmrCidades->setSingleShot(true);
    TmrCidades->setInterval(1);

    using tarsel::views::Connect;
    Connect(TmrCidades, &QTimer::timeout, this, [this] { TmrCidadesTimer(); });
    const std::pair<ButtonEdit *, TParte> partes[] = {
        {EdtCodRemetente, TParte::Remetente}, {EdtCodDestinatario, TParte::Destinatario}, {EdtCodEntregador, TParte::Entregador}};
    for (const auto &[edit, p] : partes) {
        // A copy per iteration, so each edit's lambdas report their own party.
        const TParte qual = p;
        Connect(edit, &LineEdit::exited, this, [this, qual] { EdtCodParteExit(qual); });
        Connect(edit, &ButtonEdit::buttonClicked, this,
                [this, qual](int AIndex) { EdtCodPartePropertiesButtonClick(qual, AIndex); });
    }
    Connect(TgsEntregadorRemetente, &QAbstractButton::toggled, this, [this] { TgsEntregadorRemetentePropertiesEditValueChanged(); });
    Connect(BtnIncluirVolume, &QPushButton::clicked, this, [this] { BtnIncluirVolumeClick(); });
    Connect(BtnCancelarVolume, &QPushButton::clicked, this, [this] { BtnCancelarVolumeClick(); });
    Connect(EdtValorAdicional, &MoneyEdit::valueChanged, this, [this] { EdtValorAdicionalPropertiesChange(); });
    Connect(EdtValorDesconto, &MoneyEdit::valueChanged, this, [this] { EdtValorDescontoPropertiesChange(); });
    Connect(EdtPercDesconto, &NumericEdit::valueChanged, this, [this] { EdtPercDescontoPropertiesChange(); });
    // idToggled fires for the option unchecked as well as the one checked. The tab stop is moved
    // both times, but panel visibility is updated only for the checked one.
    Connect(GrpSituacaoPagto, &QButtonGroup::idToggled, this, [this](int, bool AMarcado) {
        AjustarParadaSituacao();
        if (AMarcado)
            RdgSituacaoPagtoPropertiesEditValueChanged();
    });
    Connect(BtnAdicionarValor, &QToolButton::clicked, this, [this] { BtnManipularValorClick(true); });
    Connect(BtnSubtrairValor, &QToolButton::clicked, this, [this] { BtnManipularValorClick(false); });
    Connect(BtnSalvar, &QPushButton::clicked, this, [this] { BtnSalvarClick(); });
    Connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    Connect(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    // Shows the zero sum before any payment is loaded.
    AtualizarTotalPagamentos();
}

TFrmEncomenda::~TFrmEncomenda()
{
    // The grids and lists must not read the bin's objects while the window goes.
    for (EntityListModel *model : {FModelCidades, FModelItens, FModelFormas, FModelPagamentos})
        model->clear();
    // Dropped here in the destructor body, before the remaining members and the base class are
    // destroyed.
    FPesquisa.reset();
    FPagamentoController.reset();
}

void TFrmEncomenda::FormCreate()
{
    // Every service and helper is built on the same client from GetXDataClient. FormShow and the
    // handlers call them without checking, so this must run before the form shows.
    TFrmWebClientBase::FormCreate();
    FWebServiceCliente = std::make_unique<IClienteRest>(GetXDataClient());
    FWebServiceEncomenda = std::make_unique<IEncomendaRest>(GetXDataClient());
    FWebServiceItemEncomenda = std::make_unique<IItemEncomendaRest>(GetXDataClient());
    FWebServicePagtoEncomenda = std::make_unique<IPagtoEncomendaRest>(GetXDataClient());
    FWebServiceCidadeRota = std::make_unique<ICidadeRotaRest>(GetXDataClient());
    FPagamentoController = std::make_unique<TPagamentoController>(this, GetXDataClient());
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(GetXDataClient());
}

kova::TRetornoJanela TFrmEncomenda::Postar(TEncomenda *AEncomenda, TOperacaoEncomenda AOperacao)
{
    // The form is owned by the unique_ptr and deleted when this returns; exec runs it modally. A
    // null AEncomenda means a new parcel: CarregarEncomenda shows empty lists, and BtnSalvarClick
    // creates the parcel.
    std::unique_ptr<TFrmEncomenda> form(TFrmBase::CreateForm<TFrmEncomenda>());
    form->Preparar(AEncomenda, AOperacao);
    return kova::TRetornoJanela(form->exec());
}

kova::TRetornoJanela TFrmEncomenda::FinalizarPagto(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AListaItens)
{
    std::unique_ptr<TFrmEncomenda> form(TFrmBase::CreateForm<TFrmEncomenda>());
    form->PrepararFinalizacao(AEncomenda, AListaItens);
    return kova::TRetornoJanela(form->exec());
}

void TFrmEncomenda::Preparar(TEncomenda *AEncomenda, TOperacaoEncomenda AOperacao)
{
    FEncomenda = AEncomenda;
    FOperacao = AOperacao;
}

// Cancelled items are dropped. FItensCarregados stops CarregarEncomenda from fetching the items
// again from the server, so this list is the one shown and sent.
void TFrmEncomenda::PrepararFinalizacao(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AListaItens)
{
    FEncomenda = AEncomenda;
    FItens.clear();
    for (TItemEncomenda *item : AListaItens)
        if (item->Situacao() != TSituacaoItemEncomenda::sieCancelado)
            FItens.append(item);
    FItensCarregados = true;
    FOperacao = TOperacaoEncomenda::oeFinalizacaoPagto;
}

void TFrmEncomenda::FormShow()
{
    // The payment methods are requested before the parcel is loaded.
    FPagamentoController->BuscarFormasPagto();
    CarregarEncomenda();
    // In payment finalisation the situation is not chosen; the payment panel is shown there
    // regardless of it.
    RdgSituacaoPagto->setVisible(FOperacao != TOperacaoEncomenda::oeFinalizacaoPagto);
    ViewApi()->SetFocus(CmbCidadeOrigem);
    if (!FEncomenda)
        TmrCidades->start();
}

void TFrmEncomenda::TmrCidadesTimer()
{
    // Stops the timer explicitly, then fetches the cities while the loading message is shown.
    TmrCidades->stop();
    TLoadingScope carregando(QStringLiteral("Carregando cidades..."));
    CarregarCidades();
}

void TFrmEncomenda::CarregarEncomenda()
{
    // A new parcel: empty item and payment lists are shown, and the items count as loaded so
    // nothing is fetched later.
    if (!FEncomenda) {
        FItens.clear();
        FItensCarregados = true;
        FPagtos.clear();
        ExibirItens();
        ExibirPagamentos();
        return;
    }
    // The cities are loaded synchronously here, because setKeyValue below needs the rows in the
    // model. Stopping the timer keeps them from loading a second time.
    TmrCidades->stop();
    CarregarCidades();
    MostrarDespacho(EdtDespacho, QString::number(FEncomenda->Despacho()));
    if (FEncomenda->Origem())
        CmbCidadeOrigem->setKeyValue(FEncomenda->Origem()->Id());
    if (FEncomenda->Destino())
        CmbCidadeDestino->setKeyValue(FEncomenda->Destino()->Id());
    // The parcel's parties stay owned by the bin; the form only borrows them.
    FRemetente = Emprestado(FEncomenda->Remetente());
    ExibirParte(TParte::Remetente);
    FDestinatario = Emprestado(FEncomenda->Destinatario());
    ExibirParte(TParte::Destinatario);
    EdtValor->setValue(FEncomenda->Valor());
    EdtValorAdicional->setValue(FEncomenda->ValorAdicional());
    EdtValorDesconto->setValue(FEncomenda->ValorDesconto());
    EdtValorTotal->setValue(FEncomenda->ValorTotal());
    // Items and payments exist only for a parcel the server stored, that is one with a non-null
    // Id.
    if (!FEncomenda->Id().isNull()) {
        // The items are fetched once. The reload after posting clears the flag so the posted
        // parcel's items are read back.
        if (!FItensCarregados) {
            FItens = Factory()->Adopt(FWebServiceItemEncomenda->Buscar(FEncomenda->Id(), true, true));
            FItensCarregados = true;
        }
        ExibirItens();
        // Recomputes the subtotal from the items, replacing the stored Valor, and from it the
        // total and the controller's total.
        CalcularSubtotal();
        FPagtos = Factory()->Adopt(FWebServicePagtoEncomenda->Buscar(FEncomenda->Id()));
        ExibirPagamentos();
        // Payment lines are always fetched again, even when the items are not.
        SetSituacaoPagto(static_cast<int>(FEncomenda->SituacaoFinanceira()));
    }
    HabilitarEdicao(true);
}

void TFrmEncomenda::CarregarCidades()
{
    // Fetched cities are adopted into the bin. Their names lose their accents so the name match
    // below compares accent-free forms.
    FCidades = Factory()->Adopt(FWebServiceCidadeRota->BuscarTodasCidades());
    for (TCidade *c : std::as_const(FCidades))
        c->SetNome(TUtils::RemoveAccent(c->Nome()));
    FModelCidades->setObjects(FCidades);
    TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    TCidade *cidadeUnidade = unidade && unidade->Endereco() ? unidade->Endereco()->Cidade() : nullptr;
    if (!cidadeUnidade)
        return;
    // The unit's city by its key; its name only when the key is on no route.
    TCidade *origem = nullptr;
    for (TCidade *c : std::as_const(FCidades))
        if (c->Id() == cidadeUnidade->Id())
            origem = c;
    if (!origem) {
        const QString nome = TUtils::RemoveAccent(cidadeUnidade->Nome());
        for (TCidade *c : std::as_const(FCidades))
            if (!origem && c->Nome() == nome)
                origem = c;
    }
    if (!origem)
        return;
    CmbCidadeOrigem->setKeyValue(origem->Id());
    // Focus moves on to the destination only when the combo shows a name, that is when it accepted
    // the key.
    if (!CmbCidadeOrigem->currentText().isEmpty())
        ViewApi()->SetFocus(CmbCidadeDestino);
}

void TFrmEncomenda::HabilitarEdicao(bool Value)
{
    // Origin, sender and recipient change only while posting; the destination also changes in an
    // alteration. Example: oeAlteracao with Value true leaves only the destination combo enabled.
    // Value true shows Salvar and Cancelar, false shows only Ok.
    const bool postagem = FOperacao == TOperacaoEncomenda::oePostagem;
    CmbCidadeOrigem->setEnabled(Value && postagem);
    EdtCodRemetente->setEnabled(Value && postagem);
    EdtCodDestinatario->setEnabled(Value && postagem);
    CmbCidadeDestino->setEnabled(Value && (postagem || FOperacao == TOperacaoEncomenda::oeAlteracao));
    const bool volumes = FOperacao != TOperacaoEncomenda::oeFinalizacaoPagto;
    BtnIncluirVolume->setEnabled(volumes);
    BtnCancelarVolume->setEnabled(volumes);
    BtnOk->setVisible(!Value);
    BtnSalvar->setVisible(Value);
    BtnCancelar->setVisible(Value);
}

// Returns a reference, so callers assign the party straight into the member. Entregador, and any
// other value, falls to FEntregador.
std::shared_ptr<TCliente> &TFrmEncomenda::Parte(TParte AParte)
{
    switch (AParte) {
    case TParte::Remetente: return FRemetente;
    case TParte::Destinatario: return FDestinatario;
    case TParte::Entregador: break;
    }
    return FEntregador;
}

ButtonEdit *TFrmEncomenda::EdtCodParte(TParte AParte) const
{
    switch (AParte) {
    case TParte::Remetente: return EdtCodRemetente;
    case TParte::Destinatario: return EdtCodDestinatario;
    case TParte::Entregador: break;
    }
    return EdtCodEntregador;
}

LineEdit *TFrmEncomenda::EdtNomeParte(TParte AParte) const
{
    switch (AParte) {
    case TParte::Remetente: return EdtNomeRemetente;
    case TParte::Destinatario: return EdtNomeDestinatario;
    case TParte::Entregador: break;
    }
    return EdtNomeEntregador;
}

void TFrmEncomenda::EdtCodParteExit(TParte AParte)
{
    const QString texto = EdtCodParte(AParte)->text();
    std::shared_ptr<TCliente> &parte = Parte(AParte);
    // An emptied code clears the party and both of its edits.
    if (texto.isEmpty()) {
        LimparParte(AParte);
        return;
    }
    // When the text is still the current party's code or unmasked CPF/CNPJ, the fields are shown
    // again without asking the server.
    if (parte && parte->Pessoa()) {
        bool numero = false;
        const qint64 codigo = texto.toLongLong(&numero);
        if ((numero && codigo == parte->Pessoa()->Codigo()) || texto == TUtils::ClearMask(parte->Pessoa()->CpfCnpj(), true)) {
            ExibirParte(AParte);
            return;
        }
    }
    const bool entregador = AParte == TParte::Entregador;
    std::shared_ptr<TCliente> cliente;
    const qsizetype tamanho = texto.size();
    // Up to 10 characters is a client code, 11 a CPF, and 14 a CNPJ except for the deliverer. Any
    // other length, such as 12, 13, or 14 for the deliverer, looks nothing up and so clears the
    // party. Example: "123" looks up code 123; an 11-digit text is checked as a CPF first.
    if (tamanho <= 10) {
        // A code beyond 32 bits is nobody's: nothing is looked up.
        bool inteiro = false;
        const int codigo = texto.toInt(&inteiro);
        if (inteiro)
            cliente = Compartilhar(FWebServiceCliente->BuscarPorCodigo(codigo));
    } else if (tamanho == 11 || (tamanho == 14 && !entregador)) {
        const bool cnpj = tamanho == 14;
        const QString tipo = cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
        const bool valido = cnpj ? TBibliotecaUtils::ECnpjValido(texto) : TBibliotecaUtils::ECpfValido(texto);
        if (!valido) {
            // An invalid number only shows the message; cliente stays null, so the party is
            // cleared below.
            ViewApi()->ShowMessage(tipo + QStringLiteral(" inválido. Confira o número e digite novamente."),
                                   QStringLiteral("Aviso"), TMessageType::mstInformation, TMessageButton::mbOk, false);
        } else {
            cliente = Compartilhar(FWebServiceCliente->BuscarPorCpfCnpj(texto));
            // An unregistered valid document offers to register it on the spot, prefilled with the
            // number.
            if (!cliente &&
                ViewApi()->ShowMessage(QStringLiteral("O ") + tipo + QStringLiteral(" informado não está cadastrado. ") +
                                           QStringLiteral("Deseja cadastrar agora?"),
                                       QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                                       TMessageButton::mbYesNoFocusYes, false) == TMessageReturn::msrYes)
                cliente = CadastrarDocumento(texto, cnpj);
        }
    }
    // Whatever the outcome, the party is replaced, or cleared when nothing usable came back.
    parte = Valido(std::move(cliente));
    ExibirParte(AParte);
}

std::shared_ptr<TCliente> TFrmEncomenda::CadastrarDocumento(const QString &ADocumento, bool ACnpj)
{
    // A new client and person typed by the document, legal entity for a CNPJ and natural person
    // for a CPF, opened with operation 2, the one the button handler uses when there is no party.
    auto novo = std::make_shared<TCliente>();
    auto pessoa = std::make_shared<TPessoa>();
    pessoa->SetTipo(ACnpj ? TTipoPessoa::tpJuridica : TTipoPessoa::tpFisica);
    pessoa->SetCpfCnpj(ADocumento);
    novo->SetPessoa(pessoa.get());
    return Cadastrar(Manter(novo, pessoa), 2);
}

std::shared_ptr<TCliente> TFrmEncomenda::Cadastrar(std::shared_ptr<TCliente> ACliente, int AOperacao)
{
    auto *cadastro = TFrmBase::CreateForm<TFrmCadCliente>(GetXDataClient());
    // Valido drops a client the register form returns without an Id, so an unstored one leaves no
    // party.
    return Valido(cadastro->Executar(std::move(ACliente), AOperacao));
}

void TFrmEncomenda::EdtCodPartePropertiesButtonClick(TParte AParte, int AButtonIndex)
{
    std::shared_ptr<TCliente> &parte = Parte(AParte);
    // Button 0 searches. Button 1 opens the register with operation 3 when a party is set and 2
    // when none is. Any other index changes nothing.
    if (AButtonIndex == 0)
        parte = Valido(FPesquisa->PesquisarCliente(true));
    else if (AButtonIndex == 1)
        parte = Cadastrar(parte, parte ? 3 : 2);
    else
        return;
    ExibirParte(AParte);
    // Focus moves on only when a party came out.
    if (parte)
        FocusNextControl();
}

void TFrmEncomenda::ExibirParte(TParte AParte)
{
    const std::shared_ptr<TCliente> &parte = Parte(AParte);
    if (!parte || !parte->Pessoa()) {
        LimparParte(AParte);
        return;
    }
    // The edit always ends up showing the person's code, even after a CPF or CNPJ lookup, so the
    // next exit matches it by code without asking the server.
    EdtCodParte(AParte)->setText(QString::number(parte->Pessoa()->Codigo()));
    EdtNomeParte(AParte)->setText(parte->Pessoa()->Nome());
}

void TFrmEncomenda::LimparParte(TParte AParte)
{
    // Resetting a borrowed pointer deletes nothing; the bin still owns that client.
    Parte(AParte).reset();
    EdtCodParte(AParte)->clear();
    EdtNomeParte(AParte)->clear();
}

void TFrmEncomenda::TgsEntregadorRemetentePropertiesEditValueChanged()
{
    // Checked means the sender is also the deliverer: the deliverer's fields are hidden and
    // BtnSalvarClick uses the sender. FEntregador itself is kept.
    const bool visivel = !TgsEntregadorRemetente->isChecked();
    LblEntregador->setVisible(visivel);
    EdtCodEntregador->setVisible(visivel);
    EdtNomeEntregador->setVisible(visivel);
}

void TFrmEncomenda::BtnIncluirVolumeClick()
{
    // Nothing is chosen, nothing changes.
    std::vector<std::unique_ptr<TItemEncomenda>> novos = TFrmItemEncomenda::Adicionar();
    if (novos.empty())
        return;
    HabilitarEdicao(true);
    for (auto &item : novos) {
        // Each new volume is released into the bin, which then owns it; FItens holds only the raw
        // pointer.
        TItemEncomenda *volume = item.release();
        Factory()->AddObject(volume);
        FItens.append(volume);
    }
    ExibirItens();
    CalcularSubtotal();
}

void TFrmEncomenda::BtnCancelarVolumeClick()
{
    const QModelIndex atual = GrdItens->currentIndex();
    auto *item = atual.isValid() ? FModelItens->objectAt<TItemEncomenda>(atual.row()) : nullptr;
    if (!item)
        return;
    // Only volumes still in the posted situation can be removed. The message names the situation
    // that blocks the removal.
    if (item->Situacao() != TSituacaoItemEncomenda::siePostado) {
        ViewApi()->ShowMessage(QStringLiteral("Não é permitido excluir volumes ") + SituacaoItemEncomendaToStr(item->Situacao()));
        return;
    }
    if (ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja cancelar este item?"), QStringLiteral("Confirmação"),
                               TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo,
                               false) != TMessageReturn::msrYes)
        return;
    // The volume leaves only the list; the object stays in the bin.
    FItens.removeOne(item);
    ExibirItens();
    CalcularSubtotal();
    HabilitarEdicao(true);
}

void TFrmEncomenda::ExibirItens()
{
    FModelItens->setObjects(FItens);
}

void TFrmEncomenda::CalcularSubtotal()
{
    Money acumulado;
    // Each item and the running sum are rounded to cents before adding. Example: items of 1.0050
    // and 2.0050 round to 1.00 and 2.00, since 100.5 and 200.5 cents tie to even, giving 3.00.
    for (const TItemEncomenda *item : std::as_const(FItens))
        acumulado = R(acumulado) + R(item->Valor());
    EdtValor->setValue(acumulado);
    CalcularTotal();
}

void TFrmEncomenda::CalcularTotal()
{
    // All three are exact four-decimal amounts, so the sum needs no rounding.
    const Money total = EdtValor->value() + EdtValorAdicional->value() - EdtValorDesconto->value();
    EdtValorTotal->setValue(total);
    // The controller gets every new total, so its remaining amount follows the amounts typed.
    FPagamentoController->SetValorTotal(total);
}

void TFrmEncomenda::EdtValorAdicionalPropertiesChange()
{
    CalcularTotal();
}

void TFrmEncomenda::EdtValorDescontoPropertiesChange()
{
    // The flag stops the percentage handler, triggered by setRawValue, from writing the discount
    // back, and so breaks the loop between the two edits.
    if (FAtualizandoDesconto)
        return;
    FAtualizandoDesconto = true;
    // discount × 100 ÷ subtotal, exactly on the four-decimal values; no subtotal, no
    // percentage.
    const qint64 subtotal = EdtValor->value().raw();
    // The factor 1000000 is 100 for the percentage times 10^4 for the four decimals. Example:
    // discount raw 100000 (10.00) on subtotal raw 400000 (40.00) gives 100000 × 1000000 ÷ 400000 =
    // 250000, that is 25.0000 %.
    EdtPercDesconto->setRawValue(subtotal == 0 ? 0
                                               : DividirPar(static_cast<Int128>(EdtValorDesconto->value().raw()) * 1000000,
                                                            subtotal));
    FAtualizandoDesconto = false;
    // Puts the caret back at the end of the edit being typed in after the update.
    EdtValorDesconto->setCursorPosition(int(EdtValorDesconto->text().size()));
    CalcularTotal();
}

void TFrmEncomenda::EdtPercDescontoPropertiesChange()
{
    if (FAtualizandoDesconto)
        return;
    FAtualizandoDesconto = true;
    // percentage ÷ 100 × subtotal, exactly on the four-decimal values.
    EdtValorDesconto->setValue(Money::fromRaw(
        DividirPar(static_cast<Int128>(EdtPercDesconto->rawValue()) * EdtValor->value().raw(), 1000000)));
    FAtualizandoDesconto = false;
    EdtPercDesconto->setCursorPosition(int(EdtPercDesconto->text().size()));
    CalcularTotal();
}

int TFrmEncomenda::SituacaoPagto() const
{
    // -1 while no option is checked.
    return GrpSituacaoPagto->checkedId();
}

void TFrmEncomenda::SetSituacaoPagto(int AIndex)
{
    // An id with no button, such as -1, unchecks the current option. An exclusive group will not
    // uncheck its checked button, so exclusivity is lifted just for that step.
    if (QAbstractButton *opcao = GrpSituacaoPagto->button(AIndex)) {
        opcao->setChecked(true);
    } else if (QAbstractButton *marcada = GrpSituacaoPagto->checkedButton()) {
        GrpSituacaoPagto->setExclusive(false);
        marcada->setChecked(false);
        GrpSituacaoPagto->setExclusive(true);
    }
    // Called directly because checking an already-checked option emits nothing, and the idToggled
    // handler ignores unchecking.
    RdgSituacaoPagtoPropertiesEditValueChanged();
}

void TFrmEncomenda::AjustarParadaSituacao()
{
    // With none checked, qMax makes option 0 the stop. The other options take focus only by click,
    // and FormKeyDown moves between them with the arrows.
    const int marcada = qMax(0, GrpSituacaoPagto->checkedId());
    for (QAbstractButton *opcao : GrpSituacaoPagto->buttons())
        opcao->setFocusPolicy(GrpSituacaoPagto->id(opcao) == marcada ? Qt::StrongFocus : Qt::ClickFocus);
}

void TFrmEncomenda::RdgSituacaoPagtoPropertiesEditValueChanged()
{
    const int situacao = SituacaoPagto();
    // Always visible in payment finalisation. Otherwise it shows only with an option checked that
    // is not "à pagar", so it is hidden with none checked.
    PnlPagamento->setVisible(FOperacao == TOperacaoEncomenda::oeFinalizacaoPagto ||
                             (situacao >= 0 && situacao != static_cast<int>(TSituacaoFinanceiraEncomenda::sfeAPagar)));
}

void TFrmEncomenda::ExibirPagamentos()
{
    FModelPagamentos->setObjects(FPagtos);
    // Always from scratch: lines that add up to zero would otherwise stay.
    FPagamentoController->LimparPagamentos();
    // Each stored line is handed to the controller again, with its amount and payment method.
    for (TPagtoEncomenda *pagto : std::as_const(FPagtos))
        FPagamentoController->RecarregarPagamento(pagto->Valor(), pagto->FormaPagto());
    AtualizarTotalPagamentos();
}

void TFrmEncomenda::AtualizarTotalPagamentos()
{
    // Sums the stored values as they are; IncluirPagamento and AlterarPagamento already round them
    // to cents.
    Money soma;
    for (const TPagtoEncomenda *pagto : std::as_const(FPagtos))
        soma += pagto->Valor();
    LblTotalPagamentos->setText(tarsel::formatCurrency(soma));
}

void TFrmEncomenda::CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto)
{
    FFormasPagto = AFormasPagto;
    FModelFormas->setObjects(FFormasPagto);
    for (const TFormaPagto *forma : AFormasPagto) {
        // Preselects the first method named exactly "DINHEIRO"; with none, no method is chosen.
        if (forma->Nome() == QLatin1String("DINHEIRO")) {
            CmbFormaPagto->setKeyValue(forma->Id());
            break;
        }
    }
}

void TFrmEncomenda::AtualizarValorRestante(Money AValor)
{
    // The edit rejects negatives, so the remaining amount is shown without its sign: -5.00 appears
    // as 5.00.
    EdtValorPagamento->setValue(AValor < Money() ? -AValor : AValor);
}

void TFrmEncomenda::IncluirPagamento(TPagamento *APagamento)
{
    // The new line is owned by the bin and its amount rounded to cents before the grid is
    // refilled.
    auto *pagto = new TPagtoEncomenda;
    Factory()->AddObject(pagto);
    pagto->SetFormaPagto(APagamento->FormaPagto);
    pagto->SetValor(R(APagamento->Valor));
    FPagtos.append(pagto);
    FModelPagamentos->setObjects(FPagtos);
    AtualizarTotalPagamentos();
}

void TFrmEncomenda::AlterarPagamento(TPagamento *APagamento)
{
    for (TPagtoEncomenda *pagto : std::as_const(FPagtos)) {
        // Matches the first line whose payment method has the same name; both methods must be set.
        // With no match nothing changes.
        if (pagto->FormaPagto() && APagamento->FormaPagto && pagto->FormaPagto()->Nome() == APagamento->FormaPagto->Nome()) {
            pagto->SetValor(R(APagamento->Valor));
            FModelPagamentos->refreshObject(pagto);
            AtualizarTotalPagamentos();
            return;
        }
    }
}

void TFrmEncomenda::ExcluirPagamento(TPagamento *APagamento)
{
    Q_UNUSED(APagamento);
    // The line removed is the one selected in the grid, not the one passed in. With no selection
    // nothing is removed.
    const QModelIndex atual = GrdPagamentos->currentIndex();
    auto *pagto = atual.isValid() ? FModelPagamentos->objectAt<TPagtoEncomenda>(atual.row()) : nullptr;
    if (!pagto)
        return;
    FPagtos.removeOne(pagto);
    FModelPagamentos->setObjects(FPagtos);
    AtualizarTotalPagamentos();
}

void TFrmEncomenda::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    // In the situation the arrows choose, as in a radio group: the option reached is chosen.
    if (auto *opcao = qobject_cast<QAbstractButton *>(focusWidget());
        opcao && opcao->group() == GrpSituacaoPagto && !(AShift & (Qt::ControlModifier | Qt::AltModifier))) {
        int passo = 0;
        if (AKey == Qt::Key_Right || AKey == Qt::Key_Down)
            passo = 1;
        else if (AKey == Qt::Key_Left || AKey == Qt::Key_Up)
            passo = -1;
        if (passo != 0) {
            // Setting the key to 0 keeps it from being handled again after this.
            AKey = 0;
            const int total = int(GrpSituacaoPagto->buttons().size());
            const int atual = GrpSituacaoPagto->id(opcao);
            // Wraps around: Left on option 0 gives (0 - 1 + 3) % 3 = 2, and Right on option 2
            // gives 0. Checking the target fires idToggled, which moves the tab stop.
            const int destino = (atual + passo + total) % total;
            if (QAbstractButton *alvo = GrpSituacaoPagto->button(destino)) {
                alvo->setChecked(true);
                alvo->setFocus(Qt::TabFocusReason);
            }
            return;
        }
    }
    // Enter in the amount adds the line, as the "+" does; on the "+" or the "−" it presses it.
    const bool enter = AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
    // Enter is handled only with the payment panel visible and without Ctrl or Alt.
    if (!enter || (AShift & (Qt::ControlModifier | Qt::AltModifier)) || !PnlPagamento->isVisible())
        return;
    if (auto *botao = qobject_cast<QToolButton *>(focusWidget());
        botao && (botao == BtnAdicionarValor || botao == BtnSubtrairValor)) {
        AKey = 0;
        if (botao->isEnabled())
            botao->click();
        return;
    }
    if (focusWidget() != EdtValorPagamento)
        return;
    AKey = 0;
    tarsel::views::Guard([this] {
        // With nothing left to pay and at least one line, Enter in the amount saves; otherwise it
        // adds the amount as a new line.
        if (FPagamentoController->ValorRestante().isZero() && !FPagtos.isEmpty())
            BtnSalvarClick();
        else
            BtnManipularValorClick(true);
    });
}

void TFrmEncomenda::BtnManipularValorClick(bool ASomar)
{
    TFormaPagto *forma = nullptr;
    const QVariant chave = CmbFormaPagto->keyValue();
    // Finds the method by the combo's key among the loaded methods; the last match wins.
    for (TFormaPagto *f : std::as_const(FFormasPagto))
        if (chave.isValid() && QVariant(f->Id()) == chave)
            forma = f;
    if (!forma)
        ViewApi()->ShowMessage(CmbFormaPagto, QStringLiteral("Informe a forma de pagamento"), QStringLiteral("Atenção"),
                               TMessageType::mstWarning, true);
    const Money valor = EdtValorPagamento->value();
    if (valor <= Money())
        ViewApi()->ShowMessage(EdtValorPagamento, QStringLiteral("Informe o valor"), QStringLiteral("Atenção"),
                               TMessageType::mstWarning, true);
    try {
        // Subtraction passes the amount negated. A rejected operation shows the exception's
        // message at the amount edit.
        FPagamentoController->AdicionarPagamento(ASomar ? valor : -valor, forma, false);
    } catch (const tarsel::EInvalidOpException &e) {
        ViewApi()->ShowMessage(EdtValorPagamento, e.message(), QStringLiteral("Atenção"), TMessageType::mstWarning, true);
    }
    HabilitarEdicao(true);
    // With nothing left to pay, or an overpayment, the form moves straight on to saving; otherwise
    // focus returns to the method for the next line.
    if (FPagamentoController->ValorRestante() <= Money())
        BtnSalvarClick();
    else
        ViewApi()->SetFocus(CmbFormaPagto);
}

void TFrmEncomenda::OferecerDocumentos()
{
    // Two independent questions: labels for every volume in FItens, then the delivery terms for
    // the parcel and its volumes.
    if (ViewApi()->ShowMessage(QStringLiteral("Deseja imprimir as etiquetas dos volumes?"), QStringLiteral("Confirmação"),
                               TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusYes,
                               false) == TMessageReturn::msrYes)
        TFrmEtiquetaEncomenda::Imprimir(FItens);
    if (ViewApi()->ShowMessage(QStringLiteral("Deseja imprimir o Termo de Entrega?"), QStringLiteral("Confirmação"),
                               TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusYes,
                               false) == TMessageReturn::msrYes) {
        TDadosTermosEncomenda termos;
        termos.ImprimirTermoEntrega(FEncomenda, FItens);
    }
}

TCidade *TFrmEncomenda::CidadeDaChave(const QVariant &AChave) const
{
    // An invalid key or one matching no loaded city gives null, and the callers then leave the
    // parcel's city as it was.
    if (!AChave.isValid())
        return nullptr;
    for (TCidade *c : FCidades)
        if (QVariant(c->Id()) == AChave)
            return c;
    return nullptr;
}

void TFrmEncomenda::Enviar(const QString &AAguarde, const std::function<void()> &ASeguimento)
{
    // After a lost answer the form closes as it is (its payments may be booked): the
    // caller reloads what the server holds. Once posted, the parcel is never posted again
    // from here: a failure of what follows closes the form as saved.
    kova::Gravar(
        this,
        [&] {
            TLoadingScope gravando(AAguarde);
            // The parcel the server returns replaces FEncomenda and is adopted into the bin. The
            // lambda captures by reference, so it must run within Gravar's call.
            FEncomenda = Factory()->Adopt(FWebServiceEncomenda->Postar(FEncomenda, FItens, FPagtos));
        },
        ASeguimento);
}

void TFrmEncomenda::BtnSalvarClick()
{
    const Money desconto = EdtValorDesconto->value();
    // Compared in cents: a discount of 10.0040 against 10.00 + 0.00 rounds to 10.00 and is not
    // greater.
    if (R(desconto) > R(EdtValor->value()) + R(EdtValorAdicional->value()))
        ViewApi()->ShowMessage(QStringLiteral("O desconto não pode ser maior que o valor da encomenda."), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    // The situation and payment checks apply only to a positive total. Options 0 and 1, the paid
    // ones, require at least one payment line.
    if (EdtValorTotal->value() > Money()) {
        const int situacao = SituacaoPagto();
        if (situacao < 0 && FOperacao != TOperacaoEncomenda::oeFinalizacaoPagto)
            ViewApi()->ShowMessage(QStringLiteral("Informe a situação do pagamento"), QStringLiteral("Aviso"),
                                   TMessageType::mstWarning, TMessageButton::mbOk, true);
        if ((situacao == 0 || situacao == 1) && FPagtos.isEmpty())
            ViewApi()->ShowMessage(QStringLiteral("É necessário informar o pagamento"), QStringLiteral("Aviso"),
                                   TMessageType::mstWarning, TMessageButton::mbOk, true);
    }
    const auto gravarValores = [this] {
        FEncomenda->SetValor(EdtValor->value());
        FEncomenda->SetValorAdicional(EdtValorAdicional->value());
        FEncomenda->SetValorDesconto(EdtValorDesconto->value());
    };
    const auto concluir = [this] {
        HabilitarEdicao(false);
        accept();
    };
    if (FOperacao == TOperacaoEncomenda::oePostagem) {
        if (ViewApi()->ShowMessage(QStringLiteral("Confirma a postagem desta encomenda?"), QStringLiteral("Confirmação"),
                                   TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo,
                                   false) != TMessageReturn::msrYes)
            return;
        // A new parcel is created in the bin the first time it is saved.
        if (!FEncomenda) {
            FEncomenda = new TEncomenda;
            Factory()->AddObject(FEncomenda);
        }
        FEncomenda->SetRemetente(FRemetente.get());
        FEncomenda->SetDestinatario(FDestinatario.get());
        // The parcels take raw pointers to the parties; a party the form borrowed stays owned by
        // the bin.
        FEncomenda->SetEntregador(TgsEntregadorRemetente->isChecked() ? FRemetente.get() : FEntregador.get());
        // A city is set only when the combo's key matches a loaded city.
        if (TCidade *origem = CidadeDaChave(CmbCidadeOrigem->keyValue()))
            FEncomenda->SetOrigem(origem);
        if (TCidade *destino = CidadeDaChave(CmbCidadeDestino->keyValue()))
            FEncomenda->SetDestino(destino);
        gravarValores();
        // The server may hold the new parcel under a number nobody saw: never post it again.
        Enviar(QStringLiteral("Postando encomenda..."), [this, concluir] {
            {
                TLoadingScope carregando(QStringLiteral("Carregando dados da encomenda..."));
                // Clearing the list and the flag makes CarregarEncomenda read back the posted
                // parcel's items from the server, then the parcel's documents are offered and the
                // form closes in its read-only state.
                FItens.clear();
                FItensCarregados = false;
                CarregarEncomenda();
            }
            OferecerDocumentos();
            concluir();
        });
    } else {
        if (ViewApi()->ShowMessage(QStringLiteral("Confirma a alteração desta encomenda?"), QStringLiteral("Confirmação"),
                                   TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo,
                                   false) != TMessageReturn::msrYes)
            return;
        // Only an alteration may change the destination; other operations save just the amounts.
        if (FOperacao == TOperacaoEncomenda::oeAlteracao) {
            if (TCidade *destino = CidadeDaChave(CmbCidadeDestino->keyValue()))
                FEncomenda->SetDestino(destino);
        }
        gravarValores();
        Enviar(QStringLiteral("Alterando encomenda..."), [this, concluir] {
            {
                TLoadingScope carregando(QStringLiteral("Alterando encomenda..."));
                // FItens is not cleared here, so the items already in the list are shown again
                // rather than fetched.
                CarregarEncomenda();
            }
            concluir();
        });
    }
}
