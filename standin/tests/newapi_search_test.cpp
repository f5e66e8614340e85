// The coach search of the newer API: filter, sort and size as the REST search
// dialog and the coach repository send them, each value percent-encoded once.

#include "NewApiProbe.h"
#include "NewApiQuery.h"
#include "StandinServer.h"

#include <QUrl>

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

// Fresh server per test and a probe logged in as another user; the stored coaches are the same, so
// results depend only on the query.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        api = std::make_unique<ApiProbe>(server.baseUrl());
        ASSERT_TRUE(api->login(QStringLiteral("BETO"), QStringLiteral("beto123"))) << api->lastLogin.body.constData();
    }

    // The codes of the coaches found, in the answer's order.
    QStringList codes(const QByteArray &query)
    {
        // EXPECT rather than ASSERT because this function returns a value; on a failed request the
        // list is built from whatever the reply holds, and the caller's comparison fails.
        const ApiReply r = api->get("/carros" + query);
        EXPECT_EQ(r.status, 200) << query.constData() << ": " << r.body.constData();
        QStringList out;
        for (const QJsonValue &v : r.array())
            out.append(v.toObject().value(QStringLiteral("veiculo")).toObject().value(QStringLiteral("codigo")).toString());
        return out;
    }

    StandinServer server;
    std::unique_ptr<ApiProbe> api;
};

// A query value encoded once, as the client must send it.
QByteArray enc(const char *text)
{
    // QUrl::toPercentEncoding escapes every byte outside the unreserved set, so quotes, equals
    // signs, blanks, parentheses and semicolons all travel as %XX, and the server must decode
    // exactly once to read them.
    return QUrl::toPercentEncoding(QString::fromUtf8(text));
}

} // namespace

TEST_F(SearchTest, SearchDocumentsCarryTheVehicleWithDefaultsLeftOut)
{
    const ApiReply r = api->get("/carros?filter=" + enc("veiculo.placa=='FTK4821'"));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    ASSERT_EQ(r.array().size(), 1);
    const QJsonObject doc = r.array().at(0).toObject();
    // QJsonObject::keys returns the keys sorted, so this requires the document to hold exactly id
    // and veiculo and nothing else.
    EXPECT_EQ(doc.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("veiculo")}));
    EXPECT_EQ(doc.value(QStringLiteral("id")).toString(), QStringLiteral("6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c"));
    const QJsonObject veiculo = doc.value(QStringLiteral("veiculo")).toObject();
    EXPECT_EQ(veiculo.value(QStringLiteral("codigo")).toString(), QStringLiteral("1020"));
    EXPECT_EQ(veiculo.value(QStringLiteral("situacao")).toString(), QStringLiteral("A"));
    EXPECT_FALSE(veiculo.value(QStringLiteral("id")).toString().isEmpty());
    // The vehicle carries its own id, distinct from the document's id.
    EXPECT_NE(veiculo.value(QStringLiteral("id")).toString(), doc.value(QStringLiteral("id")).toString());
    // Every member of veiculo must be a non-empty string: defaults are left out, and toString on a
    // number or null gives an empty string, so those fail too.
    for (const QString &key : veiculo.keys())
        EXPECT_FALSE(veiculo.value(key).toString().isEmpty()) << key.toStdString();
}

TEST_F(SearchTest, FiltersSortAndSize)
{
    struct Case {
        QByteArray query;
        QStringList expected;
    };
    // Every stored code in ascending order, what an unfiltered or situacao=='A' search sorted by
    // code returns.
    const QStringList all{QStringLiteral("0987"), QStringLiteral("1020"), QStringLiteral("1034"), QStringLiteral("2045"),
                          QStringLiteral("3012")};
    // With "and" binding first, the COMIL/VOLVO case reads as COMIL or (VOLVO and code 1020), and
    // only 3012 matches; with parentheses the "or" comes first and != drops 3012, leaving 0987. In
    // one sort parameter the trailing direction covers every key in it, so marca,codigo,desc sorts
    // both descending; as two parameters marca stays ascending and only codigo descends.
    const Case cases[] = {
        // The dialog's first loads.
        {"?filter=" + enc("veiculo.situacao=='A'") + "&sort=veiculo.codigo&size=100", all},
        {"?sort=veiculo.codigo&size=100", all},
        // The repository's lookups: the code unquoted, the plate quoted.
        {"?filter=" + enc("veiculo.codigo==2045"), {QStringLiteral("2045")}},
        {"?filter=" + enc("veiculo.codigo==9999"), {}},
        {"?filter=" + enc("veiculo.placa=='KQW2280'"), {QStringLiteral("1034")}},
        {"?filter=" + enc("veiculo.placa=='kqw2280'"), {}},                          // == is exact
        // Text matching ignores case and accents.
        {"?filter=" + enc("veiculo.marca=ct='benz'"), {QStringLiteral("1034")}},
        {"?filter=" + enc("veiculo.modelo=sw='paradiso'"), {QStringLiteral("2045")}},
        {"?filter=" + enc("veiculo.modelo=ew='DD'"), {QStringLiteral("2045")}},
        {"?filter=" + enc("veiculo.marca=ct='MÁRCOPOLO'") + "&sort=veiculo.codigo", {QStringLiteral("1020"), QStringLiteral("2045")}},
        // Joiners and parentheses; "and" binds tighter than "or".
        {"?filter=" + enc("veiculo.situacao=='A' and veiculo.placa=='DRP6914'"), {QStringLiteral("3012")}},
        {"?filter=" + enc("veiculo.modelo=sw='B2' or veiculo.marca=ew='BENZ'") + "&sort=veiculo.codigo",
         {QStringLiteral("0987"), QStringLiteral("1034")}},
        {"?filter=" + enc("veiculo.marca=='COMIL' or veiculo.marca=='VOLVO' and veiculo.codigo=='1020'"), {QStringLiteral("3012")}},
        {"?filter=" + enc("(veiculo.marca=='COMIL' or veiculo.marca=='VOLVO') and veiculo.codigo!='3012'"), {QStringLiteral("0987")}},
        {"?filter=" + enc("veiculo.codigo=gt=1020;veiculo.codigo=le=2045") + "&sort=veiculo.codigo",
         {QStringLiteral("1034"), QStringLiteral("2045")}},
        {"?filter=" + enc("id=='8b3c4d5e-2f6a-4b7c-8d9e-9f0a1b2c3d4e'"), {QStringLiteral("3012")}},
        // A doubled quote is one quote of the text.
        {"?filter=" + enc("veiculo.marca=='D''AVILA'"), {}},
        // Sorting: descending, several keys, the direction after the last.
        {"?sort=veiculo.codigo,desc", {QStringLiteral("3012"), QStringLiteral("2045"), QStringLiteral("1034"), QStringLiteral("1020"),
                                       QStringLiteral("0987")}},
        {"?sort=veiculo.marca&sort=veiculo.codigo,desc",
         {QStringLiteral("3012"), QStringLiteral("2045"), QStringLiteral("1020"), QStringLiteral("1034"), QStringLiteral("0987")}},
        {"?sort=veiculo.marca,veiculo.codigo,desc",
         {QStringLiteral("0987"), QStringLiteral("1034"), QStringLiteral("2045"), QStringLiteral("1020"), QStringLiteral("3012")}},
        // Size limits after sorting; a size that is not a number gives the default page.
        {"?sort=veiculo.codigo&size=2", {QStringLiteral("0987"), QStringLiteral("1020")}},
        {"?sort=veiculo.codigo&size=abc", all},
        {"?sort=veiculo.codigo&size=0", all},
    };
    // Compared as ordered lists, so the order of the answer counts as well as its members.
    for (const Case &c : cases)
        EXPECT_EQ(codes(c.query), c.expected) << c.query.constData();
}

TEST_F(SearchTest, ArgumentsArePercentDecodedOnceWithFormRules)
{
    struct Case {
        QByteArray raw;
        QStringList expected;
    };
    // Raw text after filter=: each %XX is decoded once, '+' is read as a blank as in form
    // encoding, %2B is a literal plus, %C3%89 forms one UTF-8 character, and %2527 decodes to the
    // text %27 rather than to a quote.
    const Case cases[] = {
        {"veiculo.placa%3D%3D%27HMX3057%27", {QStringLiteral("2045")}},
        {"veiculo.situacao=='A'%20and%20veiculo.placa=='HMX3057'", {QStringLiteral("2045")}},
        {"veiculo.situacao=='A'+and+veiculo.placa=='HMX3057'", {QStringLiteral("2045")}},   // '+' is a blank
        {"veiculo.marca%3Dct%3D%27MERCEDES%2DBENZ%27", {QStringLiteral("1034")}},
        {"veiculo.marca=ct='MERCEDES%2BBENZ'", {}},                                       // %2B is a plus sign
        {"veiculo.marca=ct='M%C3%89RCEDES'", {QStringLiteral("1034")}},                   // UTF-8 bytes
        {"veiculo.placa=='HMX3057%2527'", {}},                                            // decoded once: %27 stays text
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes("?filter=" + c.raw), c.expected) << c.raw.constData();
}

TEST_F(SearchTest, MalformedQueriesAreRefusedNamingTheParameter)
{
    struct Case {
        QByteArray query;
        const char *identifier;
    };
    // Refused: field names in other case, an unknown field, a lone '=', an unclosed quote or
    // parenthesis, a dangling "and", a missing value, filter given twice, a lone %C3 byte, an
    // unknown sort key and a sort key without the veiculo prefix.
    const Case cases[] = {
        {"?filter=" + enc("Veiculo.Placa=='FTK4821'"), "filter"},       // camel case, exactly
        {"?filter=" + enc("veiculo.cor=='AZUL'"), "filter"},
        {"?filter=" + enc("veiculo.placa='FTK4821'"), "filter"},        // not an operator
        {"?filter=" + enc("veiculo.placa=='FTK4821"), "filter"},        // quote not closed
        {"?filter=" + enc("(veiculo.placa=='FTK4821'"), "filter"},
        {"?filter=" + enc("veiculo.placa=='FTK4821' and"), "filter"},
        {"?filter=" + enc("veiculo.placa==") , "filter"},
        {"?filter=" + enc("veiculo.codigo==1") + "&filter=" + enc("veiculo.codigo==2"), "filter"},
        {"?filter=veiculo.marca=ct='%C3'", "filter"},                    // not UTF-8
        {"?sort=veiculo.cor", "sort"},
        {"?sort=codigo,desc", "sort"},
    };
    for (const Case &c : cases) {
        const ApiReply r = api->get("/carros" + c.query);
        EXPECT_EQ(r.status, 400) << c.query.constData() << ": " << r.body.constData();
        EXPECT_TRUE(r.isErrorBody()) << c.query.constData();
        // ASSERT so the identifier is read only when there is exactly one detail.
        ASSERT_EQ(r.details().size(), 1) << c.query.constData();
        EXPECT_EQ(r.detailIdentifier(), QString::fromLatin1(c.identifier)) << c.query.constData();
    }
}

TEST_F(SearchTest, AnUnencodedPercentSignIsRefused)
{
    // Sent byte for byte: a client that forgets to encode '%' is told so.
    const ApiReply r = api->raw("GET", "/carros?filter=veiculo.marca=ct='100%'");
    EXPECT_EQ(r.status, 400) << r.body.constData();
    EXPECT_TRUE(r.isErrorBody()) << r.body.constData();
    EXPECT_EQ(r.detailIdentifier(), QStringLiteral("filter"));
    EXPECT_EQ(api->raw("GET", "/carros?filter=veiculo.marca=ct='100%25'").status, 200);
}

TEST(NewApiFold, IgnoresAccentsAndCase)
{
    // Accented and upper-case forms fold to the same text.
    EXPECT_EQ(standin::newApiFold(QStringLiteral("São João ÇÃO")), standin::newApiFold(QStringLiteral("sao joao cao")));
    // Folding removes only accents and case: different base letters still differ.
    EXPECT_NE(standin::newApiFold(QStringLiteral("SÃO")), standin::newApiFold(QStringLiteral("SAU")));
}
