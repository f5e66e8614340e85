// How a service call binds its parameters: query literals under GET, JSON body
// members under POST, names ignoring case, a lone object wrapped or bare.

#include "QueryLiteral.h"
#include "ServiceRouter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace standin;

namespace {

// Fixture for the parameter binding of ServiceCall, over a ServerState loaded with an empty path
// as the route tests load it. Each request is built by hand, so neither the router nor HTTP takes
// part.
class ParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // load reports failure by returning false, with the reason in error; the ASSERT stops the
        // test there.
        ASSERT_TRUE(state.load(QString(), &error)) << error.toStdString();
    }

    // A POST request with only a body, so ServiceCall reads its parameters from the JSON members.
    RecordedRequest post(const QByteArray &body)
    {
        RecordedRequest r;
        r.method = "POST";
        r.path = QStringLiteral("/tarsel/Teste/Metodo");
        r.body = body;
        return r;
    }

    // A GET request that keeps both the raw query and its decoded pairs, as the route tests'
    // requests do.
    RecordedRequest get(const QByteArray &rawQuery)
    {
        RecordedRequest r;
        r.method = "GET";
        r.path = QStringLiteral("/tarsel/Teste/metodo");
        r.rawQuery = rawQuery;
        r.query = decodeQuery(rawQuery);
        return r;
    }

    // Runs f and answers the error code it raised, or "" when it raised none.
    template <typename F>
    QString errorOf(F &&f)
    {
        // Only ServiceError is caught; any other exception leaves through gtest and fails the
        // test.
        try {
            f();
        } catch (const ServiceError &e) {
            return e.code;
        }
        return {};
    }

    ServerState state;
};

} // namespace

// One enclosing pair of quotes is removed, and doubled quotes inside become one. A text without
// quotes at both ends, such as a lone quote or an opening quote only, comes back as it was given.
TEST(QueryLiteralTest, UnquotesOnePairAndUndoesDoubledQuotes)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"'PAUL'", "PAUL"},
        {"'D''AVILA'", "D'AVILA"},
        {"''''", "'"},
        {"''", ""},
        {"PAUL", "PAUL"},
        {"'", "'"},
        {"'ABC", "'ABC"},
        {"''X''", "'X'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unquoteLiteral(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(ParamsTest, BodyMembersMatchParameterNamesIgnoringCase)
{
    // The member names differ in case from the names asked for below. The GUID is sent in lower
    // case, and guid() answers it in upper case.
    const RecordedRequest r = post(R"({"login": "ANA", "SENHA": "abc", "idsistema": "72b09795-1892-124e-a6a8-4bc1cd537159", "Codigo": 7, "Ativo": true})");
    ServiceCall call(r, state, QStringLiteral("tarsel"));
    EXPECT_EQ(call.text(QStringLiteral("Login")), QStringLiteral("ANA"));
    EXPECT_EQ(call.text(QStringLiteral("Senha")), QStringLiteral("abc"));
    EXPECT_EQ(call.guid(QStringLiteral("IdSistema")), QStringLiteral("72B09795-1892-124E-A6A8-4BC1CD537159"));
    EXPECT_EQ(call.integer(QStringLiteral("codigo")), 7);
    EXPECT_TRUE(call.boolean(QStringLiteral("ATIVO")));
    EXPECT_FALSE(call.has(QStringLiteral("Versao")));
    // When a default is given, a missing member answers that default instead of raising.
    EXPECT_EQ(call.text(QStringLiteral("Versao"), QString()), QString());
    EXPECT_EQ(errorOf([&] { call.text(QStringLiteral("Versao")); }), QStringLiteral("ArgumentException"));
    // A member of the wrong JSON type is refused, not coerced.
    EXPECT_EQ(errorOf([&] { call.text(QStringLiteral("Codigo")); }), QStringLiteral("ArgumentException"));
    EXPECT_EQ(errorOf([&] { call.integer(QStringLiteral("Login")); }), QStringLiteral("ArgumentException"));
}

TEST_F(ParamsTest, LoneObjectIsReadWrappedOrBare)
{
    struct Case {
        const char *body;
        const char *expectedNome;
    };
    // Accepted shapes: the object under the parameter's name in any case; the object as the body
    // itself, where the $id member does not get in the way; and a bare body with a single member
    // of the type.
    const Case cases[] = {
        {R"({"Unidade": {"Codigo": "00009", "Nome": "NOVA"}})", "NOVA"},      // under its declared name
        {R"({"unidade": {"Codigo": "00009", "Nome": "NOVA"}})", "NOVA"},      // name ignoring case
        {R"({"$id": 1, "Codigo": "00009", "Nome": "NOVA"})", "NOVA"},         // the object itself
        {R"({"Nome": "NOVA"})", "NOVA"},                                      // bare with one member
    };
    for (const Case &c : cases) {
        const RecordedRequest r = post(c.body);
        ServiceCall call(r, state, QStringLiteral("tarsel"));
        const QJsonObject o = call.loneObject(QStringLiteral("Unidade"), QStringLiteral("UnidadeEmpresa"));
        EXPECT_EQ(o.value(QStringLiteral("Nome")).toString(), QString::fromUtf8(c.expectedNome)) << c.body;
    }

    // A bare object whose only member is an association named like the
    // parameter stays whole: the type has a property of that name.
    const RecordedRequest r = post(R"({"Empresa": {"Id": "7F2026A1-6C83-954C-D708-AD78CEBB7E34"}})");
    ServiceCall call(r, state, QStringLiteral("tarsel"));
    const QJsonObject o = call.loneObject(QStringLiteral("Empresa"), QStringLiteral("UnidadeEmpresa"));
    EXPECT_TRUE(o.contains(QStringLiteral("Empresa")));
}

TEST_F(ParamsTest, EmptyBodyOrEmptyObjectCarryNoParameters)
{
    // A null body, an empty object and a body of only whitespace all bind to no parameters, and
    // none of them fails.
    for (const QByteArray &body : {QByteArray(), QByteArray("{}"), QByteArray("  \r\n")}) {
        const RecordedRequest r = post(body);
        ServiceCall call(r, state, QStringLiteral("tarsel"));
        EXPECT_FALSE(call.has(QStringLiteral("Id")));
    }
    // A JSON array or truncated JSON fails in the constructor itself, with ArgumentException.
    EXPECT_EQ(errorOf([&] { ServiceCall(post("[1,2]"), state, QStringLiteral("tarsel")); }), QStringLiteral("ArgumentException"));
    EXPECT_EQ(errorOf([&] { ServiceCall(post("{\"a\":"), state, QStringLiteral("tarsel")); }), QStringLiteral("ArgumentException"));
}

TEST_F(ParamsTest, LoneScalarMayComeUnderValue)
{
    // A single scalar parameter may come under the member value, whatever its declared name.
    const RecordedRequest r = post(R"({"value": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"})");
    ServiceCall call(r, state, QStringLiteral("tarsel"));
    EXPECT_EQ(call.guid(QStringLiteral("IdServico")), QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
}

TEST_F(ParamsTest, QueryValuesAreLiteralsOfTheirType)
{
    // After percent-decoding, Nome is a quoted literal with a doubled quote. Bare is unquoted and
    // is still read as text. The plus sign in Plus stays a plus and does not become a space. The
    // GUID comes in lower case.
    const RecordedRequest r = get("Nome=%27D%27%27AVILA%27&Bare=PAUL&Codigo=1234&Valor=12.5&Ativo=true"
                                  "&Id=6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b&Plus=a+b");
    ServiceCall call(r, state, QStringLiteral("tarsel"));
    EXPECT_EQ(call.text(QStringLiteral("nome")), QStringLiteral("D'AVILA"));
    EXPECT_EQ(call.text(QStringLiteral("Bare")), QStringLiteral("PAUL"));
    EXPECT_EQ(call.text(QStringLiteral("Plus")), QStringLiteral("a+b"));
    EXPECT_EQ(call.integer(QStringLiteral("Codigo")), 1234);
    EXPECT_DOUBLE_EQ(call.number(QStringLiteral("Valor")), 12.5);
    EXPECT_TRUE(call.boolean(QStringLiteral("Ativo")));
    EXPECT_EQ(call.guid(QStringLiteral("ID")), QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
}

TEST_F(ParamsTest, MalformedQueryLiteralsAreRefused)
{
    struct Case {
        const char *query;
        const char *param;
        char kind;   // g: guid, b: boolean, i: integer, n: number
    };
    // Each value breaks its type's literal form: a GUID in braces, in quotes or without hyphens;
    // True capitalised, or 1, for a boolean; a decimal or empty text for an integer; a decimal
    // comma for a number. The entity query filters, by contrast, accept that comma.
    const Case cases[] = {
        {"Id={6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}", "Id", 'g'},   // braces
        {"Id=%276F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B%27", "Id", 'g'}, // quotes
        {"Id=6F2A9C1E3B4D4E5F8A9B0C1D2E3F4A5B", "Id", 'g'},          // no hyphens
        {"Ativo=True", "Ativo", 'b'},
        {"Ativo=1", "Ativo", 'b'},
        {"Codigo=12.0", "Codigo", 'i'},
        {"Codigo=", "Codigo", 'i'},
        {"Valor=12,5", "Valor", 'n'},
    };
    for (const Case &c : cases) {
        const RecordedRequest r = get(c.query);
        ServiceCall call(r, state, QStringLiteral("tarsel"));
        const QString name = QString::fromLatin1(c.param);
        // The kind picks the reader, and errorOf turns its ServiceError into the code checked
        // below. A reader that raises nothing gives an empty code, which fails the check.
        const QString code = errorOf([&] {
            switch (c.kind) {
            case 'g': call.guid(name); break;
            case 'b': call.boolean(name); break;
            case 'i': call.integer(name); break;
            default: call.number(name); break;
            }
        });
        EXPECT_EQ(code, QStringLiteral("ArgumentException")) << c.query;
    }
}
