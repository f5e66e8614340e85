/*
 * Styles the frame's input controls once, in Frame mode, either on demand or when the frame is
 * first shown.
 */
#include "Core.Views.FrameBase.h"

#include "Core.Views.Base.h"

#include <QEvent>

TFrameBase::TFrameBase(QWidget *AOwner) : QFrame(AOwner)
{
    setFrameShape(QFrame::NoFrame);
}

void TFrameBase::EnsureStyled()
{
    if (FStyled)
        return;
    FStyled = true;
    tarsel::views::StyleInputControls(this, tarsel::views::TStylingKind::Frame);
}

bool TFrameBase::event(QEvent *AEvent)
{
    // A frame not yet styled by CreateFrame or by its window's pass gets styled here, before
    // QFrame handles the show.
    if (AEvent->type() == QEvent::Show)
        EnsureStyled();
    return QFrame::event(AEvent);
}
