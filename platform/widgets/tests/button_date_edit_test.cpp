// Button edit (F2 and its buttons) and the nullable date edit (typing, today, clear,
// the extra drop-down of the date-range presets).

#include "ButtonEdit.h"
#include "DateEdit.h"
#include "WidgetTesting.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarsel::widgets;

namespace {

// A ButtonEdit plus a second edit that the focus can move to; the ButtonEdit starts focused.
class ButtonEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = window.add(new ButtonEdit);
        other = window.add(new LineEdit);
        window.showActive();
        widgettest::focus(edit);
    }

    widgettest::Window window;
    ButtonEdit *edit = nullptr;
    LineEdit *other = nullptr;
};

TEST_F(ButtonEditTest, F2PressesTheSearchButton)
{
    // F2 presses button 0, the edit's search button, with or without modifiers.
    QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
    QTest::keyClick(edit, Qt::Key_F2);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    // Modifiers are not looked at.
    QTest::keyClick(edit, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ButtonEditTest, TheButtonItselfReportsItsIndex)
{
    // addButton returns 1 because button 0 already exists. Triggering the button's action reports
    // that same index.
    const int add = edit->addButton(Glyph::Add, QStringLiteral("Cadastrar"));
    ASSERT_EQ(add, 1);
    QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
    edit->buttonAction(1)->trigger();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

TEST_F(ButtonEditTest, BoundKeysPressOtherButtons)
{
    edit->addButton(Glyph::Add);
    // setButtonKey binds F7 to button 1, so the key reports index 1.
    edit->setButtonKey(Qt::Key_F7, 1);
    QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
    QTest::keyClick(edit, Qt::Key_F7);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

// A disabled button ignores F2 and clickButton returns false. A disabled edit does the same even
// with its button enabled. Neither case emits anything.
TEST_F(ButtonEditTest, DisabledButtonOrEditSendsNothing)
{
    QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
    edit->setButtonEnabled(0, false);
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_FALSE(edit->clickButton(0));
    edit->setButtonEnabled(0, true);
    edit->setEnabled(false);
    EXPECT_FALSE(edit->clickButton(0));
    EXPECT_EQ(clicked.count(), 0);
}

// Buttons 0, 1 and 2; removing 1 leaves two, and the former button 2 now answers as 1.
TEST_F(ButtonEditTest, RemovingAButtonRenumbersTheRest)
{
    edit->addButton(Glyph::Add);
    edit->addButton(Glyph::DropDown);
    edit->removeButton(1);
    ASSERT_EQ(edit->buttonCount(), 2);
    QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
    edit->clickButton(1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

TEST_F(ButtonEditTest, LeavingSendsExitOnce)
{
    QSignalSpy exited(edit, &LineEdit::exited);
    // Moving the focus to the other edit emits exited exactly once.
    widgettest::leave(edit, other);
    EXPECT_EQ(exited.count(), 1);
}

// The focus starts on the other edit, so each test decides when the date edit gets it.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        date = window.add(new DateEdit);
        other = window.add(new LineEdit);
        window.showActive();
        widgettest::focus(other);
    }

    widgettest::Window window;
    DateEdit *date = nullptr;
    LineEdit *other = nullptr;
};

TEST_F(DateEditTest, StartsEmptyAndShowsNoPlaceholders)
{
    EXPECT_TRUE(date->isEmpty());
    EXPECT_TRUE(date->date().isNull());
    EXPECT_EQ(date->text(), QString());
}

// Digits typed from the mask's start take effect only on leaving. "29022024" becomes 29/02/2024, a
// leap day, with one dateChanged.
TEST_F(DateEditTest, TypedDigitsBecomeTheDateWhenLeaving)
{
    QSignalSpy changed(date, &DateEdit::dateChanged);
    widgettest::focus(date);
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("29022024"));
    widgettest::leave(date, other);
    EXPECT_EQ(date->date(), QDate(2024, 2, 29));
    EXPECT_EQ(date->text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(changed.count(), 1);
}

// Return takes the typed date without the focus leaving.
TEST_F(DateEditTest, EnterTakesTheTypedDate)
{
    widgettest::focus(date);
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("01032024"));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->date(), QDate(2024, 3, 1));
    // An emptied mask empties the date on Enter too.
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_TRUE(date->isEmpty());
}

// 31/02/2023 does not exist: inputRejected fires once, the earlier date and its text come back,
// and dateChanged stays silent.
TEST_F(DateEditTest, AnImpossibleDateIsRefusedAndThePreviousComesBack)
{
    date->setDate(QDate(2024, 1, 10));
    QSignalSpy rejected(date, &DateEdit::inputRejected);
    QSignalSpy changed(date, &DateEdit::dateChanged);
    widgettest::focus(date);
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("31022023"));
    widgettest::leave(date, other);
    EXPECT_EQ(date->date(), QDate(2024, 1, 10));
    EXPECT_EQ(date->text(), QStringLiteral("10/01/2024"));
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DateEditTest, ErasingTheDigitsEmptiesTheEdit)
{
    date->setDate(QDate(2024, 1, 10));
    widgettest::focus(date);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    widgettest::leave(date, other);
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(date->text(), QString());
}

// A second setDate with the same date is silent. clearDate emits with a null date, giving two
// signals in all.
TEST_F(DateEditTest, ProgramSetDateNotifiesAndTheSameDateIsSilent)
{
    QSignalSpy changed(date, &DateEdit::dateChanged);
    date->setDate(QDate(2024, 5, 1));
    date->setDate(QDate(2024, 5, 1));
    date->clearDate();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toDate().isNull());
}

// F4 and clickButton(0) both open the popup. Today sets the current date and closes it; Clear
// empties the date.
TEST_F(DateEditTest, PopupTodayAndClear)
{
    widgettest::focus(date);
    QTest::keyClick(date, Qt::Key_F4);
    ASSERT_TRUE(date->isPopupVisible());
    QTest::mouseClick(date->todayButton(), Qt::LeftButton);
    EXPECT_FALSE(date->isPopupVisible());
    EXPECT_EQ(date->date(), QDate::currentDate());

    date->clickButton(0);
    ASSERT_TRUE(date->isPopupVisible());
    QTest::mouseClick(date->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(date->todayButton()->text(), QStringLiteral("Hoje"));
    EXPECT_EQ(date->clearButton()->text(), QStringLiteral("Limpar"));
}

// The popup's calendar starts on the edit's date. Emitting clicked directly stands for a pick: it
// becomes the date and the popup closes.
TEST_F(DateEditTest, CalendarPickBecomesTheDate)
{
    date->setDate(QDate(2024, 6, 1));
    date->showPopup();
    ASSERT_TRUE(date->isPopupVisible());
    EXPECT_EQ(date->calendar()->selectedDate(), QDate(2024, 6, 1));
    emit date->calendar()->clicked(QDate(2024, 6, 15));
    EXPECT_EQ(date->date(), QDate(2024, 6, 15));
    EXPECT_FALSE(date->isPopupVisible());
}

// Read-only blocks the calendar but not clearDate.
TEST_F(DateEditTest, ReadOnlyEditOpensNoCalendarButTheProgramStillClearsIt)
{
    date->setDate(QDate(2024, 6, 1));
    date->setReadOnly(true);
    date->showPopup();
    EXPECT_FALSE(date->isPopupVisible());
    date->clearDate();
    EXPECT_TRUE(date->isEmpty());
}

// The calendar button 0 is handled inside and reports nothing; only the added button 1 reaches
// buttonClicked.
TEST_F(DateEditTest, AddedDropDownIsButtonOneAndReportsClicks)
{
    const int presets = date->addButton(Glyph::DropDown);
    ASSERT_EQ(presets, 1);
    QSignalSpy clicked(date, &ButtonEdit::buttonClicked);
    date->clickButton(1);
    date->clickButton(0);  // the calendar is the edit's own
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    date->hidePopup();
    // The presets move to another edit: their button goes.
    date->removeButton(1);
    EXPECT_EQ(date->buttonCount(), 1);
}

} // namespace
