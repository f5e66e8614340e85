// Typing into the text and mask edits offscreen: case, key filter, standard masks,
// the regular-expression phone mask and the check on leaving.

#include "MaskedEdit.h"
#include "SyncHttp.h"
#include "TestToolkit.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarsel::widgets;

namespace {

// Key filter for the filter test: a digit comes back unchanged and any other character becomes
// QChar(0). The test expects those characters to be dropped whether they are typed or pasted.
QChar digitsOnly(QChar c)
{
    return c.isDigit() ? c : QChar(0);
}

// Each test gets a fresh window holding the MaskedEdit under test and a plain LineEdit. The
// LineEdit is only a focus target, so that leave(edit, other) has somewhere to move the focus.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = window.add(new MaskedEdit);
        other = window.add(new LineEdit);
        // The window is shown and activated before the edit is focused, so that the key clicks in
        // each test reach the edit.
        window.showActive();
        widgettest::focus(edit);
    }

    widgettest::Window window;
    MaskedEdit *edit = nullptr;
    LineEdit *other = nullptr;
};

// The upper case is expected on all three ways text can arrive: typed keys, a paste and setText.
// The "ã" checks that non-ASCII letters are converted too.
TEST_F(EditTest, UpperCaseAppliesToTypedPastedAndSetText)
{
    edit->setCharCase(CharCase::Upper);
    Digitar(edit, QStringLiteral("joão"));
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃO"));
    QApplication::clipboard()->setText(QStringLiteral(" da silva"));
    // The paste lands at the cursor, after "JOÃO". The space from the clipboard is kept and the
    // pasted letters are converted as well.
    QTest::keySequence(edit, QKeySequence::Paste);
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃO DA SILVA"));
    edit->setText(QStringLiteral("maria"));
    EXPECT_EQ(edit->text(), QStringLiteral("MARIA"));
}

TEST_F(EditTest, LowerCaseForTheEmail)
{
    edit->setText(QStringLiteral("Ana@Exemplo.COM"));
    // The case is set after the text is already there, and the existing text is converted at once,
    // not only later input.
    edit->setCharCase(CharCase::Lower);
    EXPECT_EQ(edit->text(), QStringLiteral("ana@exemplo.com"));
}

TEST_F(EditTest, KeyFilterDropsTypedAndPastedCharacters)
{
    edit->setKeyFilter(digitsOnly);
    // The letters, the hyphen and the space all map to QChar(0) and are lost, so only "123"
    // remains.
    QTest::keyClicks(edit, QStringLiteral("1a2-3 "));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    QApplication::clipboard()->setText(QStringLiteral("4x5"));
    // A paste goes through the same filter, so "4x5" adds only "45".
    QTest::keySequence(edit, QKeySequence::Paste);
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    // Editing keys are not characters: backspace still works.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
}

TEST_F(EditTest, KeyFilterMayReplaceACharacter)
{
    // A filter may return a different character instead of refusing one: here "." becomes ",", so
    // "1.5" is stored as "1,5".
    edit->setKeyFilter([](QChar c) { return c == QLatin1Char('.') ? QLatin1Char(',') : c; });
    QTest::keyClicks(edit, QStringLiteral("1.5"));
    EXPECT_EQ(edit->text(), QStringLiteral("1,5"));
}

TEST_F(EditTest, PostalCodeMaskTakesDigitsAndSkipsTheHyphen)
{
    edit->setEditMask(QStringLiteral("99999-999;0;_"));
    edit->setCursorPosition(0);
    // The 'a' is refused by a digit position and the hyphen is placed by the mask. The eight
    // digits therefore give "01310-100" in text(), while value() is expected without the literal.
    QTest::keyClicks(edit, QStringLiteral("0131a0100"));
    EXPECT_EQ(edit->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(edit->value(), QStringLiteral("01310100"));
    EXPECT_TRUE(edit->isMaskComplete());
}

TEST_F(EditTest, OptionalDigitsMayStayEmpty)
{
    edit->setEditMask(QStringLiteral("99999-999"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("013"));
    // The positions that were not typed show the '_' blank, and typedCharacters() returns only the
    // three digits actually typed.
    EXPECT_EQ(edit->displayText(), QStringLiteral("013__-___"));
    EXPECT_EQ(edit->typedCharacters(), QStringLiteral("013"));
    // A "9" of the windows' masks is optional: an incomplete code is still acceptable.
    EXPECT_TRUE(edit->isMaskComplete());
}

TEST_F(EditTest, RequiredDigitsMakeTheMaskIncomplete)
{
    // Every '0' position is required: after four of the eight digits the mask is incomplete, and
    // it only becomes complete after "2024".
    edit->setEditMask(QStringLiteral("00/00/0000"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("0102"));
    EXPECT_FALSE(edit->isMaskComplete());
    QTest::keyClicks(edit, QStringLiteral("2024"));
    EXPECT_EQ(edit->text(), QStringLiteral("01/02/2024"));
    EXPECT_TRUE(edit->isMaskComplete());
}

TEST_F(EditTest, ChangingTheMaskKeepsTheTypedDigits)
{
    edit->setEditMask(QStringLiteral("999.999.999-99"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("12345678901"));
    EXPECT_EQ(edit->text(), QStringLiteral("123.456.789-01"));
    // The eleven typed digits are laid again into the positions of the longer mask, filling up to
    // "901". The rest stays blank and typedCharacters() is unchanged.
    edit->setEditMask(QStringLiteral("99.999.999/9999-99"));
    EXPECT_EQ(edit->typedCharacters(), QStringLiteral("12345678901"));
    EXPECT_EQ(edit->displayText(), QStringLiteral("12.345.678/901_-__"));
}

TEST_F(EditTest, UpperCaseGoesIntoTheStandardMask)
{
    edit->setEditMask(QStringLiteral("LLL-0000"));
    // The case is set after the mask, but letters typed into the 'L' positions are still
    // converted: "abc" shows as "ABC".
    edit->setCharCase(CharCase::Upper);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("abc1234"));
    EXPECT_EQ(edit->text(), QStringLiteral("ABC-1234"));
}

// Regular-expression mask: two digits 1-9 in parentheses, a space, then either one digit 2-8 or a
// 9 followed by 1-9, three more digits, a hyphen and four digits. The parentheses, space and
// hyphen are shown as literals that nobody types.
const QString PhoneMask = QStringLiteral("\\([1-9]{2}\\)' '([2-8]|9[1-9])[0-9]{3}\\-[0-9]{4}");

TEST_F(EditTest, PhoneDigitsGetTheirLiterals)
{
    edit->setRegExpMask(PhoneMask);
    // Only the eleven digits are typed; "(", ") " and "-" are inserted by the edit as the digits
    // reach them.
    QTest::keyClicks(edit, QStringLiteral("11912345678"));
    EXPECT_EQ(edit->text(), QStringLiteral("(11) 91234-5678"));
    EXPECT_TRUE(edit->isMaskComplete());
}

TEST_F(EditTest, PhoneRefusesAMobileStartingWithNinetyAndAZeroAreaCode)
{
    edit->setRegExpMask(PhoneMask);
    // Trace: the '0' cannot start the [1-9] area code, "11" fills it, and "9" takes the 9[1-9]
    // branch, so the next '0' is refused. Then "2" and "3" are accepted.
    QTest::keyClicks(edit, QStringLiteral("0119023"));
    // The leading 0 and the 0 after the mobile 9 are refused; the rest goes on.
    EXPECT_EQ(edit->text(), QStringLiteral("(11) 923"));
}

TEST_F(EditTest, PastedPhoneDigitsAreMasked)
{
    edit->setRegExpMask(PhoneMask);
    QApplication::clipboard()->setText(QStringLiteral("4733221100"));
    QTest::keySequence(edit, QKeySequence::Paste);
    // Ten digits are pasted. "3" takes the single-digit [2-8] branch, so three more digits and
    // four after the hyphen complete the number.
    EXPECT_EQ(edit->text(), QStringLiteral("(47) 3322-1100"));
}

TEST_F(EditTest, BackspaceOverALiteralIsNotUndone)
{
    edit->setRegExpMask(PhoneMask);
    QTest::keyClicks(edit, QStringLiteral("11"));
    // The literal ") " is inserted as soon as the area code is full, before any further digit is
    // typed.
    EXPECT_EQ(edit->text(), QStringLiteral("(11) "));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace removes only the space, and the literal is not inserted again afterwards.
    EXPECT_EQ(edit->text(), QStringLiteral("(11)"));
}

TEST_F(EditTest, RemovingTheMaskKeepsTheText)
{
    edit->setRegExpMask(PhoneMask);
    QTest::keyClicks(edit, QStringLiteral("47"));
    // clearMask leaves the displayed text as it was, literals included, and only the kind of mask
    // changes to None.
    edit->clearMask();
    EXPECT_EQ(edit->maskKind(), MaskedEdit::MaskKind::None);
    EXPECT_EQ(edit->text(), QStringLiteral("(47) "));
}

TEST_F(EditTest, RefusedValueKeepsTheFocusAndSendsNoExit)
{
    edit->setRegExpMask(PhoneMask);
    int asked = 0;
    bool lastComplete = true;
    // The handler gets the text and whether the mask is complete. It counts its calls and accepts
    // only complete values; a refusal must keep the focus and emit no exited.
    edit->setValidateHandler([&](const QString &, bool complete) {
        ++asked;
        lastComplete = complete;
        return complete;
    });
    QSignalSpy exited(edit, &LineEdit::exited);
    // Six of the eleven phone digits make the value incomplete, so the first leave is refused.
    QTest::keyClicks(edit, QStringLiteral("119123"));
    widgettest::leave(edit, other);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(lastComplete);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exited.count(), 0);

    // Five more digits complete the eleven, so the second check accepts: the focus moves on and
    // exactly one exited is emitted.
    QTest::keyClicks(edit, QStringLiteral("45678"));
    widgettest::leave(edit, other);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exited.count(), 1);
}

TEST_F(EditTest, EmptyMaskedEditLeavesWithoutAsking)
{
    edit->setRegExpMask(PhoneMask);
    int asked = 0;
    edit->setValidateHandler([&](const QString &, bool) { return ++asked, false; });
    QSignalSpy exited(edit, &LineEdit::exited);
    // With nothing typed the handler is not called at all, and the edit is left even though this
    // handler would refuse any value.
    widgettest::leave(edit, other);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(exited.count(), 1);
}

TEST_F(EditTest, IncompleteValueLeavesWithoutAHandler)
{
    edit->setRegExpMask(PhoneMask);
    QSignalSpy exited(edit, &LineEdit::exited);
    QTest::keyClicks(edit, QStringLiteral("119"));
    // Without a validate handler, an incomplete value does not block leaving.
    widgettest::leave(edit, other);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exited.count(), 1);
}

// Leaving by a click on a button whose handler calls the server: the check (and the
// lookup it may start) runs after the call, never inside its wait.
TEST_F(EditTest, ExitWaitsForTheCallInProgress)
{
    QSignalSpy exited(edit, &LineEdit::exited);
    {
        // While this object lives the exit is expected to be held back. After the block ends it
        // must arrive within 2000 ms, exactly once.
        tarsel::net::SyncHttp::Waiting call;
        widgettest::leave(edit, other);
        // The check must not come while the call lasts: nothing happens, so a fixed wait.
        QTest::qWait(3 * 20);
        EXPECT_EQ(exited.count(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return exited.count() == 1; }, 2000));
    // No second exit follows: nothing more happens, so a fixed wait.
    QTest::qWait(3 * 20);
    EXPECT_EQ(exited.count(), 1);
}

// A window that disables its fields moves the focus through them: none was left by the agent.
TEST_F(EditTest, EditDisabledBeforeItsCheckSendsNoExit)
{
    QSignalSpy exited(edit, &LineEdit::exited);
    edit->setFocus();
    other->setFocus();
    // The focus passes through the edit and on, and the edit is disabled in the same turn. The
    // test expects the later check to find the edit disabled and emit no exited.
    edit->setEnabled(false);
    // No exit comes: nothing happens, so a fixed wait.
    QTest::qWait(20);
    EXPECT_EQ(exited.count(), 0);
}

} // namespace
