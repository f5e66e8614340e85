/*
 * Checks the text helpers of TUtils through table-driven Google Test cases: applying and clearing
 * masks, filtering keystrokes by character mode, removing accents, capitalising words, zero
 * filling, making letter codes from numbers, generating random codes, character-class predicates,
 * and e-mail, version, UUID and SHA-256 helpers. Each test walks a local array of rows and streams
 * the failing input into the assertion, so a failure names its own row. The two helpers in the
 * anonymous namespace decode UTF-8 literals into QString and test a character against 0–9 and A–Z.
 * The tests share no state.
 */
#include "Exception.h"
#include "Framework.Common.Utils.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Source literals carry accented letters as UTF-8 bytes, so decoding them here lets every table
// stay in plain char form while the comparisons are done on QString.
QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// Matches only ASCII digits and capital letters, the alphabet that GenerateAlphanumericText is
// expected to draw from; lower-case or accented letters fail it.
bool isDigitOrCapital(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

// --- SetMask / ClearMask -------------------------------------------------------

TEST(UtilsMask, SetMaskWalksTheMask)
{
    // One row per call: '9' and 'L' in the mask are places to fill and any other mask character is
    // copied; saveChars decides whether unfilled places are written as the fill character '_' or
    // left out.
    struct Case {
        const char *text;
        const char *mask;
        bool saveChars;
        const char *expected;
    };
    // Text beyond the number of places is cut, as the ten-digit row shows, and an empty mask
    // yields an empty result whatever the text.
    const Case cases[] = {
        {"01310100", "99999-999", true, "01310-100"},
        {"013", "99999-999", true, "013__-___"},
        {"013", "99999-999", false, "013-"},
        {"", "99999-999", true, "_____-___"},
        {"", "99999-999", false, "-"},
        {"0131010099", "99999-999", true, "01310-100"},            // surplus text dropped
        {"ABC1234", "LLL-9999", true, "ABC-1234"},                 // coach plate
        {"ABC12", "LLL-9999", true, "ABC-12__"},
        {"1133334444", "(99) 9999-9999", true, "(11) 3333-4444"},
        {"ab-cd", "99.99", true, "ab.-c"},                         // a "9" takes any character
        {"52998224725", "999.999.999-99", true, "529.982.247-25"},
        {"11222333000181", "99.999.999/9999-99", true, "11.222.333/0001-81"},
        {"123", "", true, ""},
    };
    // Trace of the row with "013" and saveChars false: places one to three take 0, 1 and 3, places
    // four and five have no text and are dropped, the literal '-' is still copied, and the last
    // three places are dropped, giving "013-".
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::SetMask(q(c.text), q(c.mask), c.saveChars, QLatin1Char('_')), q(c.expected))
            << c.text << " / " << c.mask;
}

TEST(UtilsMask, ClearMaskRemovesMaskCharacters)
{
    // clearBlank adds the space to the removed set; across the rows, the characters removed are (
    // ) . - / : and _, while letters, digits and everything else stay.
    struct Case {
        const char *text;
        bool clearBlank;
        const char *expected;
    };
    const Case cases[] = {
        {"(11) 3333-4444", true, "1133334444"},
        {"(11) 3333-4444", false, "11 33334444"},
        {"529.982.247-25", true, "52998224725"},
        {"11.222.333/0001-81", true, "11222333000181"},
        {"a/b:c_d", false, "abcd"},
        {"01310-100", true, "01310100"},
        {"ABC-1234", true, "ABC1234"},                 // letters are not mask characters
        {"1,5\t*", true, "1,5\t*"},                      // nor are commas, tabs or others
        {"  ", true, ""},
        {"", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::ClearMask(q(c.text), c.clearBlank), q(c.expected)) << c.text;
}

// The round trip holds because the text is all digits, and ClearMask removes both the '-' literal
// and any '_' filler; "01310" would mask to "01310-___" and clear back to "01310".
TEST(UtilsMask, ClearMaskUndoesSetMaskOfDigits)
{
    const QString digits = QStringLiteral("01310100");
    EXPECT_EQ(TUtils::ClearMask(TUtils::SetMask(digits, QStringLiteral("99999-999"), true, QLatin1Char('_')), true),
              digits);
}

// --- Key filter and character modes --------------------------------------------

TEST(UtilsKeyFilter, CharControlLetsThroughTheModeAndControlCharacters)
{
    using M = TCharMode;
    // passes true means CharControl returns the character unchanged, and passes false means it
    // returns QChar(0).
    struct Case {
        char16_t ch;
        M mode;
        bool passes;
    };
    // Control codes are checked on their own: 1, 8, 9, 13, 22 and 26 pass in any mode, while 0, 27
    // and 127 are refused; the real-number modes add ',' and '.' to the digits but not '-'.
    const Case cases[] = {
        {u'a', M::cmNumbersOnly, false},
        {u'7', M::cmNumbersOnly, true},
        {u',', M::cmNumbersOnly, false},
        {u',', M::cmRealNumbersOnly, true},
        {u'.', M::cmRealNumbersOnly, true},
        {u'a', M::cmRealNumbersOnly, false},
        {u'5', M::cmLettersOnly, false},
        {u'z', M::cmLettersOnly, true},
        {u'Z', M::cmLettersAndNumbersOnly, true},
        {u'9', M::cmLettersAndNumbersOnly, true},
        {u'.', M::cmLettersAndNumbersOnly, false},
        {u'.', M::cmLettersAndRealNumbersOnly, true},
        {u'q', M::cmLettersAndRealNumbersOnly, true},
        {u' ', M::cmLettersAndNumbersOnly, false},   // no blank in any set
        {u'-', M::cmRealNumbersOnly, false},
        {u'é', M::cmLettersOnly, false},             // no accented letter in any set
        {u'Ç', M::cmLettersAndNumbersOnly, false},
        {u'\u0100', M::cmLettersOnly, false},        // above 255
        {u'\u0661', M::cmNumbersOnly, false},        // Arabic-Indic one is not "0" to "9"
        {8, M::cmNumbersOnly, true},                  // backspace
        {9, M::cmLettersOnly, true},                  // tab
        {13, M::cmNumbersOnly, true},                 // Enter
        {1, M::cmNumbersOnly, true},                  // Ctrl+A
        {22, M::cmNumbersOnly, true},                 // Ctrl+V
        {26, M::cmNumbersOnly, true},
        {27, M::cmNumbersOnly, false},                // Escape
        {27, M::cmLettersAndRealNumbersOnly, false},
        {0, M::cmNumbersOnly, false},
        {127, M::cmLettersOnly, false},
    };
    for (const Case &c : cases) {
        const QChar in(c.ch);
        const QChar out = TUtils::CharControl(in, c.mode);
        // The expected value comes from the row, so a refused key must come back as exactly
        // QChar(0) and not as some other replacement.
        EXPECT_EQ(out, c.passes ? in : QChar(0))
            << "code " << int(c.ch) << " mode " << int(c.mode);
    }
}

TEST(UtilsKeyFilter, IsValidValueChecksEveryCharacter)
{
    using M = TCharMode;
    // IsValidValue applies the mode's set to every character of a whole text; unlike CharControl
    // it lets no control character through, which is why the tab row fails.
    struct Case {
        const char *text;
        M mode;
        bool valid;
    };
    // An empty text has no character that could fail, so it is valid in every mode; "1.000,00"
    // passes because both '.' and ',' belong to the real-number set.
    const Case cases[] = {
        {"12,50", M::cmRealNumbersOnly, true},
        {"1.000,00", M::cmRealNumbersOnly, true},
        {"12 50", M::cmRealNumbersOnly, false},
        {"12,50 ", M::cmRealNumbersOnly, false},
        {"-12", M::cmRealNumbersOnly, false},
        {"", M::cmNumbersOnly, true},
        {"", M::cmLettersOnly, true},
        {"abcXYZ", M::cmLettersOnly, true},
        {"ab\t", M::cmLettersOnly, false},           // control characters are not in the set
        {"ação", M::cmLettersOnly, false},
        {"A1b2", M::cmLettersAndNumbersOnly, true},
        {"A1,", M::cmLettersAndNumbersOnly, false},
        {"A1,5", M::cmLettersAndRealNumbersOnly, true},
        {"0123456789", M::cmNumbersOnly, true},
        {"12.5", M::cmNumbersOnly, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::IsValidValue(q(c.text), c.mode), c.valid) << c.text << " mode " << int(c.mode);
}

// --- Accents and capitals ---------------------------------------------------------

TEST(UtilsText, RemoveAccentUsesItsTable)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // The long row lists the mapped letters in lower and upper case; letters outside it, such as
    // è, ñ or ä, come back unchanged.
    const Case cases[] = {
        {"ã", "a"},
        {"Ç", "C"},
        {"è", "è"},                                   // not in the table
        {"São João", "Sao Joao"},
        {"AÇÃO ÚNICA", "ACAO UNICA"},
        {"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ", "aaeouaoaeioucuAAEOUAOAEIOUCU"},
        {"ñÈäë", "ñÈäë"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::RemoveAccent(q(c.text)), q(c.expected)) << c.text;
}

TEST(UtilsText, UpperAllFirstLetterCapitalisesAfterBlanks)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // Every letter is lowered first and then the letter after each space is raised, accented ones
    // included, so "JOÃO" becomes "João"; a tab, '-' or '.' does not start a word, and a word that
    // begins with a digit is left as it is.
    const Case cases[] = {
        {"JOÃO  DA SILVA", "João  Da Silva"},        // both blanks kept
        {"ÉLAN ÁGUA ÇÃO", "Élan Água Ção"},
        {"élan água", "Élan Água"},
        {"baixando atualização de tarsel kova", "Baixando Atualização De Tarsel Kova"},
        {"PESSOA FÍSICA", "Pessoa Física"},
        {" x", " X"},
        {"a", "A"},
        {"a\tb-c.d", "A\tb-c.d"},                    // only the blank starts a word
        {"123 abc", "123 Abc"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::UpperAllFirstLetter(q(c.text)), q(c.expected)) << c.text;
}

// --- Zero fill and letters from numbers ---------------------------------------------

TEST(UtilsText, ZeroFillText)
{
    struct Case {
        const char *text;
        int length;
        bool left;
        const char *expected;
    };
    // length is the total width, with zeros on the left when left is true and on the right
    // otherwise; "42" at width 5 gets three zeros, "00042", while text already that long, or a
    // width of zero or less, comes back unchanged.
    const Case cases[] = {
        {"42", 5, true, "00042"},
        {"42", 5, false, "42000"},
        {"123456", 5, true, "123456"},
        {"12345", 5, true, "12345"},
        {"", 3, true, "000"},
        {"7", 0, true, "7"},
        {"7", -2, false, "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::ZeroFill(q(c.text), c.length, c.left), q(c.expected)) << c.text << " " << c.length;
}

TEST(UtilsText, ZeroFillNumberGoesThroughItsText)
{
    // The number overload formats the value as decimal text and then pads it the same way as the
    // text overload.
    EXPECT_EQ(TUtils::ZeroFill(qint64(42), 5, true), QStringLiteral("00042"));
    EXPECT_EQ(TUtils::ZeroFill(qint64(42), 5, false), QStringLiteral("42000"));
    EXPECT_EQ(TUtils::ZeroFill(qint64(-42), 5, true), QStringLiteral("00-42"));
    EXPECT_EQ(TUtils::ZeroFill(qint64(0), 1, true), QStringLiteral("0"));
    // 64-bit codes keep every digit.
    EXPECT_EQ(TUtils::ZeroFill(Q_INT64_C(9007199254740993), 20, true), QStringLiteral("00009007199254740993"));
}

TEST(UtilsText, GetLettersFromNumbersLeastSignificantFirst)
{
    struct Case {
        int number;
        const char *expected;
    };
    // The result holds base-26 digits with A for 0, lowest digit first: 26 = 0 + 1×26 gives "AB",
    // 675 = 25 + 25×26 gives "ZZ", and 676 = 0 + 0×26 + 1×676 gives "AAB"; a negative number gives
    // an empty text.
    const Case cases[] = {
        {0, "A"}, {1, "B"}, {25, "Z"}, {26, "AB"}, {27, "BB"}, {51, "ZB"}, {52, "AC"},
        {675, "ZZ"}, {676, "AAB"}, {-1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::GetLettersFromNumbers(c.number), q(c.expected)) << c.number;
}

TEST(UtilsText, GenerateAlphanumericTextGivesDigitsAndCapitals)
{
    // The output is random, so only its length and alphabet are checked, never its content.
    const QString eight = TUtils::GenerateAlphanumericText(8);
    EXPECT_EQ(eight.size(), 8);
    for (const QChar c : eight)
        EXPECT_TRUE(isDigitOrCapital(c)) << eight.toStdString();

    // A long text holds both kinds.
    const QString longText = TUtils::GenerateAlphanumericText(2000);
    ASSERT_EQ(longText.size(), 2000);
    EXPECT_TRUE(TUtils::HasNumber(longText));
    EXPECT_TRUE(TUtils::HasLetter(longText));
    for (const QChar c : longText)
        ASSERT_TRUE(isDigitOrCapital(c));

    // Zero or negative: a random length up to 254.
    for (int length : {0, -5}) {
        // Each length is tried fifty times because the resulting length is itself random; every
        // run must stay within 254 characters and within the same alphabet.
        for (int i = 0; i < 50; ++i) {
            const QString t = TUtils::GenerateAlphanumericText(length);
            ASSERT_LE(t.size(), 254);
            for (const QChar c : t)
                ASSERT_TRUE(isDigitOrCapital(c));
        }
    }
}

// --- Character classes -------------------------------------------------------------

TEST(UtilsText, CharacterClassPredicates)
{
    // One text per row is checked against all five predicates at once, so the columns show how
    // each predicate treats the same edge case.
    struct Case {
        const char *text;
        bool allNumbers;
        bool allSame;
        bool hasLetter;
        bool hasNumber;
        bool sequential;
    };
    // An empty text counts as all digits, all same and sequential, but has no letter or number.
    // Sequential means each character code is one above the previous one, so '89:' passes,
    // descending text fails and a single character passes. Letters count only from A to Z in
    // either case.
    const Case cases[] = {
        {"", true, true, false, false, true},
        {"5", true, true, false, true, true},
        {"x", false, true, true, false, true},
        {"123456", true, false, false, true, true},
        {"654321", true, false, false, true, false},  // descending
        {"1235", true, false, false, true, false},
        {"1111", true, true, false, true, false},
        {"abcd", false, false, true, false, true},
        {"ABCD", false, false, true, false, true},
        {"aaaa", false, true, true, false, false},
        {"a1b2", false, false, true, true, false},
        {"89:", false, false, false, true, true},     // codes run on past "9"
        {"12 3", false, false, false, true, false},
        {"çé", false, false, false, false, false},    // accented letters are not "A" to "Z"
        {"  ", false, true, false, false, false},
    };
    for (const Case &c : cases) {
        const QString t = q(c.text);
        EXPECT_EQ(TUtils::IsAllCharsNumbers(t), c.allNumbers) << c.text;
        EXPECT_EQ(TUtils::IsAllCharsSame(t), c.allSame) << c.text;
        EXPECT_EQ(TUtils::HasLetter(t), c.hasLetter) << c.text;
        EXPECT_EQ(TUtils::HasNumber(t), c.hasNumber) << c.text;
        EXPECT_EQ(TUtils::IsSequencialChars(t), c.sequential) << c.text;
    }
}

TEST(UtilsText, IsValidEmail)
{
    struct Case {
        const char *email;
        bool valid;
    };
    // The rows show the rule: exactly one '@' and at least one '.' after it. The parts around them
    // may be empty, as the "@." row shows.
    const Case cases[] = {
        {"agente@tarsel.com.br", true},
        {"a.b@c.com", true},
        {"agente@tarsel", false},          // no point after the at-sign
        {"agente.tarsel@com", false},      // its only point comes before
        {"a@b@c.com", false},              // two at-signs
        {"agente.tarsel.com", false},      // none
        {"", false},
        {"@.", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::IsValidEmail(q(c.email)), c.valid) << c.email;
}

// --- Versions ------------------------------------------------------------------------

TEST(UtilsVersion, CompareVersionPartByPart)
{
    struct Case {
        const char *a;
        const char *b;
        int expected;
    };
    const Case cases[] = {
        {"5.10.2.0", "5.10.2", 0},
        {"5.10", "5.10.0.0", 0},
        {"5.9", "5.10", -1},          // numbers, not text
        {"5.10", "5.9", 1},
        {"1.2.3.4", "1.2.3.5", -1},
        {"1.2.3.5", "1.2.3.4", 1},
        {"2", "1.9.9.9", 1},
        {"1.9.9.9", "2", -1},
        {"3.0.0.1", "3", 1},
        {"5.10.2.0.7", "5.10.2.0.1", 0},  // only four parts count
        {"65536", "0", 0},               // kept in 16 bits
        {"65537.0", "1", 0},
        {"", "0.0", 0},
        {"", "0.0.0.1", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TUtils::CompareVersion(q(c.a), q(c.b)), c.expected) << c.a << " vs " << c.b;
        // Every row is also run with the arguments swapped and the result negated, so each case
        // checks both orderings.
        EXPECT_EQ(TUtils::CompareVersion(q(c.b), q(c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(UtilsVersion, CompareVersionRaisesOnPartThatIsNotANumber)
{
    // Each pair has a part that does not convert to a number, including an empty part between two
    // points and one after a final point; the bad part may be in either argument.
    const char *bad[][2] = {{"5.x", "5.1"}, {"5.1", "a"}, {"5..1", "5.0.1"}, {"5.1.", "5.1"}, {"1.2.3.4b", "1"}};
    for (const auto &pair : bad)
        EXPECT_THROW(TUtils::CompareVersion(q(pair[0]), q(pair[1])), tarsel::EConvertError)
            << pair[0] << " vs " << pair[1];
}

// --- Identifiers ---------------------------------------------------------------------

TEST(UtilsIdentifiers, GuidToUuidIsLowerCaseWithoutBraces)
{
    // The braces and upper case of the input are dropped; a null QUuid still gives the full zero
    // form rather than an empty text.
    const QUuid guid(QStringLiteral("{838CE0A1-21F7-4A94-A41F-8EDD1364CD7C}"));
    EXPECT_EQ(TUtils::GetGuidToUuid(guid), QStringLiteral("838ce0a1-21f7-4a94-a41f-8edd1364cd7c"));
    EXPECT_EQ(TUtils::GetGuidToUuid(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

// --- Digest --------------------------------------------------------------------------

TEST(UtilsDigest, StringToSHA256OfUtf8InLowerCaseHex)
{
    struct Case {
        const char *text;
        const char *digest;
    };
    // The expected values are the lower-case hex of SHA-256 over the UTF-8 bytes of the text; the
    // third row holds non-ASCII letters, so it only matches when the text is hashed as UTF-8.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"ção", "4ab2d81279c483cb89ff8224683c386fc9ad7837c9fe19a3f6c32af25384bdaf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUtils::StringToSHA256(q(c.text)), QString::fromLatin1(c.digest)) << c.text;
}
