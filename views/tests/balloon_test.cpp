/*
 * Tests the balloon hints that point at controls, in two layers. The first layer is pure geometry:
 * the anchor point from a control's rectangle and the chosen side, and a balloon window's top-left
 * corner and shape from its arrow position. The second layer is live balloons on a real window.
 * BalloonTest builds a window with two line edits and shows balloons through TBalloonControl
 * holders, which it keeps in holders until TearDown. ScreenBalloon is the list the tests count and
 * index, newest first. The live cases check that a balloon leaves focus and activation alone,
 * hides on the next input, goes with its control, waits for a hidden tab page, and moves to the
 * other side rather than leave the screen.
 */
#include "Balloon.h"
#include "Core.Common.Application.h"
#include "TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Passes this factory to the test main through tarselTestApplicationFactory, so the run uses
// TApplication instead of a plain QApplication. The comma expression in kApplicationChosen does
// the assignment during static initialization, before main runs.
QApplication *makeApplication(int &argc, char **argv)
{
    return new TApplication(argc, argv);
}
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

// Gives a widget's rectangle in global screen coordinates: its top-left mapped to the screen, plus
// its size. Balloon tips are global points, so the tests compare them against this rectangle.
QRect screenRectOf(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST(BalloonGeometry, AnchorAndPositionFromTheControl)
{
    const QRect odd(100, 200, 75, 21);  // half width 37.5 → 38 (ties to even)
    const QRect even(100, 200, 74, 21); // 37
    const QRect tie(100, 200, 73, 21);  // 36.5 → 36
    struct Case {
        QRect rect;
        TBalloonHoriz horiz;
        TBalloonVert vert;
        QPoint anchor;
        TBalloonPosition position;
    };
    // With blnRight the anchor is 10 pixels in from the left edge (100 + 10 = 110), not at the
    // right edge. The bottom anchors use y + height, so 200 + 21 = 221 is one row past the
    // control's last row.
    const Case cases[] = {
        {odd, TBalloonHoriz::blnLeft, TBalloonVert::blnTop, {100, 200}, TBalloonPosition::blnArrowTopLeft},
        {odd, TBalloonHoriz::blnMiddle, TBalloonVert::blnTop, {138, 200}, TBalloonPosition::blnArrowTopLeft},
        {even, TBalloonHoriz::blnMiddle, TBalloonVert::blnTop, {137, 200}, TBalloonPosition::blnArrowTopLeft},
        {tie, TBalloonHoriz::blnMiddle, TBalloonVert::blnBottom, {136, 221}, TBalloonPosition::blnArrowBottomRight},
        {odd, TBalloonHoriz::blnRight, TBalloonVert::blnTop, {110, 200}, TBalloonPosition::blnArrowTopRight},
        {odd, TBalloonHoriz::blnLeft, TBalloonVert::blnBottom, {100, 221}, TBalloonPosition::blnArrowBottomLeft},
        {odd, TBalloonHoriz::blnRight, TBalloonVert::blnBottom, {110, 221}, TBalloonPosition::blnArrowBottomRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.horiz) << "/" << int(c.vert) << " width " << c.rect.width());
        EXPECT_EQ(TBalloon::AnchorOf(c.rect, c.horiz, c.vert), c.anchor);
        EXPECT_EQ(TBalloon::PositionOf(c.horiz, c.vert), c.position);
    }
}

// TopLeftFor places a window so that its arrow tip lands on tip. For blnArrowTopLeft the window
// goes to x = 400 - 180 + 20 = 240 and y = 300 - 70 = 230, which puts the tip 20 pixels in from
// the right edge at the bottom. The two bottom positions start 2 pixels above the tip.
TEST(BalloonGeometry, TheArrowTipLandsOnTheAnchorInEveryPosition)
{
    const QSize size(180, 70);
    const QPoint tip(400, 300);
    struct Case {
        TBalloonPosition position;
        QPoint topLeft;
        QPoint insideNearTip; // in window coordinates: a pixel of the arrow next to its tip
    };
    const Case cases[] = {
        {TBalloonPosition::blnArrowTopLeft, {400 - 180 + 20, 300 - 70}, {180 - 21, 70 - 3}},
        {TBalloonPosition::blnArrowTopRight, {400 - 20, 300 - 70}, {20, 70 - 3}},
        {TBalloonPosition::blnArrowBottomLeft, {400 - 180 + 20, 300 - 2}, {180 - 21, 4}},
        {TBalloonPosition::blnArrowBottomRight, {400 - 20, 300 - 2}, {20, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.position));
        const QPoint topLeft = TBalloon::TopLeftFor(c.position, tip, size);
        EXPECT_EQ(topLeft, c.topLeft);
        // ShapeFor returns the window's mask. A pixel beside the tip being inside the mask shows
        // that the arrow reaches the tip.
        const QRegion shape = TBalloon::ShapeFor(c.position, size);
        EXPECT_TRUE(shape.contains(c.insideNearTip)) << "the arrow reaches its tip";
        // The body leaves the arrow's strip free beside the tip.
        const bool above = c.position == TBalloonPosition::blnArrowTopLeft
                           || c.position == TBalloonPosition::blnArrowTopRight;
        EXPECT_FALSE(shape.contains(above ? QPoint(5, 70 - 5) : QPoint(5, 5)));
        // The centre of the 180×70 window, (90, 35), lies in the body for every arrow position.
        EXPECT_TRUE(shape.contains(QPoint(90, 35)));
    }
}

// The field holds the focus and the window is active before each test runs. Because of that, every
// later check can tell whether a balloon took the focus or the activation away.
class BalloonTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 150, 400, 300);
        auto *layout = new QVBoxLayout(window.get());
        field = new QLineEdit;
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // A balloon can only be shown to leave activation alone once the window really is active.
        // The ASSERT stops the test when the window never becomes active, instead of letting it
        // run on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }

    void TearDown() override
    {
        // Each HideBalloon takes its balloon off the ScreenBalloon list, so the count falls and
        // the loop ends. The deactivation test confirms this when it sees a count of 0.
        while (ScreenBalloon.BalloonCount() > 0)
            ScreenBalloon.Balloons(0)->HideBalloon();
        holders.clear();
        window.reset();
        // Flushing deferred deletions here means no balloon left over from this test is still
        // alive when the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As the view service does it: a holder per balloon, above the field, arrow 10
    // pixels in from its left edge.
    TBalloon *showAt(QWidget *AControl, const QString &AText = QStringLiteral("Informe o nome."),
                     int ADuration = 0)
    {
        // The holder gets qApp as its parent, but the unique_ptr in holders owns it and keeps it
        // alive until TearDown. This matters because a holder frees its balloon when it goes or
        // when it shows again.
        auto holder = std::make_unique<TBalloonControl>(qApp);
        holder->ShowControlBalloon(AControl, QStringLiteral("Aviso"), AText, TMsgDlgType::mtWarning,
                                   TBalloonHoriz::blnRight, TBalloonVert::blnTop, ADuration);
        TBalloon *balloon = holder->Balloon();
        holders.push_back(std::move(holder));
        return balloon;
    }

    // A single pass can leave behind events that the pass itself posted. The second pass handles
    // those before the test checks geometry or visibility.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QLineEdit *other = nullptr;
    std::vector<std::unique_ptr<TBalloonControl>> holders;
};

TEST_F(BalloonTest, SitsAboveTheFieldWithoutTakingTheFocus)
{
    // A QPointer turns null if the balloon is deleted elsewhere, so the checks below never read a
    // dangling pointer.
    QPointer<TBalloon> balloon = showAt(field);
    settle();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->isVisible());
    const QRect R = screenRectOf(field);
    EXPECT_EQ(balloon->Position(), TBalloonPosition::blnArrowTopRight);
    EXPECT_EQ(balloon->ArrowTip(), QPoint(R.left() + 10, R.top()));
    // The tip is at R.left() + 10, and the blnArrowTopRight arrow sits 20 pixels from the
    // balloon's left edge, so left = R.left() + 10 - 20. The top is R.top() minus the height, so
    // the balloon's bottom meets the field's top.
    EXPECT_EQ(balloon->geometry().topLeft(), QPoint(R.left() + 10 - 20, R.top() - balloon->height()));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(ScreenBalloon.BalloonCount(), 1);
    EXPECT_EQ(ScreenBalloon.Balloons(0), balloon.data());
    // The watcher is expected to be in place while a registered balloon shows. The input-hiding
    // tests below depend on it.
    EXPECT_TRUE(BalloonWatcherInstalled());
}

TEST_F(BalloonTest, TextShowsTrimmedWithLineBreaksAndSizesTheBalloon)
{
    // The text is trimmed at both ends. A lone \r and a \r\n both become one \n, and the trailing
    // empty lines disappear.
    QPointer<TBalloon> balloon = showAt(field, QStringLiteral("\r\n  Primeira linha\rSegunda linha mais longa  \r\n\r\n"));
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->LblText->text(), QStringLiteral("Primeira linha\nSegunda linha mais longa"));
    // With plain text, any markup in a message shows exactly as typed.
    EXPECT_EQ(balloon->LblText->textFormat(), Qt::PlainText);
    // Layout figures: the title sits at (45, 5) and the text 8 pixels below the title. The balloon
    // ends 30 pixels below the text and 10 pixels past whichever label reaches further right.
    EXPECT_EQ(balloon->LblTitle->pos(), QPoint(45, 5));
    EXPECT_EQ(balloon->LblText->y(), balloon->LblTitle->y() + balloon->LblTitle->height() + 8);
    EXPECT_EQ(balloon->height(), balloon->LblText->y() + balloon->LblText->height() + 30);
    EXPECT_EQ(balloon->width(), std::max(balloon->LblText->x() + balloon->LblText->width(),
                                         balloon->LblTitle->x() + balloon->LblTitle->width()) + 10);
}

TEST_F(BalloonTest, NextClickKeyOrDeactivationHidesEveryVisibleBalloon)
{
    struct Case {
        const char *name;
        std::function<void(BalloonTest &)> input;
    };
    // Each input must hide both visible balloons at once, not just the one at its own control.
    const Case cases[] = {
        {"click elsewhere", [](BalloonTest &t) { QTest::mouseClick(t.other, Qt::LeftButton); }},
        {"key press", [](BalloonTest &t) { QTest::keyClick(t.field, Qt::Key_A); }},
        {"right click", [](BalloonTest &t) { QTest::mouseClick(t.window.get(), Qt::RightButton); }},
        {"program deactivated", [](BalloonTest &) {
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QCoreApplication::sendEvent(qApp, &deactivate);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two balloons one after the other, no input in between.
        QPointer<TBalloon> first = showAt(field);
        QPointer<TBalloon> second = showAt(other);
        settle();
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(first->isVisible() && second->isVisible());
        EXPECT_EQ(ScreenBalloon.BalloonCount(), 2);
        // Index 0 holds the most recently shown balloon.
        EXPECT_EQ(ScreenBalloon.Balloons(0), second.data()) << "newest first";
        c.input(*this);
        EXPECT_TRUE(!first || !first->isVisible());
        EXPECT_TRUE(!second || !second->isVisible());
        EXPECT_EQ(ScreenBalloon.BalloonCount(), 0);
        // Hidden balloons are released by deferred deletion. Flushing it here lets both pointers
        // turn null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull() && second.isNull()) << "hidden balloons are released";
        // Several cases leave the window inactive, so it is activated again and the focus reset
        // before the next case.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
    }
}

TEST_F(BalloonTest, TheKeyThatLedToTheBalloonDoesNotHideIt)
{
    // A field's own Enter handler finds the value wrong and shows a balloon while the
    // key is still travelling to the parents.
    QPointer<TBalloon> balloon;
    // Passing field as the context object ties the lambda to field, so the connection ends when
    // field is deleted.
    QObject::connect(field, &QLineEdit::returnPressed, field, [&] { balloon = showAt(field); });
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->isVisible());
    // This key comes after the Return has finished travelling, so it counts as the next input.
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_TRUE(!balloon || !balloon->isVisible()) << "the next key hides it";
}

TEST_F(BalloonTest, AClickOnTheBalloonHidesItWithoutActivatingAnything)
{
    QPointer<TBalloon> balloon = showAt(field);
    settle();
    ASSERT_TRUE(balloon);
    // The click lands on the balloon's own label. The balloon hides, while the activation and the
    // focus stay with the window and the field.
    QTest::mouseClick(balloon->LblText, Qt::LeftButton);
    EXPECT_TRUE(!balloon || !balloon->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(BalloonTest, DurationHidesByTimeAndZeroNever)
{
    QPointer<TBalloon> lasting = showAt(field, QStringLiteral("Fica."), 0);
    // The duration is given in seconds: 1 gives a 1000 ms interval, and 0 starts no timer.
    QPointer<TBalloon> timed = showAt(other, QStringLiteral("Some."), 1);
    settle();
    ASSERT_TRUE(lasting && timed);
    EXPECT_FALSE(lasting->TmrExit->isActive());
    EXPECT_TRUE(timed->TmrExit->isActive());
    EXPECT_EQ(timed->TmrExit->interval(), 1000);
    // The test waits up to 3000 ms, three times the interval, so that a slow machine still sees
    // the timer fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timed || !timed->isVisible(); }, 3000));
    EXPECT_TRUE(lasting && lasting->isVisible());
    EXPECT_EQ(ScreenBalloon.BalloonCount(), 1);
}

TEST_F(BalloonTest, ReShowingFreesTheHoldersPreviousBalloon)
{
    // This holder lives on the stack and is used to show twice.
    TBalloonControl holder(qApp);
    holder.ShowControlBalloon(field, QStringLiteral("Aviso"), QStringLiteral("Um"), TMsgDlgType::mtError,
                              TBalloonHoriz::blnRight, TBalloonVert::blnTop, 0);
    QPointer<TBalloon> first = holder.Balloon();
    holder.ShowControlBalloon(field, QStringLiteral("Aviso"), QStringLiteral("Dois"), TMsgDlgType::mtError,
                              TBalloonHoriz::blnRight, TBalloonVert::blnTop, 0);
    // No DeferredDelete flush comes before this check, so the first balloon is gone as soon as the
    // second show happens.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(holder.Balloon(), nullptr);
    EXPECT_EQ(holder.Balloon()->LblText->text(), QStringLiteral("Dois"));
    EXPECT_EQ(ScreenBalloon.BalloonCount(), 1);
    EXPECT_TRUE(BalloonWatcherInstalled());
}

// A holder destroyed while its balloon shows must not take away the watcher that another holder's
// balloon still needs.
TEST_F(BalloonTest, TheWatcherStaysWhileAnotherHoldersBalloonShows)
{
    QPointer<TBalloon> lasting = showAt(field);
    {
        TBalloonControl shortLived(qApp);
        shortLived.ShowControlBalloon(other, QStringLiteral("Aviso"), QStringLiteral("Outro"), TMsgDlgType::mtWarning,
                                      TBalloonHoriz::blnRight, TBalloonVert::blnTop, 0);
    }
    settle();
    ASSERT_TRUE(lasting && lasting->isVisible());
    EXPECT_TRUE(BalloonWatcherInstalled());
    // The click still hides the balloon that lasts, which proves the watcher remained and still
    // acts.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(!lasting || !lasting->isVisible());
}

TEST_F(BalloonTest, ABalloonOnAControlOfAHiddenTabPageShowsAtItOnceThePageComesToTheFront)
{
    auto *tabs = new QTabWidget;
    window->layout()->addWidget(tabs);
    auto *front = new QWidget;
    auto *back = new QWidget;
    auto *backLayout = new QVBoxLayout(back);
    // The margins place hiddenField away from the page's corner, so the tip check below tests the
    // field's real position.
    backLayout->setContentsMargins(30, 40, 30, 30);
    auto *hiddenField = new QLineEdit;
    backLayout->addWidget(new QLabel(QStringLiteral("Observação")));
    backLayout->addWidget(hiddenField);
    tabs->addTab(front, QStringLiteral("Dados"));
    tabs->addTab(back, QStringLiteral("Complemento"));
    settle();
    ASSERT_FALSE(hiddenField->isVisible());

    QPointer<TBalloon> balloon = showAt(hiddenField);
    settle();
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->isVisible()) << "no balloon at a place the control does not have";

    // What the view service does next: the page to the front, the focus to the field.
    tabs->setCurrentWidget(back);
    hiddenField->setFocus();
    settle();
    ASSERT_TRUE(balloon);
    ASSERT_TRUE(balloon->isVisible());
    const QRect R = screenRectOf(hiddenField);
    // The tip is worked out from where hiddenField sits once its page is at the front, not from
    // where it was when the balloon was asked for.
    EXPECT_EQ(balloon->ArrowTip(), QPoint(R.left() + 10, R.top()));
    EXPECT_EQ(QApplication::focusWidget(), hiddenField);
    // The next click hides it like any other.
    QTest::mouseClick(hiddenField, Qt::LeftButton);
    EXPECT_TRUE(!balloon || !balloon->isVisible());
}

TEST_F(BalloonTest, ABalloonGoesWithItsControl)
{
    auto *doomed = new QLineEdit(window.get());
    doomed->show();
    QPointer<TBalloon> balloon = showAt(doomed);
    settle();
    ASSERT_TRUE(balloon);
    // Deleting the control should take the balloon with it; flushing deferred deletions lets the
    // QPointer show that.
    delete doomed;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(balloon.isNull());
    EXPECT_EQ(ScreenBalloon.BalloonCount(), 0);
}

// A pixel balloon points at a fixed screen point instead of a control, and it does not join the
// ScreenBalloon list.
TEST_F(BalloonTest, APixelBalloonIsNotRegistered)
{
    TBalloonControl holder(qApp);
    holder.SetPixelCoordinateX(300);
    holder.SetPixelCoordinateY(250);
    holder.SetPosition(TBalloonPosition::blnArrowBottomLeft);
    holder.SetTitle(QStringLiteral("Dica"));
    // The empty first and last lines are dropped, leaving only "Texto".
    holder.SetText({QStringLiteral(""), QStringLiteral("Texto"), QStringLiteral("")});
    holder.ShowPixelBalloon();
    EXPECT_EQ(ScreenBalloon.BalloonCount(), 0);
    TBalloon *shown = nullptr;
    // The balloon is found by scanning the top-level widgets, since the registry does not list it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TBalloon *>(w); b && b->isVisible())
            shown = b;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ArrowTip(), QPoint(300, 250));
    EXPECT_EQ(shown->LblText->text(), QStringLiteral("Texto"));
    // For blnArrowBottomLeft, left = 300 - width + 20 and top = 250 - 2, as in the geometry table.
    EXPECT_EQ(shown->geometry().topLeft(), QPoint(300 - shown->width() + 20, 250 - 2));
    // Deleted here because TearDown's hiding loop only reaches registered balloons.
    delete shown;
}

} // namespace

// A field at the top of the screen gets its balloon below it, one at the right edge gets it
// on its left: the balloon stays wholly on the screen, its arrow still on the field.
TEST_F(BalloonTest, ABalloonThatWouldLeaveTheScreenGoesToTheOtherSide)
{
    // availableGeometry leaves out the screen's task bars, so containment is checked against the
    // space windows can really use.
    const QRect area = window->screen()->availableGeometry();
    const struct {
        const char *where;
        QPoint windowAt;
        TBalloonPosition expected;
    } cases[] = {
        {"top", QPoint(area.left() + 100, area.top()), TBalloonPosition::blnArrowBottomRight},
        {"top right", QPoint(area.right() - 120, area.top()), TBalloonPosition::blnArrowBottomLeft},
        {"right", QPoint(area.right() - 120, area.top() + 300), TBalloonPosition::blnArrowTopLeft},
    };
    for (const auto &c : cases) {
        // A 120×80 window placed at the top edge, the top-right corner or the right edge leaves no
        // room above the field, to its right, or both.
        window->setGeometry(QRect(c.windowAt, QSize(120, 80)));
        settle();
        QPointer<TBalloon> balloon = showAt(field, QStringLiteral("Localizador não encontrado."));
        settle();
        ASSERT_TRUE(balloon) << c.where;
        EXPECT_EQ(balloon->Position(), c.expected) << c.where;
        // frameGeometry is used so that the whole window, frame included, has to fit inside the
        // area.
        EXPECT_TRUE(area.contains(balloon->frameGeometry())) << c.where;
        const QRect R = screenRectOf(field);
        EXPECT_EQ(balloon->ArrowTip(), QPoint(R.left() + 10, R.top())) << c.where;
        // The balloon is hidden before the next case so the registry is empty again. Its holder
        // stays in holders until TearDown.
        balloon->HideBalloon();
        settle();
    }
}
