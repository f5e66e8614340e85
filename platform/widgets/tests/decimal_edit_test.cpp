// Money and numeric edits: the Brazilian forms, typing, and the change signal that
// fires also when the program sets a value (the percentage/amount pairs rely on it).

#include "DecimalEdit.h"
#include "WidgetTesting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace tarsel;
using namespace tarsel::widgets;

namespace {

// Checks the decimal edits at three levels. The first level is the static formatting and parsing
// functions, run over tables of raw values. The second is MoneyEdit and NumericEdit in a shown
// window, driven by simulated focus changes and key presses. The third is pairs of edits whose
// valueChanged handlers set each other's value. SetUp puts focus on a second LineEdit first, so
// that focusing the edit under test and then leaving it for the other box switches between the
// grouped display form and the bare edit form. Signal spies count notifications. These must fire
// for values the program sets, but never for an unchanged value or for a handler re-entering its
// own edit.
struct FormCase {
    qint64 raw;
    int decimals;
    const char *display;
    const char *edit;
};

// Each row gives a raw value held with four decimals, the number of decimals to show, and the
// expected display and edit texts. For example, 12345600 at two decimals is 1234.56.
class DecimalForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(DecimalForms, DisplayAndEditText)
{
    const FormCase &c = GetParam();
    EXPECT_EQ(DecimalEdit::displayText(c.raw, c.decimals, QString()), QString::fromUtf8(c.display));
    EXPECT_EQ(DecimalEdit::editText(c.raw, c.decimals), QString::fromUtf8(c.edit));
}

// Traced: 12350 is 1.235 and rounds away from zero to 1,24, or -1,24 when negative. -49 is
// -0.0049, which rounds to zero and loses its sign. 15000 at zero decimals is 1.5 and shows as 2.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalForms,
    ::testing::Values(FormCase{12345600, 2, "1.234,56", "1.234,56"},
                      FormCase{12345000, 2, "1.234,50", "1.234,5"},
                      FormCase{0, 2, "0,00", "0"},
                      FormCase{-5000, 2, "-0,50", "-0,5"},
                      // Four stored decimals are rounded half away from zero for showing.
                      FormCase{12345, 2, "1,23", "1,23"},
                      FormCase{12350, 2, "1,24", "1,24"},
                      FormCase{-12350, 2, "-1,24", "-1,24"},
                      FormCase{-49, 2, "0,00", "0"},
                      FormCase{12345678900000, 2, "1.234.567.890,00", "1.234.567.890"},
                      FormCase{15000, 0, "2", "2"},
                      FormCase{12345, 4, "1,2345", "1,2345"}));

// A nullopt raw means parseText must refuse the text.
struct ParseCase {
    const char *text;
    std::optional<qint64> raw;
};

class DecimalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ReadsTheEditForm)
{
    // Dots are skipped as group marks. Empty text and a lone minus read as zero, as does a missing
    // integer or fraction part, so ",5" gives 5000 and "12," gives 120000. One letter anywhere
    // refuses the whole text.
    EXPECT_EQ(DecimalEdit::parseText(QString::fromUtf8(GetParam().text)), GetParam().raw) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalParse,
                         ::testing::Values(ParseCase{"1.234,5", 12345000}, ParseCase{"1234,56", 12345600},
                                           ParseCase{"", 0}, ParseCase{"-", 0}, ParseCase{",5", 5000},
                                           ParseCase{"-0,25", -2500}, ParseCase{"12,", 120000},
                                           ParseCase{"1,2a", std::nullopt}));

// Every test gets an active window in which focus starts on the LineEdit, so the first focus() on
// the money box is a real focus change.
class MoneyEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        money = window.add(new MoneyEdit);
        other = window.add(new LineEdit);
        window.showActive();
        widgettest::focus(other);
    }

    widgettest::Window window;
    MoneyEdit *money = nullptr;
    LineEdit *other = nullptr;
};

TEST_F(MoneyEditTest, ShowsTheBrazilianFormUnfocusedAndTheEditFormFocused)
{
    // Money::parse reads a point as the decimal separator, unlike the comma the edit shows.
    money->setValue(Money::parse(QStringView(u"1234.5")));
    EXPECT_EQ(money->text(), QStringLiteral("1.234,50"));
    widgettest::focus(money);
    EXPECT_EQ(money->text(), QStringLiteral("1.234,5"));
    widgettest::leave(money, other);
    EXPECT_EQ(money->text(), QStringLiteral("1.234,50"));
}

TEST_F(MoneyEditTest, TypingChangesTheValueAsTheAgentTypes)
{
    QSignalSpy changed(money, &MoneyEdit::valueChanged);
    widgettest::focus(money);
    money->selectAll();
    QTest::keyClicks(money, QStringLiteral("12,35"));
    EXPECT_EQ(money->value(), Money::fromCents(1235));
    // "1", "12", "12," (no change), "12,3", "12,35"
    EXPECT_EQ(changed.count(), 4);
    // The last emission carries the final value, 12,35, as a Money argument.
    EXPECT_EQ(changed.last().at(0).value<Money>(), Money::fromCents(1235));
}

TEST_F(MoneyEditTest, RefusesMoreDecimalsLettersAndTooLongInput)
{
    // Limit of six characters. "a" and the third decimal "5" are refused, leaving 12,34 (five
    // characters). At Home the first 9 fits, giving 912,34 (six characters), and the second 9 is
    // refused for length.
    money->setMaxInputLength(6);
    widgettest::focus(money);
    money->selectAll();
    QTest::keyClicks(money, QStringLiteral("1a2,345"));
    EXPECT_EQ(money->text(), QStringLiteral("12,34"));
    QTest::keyClick(money, Qt::Key_Home);
    QTest::keyClicks(money, QStringLiteral("99"));
    EXPECT_EQ(money->text(), QStringLiteral("912,34"));
    EXPECT_EQ(money->value(), Money::fromCents(91234));
}

TEST_F(MoneyEditTest, ProgramSetValuesShowWholeBeyondTheInputLimit)
{
    // The length limit binds typing only. A program-set value of 123456789 shows all fourteen
    // characters.
    money->setMaxInputLength(10);
    money->setValue(Money::fromUnits(123456789));
    EXPECT_EQ(money->text(), QStringLiteral("123.456.789,00"));
}

TEST_F(MoneyEditTest, KeypadPointWritesTheDecimalComma)
{
    widgettest::focus(money);
    money->selectAll();
    QTest::keyClick(money, Qt::Key_7);
    // The keypad point becomes the decimal comma, so 7, point, 5 reads as 7,50.
    QTest::keyClick(money, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(money, Qt::Key_5);
    EXPECT_EQ(money->value(), Money::fromCents(750));
}

TEST_F(MoneyEditTest, NegativeAmountsOnlyWhenAllowed)
{
    money->setAllowNegative(false);
    widgettest::focus(money);
    money->selectAll();
    // With negatives refused, the minus key is dropped and only 5 remains.
    QTest::keyClicks(money, QStringLiteral("-5"));
    EXPECT_EQ(money->value(), Money::fromUnits(5));
}

TEST_F(MoneyEditTest, ProgramSetValueNotifiesOnceAndTheSameValueIsSilent)
{
    QSignalSpy changed(money, &MoneyEdit::valueChanged);
    money->setValue(Money::fromCents(500));
    // The second set equals the held value and stays silent.
    money->setValue(Money::fromCents(500));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<Money>(), Money::fromCents(500));
}

TEST_F(MoneyEditTest, SetWhileFocusedShowsTheEditFormWithTheCaretAtTheEnd)
{
    widgettest::focus(money);
    // Set while focused, the edit form is shown: 123450 cents drops its trailing zero to 1.234,5,
    // and the caret moves to the end.
    money->setValue(Money::fromCents(123450));
    EXPECT_EQ(money->text(), QStringLiteral("1.234,5"));
    EXPECT_EQ(money->cursorPosition(), money->text().size());
}

TEST_F(MoneyEditTest, FocusingDoesNotRoundTheStoredValue)
{
    money->setValue(Money::fromRaw(12345));  // 1.2345
    widgettest::focus(money);
    widgettest::leave(money, other);
    // Entering and leaving focus must not replace 1.2345 with a value reparsed from two-decimal
    // text.
    EXPECT_EQ(money->value(), Money::fromRaw(12345));
}

// A cleared box is blank and holds zero; the next value shows, even the one it had
// before the clear, focused or not (the fare box of the service map, the payment edits).
TEST_F(MoneyEditTest, AClearedBoxShowsTheNextValueEvenTheSameOne)
{
    QSignalSpy changed(money, &MoneyEdit::valueChanged);
    money->setValue(Money::fromCents(11500));
    money->clear();
    EXPECT_EQ(money->text(), QString());
    EXPECT_EQ(money->value(), Money());
    // Two notifications: the set to 115,00, then the clear, which changes the value to zero.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).value<Money>(), Money());

    widgettest::focus(money);
    EXPECT_EQ(money->text(), QString()) << "a blank box stays blank when focused";
    widgettest::leave(money, other);
    EXPECT_EQ(money->text(), QString());

    // The value had been zeroed by the clear, so this set both changes the value and redraws the
    // blank box.
    money->setValue(Money::fromCents(11500));
    EXPECT_EQ(money->text(), QStringLiteral("115,00"));

    widgettest::focus(money);
    money->clear();
    money->setValue(Money::fromCents(11500));
    EXPECT_EQ(money->text(), QStringLiteral("115")) << "focused: the edit form";
    money->clear();
    money->setValue(Money());
    // After a clear the value is already zero, so this set changes no value. It must still replace
    // the blank text with 0.
    EXPECT_EQ(money->text(), QStringLiteral("0")) << "zero set after a clear shows too";
    // The six are: set, clear, set at 188, clear, set, clear. The zero set last equals the held
    // zero and adds none.
    EXPECT_EQ(changed.count(), 6) << "each clear of a held value and each new value notifies";
}

TEST(NumericEdit, AClearedBoxShowsTheNextValueEvenTheSameOne)
{
    widgettest::Window window;
    auto *percent = window.add(new NumericEdit);
    auto *other = window.add(new LineEdit);
    percent->setDisplaySuffix(QStringLiteral(" %"));
    window.showActive();
    widgettest::focus(other);
    percent->setValue(12.5);
    percent->clear();
    EXPECT_EQ(percent->text(), QString());
    EXPECT_EQ(percent->value(), 0.0);
    percent->setValue(12.5);
    // NumericEdit's display form uses two decimals and appends the suffix given to
    // setDisplaySuffix.
    EXPECT_EQ(percent->text(), QStringLiteral("12,50 %"));
}

// A percentage and an amount that follow each other, as the ticket windows pair them.
TEST(DecimalEditPair, PercentageAndAmountFollowEachOtherAndStop)
{
    widgettest::Window window;
    auto *amount = window.add(new MoneyEdit);
    auto *percent = window.add(new NumericEdit);
    percent->setDisplaySuffix(QStringLiteral(" %"));
    window.showActive();
    const Money base = Money::fromUnits(80);
    int amountEvents = 0;
    int percentEvents = 0;
    // Both handlers convert through base 80: percent p gives p/100*80, and amount a gives
    // a*100/80. Setting amount 4 sets percent 5, which sets amount 4 again. The counts of one each
    // show the chain stops there.
    QObject::connect(percent, &NumericEdit::valueChanged, [&](double p) {
        ++percentEvents;
        amount->setValue(Money::fromLongDouble(static_cast<long double>(p) / 100 * base.toLongDouble()));
    });
    QObject::connect(amount, &MoneyEdit::valueChanged, [&](Money a) {
        ++amountEvents;
        percent->setValue(double(a.toLongDouble() * 100 / base.toLongDouble()));
    });

    amount->setValue(Money::fromUnits(4));  // set by the program, as at opening
    EXPECT_DOUBLE_EQ(percent->value(), 5.0);
    EXPECT_EQ(percent->text(), QStringLiteral("5,00 %"));
    EXPECT_EQ(amountEvents, 1);
    EXPECT_EQ(percentEvents, 1);

    widgettest::focus(percent);
    percent->selectAll();
    // Typing "1" and then "10" drives the percent handler, so the amount ends at 10/100*80 = 8.
    QTest::keyClicks(percent, QStringLiteral("10"));
    EXPECT_EQ(amount->value(), Money::fromUnits(8));
}

// A pair whose rounding never settles (the base makes each way give a slightly other
// value): each handler still runs once per change, it is never re-entered for its own edit.
TEST(DecimalEditPair, AHandlerThatSetsItsOwnEditIsNotCalledAgain)
{
    widgettest::Window window;
    auto *amount = window.add(new MoneyEdit);
    window.showActive();
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    // depth counts nested entries into the handler. If deepest stays at 1, the set inside the
    // handler never called the handler again.
    QObject::connect(amount, &MoneyEdit::valueChanged, [&](Money a) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // Rounds the value up by one ten-thousandth every time: without the guard this
        // recursion would not end.
        amount->setValue(Money::fromRaw(a.raw() + 1));
        --depth;
    });

    amount->setValue(Money::fromUnits(4));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deepest, 1);
    // The handler's own set still takes effect without a second notification: 4 units (raw 40000)
    // become raw 40001.
    EXPECT_EQ(amount->value(), Money::fromRaw(40001));

    // Typed by the agent: the same.
    widgettest::focus(amount);
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("7"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(deepest, 1);
    // Typed "7" is raw 70000, notified once, then raised to 70001 by the handler.
    EXPECT_EQ(amount->value(), Money::fromRaw(70001));
    // Later changes still notify.
    amount->setValue(Money::fromUnits(9));
    // The guard lasts only while the handler runs, so a later program set notifies again.
    EXPECT_EQ(calls, 3);
}

TEST(NumericEdit, KeepsFourDecimalsAndZeroForNoNumber)
{
    NumericEdit edit;
    edit.setValue(100.0 / 3.0);
    // 100/3 is kept to four decimals as 33.3333 and shown with two as 33,33. Infinity is stored as
    // zero.
    EXPECT_DOUBLE_EQ(edit.value(), 33.3333);
    EXPECT_EQ(edit.text(), QStringLiteral("33,33"));
    edit.setValue(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(edit.value(), 0.0);
}

TEST(NumericEdit, WholeNumbersRefuseTheComma)
{
    widgettest::Window window;
    auto *edit = window.add(new NumericEdit);
    edit->setDecimals(0);
    window.showActive();
    widgettest::focus(edit);
    edit->selectAll();
    // With zero decimals the comma is refused, so "3,5" types as 35.
    QTest::keyClicks(edit, QStringLiteral("3,5"));
    EXPECT_DOUBLE_EQ(edit->value(), 35.0);
}

} // namespace
