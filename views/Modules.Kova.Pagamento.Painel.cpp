/*
 * Implements the payment controller's view as a panel with a kind combo, an amount edit, an add
 * button, a grid and a total. Inicializar creates the controller over this panel, so it must run
 * before any path that reaches FPagamentoController. Adding (button or Enter) and removing (double
 * click or Delete) go through the controller, which calls back IncluirPagamento, AlterarPagamento
 * or ExcluirPagamento and then AtualizarValorRestante. The panel mirrors each controller line as a
 * TPagtoPassagem row in FPagamentos, matched by kind object, and AtualizarGrade redraws grid and
 * total after each change.
 */
#include "Modules.Kova.Pagamento.Painel.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Passagem.h"
#include "EntityListModel.h"
#include "Exception.h"
#include "LookupCombo.h"
#include "Theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using tarsel::Money;
using tarsel::widgets::EntityListModel;
using tarsel::widgets::LookupCombo;
using tarsel::widgets::MoneyEdit;

namespace {

// Takes a value to cents with ties to even, as the controller does: 10.125 becomes 10.12 and
// 10.135 becomes 10.14, so a row shows the same cents as its controller line.
Money R(Money AValue)
{
    return AValue.roundedToCents(tarsel::Rounding::HalfEven);
}

} // namespace

TPainelPagamento::TPainelPagamento(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("PnlPagamento"));
    setFrameShape(QFrame::StyledPanel);
    resize(360, 196);

    // Id is column 0 and Nome column 1; the combo displays column 1, and FormaSelecionada reads
    // its current row back through this model.
    FModelFormas = new EntityListModel(this);
    FModelFormas->addColumn(QStringLiteral("Id"));
    FModelFormas->addColumn(QStringLiteral("Nome"), QStringLiteral("Forma de Pagamento"));
    FModelPagamentos = new EntityListModel(this);
    FModelPagamentos->addColumn(QStringLiteral("FormaPagto.Nome"), QStringLiteral("Forma de Pagamento"), 220);
    FModelPagamentos->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 100, EntityListModel::Format::Money);

    tarsel::views::TFormLayout layout(this);
    CmbFormaPagto = layout.Add<LookupCombo>("CmbFormaPagto", {8, 22, 160, 24});
    layout.Label(QStringLiteral("Forma de Pagamento"), {8, 4, 160, 16}, CmbFormaPagto);
    CmbFormaPagto->setLookup(FModelFormas, 0, {{1, QString(), 160}});
    CmbFormaPagto->setDisplayColumn(1);

    EdtValorPagamento = layout.Add<MoneyEdit>("EdtValorPagamento", {174, 22, 96, 24});
    layout.Label(QStringLiteral("Valor"), {174, 4, 96, 16}, EdtValorPagamento);
    EdtValorPagamento->setMaxInputLength(10);
    // The filter catches Enter on the amount before the edit or the window sees it; see
    // eventFilter.
    EdtValorPagamento->installEventFilter(this);

    BtnAdicionarValor = layout.Button("BtnAdicionarValor", QStringLiteral("Adicionar"), {276, 22, 76, 24});
    // Click focus only, so Tab passes from the amount to the grid without stopping at the button.
    BtnAdicionarValor->setFocusPolicy(Qt::ClickFocus);

    GrdPagamentos = layout.Add<QTableView>("GrdPagamentos", {8, 52, 344, 100});
    GrdPagamentos->setModel(FModelPagamentos);
    GrdPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdPagamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdPagamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdPagamentos->setTabKeyNavigation(false);
    GrdPagamentos->verticalHeader()->hide();
    GrdPagamentos->horizontalHeader()->setStretchLastSection(true);
    GrdPagamentos->setColumnWidth(0, 220);
    // Delete removes the current line as a double click does: the agent at the keys has
    // no other way to take a line back.
    GrdPagamentos->installEventFilter(this);

    LblTotalPagamentos = layout.Label(QString(), {8, 152, 344, 20}, nullptr, "LblTotalPagamentos");
    LblTotalPagamentos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblTotalPagamentos->setFont(tarsel::theme::UiFont(12, true));
    LblDica = layout.Label(QStringLiteral("Duplo clique remove pagamento da lista"), {8, 174, 344, 16}, nullptr, "LblDica");
    LblDica->setFont(tarsel::theme::UiFont(11));
    layout.FinishTabOrder();

    tarsel::views::Connect(BtnAdicionarValor, &QPushButton::clicked, this, [this] { BtnAdicionarValorClick(); });
    tarsel::views::Connect(GrdPagamentos, &QTableView::doubleClicked, this, [this] { GrdPagamentosDblClick(); });
    AtualizarGrade();
}

TPainelPagamento::~TPainelPagamento() = default;

void TPainelPagamento::Inicializar(tarsel::xdata::XDataClient *AXDataClient, TObjectFactory *AFactory,
                                   const QString &ATextoExcesso, const QString &ATextoDivergencia,
                                   std::function<void()> AConfirmar)
{
    FFactory = AFactory;
    FTextoExcesso = ATextoExcesso;
    FTextoDivergencia = ATextoDivergencia;
    FConfirmar = std::move(AConfirmar);
    // The controller keeps this panel as its view; the panel owns the controller, so the view
    // outlives it as the controller requires.
    FPagamentoController = std::make_unique<TPagamentoController>(this, AXDataClient);
}

bool TPainelPagamento::ConferirPagamentos()
{
    // Only the controller's lines count here, not the rows in FPagamentos, which SetPagamentos may
    // have replaced.
    if (FPagamentoController->PagamentosConferem())
        return true;
    // At the amount, which proposes what is still due (or the excess, below zero).
    ViewApi()->ShowMessage(EdtValorPagamento, FTextoDivergencia, QStringLiteral("Aviso"), TMessageType::mstWarning, false);
    return false;
}

void TPainelPagamento::SetPagamentos(const QList<TPagtoPassagem *> &APagamentos)
{
    // Only the displayed rows change; the controller's lines and the amount due stay as they were.
    FPagamentos = APagamentos;
    AtualizarGrade();
}

void TPainelPagamento::CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto)
{
    FFormasPagto = AFormasPagto;
    // The first kind named exactly DINHEIRO is preselected by Id; with none of that name the
    // combo's selection is left as it is.
    FModelFormas->setObjects(FFormasPagto);
    for (const TFormaPagto *forma : FFormasPagto) {
        if (forma->Nome() == QLatin1String("DINHEIRO")) {
            CmbFormaPagto->setKeyValue(forma->Id());
            break;
        }
    }
}

void TPainelPagamento::AtualizarValorRestante(Money AValor)
{
    EdtValorPagamento->setValue(AValor);
}

void TPainelPagamento::IncluirPagamento(TPagamento *APagamento)
{
    auto *linha = new TPagtoPassagem;
    // The row goes into the window's bin when Inicializar was given one; the list itself does not
    // own it.
    if (FFactory)
        FFactory->AddObject(linha);
    linha->SetFormaPagto(APagamento->FormaPagto);
    linha->SetValor(R(APagamento->Valor));
    FPagamentos.append(linha);
    AtualizarGrade();
}

void TPainelPagamento::AlterarPagamento(TPagamento *APagamento)
{
    // With no row of this kind in the panel, the changed line is shown as a new row instead of
    // being lost.
    TPagtoPassagem *linha = LinhaDaForma(APagamento->FormaPagto);
    if (!linha) {
        IncluirPagamento(APagamento);
        return;
    }
    linha->SetValor(R(APagamento->Valor));
    AtualizarGrade();
}

void TPainelPagamento::ExcluirPagamento(TPagamento *APagamento)
{
    // The current grid row is preferred when it has this kind, otherwise the first row of the
    // kind. The controller passes the line's amount after the removal, so zero drops the row and
    // anything else overwrites it.
    TPagtoPassagem *linha = FModelPagamentos->objectAt<TPagtoPassagem>(GrdPagamentos->currentIndex().row());
    if (!linha || linha->FormaPagto() != APagamento->FormaPagto)
        linha = LinhaDaForma(APagamento->FormaPagto);
    if (!linha)
        return;
    // A line reduced by a removal keeps its row with what is left.
    if (APagamento->Valor.isZero())
        FPagamentos.removeOne(linha);
    else
        linha->SetValor(R(APagamento->Valor));
    AtualizarGrade();
}

TPagtoPassagem *TPainelPagamento::LinhaDaForma(const TFormaPagto *AFormaPagto) const
{
    // By object, as the controller matches its lines: two kinds may share a name.
    for (TPagtoPassagem *linha : FPagamentos)
        if (linha->FormaPagto() == AFormaPagto)
            return linha;
    return nullptr;
}

void TPainelPagamento::AtualizarGrade()
{
    // The current row survives the model reset, clamped to the new size: with row 2 current and
    // two rows left it moves to row 1; with no current row (-1) the first row is chosen.
    const int linhaAtual = GrdPagamentos->currentIndex().row();
    FModelPagamentos->setObjects(FPagamentos);
    if (!FPagamentos.isEmpty())
        GrdPagamentos->setCurrentIndex(FModelPagamentos->index(qBound(0, linhaAtual, int(FPagamentos.size()) - 1), 0));
    // The total is the sum of the panel's own rows, formatted as currency.
    Money soma;
    for (const TPagtoPassagem *linha : FPagamentos)
        soma += linha->Valor();
    LblTotalPagamentos->setText(tarsel::formatCurrency(soma));
}

TFormaPagto *TPainelPagamento::FormaSelecionada() const
{
    const int row = CmbFormaPagto->currentRow();
    return row < 0 ? nullptr : FModelFormas->objectAt<TFormaPagto>(row);
}

void TPainelPagamento::BtnAdicionarValorClick()
{
    TFormaPagto *forma = FormaSelecionada();
    if (!forma) {
        ViewApi()->ShowMessage(CmbFormaPagto, QStringLiteral("Informe a forma de pagamento"), QStringLiteral("Atenção"),
                               TMessageType::mstWarning, false);
        return;
    }
    const Money valor = EdtValorPagamento->value();
    if (valor <= Money()) {
        ViewApi()->ShowMessage(EdtValorPagamento, QStringLiteral("Informe o valor"), QStringLiteral("Atenção"),
                               TMessageType::mstWarning, false);
        return;
    }
    try {
        // Grouping is on, so a second amount of the same kind adds to that kind's line.
        // Overpayment raises EInvalidOpException and changes nothing; the window's own text is
        // shown at the amount. Other exceptions pass to the caller.
        FPagamentoController->AdicionarPagamento(valor, forma, true);
    } catch (const tarsel::EInvalidOpException &) {
        ViewApi()->ShowMessage(EdtValorPagamento, FTextoExcesso, QStringLiteral("Atenção"), TMessageType::mstWarning, false);
        return;
    }
    // The controller has already put the new amount due in the edit. Due 100 with 60 added leaves
    // 40, and focus returns to the kind; adding that 40 leaves 0 and runs the window's OK action.
    if (FPagamentoController->ValorRestante() <= Money()) {
        if (FConfirmar)
            FConfirmar();
    } else {
        ViewApi()->SetFocus(CmbFormaPagto);
    }
}

void TPainelPagamento::GrdPagamentosDblClick()
{
    // When the current row yields no object, nothing happens.
    TPagtoPassagem *linha = FModelPagamentos->objectAt<TPagtoPassagem>(GrdPagamentos->currentIndex().row());
    if (!linha)
        return;
    try {
        // When the row's amount equals its controller line's, the line reaches zero and is erased,
        // and ExcluirPagamento drops the row. Any tarsel exception is shown as a warning instead
        // of passed on.
        FPagamentoController->RemoverPagamento(linha->Valor(), linha->FormaPagto());
    } catch (const tarsel::Exception &e) {
        ViewApi()->ShowMessage(e.message(), QStringLiteral("Aviso"), TMessageType::mstWarning, TMessageButton::mbOk, false);
    }
}

void TPainelPagamento::EdtValorPagamentoEnter()
{
    // Enter decides here: the window's move to the next field does not follow.
    TFrmBase::NoteFocusChosen();
    // Enter with nothing left to pay confirms; otherwise it adds the typed amount as the button
    // would, with the same checks and messages.
    if (FPagamentoController->ValorRestante().isZero()) {
        if (FConfirmar)
            FConfirmar();
    } else {
        BtnAdicionarValorClick();
    }
}

bool TPainelPagamento::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EdtValorPagamento && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        // Return or keypad Enter, unless Ctrl or Alt is held; returning true keeps the key from
        // the edit and from the window.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            tarsel::views::Guard([this] { EdtValorPagamentoEnter(); });
            return true;
        }
    }
    // Delete on the grid acts only while a row is current, and is consumed as well.
    if (AWatched == GrdPagamentos && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete && GrdPagamentos->currentIndex().isValid()) {
        tarsel::views::Guard([this] {
            GrdPagamentosDblClick();
            // The last line gone, the next key is a new amount.
            if (FModelPagamentos->rowCount() == 0)
                ViewApi()->SetFocus(EdtValorPagamento);
        });
        return true;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
