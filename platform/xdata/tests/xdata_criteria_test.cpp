// Projection rows as the server sends them.

#include "Exception.h"
#include "XDataCriteria.h"

#include <gtest/gtest.h>

using tarsel::xdata::TCriteriaResult;

// Names keeps the columns in the order the server sent them, and lookups ignore case: "nome" finds
// Nome, and the second row uses lower case keys. 9007199254740993 is read exactly. For 0.1, raw()
// is 1000. A missing column reads as null.
TEST(CriteriaResult, RowsKeepOrderAndExactNumbers)
{
    const auto rows = TCriteriaResult::ReadList(
        R"({"value": [{"Poltrona": 4, "Nome": "JOSÉ", "Valor": 150.05, "Localizador": 9007199254740993, "Obs": null, "Pago": true},)"
        R"( {"poltrona": 5, "nome": "ANA", "valor": 0.1}]})");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Names(), QStringList({"Poltrona", "Nome", "Valor", "Localizador", "Obs", "Pago"}));
    EXPECT_EQ(rows[0].AsInteger("Poltrona"), 4);
    EXPECT_EQ(rows[0].AsString("nome"), QStringLiteral("JOSÉ"));
    EXPECT_EQ(rows[0].AsMoney("Valor"), tarsel::Money::parse(QStringView(u"150.05")));
    EXPECT_EQ(rows[0].AsInteger("Localizador"), Q_INT64_C(9007199254740993));
    EXPECT_TRUE(rows[0].Value("Obs").isNull());
    EXPECT_TRUE(rows[0].Value("Pago").toBool());
    EXPECT_TRUE(rows[0].Value("Ausente").isNull());
    EXPECT_EQ(rows[1].AsMoney("Valor").raw(), 1000);
}

// Empty text, null, an empty array, a bare [] and a null value all give no rows. A value that is
// an object, the key "valor", bare non-objects, nested objects and cut JSON all raise.
TEST(CriteriaResult, EmptyFormsAndRefusals)
{
    for (const char *empty : {"", "null", R"({"value": []})", "[]", R"({"value": null})"})
        EXPECT_TRUE(TCriteriaResult::ReadList(empty).isEmpty()) << empty;
    for (const char *bad : {R"({"value": {}})", R"({"valor": []})", R"([1, 2])", R"([{"A": {"B": 1}}])", R"({"value": [)"})
        EXPECT_THROW(TCriteriaResult::ReadList(bad), tarsel::Exception) << bad;
}
