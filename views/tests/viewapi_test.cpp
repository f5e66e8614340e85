// The view service: messages through the responder and through the real dialog, the
// abandon flag, validation balloons, the busy overlays, the safe focus call, the stored
// searches, the record of the active window, report preview and the error handler's
// dialogs.

#include "Balloon.h"
#include "Core.Client.AppClient.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "XDataErrors.h"
#include "TestToolkit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class ViewApiTest : public ::testing::Test {
protected:
    void SetUp() override { FApi = TViewApi::GetInstance(); }

    void TearDown() override
    {
        TViewApi::ReleaseInstance();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    // Records every message and answers with FAnswer.
    void Record()
    {
        FApi->SetDialogResponder([this](const TMessageRequest &ARequest) {
            FRequests.push_back(ARequest);
            return FAnswer;
        });
    }

    TViewApi *FApi = nullptr;
    std::vector<TMessageRequest> FRequests;
    TMessageReturn FAnswer = TMessageReturn::msrOk;
};

// A shown, active top-level window.
std::unique_ptr<QWidget> ActiveWindow(QSize ASize = QSize(640, 400))
{
    auto window = std::make_unique<QWidget>();
    window->resize(ASize);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

QList<QLabel *> Panels(QWidget *AWindow)
{
    return AWindow->findChildren<QLabel *>(QStringLiteral("PnlLoading"));
}

// --- Messages ----------------------------------------------------------------------

TEST_F(ViewApiTest, ResponderSeesEveryMessageAndAnswersIt)
{
    Record();
    FAnswer = TMessageReturn::msrYes;
    EXPECT_EQ(FApi->ShowMessage(QStringLiteral("Confirma?"), QStringLiteral("Confirmação"),
                                TMessageType::mstConfirmation, TMessageButton::mbDefault, false),
              TMessageReturn::msrYes);
    FApi->ShowMessage(QStringLiteral("Pronto"));

    ASSERT_EQ(FRequests.size(), 2u);
    EXPECT_EQ(FRequests[0].Message, QStringLiteral("Confirma?"));
    EXPECT_EQ(FRequests[0].Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(FRequests[0].Type, TMessageType::mstConfirmation);
    EXPECT_EQ(FRequests[0].Buttons, TMessageButton::mbDefault);
    EXPECT_FALSE(FRequests[0].Abort);
    EXPECT_EQ(FRequests[0].Control, nullptr);
    // The short form: information, no title, the default buttons.
    EXPECT_EQ(FRequests[1].Message, QStringLiteral("Pronto"));
    EXPECT_TRUE(FRequests[1].Title.isEmpty());
    EXPECT_EQ(FRequests[1].Type, TMessageType::mstInformation);
    EXPECT_EQ(FRequests[1].Buttons, TMessageButton::mbDefault);
    EXPECT_FALSE(FRequests[1].Abort);
}

TEST_F(ViewApiTest, AbandonFlagEndsTheActionSilentlyAfterTheMessage)
{
    Record();
    FAnswer = TMessageReturn::msrYes;
    bool after = false;
    EXPECT_THROW(
        {
            FApi->ShowMessage(QStringLiteral("Informe o CPF."), QStringLiteral("Atenção"), TMessageType::mstWarning,
                              TMessageButton::mbOk, true);
            after = true;
        },
        tarsel::EAbort);
    EXPECT_FALSE(after);
    ASSERT_EQ(FRequests.size(), 1u);
    EXPECT_TRUE(FRequests[0].Abort);

    // Escaping to the message loop with the program's handler wired, it shows nothing
    // more, while any other error shows its dialog.
    TAppClient::GetInstance();
    const std::size_t before = FRequests.size();
    tarsel::handleUnhandledException(std::make_exception_ptr(tarsel::EAbort()));
    EXPECT_EQ(FRequests.size(), before);
    tarsel::handleUnhandledException(std::make_exception_ptr(std::runtime_error("falhou")));
    EXPECT_EQ(FRequests.size(), before + 1);
    TAppClient::ReleaseInstance();
}

// Clicks a button of the message dialog once it is up; closes whatever is left open so
// a fault fails instead of hanging.
void AnswerDialog(const char *AButton, QString *ATitle = nullptr, QString *AText = nullptr)
{
    QTimer::singleShot(0, [AButton, ATitle, AText] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<TFrmMessage *>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no message dialog";
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->done(0);
            return;
        }
        if (ATitle)
            *ATitle = dialog->Title();
        if (AText)
            *AText = dialog->LblMessage()->text();
        auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(AButton));
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "dialog still open";
            dialog->done(0);
        }
    });
}

TEST_F(ViewApiTest, WithoutResponderTheDialogAsksTheUser)
{
    QString title;
    AnswerDialog("BtnYes", &title);
    EXPECT_EQ(FApi->ShowMessage(QStringLiteral("Cancelar a passagem?"), QStringLiteral("Confirmação"),
                                TMessageType::mstConfirmation, TMessageButton::mbDefault, false),
              TMessageReturn::msrYes);
    EXPECT_EQ(title, QStringLiteral("   Confirmação"));

    AnswerDialog("BtnOk");
    EXPECT_THROW(FApi->ShowMessage(QStringLiteral("Campo obrigatório"), QStringLiteral("Atenção"),
                                   TMessageType::mstWarning, TMessageButton::mbOk, true),
                 tarsel::EAbort);
    // Freed once closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmMessage *>(w), nullptr);
}

// --- Error handler's dialogs -------------------------------------------------------

TEST_F(ViewApiTest, ErrorHandlerShowsItsDialogThroughTheService)
{
    Record();
    TAppClient::GetInstance();
    tarsel::handleUnhandledException(std::make_exception_ptr(EXDataOperationRequestException(
        400, QStringLiteral("EntityNotFound"), QStringLiteral("Passagem não encontrada"), QString(), QString(), true)));
    tarsel::handleUnhandledException(std::make_exception_ptr(std::runtime_error("falhou")));
    TAppClient::ReleaseInstance();

    ASSERT_EQ(FRequests.size(), 2u);
    EXPECT_EQ(FRequests[0].Message, QStringLiteral("Passagem não encontrada"));
    EXPECT_EQ(FRequests[0].Title, QStringLiteral("Atenção"));
    EXPECT_EQ(FRequests[0].Type, TMessageType::mstWarning);
    EXPECT_EQ(FRequests[1].Title, QStringLiteral("Erro"));
    EXPECT_EQ(FRequests[1].Type, TMessageType::mstError);
    for (const TMessageRequest &r : FRequests) {
        EXPECT_EQ(r.Buttons, TMessageButton::mbOk);
        EXPECT_FALSE(r.Abort);
    }
}

TEST_F(ViewApiTest, ErrorDialogShowsDetailLinesOnLinesOfTheirOwn)
{
    TAppClient::GetInstance();
    QString text;
    AnswerDialog("BtnOk", nullptr, &text);
    const QString cr = QString(QChar(13));
    tarsel::handleUnhandledException(std::make_exception_ptr(EXDataOperationRequestException(
        400, QStringLiteral("SomeError"), QStringLiteral("Linha 1") + cr + QStringLiteral("<i>Linha 2</i>"), QString(),
        QString(), true)));
    TAppClient::ReleaseInstance();
    EXPECT_EQ(text, QStringLiteral("Linha 1\n<i>Linha 2</i>"));
}

// --- Balloons ----------------------------------------------------------------------

TEST_F(ViewApiTest, BalloonBringsTheTabPageForwardAndFocusesTheControl)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto *first = new QWidget;
    auto *firstEdit = new QLineEdit(first);
    auto *second = new QWidget;
    auto *inner = new QWidget(second); // the control sits deeper than the page
    auto *cpf = new QLineEdit(inner);
    tabs->addTab(first, QStringLiteral("Dados"));
    tabs->addTab(second, QStringLiteral("Documentos"));
    // Clear of the screen's top edge, where the balloon would go below the field.
    window.setGeometry(100, 200, 400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    firstEdit->setFocus();
    ASSERT_FALSE(cpf->isVisible());

    Record();
    const int balloonsBefore = ScreenBalloon.BalloonCount();
    EXPECT_THROW(FApi->ShowMessage(cpf, QStringLiteral("CPF inválido."), QStringLiteral("Atenção"),
                                   TMessageType::mstWarning, true),
                 tarsel::EAbort);

    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    ASSERT_EQ(ScreenBalloon.BalloonCount(), balloonsBefore + 1);
    EXPECT_EQ(ScreenBalloon.Balloons(0)->Target(), cpf);
    QCoreApplication::processEvents(); // the balloon is placed once its page shows
    EXPECT_EQ(ScreenBalloon.Balloons(0)->Position(), TBalloonPosition::blnArrowTopRight);
    EXPECT_EQ(ScreenBalloon.Balloons(0)->ArrowTip(), cpf->mapToGlobal(QPoint(10, 0)));
    ASSERT_EQ(FRequests.size(), 1u);
    EXPECT_EQ(FRequests[0].Control, cpf);
    EXPECT_EQ(FRequests[0].Message, QStringLiteral("CPF inválido."));
    EXPECT_EQ(FRequests[0].Type, TMessageType::mstWarning);
    EXPECT_TRUE(FRequests[0].Abort);

    // A second balloon without input in between: both are listed.
    FApi->ShowMessage(firstEdit, QStringLiteral("Nome vazio."), QStringLiteral("Atenção"), TMessageType::mstError,
                      false);
    EXPECT_EQ(tabs->currentWidget(), first);
    EXPECT_EQ(QApplication::focusWidget(), firstEdit);
    EXPECT_EQ(ScreenBalloon.BalloonCount(), balloonsBefore + 2);
}

TEST_F(ViewApiTest, BalloonAtAControlThatCannotTakeFocusStillAborts)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_THROW(FApi->ShowMessage(edit, QStringLiteral("x"), QStringLiteral("y"), TMessageType::mstWarning, true),
                 tarsel::EAbort);
    EXPECT_NE(QApplication::focusWidget(), edit);
}

// --- Busy overlay ------------------------------------------------------------------

// The panel of the load under way once it has shown (the load lasted).
QLabel *ShownPanel(TViewApi *AApi)
{
    EXPECT_NE(AApi->LoadingPanel(), nullptr);
    const bool shown = QTest::qWaitFor([AApi] { return AApi->LoadingPanel() && AApi->LoadingPanel()->isVisible(); }, 5000);
    EXPECT_TRUE(shown) << "the panel did not show";
    return shown ? AApi->LoadingPanel() : nullptr;
}

TEST_F(ViewApiTest, OverlayIsShownOnceAndRemovedOnce)
{
    auto window = ActiveWindow(QSize(641, 401));
    FApi->StartLoading(QStringLiteral("Carregando dados. Aguarde..."));
    // The hourglass at once; the panel only once the load has lasted.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(Panels(window.get()).isEmpty());

    QLabel *panel = ShownPanel(FApi);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Panels(window.get()).size(), 1);
    EXPECT_EQ(panel->parentWidget(), window.get());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(641 / 2 - 150, 401 / 2 - 37, 300, 75));
    EXPECT_EQ(panel->text(), QStringLiteral("Carregando dados. Aguarde..."));
    EXPECT_TRUE(panel->font().bold());

    // A second start reuses the panel and changes only its text.
    FApi->StartLoading(QStringLiteral("Salvando dados no servidor. Aguarde..."));
    EXPECT_EQ(Panels(window.get()).size(), 1);
    EXPECT_EQ(FApi->LoadingPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), QStringLiteral("Salvando dados no servidor. Aguarde..."));

    // No nesting: one stop removes it and gives the normal cursor back.
    FApi->StopLoading();
    EXPECT_TRUE(Panels(window.get()).isEmpty());
    EXPECT_EQ(FApi->LoadingPanel(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    FApi->StopLoading();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewApiTest, OverlayIsDrawnAsAWholeBox)
{
    auto window = ActiveWindow();
    FApi->StartLoading(QStringLiteral("Carregando dados. Aguarde..."));
    QLabel *panel = ShownPanel(FApi);
    ASSERT_NE(panel, nullptr);
    const QImage image = panel->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    const QColor edge = image.pixelColor(0, h / 2);
    // All four edges in the same colour, and that colour not the panel's inside.
    EXPECT_EQ(image.pixelColor(w - 1, h / 2), edge);
    EXPECT_EQ(image.pixelColor(w / 2, 0), edge);
    EXPECT_EQ(image.pixelColor(w / 2, h - 1), edge);
    EXPECT_NE(image.pixelColor(8, 8), edge);
    // Its text is drawn, in the title strip's colour, centred.
    const QColor ink = panel->palette().color(QPalette::WindowText);
    int inked = 0, left = w, right = 0;
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            if (image.pixelColor(x, y) == ink) {
                ++inked;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(inked, 50);
    EXPECT_LE(std::abs((left + right) / 2 - w / 2), 3);
    FApi->StopLoading();
}

// The panel shows from the event loop a call waits in, which may be busy again right
// after: it is painted at once, only it and not the window under it, and only once.
TEST_F(ViewApiTest, OverlayIsPaintedWhenItShowsAndNothingElse)
{
    auto window = ActiveWindow();
    auto *edit = new QLineEdit(window.get());
    edit->setGeometry(10, 10, 120, 24);
    // The window's own first paint is over before the paints are watched.
    struct TFirstPaint : QObject {
        bool Painted = false;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            Painted = Painted || AEvent->type() == QEvent::Paint;
            return false;
        }
    } firstPaint;
    edit->installEventFilter(&firstPaint);
    edit->show();
    ASSERT_TRUE(TARSEL_WAIT_UNTIL(firstPaint.Painted));
    edit->removeEventFilter(&firstPaint);

    struct TPaints : QObject {
        QStringList Painted;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Paint)
                Painted << QString::fromLatin1(AObject->metaObject()->className()) + QLatin1Char('/') + AObject->objectName();
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    FApi->StartLoading(QStringLiteral("Carregando dados. Aguarde..."));
    EXPECT_TRUE(paints.Painted.isEmpty()) << "painted before the load lasted";
    // As in the wait of a call: a local loop that takes no user input.
    QElapsedTimer clock;
    clock.start();
    while (!(FApi->LoadingPanel() && FApi->LoadingPanel()->isVisible()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(FApi->LoadingPanel()->isVisible());
    const QStringList atShow = paints.Painted;
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&paints);

    EXPECT_EQ(atShow, QStringList{QStringLiteral("QLabel/PnlLoading")});
    EXPECT_EQ(paints.Painted, atShow) << "painted again";
    FApi->StopLoading();
}

// A load that ends before it has lasted never shows its panel nor paints anything.
TEST_F(ViewApiTest, AShortLoadNeverShowsItsPanel)
{
    auto window = ActiveWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    struct TSeen : QObject {
        QStringList Events;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AObject->objectName() == QLatin1String("PnlLoading")
                && (AEvent->type() == QEvent::Paint || AEvent->type() == QEvent::Show))
                Events << QString::number(int(AEvent->type()));
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        FApi->StartLoading(QStringLiteral("Carregando dados. Aguarde..."));
        // A load of 20 ms: its length is what the test is about, so a fixed wait.
        QTest::qWait(20);
        FApi->StopLoading();
        // Only a load that really ended early proves anything on a busy machine.
        if (clock.elapsed() < TViewApi::LoadingDelayMs) {
            EXPECT_TRUE(seen.Events.isEmpty()) << "shown or painted after " << clock.elapsed() << " ms";
        }
        seen.Events.clear();
    }
    // The panel must not come once its load has ended: nothing more happens, so a fixed wait.
    QTest::qWait(TViewApi::LoadingDelayMs + 50);
    qApp->removeEventFilter(&seen);
    EXPECT_TRUE(seen.Events.isEmpty()) << "shown after its load ended";
    EXPECT_TRUE(Panels(window.get()).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewApiTest, OverlayFollowsTheWindowThenActive)
{
    auto first = ActiveWindow();
    FApi->StartLoading(QStringLiteral("um"));
    ASSERT_NE(ShownPanel(FApi), nullptr);
    EXPECT_EQ(Panels(first.get()).size(), 1);
    auto second = ActiveWindow(QSize(500, 300));
    FApi->StartLoading(QStringLiteral("dois"));
    EXPECT_TRUE(Panels(first.get()).isEmpty());
    ASSERT_EQ(Panels(second.get()).size(), 1);
    EXPECT_EQ(Panels(second.get()).at(0)->pos(), QPoint(100, 113));
    EXPECT_TRUE(Panels(second.get()).at(0)->isVisible());

    // The window goes away under the panel: stopping afterwards is still safe.
    second.reset();
    FApi->StopLoading();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Before the panel shows, a second start only changes the window it will go to.
    auto third = ActiveWindow(QSize(500, 300));
    FApi->StartLoading(QStringLiteral("três"));
    auto fourth = ActiveWindow(QSize(400, 300));
    FApi->StartLoading(QStringLiteral("quatro"));
    ASSERT_NE(ShownPanel(FApi), nullptr);
    EXPECT_TRUE(Panels(third.get()).isEmpty());
    ASSERT_EQ(Panels(fourth.get()).size(), 1);
    EXPECT_EQ(Panels(fourth.get()).at(0)->text(), QStringLiteral("quatro"));
    FApi->StopLoading();
}

// One panel serves every load: built once, it goes into the window then active and
// leaves it when the load ends.
TEST_F(ViewApiTest, OverlayPanelIsBuiltOnceAndReused)
{
    auto first = ActiveWindow();
    FApi->StartLoading(QStringLiteral("um"));
    QPointer<QLabel> panel = ShownPanel(FApi);
    ASSERT_FALSE(panel.isNull());
    FApi->StopLoading();
    EXPECT_TRUE(Panels(first.get()).isEmpty());

    auto second = ActiveWindow(QSize(500, 300));
    FApi->StartLoading(QStringLiteral("dois"));
    EXPECT_FALSE(panel.isNull()) << "the panel was freed at the end of the load";
    EXPECT_EQ(FApi->LoadingPanel(), panel.data());
    EXPECT_EQ(ShownPanel(FApi), panel.data());
    EXPECT_EQ(panel->parentWidget(), second.get());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), QStringLiteral("dois"));
    EXPECT_EQ(panel->geometry(), QRect(100, 113, 300, 75));
    FApi->StopLoading();
    EXPECT_TRUE(Panels(second.get()).isEmpty());
    EXPECT_FALSE(panel->isVisible());

    // The window it was in closes during a load: the next load builds another.
    FApi->StartLoading(QStringLiteral("três"));
    ASSERT_EQ(ShownPanel(FApi), panel.data());
    second.reset();
    FApi->StopLoading();
    EXPECT_TRUE(panel.isNull());
    FApi->StartLoading(QStringLiteral("quatro"));
    FApi->StopLoading();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewApiTest, OverlayWithoutActiveWindowOnlyChangesTheCursor)
{
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    FApi->StartLoading(QStringLiteral("Carregando dados. Aguarde..."));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // No panel shows even once the load has lasted: nothing happens, so a fixed wait.
    QTest::qWait(TViewApi::LoadingDelayMs + 50);
    if (QLabel *panel = FApi->LoadingPanel()) {
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->parentWidget(), nullptr);
    }
    FApi->StopLoading();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewApiTest, FormLevelOverlayHasAWindowOfItsOwn)
{
    FApi->StartFormLoading(QStringLiteral("Carregando dados do usuário. Aguarde..."));
    // Only a load that lasts opens the busy window.
    EXPECT_EQ(FApi->LoadingForm(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(FApi->LoadingForm() && FApi->LoadingForm()->isVisible(), 5000);
    QWidget *form = FApi->LoadingForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(300, 75));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 75) / 2));
    ASSERT_EQ(Panels(form).size(), 1);
    EXPECT_EQ(Panels(form).at(0)->geometry(), form->rect());
    EXPECT_TRUE(Panels(form).at(0)->isVisible());
    EXPECT_EQ(Panels(form).at(0)->text(), QStringLiteral("Carregando dados do usuário. Aguarde..."));

    // StopLoading alone leaves the empty busy window up.
    FApi->StopLoading();
    EXPECT_EQ(FApi->LoadingForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Panels(form).isEmpty());

    QPointer<QWidget> watch(form);
    FApi->StopFormLoading();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(FApi->LoadingForm(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Ended before it lasted: no busy window at all.
    FApi->StartFormLoading(QStringLiteral("Carregando dados do BP-e..."));
    FApi->StopFormLoading();
    // No busy window comes later: nothing more happens, so a fixed wait.
    QTest::qWait(TViewApi::LoadingDelayMs + 50);
    EXPECT_EQ(FApi->LoadingForm(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("FrmLoading"));
}

// --- Focus -------------------------------------------------------------------------

TEST_F(ViewApiTest, SetFocusOnlyOnAControlThatCanTakeIt)
{
    auto window = ActiveWindow();
    auto *start = new QLineEdit(window.get());
    auto *hidden = new QLineEdit(window.get());
    auto *disabled = new QLineEdit(window.get());
    auto *label = new QLabel(QStringLiteral("rótulo"), window.get());
    auto *target = new QLineEdit(window.get());
    for (QWidget *w : {static_cast<QWidget *>(start), static_cast<QWidget *>(disabled), static_cast<QWidget *>(label),
                       static_cast<QWidget *>(target)})
        w->show();
    disabled->setEnabled(false);
    start->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), start);

    struct Case {
        QWidget *Control;
        QWidget *Expected;
    };
    const Case cases[] = {{hidden, start}, {disabled, start}, {label, start}, {nullptr, start}, {target, target}};
    for (const Case &c : cases) {
        FApi->SetFocus(c.Control);
        EXPECT_EQ(QApplication::focusWidget(), c.Expected);
    }
}

// --- Active window -----------------------------------------------------------------

TEST_F(ViewApiTest, ActiveFormFollowsActivationAndHiding)
{
    std::unique_ptr<TFrmBase> form(TFrmBase::CreateForm<TFrmBase>());
    form->resize(300, 200);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(FApi->ActiveForm(), form.get());
    form->hide();
    EXPECT_EQ(FApi->ActiveForm(), nullptr);

    // A window freed while recorded leaves no dangling record.
    FApi->SetActiveForm(form.get());
    form.reset();
    EXPECT_EQ(FApi->ActiveForm(), nullptr);
}

// --- Stored searches ---------------------------------------------------------------

struct FakeSearch {
    explicit FakeSearch(int *AFreed, QString ACriteria = {}) : Freed(AFreed), Criteria(std::move(ACriteria)) {}
    ~FakeSearch() { ++*Freed; }
    int *Freed;
    QString Criteria;
};

struct OtherSearch {};

TEST_F(ViewApiTest, StoredSearchesKeepOnePerEntityClassUntilTheServiceGoes)
{
    int freed = 0;
    TStoredSearchList &list = FApi->StoredSearchs();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(FApi->StoredSearchsOld().Count(), 0);

    list.Store(QStringLiteral("TCliente"), std::make_unique<FakeSearch>(&freed, QStringLiteral("NOME = A")));
    list.Store(QStringLiteral("TPassagem"), std::make_unique<FakeSearch>(&freed));
    list.Store(QStringLiteral("TCliente"), std::make_unique<FakeSearch>(&freed, QStringLiteral("NOME = B")));
    EXPECT_EQ(freed, 1); // the replaced entry
    EXPECT_EQ(list.EntityClasses(), QStringList({QStringLiteral("TPassagem"), QStringLiteral("TCliente")}));
    ASSERT_NE(list.Find<FakeSearch>(QStringLiteral("TCliente")), nullptr);
    EXPECT_EQ(list.Find<FakeSearch>(QStringLiteral("TCliente"))->Criteria, QStringLiteral("NOME = B"));
    EXPECT_EQ(list.Find<FakeSearch>(QStringLiteral("TLinha")), nullptr);
    EXPECT_EQ(list.Find<OtherSearch>(QStringLiteral("TCliente")), nullptr); // the other dialect's type
    EXPECT_EQ(FApi->StoredSearchsOld().Count(), 0);                          // the lists are apart

    TViewApi::ReleaseInstance();
    EXPECT_EQ(freed, 3);
    FApi = TViewApi::GetInstance();
}

// --- Reports -----------------------------------------------------------------------

TEST_F(ViewApiTest, PrintReportToViewOpensThePreview)
{
    tarsel::report::Report report;
    report.title = QStringLiteral("Relatório de teste");
    report.reportTitle().addText({0, 0, 100, 8}, QStringLiteral("RELATÓRIO"));

    bool previewed = false;
    QTimer::singleShot(0, [&previewed] {
        QWidget *modal = QApplication::activeModalWidget();
        previewed = qobject_cast<tarsel::report::ReportPreview *>(modal) != nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(0);
    });
    FApi->PrintReport(report, QString(), TReportOperation::roView);
    EXPECT_TRUE(previewed);
}

} // namespace
