/*
 * Tests the value forms without a server: URI literals and their null cases, tolerant encoding of
 * ready-made query text, how ServiceRequest builds its path and places parameters, and the JSON
 * readers and writers. Most tests run a table of cases in a loop and tag each failure with its
 * input.
 */
#include "XDataClient.h"
#include "XDataValues.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tarsel::xdata;

// 1e20 is written out in full with no exponent. decimal(125000, 4) drops trailing zeros to give
// 12.5, (300, 2) drops the point altogether to give 3, and (-5, 4) keeps the sign and leading
// zeros to give -0.0005. An empty text is two quotes, not null.
TEST(UriLiteral, WritesXDataForms)
{
    struct Case { UriLiteral literal; const char *expected; };
    const Case cases[] = {
        {UriLiteral::integer(1234), "1234"},
        {UriLiteral::integer(-9007199254740993LL), "-9007199254740993"},
        {UriLiteral::number(12.5), "12.5"},
        {UriLiteral::number(1e20), "100000000000000000000"},
        {UriLiteral::number(0.1), "0.1"},
        {UriLiteral::decimal(125000, 4), "12.5"},
        {UriLiteral::decimal(-5, 4), "-0.0005"},
        {UriLiteral::decimal(300, 2), "3"},
        {UriLiteral::decimal(0, 4), "0"},
        {UriLiteral::boolean(true), "true"},
        {UriLiteral::boolean(false), "false"},
        {UriLiteral::guid(QUuid::fromString(QStringLiteral("{6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"))),
         "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"},
        {UriLiteral::date(QDate(2024, 3, 15)), "2024-03-15"},
        {UriLiteral::dateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 5))), "2024-03-15T14:05:00"},
        {UriLiteral::dateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 7, 250))), "2024-03-15T14:05:07.250"},
        {UriLiteral::time(QTime(8, 30)), "08:30:00"},
        {UriLiteral::enumeration(QStringLiteral("topVenda")), "topVenda"},
        {UriLiteral::text(QStringLiteral("Paul")), "'Paul'"},
        {UriLiteral::text(QStringLiteral("D'AVILA")), "'D''AVILA'"},
        {UriLiteral::text(QString()), "''"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.literal.isNull()) << c.expected;
        EXPECT_EQ(c.literal.literal(), QString::fromUtf8(c.expected));
    }
}

// Missing dates and times become null literals, which leave their parameter out of the query. NaN
// and infinity raise EArgumentException instead.
TEST(UriLiteral, MissingValuesAreNullAndNonFiniteNumbersRefused)
{
    EXPECT_TRUE(UriLiteral().isNull());
    EXPECT_TRUE(UriLiteral::date(QDate()).isNull());
    EXPECT_TRUE(UriLiteral::dateTime(QDateTime()).isNull());
    EXPECT_TRUE(UriLiteral::time(QTime()).isNull());
    EXPECT_THROW(UriLiteral::number(std::numeric_limits<double>::quiet_NaN()), tarsel::EArgumentException);
    EXPECT_THROW(UriLiteral::number(std::numeric_limits<double>::infinity()), tarsel::EArgumentException);
}

// An existing %25 is kept, while a lone % and the invalid escape %zz become %25. '+' becomes %2B,
// São is encoded as UTF-8, and # and the double quote are encoded. The colons in a time stay as
// they are.
TEST(EncodeTolerant, KeepsWhatIsEncodedAndEncodesTheRestOnce)
{
    struct Case { QString in; const char *out; };
    const Case cases[] = {
        {QStringLiteral("$filter=unaccent(Nome) ilike unaccent('SAO%25')"),
         "$filter=unaccent(Nome)%20ilike%20unaccent('SAO%25')"},
        {QStringLiteral("$orderby=Nome asc,Estado/Uf asc&$top=100"), "$orderby=Nome%20asc,Estado/Uf%20asc&$top=100"},
        {QStringLiteral("a%20b"), "a%20b"},
        {QStringLiteral("100%"), "100%25"},
        {QStringLiteral("%zz"), "%25zz"},
        {QStringLiteral("1+1"), "1%2B1"},
        {QStringLiteral("São"), "S%C3%A3o"},
        {QStringLiteral("a#b\"c"), "a%23b%22c"},
        {QStringLiteral("Dt ge 2024-03-15T14:05:00"), "Dt%20ge%202024-03-15T14:05:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeTolerant(c.in), QByteArray(c.out)) << c.in.toStdString();
}

TEST(ServiceRequest, RoutesByContractAndSegment)
{
    struct Case { ServiceRequest request; const char *path; };
    const Case cases[] = {
        {ServiceRequest(HttpMethod::Get, QStringLiteral("IServicoRest"), QStringLiteral("codigo")), "ServicoRest/codigo"},
        {ServiceRequest(HttpMethod::Post, QStringLiteral("IServicoRest"), QStringLiteral("Salvar")), "ServicoRest/Salvar"},
        {ServiceRequest(HttpMethod::Get, QStringLiteral("IServicoEmpresaRest"), QString()), "ServicoEmpresaRest"},
        {ServiceRequest(HttpMethod::Get, QStringLiteral("IServicoRest"), QStringLiteral("sem-viagem")),
         "ServicoRest/sem-viagem"},
        {ServiceRequest(HttpMethod::Post, QStringLiteral("IViagemRest"), QString())
             .contractSegment(QStringLiteral("viagens")), "viagens"},
        {ServiceRequest(HttpMethod::Put, QStringLiteral("IViagemRest"), QStringLiteral("embarque"))
             .contractSegment(QStringLiteral("viagens")), "viagens/embarque"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.request.path(), QString::fromLatin1(c.path));
}

TEST(ServiceRequest, ParametersGoWhereTheVerbSends)
{
    ServiceRequest get(HttpMethod::Get, QStringLiteral("IUsuarioRest"), QStringLiteral("login"));
    // A GET accepts only query parameters and a POST only body parameters. The wrong kind raises
    // at once rather than being sent some other way.
    EXPECT_THROW(get.body(QStringLiteral("Login"), QStringLiteral("X")), tarsel::EArgumentException);
    get.query(QStringLiteral("Login"), UriLiteral::text(QStringLiteral("ANA")))
        .query(QStringLiteral("Vazio"), UriLiteral());
    // Here the quotes come out as %27, whereas encodeTolerant keeps them. The null literal for
    // Vazio is dropped.
    EXPECT_EQ(get.encodedQuery(), QByteArray("Login=%27ANA%27"));
    EXPECT_FALSE(get.hasBody());

    ServiceRequest post(HttpMethod::Post, QStringLiteral("IUsuarioRest"), QStringLiteral("Autenticar"));
    EXPECT_EQ(post.bodyJson(), QByteArray("{}"));
    EXPECT_THROW(post.query(QStringLiteral("Login"), UriLiteral::text(QStringLiteral("X"))),
                 tarsel::EArgumentException);
    post.body(QStringLiteral("Login"), QStringLiteral("ANA")).body(QStringLiteral("Filtro"), QJsonObject{{"Ativo", true}});
    // The body keeps the order of the body calls, Login before Filtro, even though alphabetical
    // order would put Filtro first.
    EXPECT_EQ(post.bodyJson(), QByteArray(R"({"Login":"ANA","Filtro":{"Ativo":true}})"));
}

TEST(JsonValues, ReadsDateTimeInEveryPartialForm)
{
    struct Case { const char *text; QDateTime expected; };
    const QDate d(2013, 12, 25);
    // Missing parts read as zero, and ".5" means 500 ms. A Z or an offset is converted to local
    // time, so 12:12:20-03:00 is 15:12:20 UTC.
    const Case cases[] = {
        {"2013-12-25", QDateTime(d, QTime(0, 0))},
        {"2013-12-25T12:12", QDateTime(d, QTime(12, 12))},
        {"2013-12-25T12:12:20", QDateTime(d, QTime(12, 12, 20))},
        {"2013-12-25T12:12:20.050", QDateTime(d, QTime(12, 12, 20, 50))},
        {"2013-12-25T12:12:20.5", QDateTime(d, QTime(12, 12, 20, 500))},
        {"2013-12-25T12:12:20Z", QDateTime(d, QTime(12, 12, 20), QTimeZone::utc()).toLocalTime()},
        {"2013-12-25T12:12:20-03:00", QDateTime(d, QTime(15, 12, 20), QTimeZone::utc()).toLocalTime()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::toDateTime(QJsonValue(QString::fromLatin1(c.text))), c.expected) << c.text;
    EXPECT_FALSE(json::toDateTime(QJsonValue::Null).isValid());
}

TEST(JsonValues, WrongKindsRaiseInsteadOfGivingAWrongValue)
{
    // Each reader raises rather than coercing: a date with slashes, 30 February, numbers for dates
    // and GUIDs, true for text, the string "true" for a boolean, 1.5 or "1" for an integer, hour
    // 25, and null for toNumber, which has no empty value to give.
    const std::function<void()> reads[] = {
        [] { json::toDateTime(QJsonValue(QStringLiteral("25/12/2013"))); },
        [] { json::toDateTime(QJsonValue(QStringLiteral("2013-02-30"))); },
        [] { json::toDateTime(QJsonValue(5)); },
        [] { json::toGuid(QJsonValue(QStringLiteral("não é guid"))); },
        [] { json::toGuid(QJsonValue(12)); },
        [] { json::toText(QJsonValue(true)); },
        [] { json::toBoolean(QJsonValue(QStringLiteral("true"))); },
        [] { json::toInteger(QJsonValue(1.5)); },
        [] { json::toInteger(QJsonValue(QStringLiteral("1"))); },
        [] { json::toNumber(QJsonValue::Null); },
        [] { json::toTime(QJsonValue(QStringLiteral("25:00"))); },
    };
    for (const auto &read : reads)
        EXPECT_THROW(read(), EXDataInvalidResponse);
}

TEST(JsonValues, RoundTripsWithoutLoss)
{
    const QUuid id = QUuid::createUuid();
    // A GUID is written in upper case without braces and reads back to the same value.
    EXPECT_EQ(json::fromGuid(id).toString(), id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(json::toGuid(json::fromGuid(id)), id);
    EXPECT_TRUE(json::toGuid(QJsonValue(QStringLiteral("00000000-0000-0000-0000-000000000000"))).isNull());

    const QDateTime when(QDate(2024, 3, 15), QTime(14, 5, 7, 250));
    EXPECT_EQ(json::fromDateTime(when).toString(), QStringLiteral("2024-03-15T14:05:07.250"));
    EXPECT_EQ(json::toDateTime(json::fromDateTime(when)), when);
    // toTime also accepts a full date-time and keeps only its time part.
    EXPECT_EQ(json::toTime(QJsonValue(QStringLiteral("1899-12-30T14:05:00"))), QTime(14, 5));
    EXPECT_EQ(json::toTime(json::fromTime(QTime(8, 1, 2))), QTime(8, 1, 2));

    // 2^53 + 1 does not survive a double.
    const QJsonDocument doc = QJsonDocument::fromJson(R"({"value": 9007199254740993})");
    // A double would round this value to 9007199254740992, so toInteger must read the JSON number
    // without going through double.
    EXPECT_EQ(json::toInteger(doc.object().value(QLatin1String("value"))), Q_INT64_C(9007199254740993));
}
