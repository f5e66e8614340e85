#pragma once
// Cancelling an issued ticket that has a paper ticket: the agent says whether the paper
// ticket goes back to the stock or is voided. The caller creates the dialog, shows it
// modally and reads TipoCancelBilhete when it ended with OK; any other ending means the
// agent gave the cancellation up.
//
//   std::unique_ptr<TFrmCancelamentoBilhete> dlg(TFrmBase::CreateForm<TFrmCancelamentoBilhete>());
//   if (dlg->exec() != QDialog::Accepted) return;
//   const bool reutiliza = dlg->TipoCancelBilhete() == TTipoCancelBilhete::tcbReutilizar;

#include "Core.Views.Base.h"

class QPushButton;

enum class TTipoCancelBilhete : quint8 { tcbReutilizar = 0, tcbInutilizar = 1 };

class TFrmCancelamentoBilhete : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmCancelamentoBilhete(QWidget *AOwner = nullptr);
    ~TFrmCancelamentoBilhete() override;

    TTipoCancelBilhete TipoCancelBilhete() const { return FTipoCancelBilhete; }

    void BtnReutilizarBilheteClick();
    void BtnInutilizarBilheteClick();

    QPushButton *BtnReutilizarBilhete = nullptr;
    QPushButton *BtnInutilizarBilhete = nullptr;

private:
    TTipoCancelBilhete FTipoCancelBilhete = TTipoCancelBilhete::tcbReutilizar;
};
