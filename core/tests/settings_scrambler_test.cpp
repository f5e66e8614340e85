/*
 * Checks TUtils::Encrypt and TUtils::Decrypt, the scrambling applied to config.dll values and
 * users.dll lines. It covers round trips, output length and alphabet, one fixed known output, and
 * how Decrypt handles foreign characters and leftover bits.
 */
#include "Framework.Common.Utils.h"

#include "Exception.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class ScramblerRoundTrip : public ::testing::TestWithParam<QString> {};

TEST_P(ScramblerRoundTrip, GivesTheTextBackWithFourCharactersPerThree)
{
    const QString text = GetParam();
    const QString scrambled = TUtils::Encrypt(text);
    // The length rounds up: 0 characters give 0, 1 gives 2, 3 gives 4, and 4 gives (16+2)/3 = 6.
    EXPECT_EQ(scrambled.size(), (text.size() * 4 + 2) / 3);
    EXPECT_EQ(TUtils::Decrypt(scrambled), text);
    // Stored as INI values and as lines of users.dll: nothing the readers would cut.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]*$"));
    EXPECT_TRUE(safe.match(scrambled).hasMatch()) << scrambled.toStdString();
}

QString allCodes()
{
    // Every code from 0 to 255 once, the whole range Encrypt accepts, control characters included.
    QString s;
    for (int i = 0; i < 256; ++i)
        s += QChar(char16_t(i));
    return s;
}

INSTANTIATE_TEST_SUITE_P(Texts, ScramblerRoundTrip,
                         ::testing::Values(QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"),
                                           QStringLiteral("abcd"), QStringLiteral("https://host.example:1313/"),
                                           QStringLiteral("João Conceição"), QStringLiteral("3600000"), allCodes()));

// Existing config.dll and users.dll files hold this form: it must never change.
TEST(Scrambler, StoredFormIsStable)
{
    EXPECT_EQ(TUtils::Encrypt(QStringLiteral("abc")), QStringLiteral("4OBa"));
    EXPECT_EQ(TUtils::Decrypt(QStringLiteral("4OBa")), QStringLiteral("abc"));
}

TEST(Scrambler, DecryptStopsAtTheFirstForeignCharacter)
{
    const QString head = TUtils::Encrypt(QStringLiteral("abcdef"));
    const QString tail = TUtils::Encrypt(QStringLiteral("xyz"));
    for (const QString &foreign : {QStringLiteral("="), QStringLiteral(" "), QStringLiteral("é"), QStringLiteral("+")})
        EXPECT_EQ(TUtils::Decrypt(head + foreign + tail), QStringLiteral("abcdef")) << foreign.toStdString();
    // A foreign character at the start leaves nothing to decode.
    EXPECT_EQ(TUtils::Decrypt(QStringLiteral("!") + head), QString());
}

TEST(Scrambler, DecryptDropsBitsThatMakeNoWholeCharacter)
{
    const QString scrambled = TUtils::Encrypt(QStringLiteral("abcdef")); // 8 characters
    // Five characters of six bits each make 30 bits: three whole 8-bit characters, with the last 6
    // bits dropped. A single character's 6 bits make no character at all.
    EXPECT_EQ(TUtils::Decrypt(scrambled.left(5)), QStringLiteral("abc")); // 30 bits
    EXPECT_EQ(TUtils::Decrypt(scrambled.left(1)), QString());
}

TEST(Scrambler, EncryptRefusesCodesAbove255)
{
    EXPECT_THROW(TUtils::Encrypt(QStringLiteral("preço €")), tarsel::EArgumentException);
}

} // namespace
