#include "Core.Views.Api.h"

#include "Balloon.h"
#include "Theme.h"
#include "Core.Client.AppClient.h"
#include "Core.Views.Teclado.h"
#include "Exception.h"
#include "ReportOutput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStaticText>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

bool CanTakeFocus(const QWidget *AControl)
{
    return AControl && AControl->isVisible() && AControl->isEnabled() && AControl->focusPolicy() != Qt::NoFocus;
}

// The innermost tab page holding the control becomes its tab widget's current page.
void ShowTabPageOf(QWidget *AControl)
{
    for (QWidget *w = AControl->parentWidget(); w && w->parentWidget(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) {
            tabs->setCurrentWidget(w);
            return;
        }
    }
}

TMsgDlgType BalloonKind(TMessageType AType)
{
    switch (AType) {
    case TMessageType::mstInformation:
        return TMsgDlgType::mtInformation;
    case TMessageType::mstConfirmation:
        return TMsgDlgType::mtConfirmation;
    case TMessageType::mstWarning:
        return TMsgDlgType::mtWarning;
    case TMessageType::mstError:
        return TMsgDlgType::mtError;
    }
    return TMsgDlgType::mtInformation;
}

// The busy panel's text is laid out once per text and font and then only drawn: a
// label shapes its text again on every paint.
class TLoadingPanel : public QLabel {
public:
    TLoadingPanel() { FText.setTextFormat(Qt::PlainText); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        if (FText.text() != text()) {
            FText.setText(text());
            FPrepared = false;
        }
        if (!FPrepared) {
            FText.prepare(QTransform(), font());
            FPrepared = true;
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QSizeF size = FText.size();
        painter.drawStaticText(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), FText);
    }
    void changeEvent(QEvent *AEvent) override
    {
        // The font comes partly from the window the panel is in.
        if (AEvent->type() == QEvent::FontChange)
            FPrepared = false;
        QLabel::changeEvent(AEvent);
    }

private:
    QStaticText FText;
    bool FPrepared = false;
};

QLabel *NewLoadingPanel()
{
    // Never shown on its own: it always goes into a window first.
    auto *panel = new TLoadingPanel;
    panel->setObjectName(QStringLiteral("PnlLoading"));
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignCenter);
    // A whole box in one colour: a raised panel shows only two of its edges on the
    // window's colour.
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(2);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, tarsel::theme::TitleStrip());
    palette.setColor(QPalette::Window, QColor(Qt::white));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    QFont font = panel->font();
    font.setBold(true);
    panel->setFont(font);
    panel->resize(TViewApi::LoadingWidth, TViewApi::LoadingHeight);
    return panel;
}

} // namespace

// --- Stored searches -----------------------------------------------------------------

void TStoredSearchList::Remove(const QString &AEntityClass)
{
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                                [&](const TEntry &AEntry) { return AEntry.EntityClass == AEntityClass; }),
                 FItems.end());
}

QStringList TStoredSearchList::EntityClasses() const
{
    QStringList classes;
    for (const TEntry &entry : FItems)
        classes << entry.EntityClass;
    return classes;
}

// --- Service -------------------------------------------------------------------------

TViewApi::TViewApi()
{
    TAppClient::SetMessagePresenter([](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
        if (!TViewApi::HasInstance())
            return;
        TViewApi::GetInstance()->ShowMessage(
            AMessage, ATitle, AKind == TAppMessageKind::amkWarning ? TMessageType::mstWarning : TMessageType::mstError,
            TMessageButton::mbOk, false);
    });
    TFrmBase::SetActivationObserver([this](QWidget *AForm) { SetActiveForm(AForm); });
    // Every window the program shows gives the keyboard back when it closes.
    tarsel::views::KeepKeyboard();
}

TViewApi::~TViewApi()
{
    TAppClient::SetMessagePresenter({});
    TFrmBase::SetActivationObserver({});
    delete FLoadingPanel.data();
    delete FLoadingForm.data();
    if (FBusyCursor && QCoreApplication::instance())
        QApplication::restoreOverrideCursor();
}

TDialogResponder TViewApi::SetDialogResponder(TDialogResponder AResponder)
{
    std::swap(FResponder, AResponder);
    return AResponder;
}

TMessageReturn TViewApi::ShowMessage(const QString &AMessage, const QString &ATitle, TMessageType AType,
                                     TMessageButton AButtons, bool AAbort)
{
    CloseBusyOverlay();
    TMessageReturn answer = TMessageReturn::msrOk;
    if (FResponder) {
        answer = FResponder({AMessage, ATitle, AType, AButtons, AAbort, nullptr});
    } else {
        // Owned by the application, freed once closed. The keyboard goes back to the
        // window and control that had it, as from every window (tarsel::views::KeepKeyboard).
        std::unique_ptr<TFrmMessage> dialog(TFrmBase::CreateForm<TFrmMessage>());
        dialog->SetTitle(ATitle);
        dialog->SetMessage(AMessage);
        dialog->SetMessageType(AType);
        dialog->SetButtons(AButtons);
        answer = dialog->ShowMsg();
    }
    if (AAbort)
        throw tarsel::EAbort();
    return answer;
}

void TViewApi::ShowMessage(QWidget *AControl, const QString &AMessage, const QString &ATitle, TMessageType AType,
                           bool AAbort)
{
    CloseBusyOverlay();
    if (FResponder)
        FResponder({AMessage, ATitle, AType, TMessageButton::mbDefault, AAbort, AControl});
    if (AControl) {
        // One holder per balloon, so that balloons shown one after the other all stay
        // until the next click or key.
        auto *holder = new TBalloonControl(qApp);
        holder->ShowControlBalloon(AControl, ATitle, AMessage, BalloonKind(AType), TBalloonHoriz::blnRight,
                                   TBalloonVert::blnTop, 0);
        ShowTabPageOf(AControl);
        if (CanTakeFocus(AControl)) {
            AControl->setFocus(Qt::OtherFocusReason);
            TFrmBase::NoteFocusChosen();
        }
    }
    if (AAbort)
        throw tarsel::EAbort();
}

void TViewApi::ShowMessage(const QString &AMessage)
{
    ShowMessage(AMessage, QString(), TMessageType::mstInformation, TMessageButton::mbDefault, false);
}

void TViewApi::SetBusyCursor()
{
    // One hourglass for the whole program, however many overlays asked for it.
    if (FBusyCursor) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FBusyCursor = true;
    }
}

void TViewApi::StartLoading(const QString &AMessageText)
{
    SetBusyCursor();
    // Built once and kept between loads: only its text, place and visibility change.
    if (!FLoadingPanel)
        FLoadingPanel = NewLoadingPanel();
    if (FLoadingPanel->text() != AMessageText)
        FLoadingPanel->setText(AMessageText);
    // A second start moves the panel to the window then active, if there is one.
    QWidget *active = QApplication::activeWindow();
    if (!FLoadingUp || active)
        FLoadingWindow = active;
    FLoadingUp = true;
    if (FLoadingShown || (FFormLoading && FLoadingForm)) {
        // A second start while the panel shows, or the busy window is up already: the
        // new text, on the window now active.
        ShowLoadingPanel();
        return;
    }
    // Most calls answer before a panel painted now could be seen, and painting it costs
    // as much as the call. The wait for the answer runs this timer; it is not restarted
    // by a second start, so the load counts from its first.
    if (!FLoadingDelay) {
        FLoadingDelay = std::make_unique<QTimer>();
        FLoadingDelay->setSingleShot(true);
        // Never early: a coarse timer may fire a few milliseconds before its time.
        FLoadingDelay->setTimerType(Qt::PreciseTimer);
        FLoadingDelay->setInterval(LoadingDelayMs);
        QObject::connect(FLoadingDelay.get(), &QTimer::timeout, [this] { ShowLoadingPanel(); });
    }
    if (!FLoadingDelay->isActive())
        FLoadingDelay->start();
}

void TViewApi::ShowLoadingPanel()
{
    if (!FLoadingUp || !FLoadingPanel)
        return;
    if (FFormLoading) {
        if (!FLoadingForm) {
            auto *form = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            form->setObjectName(QStringLiteral("FrmLoading"));
            form->resize(LoadingWidth, LoadingHeight);
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            form->move(screen.x() + (screen.width() - LoadingWidth) / 2,
                       screen.y() + (screen.height() - LoadingHeight) / 2);
            FLoadingForm = form;
        }
        if (FLoadingPanel->parentWidget() != FLoadingForm)
            FLoadingPanel->setParent(FLoadingForm);
        FLoadingPanel->setGeometry(FLoadingForm->rect());
        FLoadingPanel->show();
        FLoadingForm->show();
        FLoadingForm->repaint();
        FLoadingShown = true;
    } else if (QWidget *window = FLoadingWindow; window && window->isVisible()) {
        if (FLoadingPanel->parentWidget() != window)
            FLoadingPanel->setParent(window);
        FLoadingPanel->setGeometry(window->width() / 2 - LoadingWidth / 2, window->height() / 2 - 37, LoadingWidth,
                                   LoadingHeight);
        FLoadingPanel->show();
        FLoadingPanel->raise();
        // Painted now, and only the panel: the thread may be busy again before the
        // window's own repaint would come.
        FLoadingPanel->repaint();
        FLoadingShown = true;
    }
}

void TViewApi::StopLoading()
{
    if (FLoadingDelay)
        FLoadingDelay->stop();
    if (FLoadingPanel && FLoadingPanel->parentWidget()) {
        // Hidden and taken out of its window, which may close before the next load.
        FLoadingPanel->hide();
        FLoadingPanel->setParent(nullptr);
    }
    FLoadingUp = false;
    FLoadingShown = false;
    if (FBusyCursor) {
        QApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
}

void TViewApi::CloseBusyOverlay()
{
    StopLoading();
    FFormLoading = false;
    delete FLoadingForm.data();
    FLoadingForm = nullptr;
}

void TViewApi::StartFormLoading(const QString &AMessageText)
{
    FFormLoading = true;
    StartLoading(AMessageText);
}

void TViewApi::StopFormLoading()
{
    CloseBusyOverlay();
}

void TViewApi::PrintReport(tarsel::report::Report &AReport, const QString &AFileName, TReportOperation AOperation)
{
    // Templates are compiled into the program: there is no template file to load, and
    // every caller passes an empty name.
    Q_UNUSED(AFileName);
    switch (AOperation) {
    case TReportOperation::roView:
        tarsel::report::preview(AReport, QApplication::activeWindow());
        break;
    case TReportOperation::roPrint:
        tarsel::report::print(AReport);
        break;
    }
}

void TViewApi::SetFocus(QWidget *AControl)
{
    if (CanTakeFocus(AControl)) {
        AControl->setFocus(Qt::OtherFocusReason);
        TFrmBase::NoteFocusChosen();
        // Focused by program, an edit selects its text, also when it had the focus
        // already: what the agent types next replaces it.
        if (auto *edit = qobject_cast<QLineEdit *>(AControl))
            edit->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(AControl); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}
