// People, clients, passengers, parcels and financial entries: display texts, documents,
// totals, and entity JSON written by hand in the forms the main server sends.

#include "CountingLoader.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "EntityEnums.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "Exception.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using tarsel::Money;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::EntityWriter;
using tarsel::entity::ReadOptions;

namespace {

// The fixture registers the domain model before each test and builds readers that share one
// CountingLoader, so a test can check which lazy loads reading or writing caused.
class DomainTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }
    // Each test gets a fresh loader. Its answers map a proxy path to the JSON returned for it, and
    // its calls record each load requested.
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// Invalid JSON or a non-object document gives an empty object, so a later check fails on a missing
// member instead of crashing.
QJsonObject toObject(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Amounts are written as decimal text, so values such as 30.125 reach the rounding rules exactly
// as written.
Money money(const char *text) { return Money::parse(QByteArrayView(text)); }

// --- Display texts -----------------------------------------------------------------

TEST(ParcelEnumTexts, DisplayTextsAndFallbacks)
{
    struct Case {
        QString actual;
        QString expected;
    };
    // Each pair is the function's text and the expected text. For the first four functions, a
    // value outside the table, such as 7 or 2, gives an empty string rather than an error.
    // OperacaoFinanceiraToStr with true gives the one-letter form.
    const Case cases[] = {
        {TipoPessoaToStr(TTipoPessoa::tpFisica), QStringLiteral("FÍSICA")},
        {TipoPessoaToStr(TTipoPessoa::tpJuridica), QStringLiteral("JURÍDICA")},
        {TipoPessoaToStr(static_cast<TTipoPessoa>(7)), QString()},
        {CategoriaLanctoToStr(TCategoriaLancto::clVendaPassagem), QStringLiteral("VENDA DE PASSAGEM")},
        {CategoriaLanctoToStr(TCategoriaLancto::clCancelPassagem), QStringLiteral("CANCELAMENTO DE PASSAGEM")},
        {CategoriaLanctoToStr(TCategoriaLancto::clDevolPassagem), QStringLiteral("DEVOLUÇÃO DE PASSAGEM")},
        {CategoriaLanctoToStr(TCategoriaLancto::clRemarcacaoPassagem), QStringLiteral("REMARCAÇÃO DE PASSAGEM")},
        {CategoriaLanctoToStr(TCategoriaLancto::clCobrancaExcessoBag), QStringLiteral("COB. EXCESSO BAG.")},
        {CategoriaLanctoToStr(TCategoriaLancto::clPostagemEncomenda), QStringLiteral("POSTAGEM DE ENCOMENDA")},
        {CategoriaLanctoToStr(TCategoriaLancto::clCancelEncomenda), QStringLiteral("CANCELAMENTO DE ENCOMENDA")},
        {CategoriaLanctoToStr(static_cast<TCategoriaLancto>(7)), QString()},
        {OperacaoFinanceiraToStr(TOperacaoFinanceira::ofCredito, false), QStringLiteral("CRÉDITO")},
        {OperacaoFinanceiraToStr(TOperacaoFinanceira::ofDebito, false), QStringLiteral("DÉBITO")},
        {OperacaoFinanceiraToStr(TOperacaoFinanceira::ofCredito, true), QStringLiteral("C")},
        {OperacaoFinanceiraToStr(TOperacaoFinanceira::ofDebito, true), QStringLiteral("D")},
        {OperacaoFinanceiraToStr(static_cast<TOperacaoFinanceira>(2), true), QString()},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::siePostado), QStringLiteral("POSTADO")},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::sieEmTransito), QStringLiteral("EM TRÂNSITO")},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::sieAguardandoEntrega), QStringLiteral("AGUARDANDO ENTREGA")},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::sieEntregue), QStringLiteral("ENTREGUE")},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::sieExtraviado), QStringLiteral("EXTRAVIADO")},
        {SituacaoItemEncomendaToStr(TSituacaoItemEncomenda::sieCancelado), QStringLiteral("CANCELADO")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oiePostagem), QStringLiteral("POSTAGEM")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieEmbarque), QStringLiteral("EMBARQUE")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieDesembarque), QStringLiteral("DESEMBARQUE")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieEntrega), QStringLiteral("ENTREGA")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieExtravio), QStringLiteral("EXTRAVIO")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieCancelamento), QStringLiteral("CANCELAMENTO")},
        {TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda::oieEstornoEmbarque),
         QStringLiteral("ESTORNO DE EMBARQUE")},
        {SituacaoFinanceiraEncomendaToStr(TSituacaoFinanceiraEncomenda::sfePaga), QStringLiteral("PAGA")},
        {SituacaoFinanceiraEncomendaToStr(TSituacaoFinanceiraEncomenda::sfePagaParcial), QStringLiteral("PAGA PARC.")},
        {SituacaoFinanceiraEncomendaToStr(TSituacaoFinanceiraEncomenda::sfeAPagar), QStringLiteral("À PAGAR")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ParcelEnumTexts, ParcelFunctionsRaiseOutsideTheirTables)
{
    // messageOf returns the tarsel::Exception message, or "<nada>" when the call returns normally,
    // so a missing throw shows up as a mismatched message, not as a crash.
    const auto messageOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const tarsel::Exception &e) {
            return e.message();
        }
        return QStringLiteral("<nada>");
    };
    // Unlike the functions in the previous test, these three raise an error with a fixed message
    // for a value outside their table.
    EXPECT_EQ(messageOf([] { SituacaoItemEncomendaToStr(static_cast<TSituacaoItemEncomenda>(6)); }),
              QStringLiteral("Situação (TSituacaoItemEncomenda) não encontrada"));
    EXPECT_EQ(messageOf([] { TipoOperacaoItemEncomendaToStr(static_cast<TTipoOperacaoItemEncomenda>(7)); }),
              QStringLiteral("Operação (TTipoOperacaoItemEncomenda) não encontrada"));
    EXPECT_EQ(messageOf([] { SituacaoFinanceiraEncomendaToStr(static_cast<TSituacaoFinanceiraEncomenda>(3)); }),
              QStringLiteral("Situaão (TSituacaoFinanceiraEncomenda) não encontrada"));

    // The item accepts an out-of-range situation without complaint; the error appears only when
    // its description is asked for.
    TItemEncomenda item;
    item.SetSituacao(static_cast<TSituacaoItemEncomenda>(9));
    EXPECT_THROW(item.DescricaoSituacao(), tarsel::Exception);
}

// JSON names and database codes are checked side by side. JSON names follow no single rule: some
// keep the prefix (clCobrancaExcessoBag, ofDebito), while others drop it (Juridica,
// AguardandoEntrega, APagar).
TEST_F(DomainTest, JsonNamesAndDatabaseCodesInValueOrder)
{
    struct Case {
        QString json;
        QString code;
        QString expectedJson;
        QString expectedCode;
    };
    const Case cases[] = {
        {tarsel::enumJsonName(TTipoPessoa::tpJuridica), EnumDbCode(TTipoPessoa::tpJuridica), "Juridica", "J"},
        {tarsel::enumJsonName(TCategoriaLancto::clCobrancaExcessoBag), EnumDbCode(TCategoriaLancto::clCobrancaExcessoBag),
         "clCobrancaExcessoBag", "EB"},
        {tarsel::enumJsonName(TCategoriaLancto::clCancelEncomenda), EnumDbCode(TCategoriaLancto::clCancelEncomenda),
         "clCancelEncomenda", "CE"},
        {tarsel::enumJsonName(TOperacaoFinanceira::ofDebito), EnumDbCode(TOperacaoFinanceira::ofDebito), "ofDebito", "D"},
        {tarsel::enumJsonName(TSituacaoItemEncomenda::sieAguardandoEntrega),
         EnumDbCode(TSituacaoItemEncomenda::sieAguardandoEntrega), "AguardandoEntrega", "AE"},
        {tarsel::enumJsonName(TSituacaoItemEncomenda::sieCancelado), EnumDbCode(TSituacaoItemEncomenda::sieCancelado),
         "Cancelado", "CA"},
        {tarsel::enumJsonName(TTipoOperacaoItemEncomenda::oieEstornoEmbarque),
         EnumDbCode(TTipoOperacaoItemEncomenda::oieEstornoEmbarque), "EstornoEmbarque", "EE"},
        {tarsel::enumJsonName(TTipoOperacaoItemEncomenda::oieDesembarque),
         EnumDbCode(TTipoOperacaoItemEncomenda::oieDesembarque), "Desembarque", "DE"},
        {tarsel::enumJsonName(TSituacaoFinanceiraEncomenda::sfeAPagar), EnumDbCode(TSituacaoFinanceiraEncomenda::sfeAPagar),
         "APagar", "AP"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.json, c.expectedJson);
        EXPECT_EQ(c.code, c.expectedCode);
    }
    // Seven codes, one for each TTipoOperacaoItemEncomenda value listed in the display-text table,
    // from Postagem through EstornoEmbarque.
    EXPECT_EQ(EnumDbCodes(QMetaType::fromType<TTipoOperacaoItemEncomenda>()).size(), 7);
}

// --- People ----------------------------------------------------------------------

TEST(Pessoa, CpfCnpjIsMaskedByTypeAndNullWhenEmpty)
{
    struct Case {
        TTipoPessoa tipo;
        QString written;
        bool storedNull;
        QString stored;
        QString read;
    };
    // Traces: spaces and punctuation are stripped before storing ("123 456 789 09" becomes
    // 12345678909). A mask holding only placeholders stores null. The short "12345" is stored as
    // it is and read back filled into the CPF mask from the left, giving 123.45_.___-__. Type 5
    // stores the digits but reads back empty.
    const Case cases[] = {
        {TTipoPessoa::tpJuridica, "12.345.678/0001-90", false, "12345678000190", "12.345.678/0001-90"},
        {TTipoPessoa::tpJuridica, "__.___.___/____-__", true, "", ""},
        {TTipoPessoa::tpFisica, "123.456.789-09", false, "12345678909", "123.456.789-09"},
        {TTipoPessoa::tpFisica, " 123 456 789 09 ", false, "12345678909", "123.456.789-09"},
        {TTipoPessoa::tpFisica, "12345", false, "12345", "123.45_.___-__"},
        {TTipoPessoa::tpFisica, "", true, "", ""},
        {static_cast<TTipoPessoa>(5), "12345678909", false, "12345678909", ""},
    };
    for (const Case &c : cases) {
        TPessoa p;
        p.SetTipo(c.tipo);
        p.SetCpfCnpj(c.written);
        // CpfCnpjDigitos is read through the Qt property system as a Nullable, which shows what is
        // actually stored, while CpfCnpj() gives the masked text.
        const auto digits = p.property("CpfCnpjDigitos").value<tarsel::Nullable<QString>>();
        EXPECT_EQ(digits.isNull(), c.storedNull) << c.written.toStdString();
        EXPECT_EQ(digits.valueOr(), c.stored) << c.written.toStdString();
        EXPECT_EQ(p.CpfCnpj(), c.read) << c.written.toStdString();
    }
}

TEST(Pessoa, RgIeKeepsItsTextAndStoresNullForEmpty)
{
    // A new person has no RG/IE, and reading it gives an empty string.
    TPessoa p;
    EXPECT_EQ(p.RgIe(), QString());
    // Unlike CpfCnpj, RgIe keeps its dots and hyphen exactly as given.
    p.SetRgIe(QStringLiteral("12.345.678-9"));
    EXPECT_EQ(p.RgIe(), QStringLiteral("12.345.678-9"));
    // An empty string is stored as null, not as empty text.
    p.SetRgIe(QString(""));
    EXPECT_TRUE(p.property("RgIe").value<tarsel::Nullable<QString>>().isNull());
    // DescricaoTipo follows the type set on the person, using the same text as TipoPessoaToStr.
    p.SetTipo(TTipoPessoa::tpJuridica);
    EXPECT_EQ(p.DescricaoTipo(), QStringLiteral("JURÍDICA"));
}

TEST_F(DomainTest, PessoaDocumentsTravelAsStoredDigitsOrNull)
{
    const QByteArray json = R"json({"$id": 1, "@xdata.type": "XData.Default.Pessoa",
        "Id": "5A5B5C5D-0000-4000-8000-00000000000A", "Codigo": 17, "Nome": "MARIA",
        "Tipo": "Fisica", "CpfCnpj": "12345678909", "RgIe": null, "Fone": "", "Email": "m@x.com.br",
        "Empresa@xdata.ref": "Empresa(E0000000-0000-4000-8000-000000000001)"})json";
    // The document gives CpfCnpj as bare digits and RgIe as null; reading stores the digits and
    // leaves the RG/IE unset.
    EntityGraph graph = reader().readObject<TPessoa>(json);
    TPessoa *p = graph.rootAs<TPessoa>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CpfCnpj(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(p->RgIe(), QString());
    // Reading the path in Peek mode gives the same masked text as the getter.
    EXPECT_EQ(tarsel::entity::readPath(p, u"CpfCnpj", tarsel::entity::PathMode::Peek).toString(),
              QStringLiteral("123.456.789-09"));

    // The writer sends the stored digits under the CpfCnpj name. It leaves out CpfCnpjDigitos and
    // the computed DescricaoTipo, and writes RgIe as an explicit null.
    const QJsonObject out = toObject(EntityWriter::toJson(p));
    EXPECT_EQ(out.value("CpfCnpj").toString(), QStringLiteral("12345678909"));
    EXPECT_TRUE(out.value("RgIe").isNull());
    EXPECT_FALSE(out.contains("CpfCnpjDigitos"));
    EXPECT_FALSE(out.contains("DescricaoTipo"));
    EXPECT_EQ(out.value("Tipo").toString(), QStringLiteral("Fisica"));
    EXPECT_FALSE(out.contains("Empresa"));  // an unloaded reference goes back as a reference
    EXPECT_EQ(out.value("Empresa@xdata.ref").toString(), QStringLiteral("Empresa(E0000000-0000-4000-8000-000000000001)"));
    EXPECT_FALSE(out.contains("Endereco"));  // never mentioned, never sent
    // Reading, peeking and writing never resolved the Empresa reference, so the loader was never
    // called.
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST(Passageiro, EqualsComparesIdsAndRefusesNothing)
{
    TPassageiro a;
    TPassageiro b;
    // Two new objects have no id, so they compare equal.
    EXPECT_TRUE(a.Equals(&b));  // two new objects
    a.SetId(QUuid::createUuid());
    EXPECT_FALSE(a.Equals(&b));
    b.SetId(a.Id());
    EXPECT_TRUE(a.Equals(&b));
    // A null argument raises EArgumentException rather than returning false.
    EXPECT_THROW(a.Equals(nullptr), tarsel::EArgumentException);
}

// --- Parcels ---------------------------------------------------------------------

TEST(Encomenda, ValorTotalRoundsEachOperandHalfToEven)
{
    // ValorTotal is Valor plus ValorAdicional minus ValorDesconto, with each operand first rounded
    // to cents half-to-even.
    struct Case {
        const char *valor;
        const char *adicional;
        const char *desconto;
        const char *total;
    };
    // More traces: 1.015 rounds to 1.02 because 2 is the even cent. 0.335 rounds to 0.34, giving
    // -0.34 when only a discount is set. 120 + 15.50 - 20.25 = 115.25 needs no rounding.
    const Case cases[] = {
        {"30.125", "0", "0.125", "30.00"},    // 30.12 - 0.12
        {"1.015", "0", "0", "1.02"},          // exact tie to the even cent
        {"10.005", "0.015", "0", "10.02"},    // 10.00 + 0.02
        {"10.0049", "0.0051", "0", "10.01"},  // operands rounded, not the sum
        {"0", "0", "0.335", "-0.34"},
        {"120", "15.5", "20.25", "115.25"},
    };
    for (const Case &c : cases) {
        TEncomenda e;
        e.SetValor(money(c.valor));
        e.SetValorAdicional(money(c.adicional));
        e.SetValorDesconto(money(c.desconto));
        EXPECT_EQ(e.ValorTotal(), money(c.total)) << c.valor << " " << c.adicional << " " << c.desconto;
    }
}

// A parcel as the server sends it: the sender inline with its person, the addressee as a
// back-reference to the sender, the origin as a reference, the company as a proxy.
const QByteArray kEncomendaJson = R"json({
 "$id": 1, "@xdata.type": "XData.Default.Encomenda", "Id": "aaaaaaaa-0000-4000-8000-000000000001",
 "Empresa@xdata.proxy": "Encomenda(AAAAAAAA-0000-4000-8000-000000000001)/Empresa",
 "Despacho": 9007199254740993,
 "Remetente": {"$id": 2, "@xdata.type": "XData.Default.Cliente", "Id": "bbbbbbbb-0000-4000-8000-000000000001",
   "Pessoa": {"$id": 3, "Id": "cccccccc-0000-4000-8000-000000000001", "Nome": "ACME LTDA", "Tipo": "Juridica",
              "CpfCnpj": "12345678000190", "RgIe": "ISENTO", "Fone": "4133334444", "Email": ""},
   "DtCadastro": "2023-01-10", "Situacao": "Ativo"},
 "Destinatario": {"$ref": 2},
 "Origem@xdata.ref": "Cidade(DDDDDDDD-0000-4000-8000-000000000001)",
 "Destino": {"$id": 4, "Id": "dddddddd-0000-4000-8000-000000000002", "Codigo": 4106902, "Nome": "CURITIBA",
             "Estado": {"$id": 5, "Id": "eeeeeeee-0000-4000-8000-000000000001", "Nome": "PARANÁ", "Uf": "PR"}},
 "Valor": 30.125, "ValorAdicional": 0, "ValorDesconto": 0.125, "ValorPago": 10,
 "Situacao": "Cancelado", "SituacaoFinanceira": "PagaParcial", "DtCadastro": "2024-03-15",
 "ValorTotal": 999, "DescricaoSituacao": "X"
})json";

// The sample parcel checks each association form: an inline object, a "$ref" back-reference, an
// "@xdata.ref" reference, an "@xdata.proxy" proxy and an absent member. It then checks that
// writing keeps each form and calls no extra loads.
TEST_F(DomainTest, EncomendaReadsEveryAssociationFormAndWritesBackSafely)
{
    // The loader's answer is keyed by the exact proxy path text from the document, with its
    // uppercase id.
    loader->answers.insert(QStringLiteral("Encomenda(AAAAAAAA-0000-4000-8000-000000000001)/Empresa"),
                           R"json({"$id": 1, "Id": "f0000000-0000-4000-8000-000000000001", "Codigo": 3,
                               "NomeFantasia": "TARSEL", "Situacao": "Ativo"})json");
    EntityGraph graph = reader().readObject<TEncomenda>(kEncomendaJson);
    TEncomenda *e = graph.rootAs<TEncomenda>();
    ASSERT_NE(e, nullptr);

    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value must be read as an
    // exact 64-bit integer.
    EXPECT_EQ(e->Despacho(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(e->Valor(), money("30.125"));
    // Traced: 30.125 rounds to 30.12 and 0.125 rounds to 0.12, so the total is 30.00. The 999 in
    // the document is ignored.
    EXPECT_EQ(e->ValorTotal(), money("30.00"));  // computed, not the member sent
    // Situacao on a parcel uses TSituacaoPadrao, so "Cancelado" reads as spCancelado.
    EXPECT_EQ(e->Situacao(), TSituacaoPadrao::spCancelado);
    EXPECT_EQ(e->DescricaoSituacao(), QStringLiteral("CANCELADO"));
    EXPECT_EQ(e->DescricaoSituacaoFinanceira(), QStringLiteral("PAGA PARC."));
    EXPECT_EQ(e->DtCadastro(), QDate(2024, 3, 15));

    ASSERT_NE(e->Remetente(), nullptr);
    EXPECT_EQ(e->Destinatario(), e->Remetente());  // one instance shared by "$ref"
    // The nested person is read inline under the sender, and its CNPJ digits come back masked.
    EXPECT_EQ(e->Remetente()->Pessoa()->CpfCnpj(), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(e->Remetente()->DescricaoSituacao(), QStringLiteral("ATIVO"));
    // NomeCompleto joins the city name and the state's Uf with a hyphen.
    EXPECT_EQ(e->Destino()->NomeCompleto(), QStringLiteral("CURITIBA-PR"));
    EXPECT_EQ(e->Entregador(), nullptr);  // not in the document: nothing to load

    // The proxy loads once, on the first read.
    EXPECT_TRUE(loader->calls.isEmpty());
    // The first Empresa() call resolves the proxy through the loader, using the answer set up
    // above.
    ASSERT_NE(e->Empresa(), nullptr);
    EXPECT_EQ(e->Empresa()->NomeFantasia(), QStringLiteral("TARSEL"));
    EXPECT_EQ(loader->calls.size(), 1);

    // The write happens after the proxy has loaded, so Empresa goes out as a full object, while
    // Origem keeps its reference form.
    const QJsonObject out = toObject(EntityWriter::toJson(e));
    // The 64-bit Despacho goes back out as an exact integer.
    EXPECT_EQ(out.value("Despacho").toInteger(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(out.value("SituacaoFinanceira").toString(), QStringLiteral("PagaParcial"));
    EXPECT_EQ(out.value("Origem@xdata.ref").toString(), QStringLiteral("Cidade(DDDDDDDD-0000-4000-8000-000000000001)"));
    EXPECT_FALSE(out.contains("Origem"));
    EXPECT_FALSE(out.contains("Entregador"));  // never loaded: never sent as null
    EXPECT_TRUE(out.value("Empresa").isObject());
    // The addressee is the same instance as the sender, so it is written as a "$ref" and not
    // repeated.
    EXPECT_TRUE(out.value("Destinatario").toObject().contains("$ref"));
    for (const char *computed : {"ValorTotal", "DescricaoSituacao", "DescricaoSituacaoFinanceira"})
        EXPECT_FALSE(out.contains(computed)) << computed;
    // Writing reuses the company already loaded and makes no second load.
    EXPECT_EQ(loader->calls.size(), 1);
}

TEST_F(DomainTest, UnknownEnumerationNameIsAClearError)
{
    QByteArray json = kEncomendaJson;
    // Only the financial situation is changed, to a name that is not in the enumeration.
    json.replace("\"PagaParcial\"", "\"Quitada\"");
    try {
        reader().readObject<TEncomenda>(json);
        FAIL() << "read an unknown name";
    } catch (const tarsel::Exception &e) {
        // The error message names the unknown text, so the bad member can be found in the server's
        // answer.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Quitada"))) << e.message().toStdString();
    }
    // The name lookup matches case exactly, so the lowercase "postado" is rejected with
    // EEntityJsonError.
    EXPECT_THROW(tarsel::enumFromJsonName<TSituacaoItemEncomenda>(QStringLiteral("postado")),
                 tarsel::entity::EEntityJsonError);
}

TEST_F(DomainTest, VolumeOperationAndPaymentReadFromTheServerForms)
{
    // A list answer comes wrapped in "value". The item is inline, with its parcel as a reference,
    // its freight as a proxy and the receiver explicitly null.
    const QByteArray json = R"json({"value": [
      {"$id": 1, "Id": "11111111-0000-4000-8000-000000000001",
       "Item": {"$id": 2, "Id": "22222222-0000-4000-8000-000000000001",
                "Encomenda@xdata.ref": "Encomenda(AAAAAAAA-0000-4000-8000-000000000001)",
                "Localizador": 123456789012345678, "Descricao": "CAIXA", "Altura": 0.3, "Largura": 0.25,
                "Comprimento": 0.5, "Peso": 2.75, "ValorNf": 150.5, "Valor": 12.34, "Situacao": "EmTransito",
                "Obs": "", "NumNota": 4521,
                "Frete@xdata.proxy": "ItemEncomenda(22222222-0000-4000-8000-000000000001)/Frete",
                "Recebedor": null},
       "Tipo": "EstornoEmbarque",
       "Unidade@xdata.ref": "UnidadeEmpresa(33333333-0000-4000-8000-000000000001)",
       "Usuario@xdata.proxy": "OperacaoItemEncomenda(11111111-0000-4000-8000-000000000001)/Usuario",
       "Data": "2024-03-15T14:05:07.250", "Obs": "ESTORNO"}]})json";
    // readList keeps each element of "value" as a root; this answer has one.
    EntityGraph graph = reader().readList<TOperacaoItemEncomenda>(json);
    ASSERT_EQ(graph.roots().size(), 1);
    auto *op = graph.rootsAs<TOperacaoItemEncomenda>().first();
    EXPECT_EQ(op->DescricaoTipo(), QStringLiteral("ESTORNO DE EMBARQUE"));
    // The milliseconds in the timestamp are kept, here 250.
    EXPECT_EQ(op->Data(), QDateTime(QDate(2024, 3, 15), QTime(14, 5, 7, 250)));
    TItemEncomenda *item = op->Item();
    ASSERT_NE(item, nullptr);
    // The locator is larger than 2^53, so it too must survive as an exact integer.
    EXPECT_EQ(item->Localizador(), Q_INT64_C(123456789012345678));
    EXPECT_EQ(item->DescricaoSituacao(), QStringLiteral("EM TRÂNSITO"));
    EXPECT_DOUBLE_EQ(item->Peso(), 2.75);
    EXPECT_EQ(item->ValorNf(), money("150.5"));
    // An explicit null reads as a null pointer, with no load attempted.
    EXPECT_EQ(item->Recebedor(), nullptr);

    const QJsonObject out = toObject(EntityWriter::toJson(op));
    // Neither the operation's user proxy nor the item's freight proxy was read, so both are left
    // out and are not sent as null.
    EXPECT_FALSE(out.contains("Usuario"));  // an unloaded proxy is left alone
    EXPECT_FALSE(out.contains("DescricaoTipo"));
    const QJsonObject itemOut = out.value("Item").toObject();
    EXPECT_FALSE(itemOut.contains("Frete"));
    // Recebedor differs from the unloaded proxies: it came as null, so it counts as loaded and is
    // written back as null.
    EXPECT_TRUE(itemOut.value("Recebedor").isNull());  // delivered as null: loaded, empty
    EXPECT_EQ(itemOut.value("Localizador").toInteger(), Q_INT64_C(123456789012345678));
    // Reading and writing this list triggered no load of any proxy or reference.
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(DomainTest, LanctoFinanceiroShowsTheOneLetterOperation)
{
    const QByteArray json = R"json({"$id": 1, "Id": "44444444-0000-4000-8000-000000000001", "NumLancto": 981,
      "Categoria": "clPostagemEncomenda", "Data": "2024-03-15T10:00:00", "Operacao": "ofCredito",
      "Valor": 42.5, "Historico": "POSTAGEM DESPACHO 12",
      "FormaPagto": {"$id": 2, "Id": "55555555-0000-4000-8000-000000000001", "Nome": "PIX"},
      "Usuario@xdata.ref": "Usuario(66666666-0000-4000-8000-000000000001)"})json";
    // FormaPagto arrives inline, and Usuario only as a reference.
    EntityGraph graph = reader().readObject<TLanctoFinanceiro>(json);
    auto *l = graph.rootAs<TLanctoFinanceiro>();
    ASSERT_NE(l, nullptr);
    // OperacaoStr uses the one-letter form of OperacaoFinanceiraToStr, here "C" for ofCredito.
    EXPECT_EQ(l->OperacaoStr(), QStringLiteral("C"));
    // CategoriaStr uses the full text from CategoriaLanctoToStr.
    EXPECT_EQ(l->CategoriaStr(), QStringLiteral("POSTAGEM DE ENCOMENDA"));
    EXPECT_EQ(l->FormaPagto()->Nome(), QStringLiteral("PIX"));
    // The dotted path goes through the inline FormaPagto without needing a load.
    EXPECT_EQ(tarsel::entity::readPath(l, u"FormaPagto.Nome", tarsel::entity::PathMode::Peek).toString(),
              QStringLiteral("PIX"));
    // OperacaoStr and CategoriaStr are computed and so are not written back. Unidade never
    // appeared in the document, so it is not written either.
    const QJsonObject out = toObject(EntityWriter::toJson(l));
    EXPECT_FALSE(out.contains("OperacaoStr"));
    EXPECT_FALSE(out.contains("CategoriaStr"));
    EXPECT_FALSE(out.contains("Unidade"));
    // Valor goes out as the number 42.5 read from the document.
    EXPECT_EQ(out.value("Valor").toDouble(), 42.5);
}

} // namespace
