/*
 * Two-button choice for the paper ticket of a cancelled ticket: each button stores its choice and
 * ends the dialog with Accepted, so TipoCancelBilhete only means something after an Accepted exec.
 */
#include "Modules.Kova.CancelamentoBilhete.h"

#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"

#include <QPushButton>
#include <QToolButton>

TFrmCancelamentoBilhete::TFrmCancelamentoBilhete(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmCancelamentoBilhete"));
    SetTitle(QStringLiteral("Cancelamento de Bilhete"));
    resize(300, 110);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(this);
    BtnReutilizarBilhete = layout.Button("BtnReutilizarBilhete", QStringLiteral("Reutilizar Bilhete"), {12, 52, 134, 40});
    BtnInutilizarBilhete = layout.Button("BtnInutilizarBilhete", QStringLiteral("Inutilizar Bilhete"), {154, 52, 134, 40});
    tarsel::views::Connect(BtnReutilizarBilhete, &QPushButton::clicked, this, [this] { BtnReutilizarBilheteClick(); });
    tarsel::views::Connect(BtnInutilizarBilhete, &QPushButton::clicked, this, [this] { BtnInutilizarBilheteClick(); });
    layout.FinishTabOrder();
}

TFrmCancelamentoBilhete::~TFrmCancelamentoBilhete() = default;

void TFrmCancelamentoBilhete::BtnReutilizarBilheteClick()
{
    // Closing the window any other way leaves the default tcbReutilizar in place with a result
    // other than Accepted, which the caller reads as giving up.
    FTipoCancelBilhete = TTipoCancelBilhete::tcbReutilizar;
    accept();
}

void TFrmCancelamentoBilhete::BtnInutilizarBilheteClick()
{
    FTipoCancelBilhete = TTipoCancelBilhete::tcbInutilizar;
    accept();
}
