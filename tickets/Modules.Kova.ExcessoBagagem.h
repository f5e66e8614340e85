#pragma once
// Charges a passenger for excess baggage on a sold ticket: the amount, its payments
// through the payment panel, and one call that records the charge as an operation of
// the ticket.

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"

#include <QUuid>

#include <memory>

class QPushButton;
class IPassagemRest;
class TPainelPagamento;

namespace tarsel::widgets {
class MoneyEdit;
}

class TFrmExcessoBagagem : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmExcessoBagagem(QWidget *AOwner = nullptr);
    ~TFrmExcessoBagagem() override;

    // True when the charge was recorded; the window is freed in every case.
    static kova::TRetornoJanela Cobrar(const QUuid &IdPassagem);

    void SetIdPassagem(const QUuid &AValue) { FIdPassagem = AValue; }
    void BtnOkClick();

    tarsel::widgets::MoneyEdit *EdtValorExcesso = nullptr;
    TPainelPagamento *PnlPagamento = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void EdtValorExcessoChange();

    QUuid FIdPassagem;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
};
