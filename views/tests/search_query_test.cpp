// The query text of both search dialects, without a window: the catalogue's
// declarations with the agent's criteria give exactly the text each server is sent
// (the operator words, the value texts with their encoding, the joining of fixed
// criteria, rows and the editor's criterion, sort keys, limit and expansions), and the
// search definition's own rules (captions, defaults, field types, stored copies).

#include "Core.Views.Search.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Domain.Model.Usuario.h"
#include "Exception.h"
#include "Framework.View.Search.h"
#include "Passagem.Application.Search.Model.Carro.h"
#include "Passagem.Application.Search.Service.Pesquisas.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tarsel::search;
using XSearch = Core::Views::Search::TSearch;
using RSearch = Framework::View::Search::TSearch;

namespace {

// One criterion as the dialog holds it. The operator is given by its caption, so every case also
// goes through the caption lookup. The logical word defaults to "E", which joins with "and"; rows
// that say "OU" join with "or".
struct Criterion {
    QString field;    // the filter field's Name
    QString caption;  // the operator's caption
    // Rows pass this on as text through toString, while the editor keeps the typed QVariant. That
    // is why a date row reads "15/03/2024" but an editor date is a QDate.
    QVariant value;
    QString logical = QStringLiteral("E");
};

// The query the dialog builds from the declaration, its rows and the editor's criterion
// (the editor's value left invalid for an empty editor).
QString QueryOf(TSearchDialect ADialect, TSearchDefinition &ASearch, const QMetaObject &AClass,
                const QList<Criterion> &ARows, const std::optional<Criterion> &AEditor)
{
    // Types are resolved against the class before any row is built, because each row records
    // FieldTypeName(field->FieldType), and the type decides how the value text is written.
    ASearch.ResolveFieldTypes(AClass);
    ASearch.SetEntity(&AClass);
    QList<TCriteriaRow> rows;
    for (const Criterion &c : ARows) {
        // Rows name their field by Name, so a null lookup means the case names a field the
        // declaration does not have; the failure message carries that name.
        const TFilterField *field = ASearch.FilterFieldByName(c.field);
        EXPECT_NE(field, nullptr) << c.field.toStdString();
        // The row is built in the dialog's column order: caption, name, operator caption, value as
        // text, logical word and type name.
        rows.append({field->Caption, c.field, c.caption, c.value.toString(), c.logical, FieldTypeName(field->FieldType)});
    }
    // A default TEditorCriterion stands for an empty editor. First-load cases pass nullopt, so
    // only the fixed filters and the rows reach the filter.
    TEditorCriterion editor;
    if (AEditor) {
        editor.Field = ASearch.FilterFieldByName(AEditor->field);
        EXPECT_NE(editor.Field, nullptr) << AEditor->field.toStdString();
        // An unknown caption gives roEqual, as CaptionsAndOperatorWords checks, so a mistyped
        // caption here turns into an equality instead of failing.
        editor.Operator = GetRelationalOperatorTypeByCaption(AEditor->caption);
        editor.Value = AEditor->value;
    }
    // The filter and the sort keys are built separately and then joined with a limit of 100. The
    // limit appears as "$top=100" in the main dialect and as "size=100" in the newer one.
    return TSearchQuery::BuildQuery(ADialect, ASearch, TSearchQuery::BuildFilter(ADialect, ASearch, false, rows, editor),
                                    TSearchQuery::BuildOrderBy(ADialect, ASearch), 100);
}

// Each test gets fresh catalogues. The main server's catalogue declares searches by entity, and
// the other declares the newer API's car search.
class SearchQueryTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so every declaration and class lookup below
    // finds its registrations.
    static void SetUpTestSuite() { RegisterDomainModel(); RegisterCarroSearch(); }
    Domain::Common::Pesquisa::TPesquisa catalogo{nullptr};
    Passagem::Application::Search::Service::Pesquisas::TPesquisa carros{nullptr};
};

// One main-server case. declare builds the search from the fixture's catalogue, entity is the
// class whose properties give the field types, and expected is the whole query text.
struct XCase {
    const char *name;
    std::function<std::unique_ptr<XSearch>(Domain::Common::Pesquisa::TPesquisa &)> declare;
    const QMetaObject *entity;
    QList<Criterion> rows;
    std::optional<Criterion> editor;
    QString expected;
};

const QString kCidadeTail = QStringLiteral("&$orderby=Nome asc,Estado/Uf asc&$top=100&$expand=Estado");

} // namespace

// Whole texts are compared, so any change in spacing, encoding, joining or order fails. For
// example, "SAO" with "Começa com" becomes ilike with "%" appended, and "%" is sent as "%25".
TEST_F(SearchQueryTest, MainServerQueriesAreWrittenExactly)
{
    using P = Domain::Common::Pesquisa::TPesquisa;
    // Declarations with a fixed criterion, such as active-only clients and freights or a unit's
    // users, put it first and join it with "and". A masked CNPJ loses its punctuation, and dates
    // are written as yyyy-mm-dd.
    const QList<XCase> cases = {
        {"cities, starts with", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject, {},
         Criterion{"Nome", "Começa com", "SAO"},
         "$filter=unaccent(Nome) ilike unaccent('SAO%25')" + kCidadeTail},
        {"active clients, contains", [](P &p) { return p.DeclararCliente(true); }, &TCliente::staticMetaObject, {},
         Criterion{"Pessoa.Nome", "Contém", "JOSE DA"},
         "$filter=Situacao eq unaccent('A') and unaccent(Pessoa/Nome) ilike unaccent('%25JOSE%20DA%25')"
         "&$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"active clients, first load", [](P &p) { return p.DeclararCliente(true); }, &TCliente::staticMetaObject, {},
         std::nullopt, "$filter=Situacao eq unaccent('A')&$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"companies, masked CNPJ", [](P &p) { return p.DeclararEmpresa(); }, &TEmpresa::staticMetaObject, {},
         Criterion{"Cnpj", "Igual à", "12.345.678/0001-95"},
         "$filter=unaccent(Cnpj) eq unaccent('12345678000195')&$orderby=Codigo desc&$top=100"},
        {"active freights, date", [](P &p) { return p.DeclararFrete(true); }, &TFrete::staticMetaObject, {},
         Criterion{"Data", "Igual à", QDate(2024, 3, 15)},
         "$filter=Situacao eq unaccent('A') and Data eq 2024-03-15&$orderby=Data desc&$top=100"
         "&$expand=Origem/Cidade,Origem,Origem/Cidade/Estado,Destino/Cidade,Destino,Destino/Cidade/Estado"},
        {"cities, row OU then editor", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject,
         {{"Nome", "Termina com", "PAULO", "OU"}}, Criterion{"Nome", "Começa com", "SAO"},
         "$filter=unaccent(Nome) ilike unaccent('%25PAULO') or unaccent(Nome) ilike unaccent('SAO%25')" + kCidadeTail},
        {"cities, integer", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject, {},
         Criterion{"Codigo", "Maior que", qint64(10)}, "$filter=Codigo gt 10" + kCidadeTail},
        {"users of a unit, first load", [](P &p) { return p.DeclararUsuarioUnidade("0001"); },
         &TUsuarioUnidade::staticMetaObject, {}, std::nullopt,
         "$filter=unaccent(Unidade/Codigo) eq unaccent('0001')&$orderby=Usuario/Codigo asc&$top=100&$expand=Usuario"},
        // Values.
        {"quote doubled, not encoded", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject, {},
         Criterion{"Nome", "Igual à", "D'AVILA"}, "$filter=unaccent(Nome) eq unaccent('D''AVILA')" + kCidadeTail},
        {"accents as UTF-8 bytes", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject, {},
         Criterion{"Nome", "Começa com", "JOÃO"}, "$filter=unaccent(Nome) ilike unaccent('JO%C3%83O%25')" + kCidadeTail},
        {"row keeps blanks and punctuation", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject,
         {{"Nome", "Contém", "S/A DA SILVA"}}, std::nullopt,
         "$filter=unaccent(Nome) ilike unaccent('%25S%2FA%20DA%20SILVA%25')" + kCidadeTail},
        {"masked row loses its mask", [](P &p) { return p.DeclararEmpresa(); }, &TEmpresa::staticMetaObject,
         {{"Cnpj", "Igual à", "12.345.678/0001-95"}}, std::nullopt,
         "$filter=unaccent(Cnpj) eq unaccent('12345678000195')&$orderby=Codigo desc&$top=100"},
        {"date row read as dd/mm/yyyy", [](P &p) { return p.DeclararServico(); }, &TServico::staticMetaObject,
         {{"Data", "Maior ou igual à", "15/03/2024"}}, std::nullopt,
         "$filter=Data ge 2024-03-15&$orderby=Data desc&$top=100&$expand=Linha"},
        {"date-time with hours and minutes", [](P &p) { return p.DeclararBlocoPassagem(); },
         &TBlocoPassagem::staticMetaObject, {}, Criterion{"DtCadastro", "Menor que", QDateTime(QDate(2024, 3, 15), QTime(14, 5, 30))},
         "$filter=DtCadastro lt 2024-03-15T14:05&$orderby=DtCadastro desc&$top=100"},
        {"date-time row as shown", [](P &p) { return p.DeclararBlocoPassagem(); }, &TBlocoPassagem::staticMetaObject,
         {{"DtCadastro", "Diferente de", "15/03/2024 14:05"}}, std::nullopt,
         "$filter=DtCadastro ne 2024-03-15T14:05&$orderby=DtCadastro desc&$top=100"},
        // Joining.
        {"nothing at all", [](P &p) { return p.DeclararCidade(); }, &TCidade::staticMetaObject, {}, std::nullopt,
         "$orderby=Nome asc,Estado/Uf asc&$top=100&$expand=Estado"},
        {"two criteria under a fixed one go in parentheses", [](P &p) { return p.DeclararCliente(true); },
         &TCliente::staticMetaObject, {{"Pessoa.Nome", "Contém", "JOSE", "OU"}}, Criterion{"Pessoa.Nome", "Contém", "MARIA"},
         "$filter=Situacao eq unaccent('A') and (unaccent(Pessoa/Nome) ilike unaccent('%25JOSE%25') or "
         "unaccent(Pessoa/Nome) ilike unaccent('%25MARIA%25'))&$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"rows alone when the editor is empty", [](P &p) { return p.DeclararCliente(false); },
         &TCliente::staticMetaObject, {{"Pessoa.Codigo", "Maior que", "3"}, {"Pessoa.Codigo", "Menor que", "6"}},
         std::nullopt,
         "$filter=Pessoa/Codigo gt 3 and Pessoa/Codigo lt 6&$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"two grid fields expand their association once", [](P &p) { return p.DeclararTabelaPreco(); },
         &TTabelaPreco::staticMetaObject, {}, std::nullopt, "$orderby=Codigo desc&$top=100&$expand=Linha"},
    };
    // One test runs every case, so SCOPED_TRACE names the failing case. Each case declares a new
    // search because QueryOf resolves types and sets the entity on it.
    for (const XCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<XSearch> search = c.declare(catalogo);
        EXPECT_EQ(QueryOf(TSearchDialect::XData, *search, *c.entity, c.rows, c.editor).toStdString(),
                  c.expected.toStdString());
    }
}

// A fixed expression declared with loOr joins the agent's criterion with "or". With no sort key
// and no expansion, only the filter and the limit remain.
TEST_F(SearchQueryTest, AFixedOrJoinsTheAgentsCriterionWithOr)
{
    XSearch search(nullptr);
    // The third argument marks Nome as the default filter field, as DefinitionRules checks.
    search.AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    search.AddFilterExpression(QStringLiteral("Codigo"), roLessThan, 100, loOr);
    EXPECT_EQ(QueryOf(TSearchDialect::XData, search, TCidade::staticMetaObject, {}, Criterion{"Nome", "Igual à", "X"}),
              QStringLiteral("$filter=Codigo lt 100 or unaccent(Nome) eq unaccent('X')&$top=100"));
}

TEST_F(SearchQueryTest, FloatsUseAPointAndAtLeastOneDigitWhateverTheLocale)
{
    // The default locale is process-wide, so it is saved here and restored at the end to keep it
    // from leaking into later tests. EXPECT failures do not return early, so the restore always
    // runs.
    const QLocale before;
    struct FloatCase {
        QVariant value;
        const char *expected;
    };
    // Floats are rounded to at most two decimals and trailing zeros are dropped: 1.555 gives
    // "1.56", 1234.567 gives "1234.57" and 2.0 gives "2". -0.004 rounds to "0" with no sign. Text
    // with a comma decimal and point thousands, such as "1.234,5", gives "1234.5".
    const QList<FloatCase> cases = {
        {1.5, "1.5"}, {0.5, "0.5"}, {QStringLiteral("1,5"), "1.5"}, {QStringLiteral("0,25"), "0.25"},
        {2.0, "2"}, {0.0, "0"}, {1.555, "1.56"}, {-0.004, "0"}, {1234.567, "1234.57"}, {QStringLiteral("1.234,5"), "1234.5"},
    };
    // The three locales use different decimal and group separators, yet each must give the same
    // texts.
    for (const QLocale &locale : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c(), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const FloatCase &c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.value.toString().toStdString());
            // Both dialects must write the same number for the same value.
            EXPECT_EQ(XSearch::GetXDataValueByType(c.value, TFieldType::ftFloat, roEqual, false), QString::fromLatin1(c.expected));
            EXPECT_EQ(RSearch::GetRestValueByType(c.value, TFieldType::ftFloat, false), QString::fromLatin1(c.expected));
        }
    }
    QLocale::setDefault(before);
}

TEST_F(SearchQueryTest, ValueTextsByTypeAndOperator)
{
    struct ValueCase {
        QVariant value;
        TFieldType type;
        TRelationalOperator op;
        bool removeMask;
        const char *xdata;
        const char *rest;
    };
    // The main dialect wraps text in unaccent('...'), percent-encodes it and adds "%" wildcards
    // for the like operators. The newer dialect quotes the value with no wildcards, because its
    // operator words carry the match kind. "_", "*", "~" and "!" pass as they are, while "&", "#",
    // "+" and "%" are encoded in both dialects. With mask removal, "ABC-1234" becomes "ABC1234",
    // and a mask with nothing typed gives an empty text. Non-numeric text for an integer, a time
    // and a GUID type all give an empty text. A date for a date-time field becomes midnight.
    const QList<ValueCase> cases = {
        {"SAO", TFieldType::ftString, roStartWith, false, "unaccent('SAO%25')", "'SAO'"},
        {"SAO", TFieldType::ftString, roContain, false, "unaccent('%25SAO%25')", "'SAO'"},
        {"SAO", TFieldType::ftString, roEndWith, false, "unaccent('%25SAO')", "'SAO'"},
        {"A_B*C~D!", TFieldType::ftString, roEqual, false, "unaccent('A_B*C~D!')", "'A_B*C~D!'"},
        {"A&B#C+D%E", TFieldType::ftString, roEqual, false, "unaccent('A%26B%23C%2BD%25E')", "'A%26B%23C%2BD%25E'"},
        {"ABC-1234", TFieldType::ftString, roEqual, true, "unaccent('ABC1234')", "'ABC1234'"},
        {"(__) ____-____", TFieldType::ftString, roEqual, true, "", ""},
        {"", TFieldType::ftUnknown, roEqual, false, "", ""},
        {"A", TFieldType::ftUnknown, roEqual, false, "unaccent('A')", "'A'"},
        {"JOÃO", TFieldType::ftString, roEqual, false, "unaccent('JO%C3%83O')", "'JOÃO'"},
        {qint64(7), TFieldType::ftInteger, roEqual, false, "7", "7"},
        {"12", TFieldType::ftInteger, roEqual, false, "12", "12"},
        {"1 or 1 eq 1", TFieldType::ftInteger, roEqual, false, "", ""},
        {QDate(2024, 2, 29), TFieldType::ftDate, roEqual, false, "2024-02-29", "2024-02-29"},
        {QDateTime(QDate(2024, 3, 15), QTime(9, 5)), TFieldType::ftDateTime, roEqual, false, "2024-03-15T09:05",
         "2024-03-15T09:05"},
        {QDate(2024, 3, 15), TFieldType::ftDateTime, roEqual, false, "2024-03-15T00:00", "2024-03-15T00:00"},
        {QTime(10, 0), TFieldType::ftTime, roEqual, false, "", ""},
        {"x", TFieldType::ftGuid, roEqual, false, "", ""},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(XSearch::GetXDataValueByType(c.value, c.type, c.op, c.removeMask), QString::fromUtf8(c.xdata));
        EXPECT_EQ(RSearch::GetRestValueByType(c.value, c.type, c.removeMask), QString::fromUtf8(c.rest));
    }
    // With only a value given, a QUuid is written lowercase without braces or quotes.
    EXPECT_EQ(XSearch::GetXDataValueByType(QUuid(QStringLiteral("{0b9a1f2e-3c4d-4e5f-8a6b-7c8d9e0f1a2b}"))),
              QStringLiteral("0b9a1f2e-3c4d-4e5f-8a6b-7c8d9e0f1a2b"));
}

// The car declaration supplies the path, "/carros", and the sort key. Each case differs only in
// the active-only flag and the criteria.
TEST_F(SearchQueryTest, NewerApiQueriesAreWrittenExactly)
{
    struct RCase {
        const char *name;
        bool ativos;
        QList<Criterion> rows;
        std::optional<Criterion> editor;
        const char *expected;
    };
    // Only active-only declarations carry the fixed situacao filter. Accents stay as typed here,
    // unlike the main dialect, while "&", "%", "+" and "#" are still encoded.
    const QList<RCase> cases = {
        {"active, first load", true, {}, std::nullopt, "/carros?filter=veiculo.situacao=='A'&sort=veiculo.codigo&size=100"},
        {"all, first load", false, {}, std::nullopt, "/carros?sort=veiculo.codigo&size=100"},
        {"active, masked plate", true, {}, Criterion{"veiculo.placa", "Igual à", "ABC-1234"},
         "/carros?filter=veiculo.situacao=='A' and veiculo.placa=='ABC1234'&sort=veiculo.codigo&size=100"},
        {"all, contains", false, {}, Criterion{"veiculo.marca", "Contém", "VOLVO"},
         "/carros?filter=veiculo.marca=ct='VOLVO'&sort=veiculo.codigo&size=100"},
        {"all, row OU then editor", false, {{"veiculo.modelo", "Começa com", "B3", "OU"}},
         Criterion{"veiculo.marca", "Termina com", "BENZ"},
         "/carros?filter=veiculo.modelo=sw='B3' or veiculo.marca=ew='BENZ'&sort=veiculo.codigo&size=100"},
        {"quote doubled, accents as typed", false, {}, Criterion{"veiculo.modelo", "Igual à", "D'ÁVILA"},
         "/carros?filter=veiculo.modelo=='D''ÁVILA'&sort=veiculo.codigo&size=100"},
        {"characters of the query encoded", false, {}, Criterion{"veiculo.modelo", "Diferente de", "O500 & 100%+#"},
         "/carros?filter=veiculo.modelo!='O500 %26 100%25%2B%23'&sort=veiculo.codigo&size=100"},
        {"two criteria under a fixed one go in parentheses", true, {{"veiculo.marca", "Contém", "VOLVO", "OU"}},
         Criterion{"veiculo.marca", "Contém", "SCANIA"},
         "/carros?filter=veiculo.situacao=='A' and (veiculo.marca=ct='VOLVO' or veiculo.marca=ct='SCANIA')"
         "&sort=veiculo.codigo&size=100"},
    };
    for (const RCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new declaration per case, because QueryOf changes the search it is given.
        std::unique_ptr<RSearch> search = carros.DeclararCarro(c.ativos);
        EXPECT_EQ(QueryOf(TSearchDialect::Rest, *search, TCarroSearch::staticMetaObject, c.rows, c.editor).toStdString(),
                  std::string(c.expected));
    }
}

// A search without a path segment starts its text at "?", and with no filter and no sort key only
// the size is left.
TEST_F(SearchQueryTest, NewerApiPathsAndSortKeys)
{
    // A class without a path segment, no filter and no sort key.
    RSearch plain(nullptr);
    plain.WithFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    EXPECT_EQ(QueryOf(TSearchDialect::Rest, plain, TCidade::staticMetaObject, {}, std::nullopt), QStringLiteral("?size=100"));
    // OrderedBy returns the search, so keys chain in order. Each key becomes its own sort
    // parameter: an ascending key is bare, and a descending one gets ",desc".
    plain.OrderedBy(QStringLiteral("Nome"), ooAsc).OrderedBy(QStringLiteral("Codigo"), ooDesc);
    EXPECT_EQ(TSearchQuery::BuildOrderBy(TSearchDialect::Rest, plain), QStringLiteral("sort=Nome&sort=Codigo,desc"));
}

// The operator enum values 0 to 8 follow the caption order here. Each caption must map to its
// value and back, and to one operator word in each dialect.
TEST_F(SearchQueryTest, CaptionsAndOperatorWords)
{
    const QStringList captions = {"Igual à", "Diferente de", "Maior que", "Menor que", "Maior ou igual à",
                                  "Menor ou igual à", "Começa com", "Contém", "Termina com"};
    const QStringList xdata = {"eq", "ne", "gt", "lt", "ge", "le", "ilike", "ilike", "ilike"};
    const QStringList rest = {"==", "!=", "=gt=", "=lt=", "=ge=", "=le=", "=sw=", "=ct=", "=ew="};
    for (int i = 0; i < captions.size(); ++i) {
        const auto op = TRelationalOperator(i);
        EXPECT_EQ(GetRelationalOperatorCaption(op), captions[i]);
        EXPECT_EQ(GetRelationalOperatorTypeByCaption(captions[i]), op);
        EXPECT_EQ(XSearch::GetXDataRelationalOperatorByType(op), xdata[i]);
        EXPECT_EQ(RSearch::GetRestRelationalOperatorByType(op), rest[i]);
    }
    // The lookup matches captions exactly, so case and accents count. "MAIOR QUE", "Igual a" and
    // "Contem" are all unknown and give roEqual.
    EXPECT_EQ(GetRelationalOperatorTypeByCaption(QStringLiteral("MAIOR QUE")), roEqual);
    EXPECT_EQ(GetRelationalOperatorTypeByCaption(QStringLiteral("Igual a")), roEqual);
    EXPECT_EQ(GetRelationalOperatorTypeByCaption(QStringLiteral("Contem")), roEqual);
}

TEST_F(SearchQueryTest, DefinitionRules)
{
    XSearch search(nullptr);
    // The third argument marks a default filter field.
    search.AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"), true);
    search.AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    search.AddFilterField(QStringLiteral("Estado.Uf"), QStringLiteral("UF"), false);
    // The last default wins; False clears nothing.
    ASSERT_NE(search.DefaultFilterField(), nullptr);
    EXPECT_EQ(search.DefaultFilterField()->Name, QStringLiteral("Nome"));
    EXPECT_TRUE(search.PreloadData());

    // A grid field with an empty caption and width 40. It is added before ResolveFieldTypes, so
    // its path is checked too.
    search.AddGridField(QStringLiteral("Estado.Uf"), QString(), 40);
    search.AddFilterExpression(QStringLiteral("Codigo"), roGreaterThan, 0, loAnd);
    search.AddStoredFilter(QStringLiteral("Nome"), roContain, QStringLiteral("X"), loOr);
    // Fills FieldType on filter fields, fixed filters and stored filters from the class's property
    // types. Estado.Uf is followed through the Estado association to a string.
    search.ResolveFieldTypes(TCidade::staticMetaObject);
    EXPECT_EQ(search.FilterFields()[0]->FieldType, TFieldType::ftInteger);
    EXPECT_EQ(search.FilterFields()[1]->FieldType, TFieldType::ftString);
    EXPECT_EQ(search.FilterFields()[2]->FieldType, TFieldType::ftString);
    EXPECT_EQ(search.DefaultFilters()[0]->FieldType, TFieldType::ftInteger);
    EXPECT_EQ(search.StoredFilters()[0]->FieldType, TFieldType::ftString);

    // The stored copy: its own lists, no client and no default field.
    search.SetEntity(&TCidade::staticMetaObject);
    search.SetTitle(QStringLiteral("Cidades"));
    search.SetPreloadData(false);
    // The copy has its own list items, as shown by the different pointers. It keeps the entity,
    // title, preload flag and stored and fixed filters with operator, value and logical word. It
    // drops the client and the default filter field.
    const std::unique_ptr<XSearch> copy = search.Clone();
    EXPECT_EQ(copy->XDataClient(), nullptr);
    EXPECT_EQ(copy->DefaultFilterField(), nullptr);
    EXPECT_EQ(copy->Entity(), &TCidade::staticMetaObject);
    EXPECT_EQ(copy->Title(), QStringLiteral("Cidades"));
    EXPECT_FALSE(copy->PreloadData());
    ASSERT_EQ(copy->FilterFields().size(), 3u);
    EXPECT_NE(copy->FilterFields()[0].get(), search.FilterFields()[0].get());
    ASSERT_EQ(copy->StoredFilters().size(), 1u);
    EXPECT_EQ(copy->StoredFilters()[0]->Name, QStringLiteral("Nome"));
    EXPECT_EQ(copy->StoredFilters()[0]->RelationalOperator, roContain);
    EXPECT_EQ(copy->StoredFilters()[0]->Value, QVariant(QStringLiteral("X")));
    EXPECT_EQ(copy->StoredFilters()[0]->LogicalOperator, loOr);
    ASSERT_EQ(copy->DefaultFilters().size(), 1u);
    EXPECT_EQ(copy->DefaultFilters()[0]->Value, QVariant(0));

    // A name that is no property path stops before anything is shown.
    XSearch wrong(nullptr);
    // Estado.Sigla names no property of the city's Estado, so resolving throws. A grid field is
    // enough; no filter field is needed.
    wrong.AddGridField(QStringLiteral("Estado.Sigla"), QStringLiteral("UF"), 40);
    EXPECT_THROW(wrong.ResolveFieldTypes(TCidade::staticMetaObject), tarsel::Exception);

    // A newer-API width of 32768 or more is automatic; every REST search preloads.
    RSearch rest(nullptr);
    // A width of 32768 or more is stored as a negative width, and the mask is kept as given.
    rest.WithGridField(QStringLiteral("veiculo.placa"), QStringLiteral("Placa"), 40000, QStringLiteral("LLL-9999"));
    EXPECT_LT(rest.GridFields()[0]->ColumnWidth, 0);
    EXPECT_EQ(rest.GridFields()[0]->Mask, QStringLiteral("LLL-9999"));
    // True even though nothing here asks for preloading.
    EXPECT_TRUE(rest.PreloadData());
}

TEST_F(SearchQueryTest, DatasetFieldsEndOnACycleAndListsGiveNoItemFields)
{
    // Walks the class's properties into dataset fields. The first is "Self", and associations add
    // dotted names for their own properties.
    const QList<TDatasetField> fields = BuildDatasetFields(TCidade::staticMetaObject);
    QStringList names;
    for (const TDatasetField &f : fields)
        names << f.Name;
    EXPECT_EQ(names.first(), QStringLiteral("Self"));
    EXPECT_TRUE(names.contains(QStringLiteral("Nome")));
    EXPECT_TRUE(names.contains(QStringLiteral("Estado")));
    EXPECT_TRUE(names.contains(QStringLiteral("Estado.Uf")));
    // Every name once, whatever the depth of the graph.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // Estado's list of cities gives no item fields, so the walk never goes back down from a state
    // into its cities.
    for (const QString &n : names)
        EXPECT_FALSE(n.startsWith(QStringLiteral("Estado.Cidades."))) << n.toStdString();

    // Clients reach persons, companies, addresses and back: the walk ends.
    const QList<TDatasetField> clientes = BuildDatasetFields(TCliente::staticMetaObject);
    // Records that Pessoa.Nome was found at all, so the checks inside the loop cannot pass just
    // because the field was missing.
    bool nome = false;
    for (const TDatasetField &f : clientes) {
        if (f.Name == QLatin1String("Pessoa.Nome")) {
            nome = true;
            EXPECT_EQ(f.Kind, TDatasetField::String);
            // String fields carry size 255.
            EXPECT_EQ(f.Size, 255);
        }
        if (f.Name == QLatin1String("Pessoa.Codigo")) {
            EXPECT_TRUE(f.IsNumericOrDate());
        }
    }
    EXPECT_TRUE(nome);
}
