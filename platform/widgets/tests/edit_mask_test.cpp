// Translation of the windows' masks into Qt's, and the regular-expression mask's
// matching and literal completion.

#include "EditMask.h"
#include "WidgetTesting.h"

#include <gtest/gtest.h>

using namespace tarsel::widgets;

namespace {

// Tests two translators and one mask class. translateEditMask turns a mask in the windows' form,
// with optional save and blank fields after semicolons, into a Qt input-mask string plus a
// saveLiterals flag and a blank character. translateRegExpMask turns single-quoted literal runs
// into escaped non-capturing groups. RegExpMask is built from one such pattern for phone numbers.
// It is checked for full matches, for accepting prefixes that can still grow into a match, for the
// literal text forced after a prefix, and for typing that inserts those literals by itself and
// replaces a selection.
struct MaskCase {
    const char *windows;
    const char *qt;
    bool saveLiterals;
};

class TranslateEditMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TranslateEditMask, GivesQtMaskAndFields)
{
    const MaskCase &c = GetParam();
    const EditMask mask = translateEditMask(QString::fromUtf8(c.windows));
    // In every row with a mask, the Qt form ends with a semicolon and the blank character.
    EXPECT_EQ(mask.qtMask, QString::fromUtf8(c.qt)) << c.windows;
    EXPECT_EQ(mask.saveLiterals, c.saveLiterals) << c.windows;
}

// Traced from the rows: a leading "!" is dropped, "<>" becomes Qt's "!", and "_" between digits
// becomes a space. A second field of 0 clears saveLiterals, while 1 or no field keeps it. Qt's own
// letters such as N, X, b and brackets are escaped.
INSTANTIATE_TEST_SUITE_P(
    Table, TranslateEditMask,
    ::testing::Values(
        // "9" is optional and "0" required in the windows' masks; Qt reads them the other way.
        MaskCase{"99999-999", "00000-000;_", true},
        MaskCase{"999.999.999-99", "000.000.000-00;_", true},
        MaskCase{"99.999.999/9999-99", "00.000.000/0000-00;_", true},
        MaskCase{"00/00/0000", "99/99/9999;_", true},
        MaskCase{"!90:00;1;_", "09:99;_", true},
        MaskCase{"99999-999;0;_", "00000-000;_", false},
        MaskCase{"99999-999;0; ", "00000-000; ", false},
        // Letters: L/l letter, A/a letter or digit, C/c any character.
        MaskCase{"LLL-0000", "AAA-9999;_", true},
        MaskCase{">LLL-0000;1;_", ">AAA-9999;_", true},
        MaskCase{"AaCc#", "NnXx#;_", true},
        MaskCase{"<>lll", "!aaa;_", true},
        MaskCase{"!\\(99\\)0000-0000;1;_", "(00)9999-9999;_", true},
        // Characters that mean something to Qt but are literals in the windows' masks.
        MaskCase{"N\\º 000", "\\Nº 999;_", true},
        MaskCase{"Xb0", "\\X\\b9;_", true},
        MaskCase{"\\0\\9-0", "\\0\\9-9;_", true},
        MaskCase{"9_9", "0 0;_", true},
        MaskCase{"[00]", "\\[99\\];_", true},
        MaskCase{"", "", true}));

TEST(TranslateEditMask, DefaultBlankIsUnderscore)
{
    // With no third field the blank is "_". A third field such as "*" replaces it.
    EXPECT_EQ(translateEditMask(QStringLiteral("000")).blank, QLatin1Char('_'));
    EXPECT_EQ(translateEditMask(QStringLiteral("000;1;*")).blank, QLatin1Char('*'));
}

// Quoted ' ' is a literal space. The pattern reads: two digits 1-9, then a digit 2-8 or a 9
// followed by a digit 1-9, then three digits, a dash and four digits.
const QString PhoneMask = QStringLiteral("\\([1-9]{2}\\)' '([2-8]|9[1-9])[0-9]{3}\\-[0-9]{4}");

TEST(RegExpMask, QuotedTextIsALiteral)
{
    // Each quoted run becomes a (?:...) group with its special characters escaped, so x.y becomes
    // x\.y.
    EXPECT_EQ(translateRegExpMask(QStringLiteral("a' 'b")), QStringLiteral("a(?:\\ )b"));
    EXPECT_EQ(translateRegExpMask(QStringLiteral("'x.y'")), QStringLiteral("(?:x\\.y)"));
    // Quotes inside a class and escaped quotes stay characters.
    EXPECT_EQ(translateRegExpMask(QStringLiteral("[']\\'")), QStringLiteral("[']\\'"));
}

struct PhoneCase {
    const char *text;
    bool matches;
};

class PhoneMaskMatch : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneMaskMatch, AcceptsOnlyBrazilianNumbers)
{
    const RegExpMask mask(PhoneMask);
    ASSERT_TRUE(mask.isValid());
    // matches requires the whole text. The space after the area code, the 1-9 after a leading 9,
    // and all four final digits are each needed.
    EXPECT_EQ(mask.matches(QString::fromUtf8(GetParam().text)), GetParam().matches) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, PhoneMaskMatch,
                         ::testing::Values(PhoneCase{"(11) 91234-5678", true},
                                           PhoneCase{"(47) 3322-1100", true},
                                           PhoneCase{"(01) 3322-1100", false},
                                           PhoneCase{"(11) 90234-5678", false},
                                           PhoneCase{"(11)91234-5678", false},
                                           PhoneCase{"(11) 91234-567", false},
                                           PhoneCase{"", false}));

TEST(RegExpMask, PartialTextsAreAccepted)
{
    const RegExpMask mask(PhoneMask);
    // The empty text counts as a prefix. "(0" and "(11) 90" fail at the first digit no full number
    // could have.
    EXPECT_TRUE(mask.accepts(QString()));
    EXPECT_TRUE(mask.accepts(QStringLiteral("(1")));
    EXPECT_TRUE(mask.accepts(QStringLiteral("(11) 9")));
    EXPECT_FALSE(mask.accepts(QStringLiteral("(0")));
    EXPECT_FALSE(mask.accepts(QStringLiteral("(11) 90")));
}

TEST(RegExpMask, ForcedLiteralsComeWithoutAChoice)
{
    const RegExpMask mask(PhoneMask);
    // forcedAfter returns the literal run that every continuation of the prefix must take next. It
    // is empty when a digit or a choice comes next.
    EXPECT_EQ(mask.forcedAfter(QString()), QStringLiteral("("));
    EXPECT_EQ(mask.forcedAfter(QStringLiteral("(11")), QStringLiteral(") "));
    EXPECT_EQ(mask.forcedAfter(QStringLiteral("(11) 3322")), QStringLiteral("-"));
    // After "9123" a fifth digit or nothing yet: no literal is forced.
    EXPECT_EQ(mask.forcedAfter(QStringLiteral("(11) 9123")), QString());
    EXPECT_EQ(mask.forcedAfter(QStringLiteral("(11) 91234")), QStringLiteral("-"));
    EXPECT_EQ(mask.forcedAfter(QStringLiteral("(11) 91234-5678")), QString());
}

TEST(RegExpMask, TypingDigitsFillsTheLiterals)
{
    const RegExpMask mask(PhoneMask);
    QString text;
    int cursor = 0;
    for (const QChar c : QStringLiteral("11912345678")) {
        // type takes the text, the selection start and end, and the typed string. It returns the
        // new text and caret, or nothing when refused. Feeding only digits lets the mask insert
        // "(", ") " and "-" itself.
        const auto typed = mask.type(text, cursor, cursor, QString(c));
        ASSERT_TRUE(typed.has_value()) << qPrintable(text) << " + " << char(c.unicode());
        text = typed->text;
        cursor = typed->cursor;
    }
    EXPECT_EQ(text, QStringLiteral("(11) 91234-5678"));
    EXPECT_EQ(cursor, text.size());
}

TEST(RegExpMask, RefusesACharacterThatCannotFit)
{
    const RegExpMask mask(PhoneMask);
    // Refused: a 0 after the 9 breaks the 9[1-9] choice, 0 cannot start an area code, and a digit
    // past a complete number has nowhere to go.
    EXPECT_FALSE(mask.type(QStringLiteral("(11) 9"), 6, 6, QStringLiteral("0")).has_value());
    EXPECT_FALSE(mask.type(QString(), 0, 0, QStringLiteral("0")).has_value());
    EXPECT_FALSE(mask.type(QStringLiteral("(11) 91234-5678"), 15, 15, QStringLiteral("9")).has_value());
}

TEST(RegExpMask, TypingOverASelectionReplacesIt)
{
    const RegExpMask mask(PhoneMask);
    // Replace the area code's second digit.
    const auto typed = mask.type(QStringLiteral("(11) 3322-1100"), 2, 3, QStringLiteral("7"));
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->text, QStringLiteral("(17) 3322-1100"));
    EXPECT_EQ(typed->cursor, 3);
}

} // namespace
