// Entity-set queries: the filter grammar the search sends, orders, limits and
// the company scope, over a small data file of their own.

#include "EntityQuery.h"
#include "QueryLiteral.h"
#include "ServerState.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using standin::EntityQuery;
using standin::ServerState;

namespace {

// The data file of these tests: two states, five cities, two companies and three lines. City codes
// do not follow name order, and the city names mix accents, a quote and an underscore. The lines
// differ in company, status, service type, category, value per km and date, so each filter case
// can pick out its own subset.
const char kData[] = R"({"entities": {
 "Estado": [
  {"Id": "00000000-0000-0000-0000-0000000000E1", "Nome": "São Paulo", "Uf": "SP"},
  {"Id": "00000000-0000-0000-0000-0000000000E2", "Nome": "Paraná", "Uf": "PR"}
 ],
 "Cidade": [
  {"Id": "00000000-0000-0000-0000-000000000C01", "Codigo": 10, "Nome": "SÃO PAULO", "Estado": "00000000-0000-0000-0000-0000000000E1"},
  {"Id": "00000000-0000-0000-0000-000000000C02", "Codigo": 20, "Nome": "SAO CARLOS", "Estado": "00000000-0000-0000-0000-0000000000E1"},
  {"Id": "00000000-0000-0000-0000-000000000C03", "Codigo": 30, "Nome": "CURITIBA", "Estado": "00000000-0000-0000-0000-0000000000E2"},
  {"Id": "00000000-0000-0000-0000-000000000C04", "Codigo": 5, "Nome": "D'AVILA", "Estado": "00000000-0000-0000-0000-0000000000E2"},
  {"Id": "00000000-0000-0000-0000-000000000C05", "Codigo": 40, "Nome": "SAO_JOSE", "Estado": "00000000-0000-0000-0000-0000000000E2"}
 ],
 "Empresa": [
  {"Id": "00000000-0000-0000-0000-0000000000A1", "Codigo": 1, "NomeFantasia": "A", "RazaoSocial": "A", "Cnpj": "1", "Situacao": "Ativo", "DtCadastro": "2020-01-01"},
  {"Id": "00000000-0000-0000-0000-0000000000A2", "Codigo": 2, "NomeFantasia": "B", "RazaoSocial": "B", "Cnpj": "2", "Situacao": "Ativo", "DtCadastro": "2020-01-01"}
 ],
 "Linha": [
  {"Id": "00000000-0000-0000-0000-0000000001A1", "Prefixo": "L1", "Nome": "UM", "Empresa": "00000000-0000-0000-0000-0000000000A1", "DtCadastro": "2020-01-01",
   "Situacao": "Ativo", "ValorKm": 0.25, "TipoServico": "Leito c/ ar", "Categoria": "clInterestadual", "ValorPedagio": 1.5, "ValorSeguro": 0},
  {"Id": "00000000-0000-0000-0000-0000000001A2", "Prefixo": "L2", "Nome": "DOIS", "Empresa": "00000000-0000-0000-0000-0000000000A1", "DtCadastro": "2021-06-15",
   "Situacao": "Cancelado", "ValorKm": 0.2, "TipoServico": "Executivo", "Categoria": "clMunicipal", "ValorPedagio": 0, "ValorSeguro": 0},
  {"Id": "00000000-0000-0000-0000-0000000001B1", "Prefixo": "L3", "Nome": "TRES", "Empresa": "00000000-0000-0000-0000-0000000000A2", "DtCadastro": "2022-01-01",
   "Situacao": "Ativo", "ValorKm": 0.3, "TipoServico": "Executivo", "Categoria": "clMunicipal", "ValorPedagio": 0, "ValorSeguro": 0}
 ]
}})";

// Fixture that writes kData into a temporary directory and loads the state from that file, so the
// queries run over known rows instead of the demo data.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("dados.json"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kData);
        f.close();
        QString error;
        ASSERT_TRUE(state.load(file, &error)) << error.toStdString();
    }

    // Codes of the cities the raw (still encoded) query selects, in answer order.
    QList<int> cities(const QByteArray &rawQuery, QString *error = nullptr)
    {
        EntityQuery query(state.store(), *state.schema().type(QStringLiteral("Cidade")));
        QString why;
        QStringList found;
        // Parsing and running share one error text. Either failing answers {-1}, a list no real
        // answer can match because every code in kData is positive, and puts the reason in error
        // when a pointer is given.
        if (!query.parse(standin::decodeQuery(rawQuery), &why) || !query.run(state.store().keys(QStringLiteral("Cidade")), &found, &why)) {
            if (error)
                *error = why;
            return {-1};
        }
        QList<int> codes;
        for (const QString &k : found)
            codes.append(state.store().find(QStringLiteral("Cidade"), k)->value(QStringLiteral("Codigo")).toInt());
        return codes;
    }

    // Same as cities() but for lines, answering prefixes. A failure answers a one-element list
    // holding the reason, which no expected prefix list matches.
    QList<QString> linhas(const QByteArray &rawQuery)
    {
        EntityQuery query(state.store(), *state.schema().type(QStringLiteral("Linha")));
        QString why;
        QStringList found;
        if (!query.parse(standin::decodeQuery(rawQuery), &why) || !query.run(state.store().keys(QStringLiteral("Linha")), &found, &why))
            return {why};
        QList<QString> out;
        for (const QString &k : found)
            out.append(state.store().find(QStringLiteral("Linha"), k)->value(QStringLiteral("Prefixo")).toString());
        return out;
    }

    QTemporaryDir dir;
    QString file;
    ServerState state;
};

} // namespace

TEST_F(QueryTest, FiltersAsTheSearchWritesThem)
{
    struct Case {
        const char *query;
        QList<int> codes;
    };
    // Worked through kData: 'SAO%25' decodes to SAO%, and with both sides unaccented it matches
    // SÃO PAULO, SAO CARLOS and SAO_JOSE, ordered 10, 20, 40. '%O_C%' fits only SAO CARLOS, where
    // O, a space and C follow one another. startswith has no unaccent, so SÃO PAULO fails it; SAO
    // CARLOS (10 characters) and SAO_JOSE (8) pass length gt 7. Codigo add 5 eq 15 leaves code 10.
    const Case cases[] = {
        // The value is percent-encoded inside the literal: one decoding gives the SQL pattern.
        {"$filter=unaccent(Nome)%20ilike%20unaccent('SAO%25')&$orderby=Codigo", {10, 20, 40}},
        {"$filter=unaccent(Nome)%20ilike%20unaccent('s%C3%83o%25')&$orderby=Codigo", {10, 20, 40}},
        {"$filter=unaccent(Nome)%20ilike%20unaccent('%25PAULO')", {10}},
        {"$filter=unaccent(Nome)%20ilike%20unaccent('SAO%5FJOSE')", {40}},         // '_' is any one character
        {"$filter=unaccent(Nome)%20ilike%20unaccent('%25O_C%25')", {20}},
        {"$filter=Nome%20ilike%20'S_O%20PAULO'", {10}},                           // no unaccent: the accent stays and '_' covers it
        {"$filter=unaccent(Nome)%20eq%20unaccent('D''AVILA')", {5}},
        {"$filter=Nome%20eq%20'SAO%20PAULO'", {}},                                 // no folding without unaccent
        {"$filter=Codigo%20gt%2010&$orderby=Codigo%20desc", {40, 30, 20}},
        {"$filter=Codigo%20ge%2020%20and%20Codigo%20le%2030", {20, 30}},
        {"$filter=Codigo%20lt%2010%20or%20Codigo%20eq%2040", {5, 40}},
        {"$filter=Codigo%20ne%2010%20and%20(Codigo%20eq%205%20or%20Codigo%20eq%2030)&$orderby=Codigo", {5, 30}},
        {"$filter=not%20(Codigo%20gt%205)", {5}},
        {"$filter=Estado/Uf%20eq%20'PR'&$orderby=Nome%20asc", {30, 5, 40}},
        {"$filter=Estado%20eq%2000000000-0000-0000-0000-0000000000e1", {10, 20}},
        {"$filter=Estado/Id%20eq%2000000000-0000-0000-0000-0000000000E2&$orderby=Codigo&$top=2", {5, 30}},
        {"$orderby=Estado/Uf%20asc,Codigo%20desc", {40, 30, 5, 20, 10}},
        {"$orderby=Codigo&$skip=1&$top=2", {10, 20}},
        {"$orderby=Codigo&$top=0", {}},
        {"$filter=startswith(Nome,'SAO')%20and%20length(Nome)%20gt%207", {20, 40}},
        {"$filter=Codigo%20add%205%20eq%2015", {10}},
    };
    // With $orderby Estado/Uf asc and then Codigo desc, PR's cities 40, 30, 5 come before SP's 20,
    // 10. $skip=1 with $top=2 over codes 5, 10, 20, 30, 40 leaves 10, 20. A GUID literal in lower
    // case still matches its state.
    for (const Case &c : cases) {
        QString error;
        EXPECT_EQ(cities(c.query, &error), c.codes) << c.query << " " << error.toStdString();
    }
}

TEST_F(QueryTest, EnumerationsCompareByDatabaseCodeOrName)
{
    // Situacao matches its one-letter code ('A', 'C') or the bare name Cancelado. TipoServico
    // matches the code 'LCA' of L1's type. A category may be written qualified, as
    // TCategoriaLinha.clMunicipal.
    EXPECT_EQ(linhas("$filter=Situacao%20eq%20unaccent('A')&$orderby=Prefixo"), (QList<QString>{"L1", "L3"}));
    EXPECT_EQ(linhas("$filter=Situacao%20eq%20'C'"), (QList<QString>{"L2"}));
    EXPECT_EQ(linhas("$filter=Situacao%20eq%20Cancelado"), (QList<QString>{"L2"}));
    EXPECT_EQ(linhas("$filter=TipoServico%20eq%20'LCA'"), (QList<QString>{"L1"}));
    EXPECT_EQ(linhas("$filter=Categoria%20eq%20TCategoriaLinha.clMunicipal&$orderby=Prefixo%20desc"), (QList<QString>{"L3", "L2"}));
    // The regional comma of the search's decimals, and dates bare.
    EXPECT_EQ(linhas("$filter=ValorKm%20gt%200,22&$orderby=Prefixo"), (QList<QString>{"L1", "L3"}));
    EXPECT_EQ(linhas("$filter=DtCadastro%20eq%202021-06-15"), (QList<QString>{"L2"}));
    // A date-time bound at midnight keeps L2, whose date is that day, and L3's later date comes
    // first in descending order.
    EXPECT_EQ(linhas("$filter=DtCadastro%20ge%202021-06-15T00:00&$orderby=DtCadastro%20desc"), (QList<QString>{"L3", "L2"}));
    // No line in kData has RotaVinculada, so all three compare equal to null. Ordering by prefix
    // with $top=1 leaves L1.
    EXPECT_EQ(linhas("$filter=RotaVinculada%20eq%20null&$orderby=Prefixo&$top=1"), (QList<QString>{"L1"}));
}

TEST_F(QueryTest, RefusesWhatItCannotRead)
{
    // Each query fails at parse or at run: an unknown property, an unclosed literal, a missing or
    // extra operand, a number against a text, an unknown function, the path Estado/Cidades in a
    // comparison, a negative or non-numeric $top, and $expand or $format, which EntityQuery itself
    // refuses.
    const char *bad[] = {
        "$filter=Inexistente%20eq%201",
        "$filter=Nome%20eq%20'SAO",
        "$filter=Codigo%20eq",
        "$filter=Codigo%20eq%201%20Nome",
        "$filter=Codigo%20gt%20'10'",                 // a number against a text
        "$filter=foo(Nome)%20eq%20'x'",
        "$filter=Estado/Cidades%20eq%201",
        "$top=-1",
        "$top=dez",
        "$expand=Municipio",
        "$format=json",
    };
    for (const char *q : bad) {
        QString error;
        EXPECT_EQ(cities(q, &error), QList<int>{-1}) << q;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Consulta inválida"))) << q << " " << error.toStdString();
    }
}

TEST(QueryHelpers, IlikeAndUnaccent)
{
    struct Case {
        const char *text;
        const char *pattern;
        bool match;
    };
    // ilike ignores case; % matches any run of characters, including none, and _ matches exactly
    // one. An empty pattern matches only empty text, so abc against '' is false while '' against
    // '%' is true. Case folding also covers ç against Ç.
    const Case cases[] = {
        {"abc", "ABC", true},  {"abc", "a%", true},   {"abc", "%c", true},    {"abc", "%b%", true},
        {"abc", "a_c", true},  {"abc", "a_", false},  {"abc", "", false},     {"", "%", true},
        {"aXbXc", "a%b%c", true}, {"ab", "a%%b", true}, {"abc", "%x%", false}, {"ç", "Ç", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EntityQuery::ilike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match) << c.text << " / " << c.pattern;
    // unaccent drops the marks and keeps each letter's case.
    EXPECT_EQ(EntityQuery::unaccent(QStringLiteral("ÁÉÍÓÚ âêô ãõ ç ü")), QStringLiteral("AEIOU aeo ao c u"));
}

TEST_F(QueryTest, CompanyScopeFollowsThePath)
{
    const standin::EntityType &linha = *state.schema().type(QStringLiteral("Linha"));
    const standin::EntityType &cidade = *state.schema().type(QStringLiteral("Cidade"));
    QStringList visible;
    // A line is visible to a company when its Empresa path ends at that company: L1 and L2 belong
    // to A1, and L3 belongs to A2.
    for (const QString &k : state.store().keys(QStringLiteral("Linha")))
        if (state.store().visibleTo(linha, k, QStringLiteral("00000000-0000-0000-0000-0000000000A1")))
            visible.append(k);
    EXPECT_EQ(visible, (QStringList{"00000000-0000-0000-0000-0000000001A1", "00000000-0000-0000-0000-0000000001A2"}));
    // Cities are shared by every company.
    EXPECT_TRUE(state.store().visibleTo(cidade, QStringLiteral("00000000-0000-0000-0000-000000000C01"), QStringLiteral("X")));
}
