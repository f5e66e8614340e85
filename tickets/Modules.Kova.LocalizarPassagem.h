#pragma once
// Finds a ticket by the passenger's name, by its locator or by the passenger's
// document, and returns the chosen one. The window borrows the caller's client; it is
// kept until the program quits, so the ticket it returns (held in its bin) stays valid
// for the caller.

#include "Core.Views.WebClientBase.h"

#include <QList>

#include <memory>

class QFrame;
class QPushButton;
class QTableView;
class IPassagemRest;
class TPassagem;

namespace tarsel::widgets {
class EntityListModel;
class FixedListCombo;
class LineEdit;
} // namespace tarsel::widgets

class TFrmLocalizarPassagem : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmLocalizarPassagem(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmLocalizarPassagem() override;

    // The ticket of the current row when the window ended with OK after a search;
    // otherwise null.
    static TPassagem *Executar(tarsel::xdata::XDataClient *AXDataClient);

    // The ticket of the current row (null without rows).
    TPassagem *PassagemAtual() const;
    const QList<TPassagem *> &Passagens() const { return FPassagens; }

    void CmbCampoPropertiesChange();
    void BtnLocalizarPassagemClick();

    tarsel::widgets::FixedListCombo *CmbCampo = nullptr;
    tarsel::widgets::LineEdit *EdtValor = nullptr;
    QPushButton *BtnLocalizarPassagem = nullptr;
    QTableView *GrdPassagens = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    QFrame *PnlVendida = nullptr;
    QFrame *PnlReservada = nullptr;
    QFrame *PnlCancelada = nullptr;
    QFrame *PnlEmbarcada = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    QList<TPassagem *> FPassagens;
    bool FPesquisou = false;
    tarsel::widgets::EntityListModel *FModel = nullptr;
};
