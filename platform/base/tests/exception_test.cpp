/*
 * Checks that Exception keeps a Portuguese message intact in both message() and what(), and that
 * strToInt accepts only whole signed decimal text that fits an int, throwing EConvertError
 * otherwise.
 */
#include "Exception.h"
#include <gtest/gtest.h>

using namespace tarsel;

TEST(Exception, CarriesPortugueseMessageInUtf8)
{
    const Exception e(QStringLiteral("O campo DESCRIÇÃO não foi informado"));
    EXPECT_EQ(e.message(), QStringLiteral("O campo DESCRIÇÃO não foi informado"));
    EXPECT_STREQ(e.what(), "O campo DESCRIÇÃO não foi informado");
}

TEST(Exception, StrictIntegerConversion)
{
    EXPECT_EQ(strToInt(QStringLiteral("3600000")), 3600000);
    EXPECT_EQ(strToInt(QStringLiteral("-12")), -12);
    EXPECT_EQ(strToInt64(QStringLiteral("9007199254740993")), Q_INT64_C(9007199254740993));
    for (const char *bad : {"", "12a", "1.5", "abc", "99999999999"})
        EXPECT_THROW(strToInt(QString::fromLatin1(bad)), EConvertError) << bad;
}
