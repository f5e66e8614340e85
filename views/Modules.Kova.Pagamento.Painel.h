#pragma once
// The payment panel of the ticket windows (sale, rebooking, excess baggage): a payment
// kind, an amount that always proposes what is still due, and the grid of the payment
// rows the window sends to the server. The panel is the controller's view; the window
// sets the amount due on the controller and gives the panel its OK action, which runs
// as soon as the amount due is paid.
//
//   PnlPagamento = layout.Add<TPainelPagamento>("PnlPagamento", {...});
//   // FormCreate:
//   PnlPagamento->Inicializar(GetXDataClient(), Factory(),
//                             QStringLiteral("Valor do pagamento maior que o valor da passagem"),
//                             QStringLiteral("O valor dos pagamentos não confere com o total da passagem"),
//                             [this] { BtnOkClick(); });
//   // FormShow: PnlPagamento->Controller()->BuscarFormasPagto();
//   // every recomputation: PnlPagamento->Controller()->SetValorTotal(total);
//   // OK, before anything is asked or sent: if (!PnlPagamento->ConferirPagamentos()) return;

#include "Modules.Kova.Pagamento.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class TPagtoPassagem;

namespace tarsel::widgets {
class EntityListModel;
class LookupCombo;
class MoneyEdit;
} // namespace tarsel::widgets

class TPainelPagamento : public QFrame, public IPagamentoView {
    Q_OBJECT
public:
    explicit TPainelPagamento(QWidget *AOwner = nullptr);
    ~TPainelPagamento() override;

    // The window's creation step: the controller over the window's client, the window's
    // bin for the new rows, the window's overpayment text, its text for payments that do
    // not make the amount due, and its OK action.
    void Inicializar(tarsel::xdata::XDataClient *AXDataClient, TObjectFactory *AFactory, const QString &ATextoExcesso,
                     const QString &ATextoDivergencia, std::function<void()> AConfirmar);
    TPagamentoController *Controller() const { return FPagamentoController.get(); }

    // The one check of every window that sends payments, before its question and before
    // any request: false, with the warning balloon at the payment value, when the lines
    // do not add up exactly to the amount due.
    bool ConferirPagamentos();

    // The payment rows the window sends; a window may bind a list of its own (the
    // payments of an issued operation). The rows are not owned here.
    const QList<TPagtoPassagem *> &Pagamentos() const { return FPagamentos; }
    void SetPagamentos(const QList<TPagtoPassagem *> &APagamentos);

    // IPagamentoView
    void CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto) override;
    void AtualizarValorRestante(tarsel::Money AValor) override;
    void IncluirPagamento(TPagamento *APagamento) override;
    void AlterarPagamento(TPagamento *APagamento) override;
    void ExcluirPagamento(TPagamento *APagamento) override;

    void BtnAdicionarValorClick();
    void GrdPagamentosDblClick();

    tarsel::widgets::LookupCombo *CmbFormaPagto = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPagamento = nullptr;
    QPushButton *BtnAdicionarValor = nullptr;
    QTableView *GrdPagamentos = nullptr;
    QLabel *LblTotalPagamentos = nullptr;
    QLabel *LblDica = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TFormaPagto *FormaSelecionada() const;
    TPagtoPassagem *LinhaDaForma(const TFormaPagto *AFormaPagto) const;
    void AtualizarGrade();
    void EdtValorPagamentoEnter();

    std::unique_ptr<TPagamentoController> FPagamentoController;
    TObjectFactory *FFactory = nullptr;
    QString FTextoExcesso;
    QString FTextoDivergencia;
    std::function<void()> FConfirmar;
    QList<TFormaPagto *> FFormasPagto;
    QList<TPagtoPassagem *> FPagamentos;
    tarsel::widgets::EntityListModel *FModelFormas = nullptr;
    tarsel::widgets::EntityListModel *FModelPagamentos = nullptr;
};
