#pragma once
// The volume entry of a parcel: one description, invoice and unit value for a number
// of identical volumes.

#include "Core.Views.Base.h"
#include "Domain.Model.Encomenda.h"

#include <memory>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tarsel::widgets {
class LineEdit;
class MoneyEdit;
} // namespace tarsel::widgets

class TFrmItemEncomenda : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmItemEncomenda(QWidget *AOwner = nullptr);
    ~TFrmItemEncomenda() override;

    // The volumes typed when the dialog ended with OK, else none; the caller owns them.
    static std::vector<std::unique_ptr<TItemEncomenda>> Adicionar();

    std::vector<std::unique_ptr<TItemEncomenda>> TakeItens() { return std::move(FItens); }

    tarsel::widgets::LineEdit *EdtDescricao = nullptr;
    QSpinBox *EdtQtVolumes = nullptr;
    tarsel::widgets::LineEdit *EdtNumNota = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorNf = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorUnitario = nullptr;
    QPlainTextEdit *MemObs = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BtnOkClick();
    void MemObsChange();

    std::vector<std::unique_ptr<TItemEncomenda>> FItens;
};
