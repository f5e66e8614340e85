// Filter records as they travel in the body of a search: which members are written,
// zero dates and GUIDs for criteria not set, sets as arrays of names.

#include "Domain.Model.Registry.h"
#include "Dto.FiltroBlocoPassagem.h"
#include "Dto.FiltroEncomenda.h"
#include "Dto.FiltroFinanceiro.h"
#include "Dto.FiltroPassagem.h"
#include "Dto.FiltroUsuario.h"
#include "Core.Common.Factory.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using tarsel::entity::EntityWriter;

namespace {

class FilterRecords : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }
};

// Writes the record with EntityWriter and parses the bytes back into a QJsonObject, so tests
// compare members and values rather than raw text. Key order and spacing therefore never matter.
// If the bytes are not a JSON object, the result is an empty object, and that makes the member
// checks fail.
QJsonObject written(const QObject *record)
{
    return QJsonDocument::fromJson(EntityWriter::toJson(record)).object();
}

// Collects the keys of a written object. A key starting with '$' is skipped unless withMetadata is
// true, so the sets compared below hold only data members. For example, {"$x": 1, "IdUnidade":
// "…"} gives {"IdUnidade"}.
QSet<QString> membersOf(const QJsonObject &o, bool withMetadata = false)
{
    QSet<QString> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (withMetadata || !it.key().startsWith(QLatin1Char('$')))
            out.insert(it.key());
    return out;
}

const QString kZeroDateTime = QStringLiteral("1899-12-30T00:00:00.000");
// Text written for a GUID member left unset: hyphenated, without braces.
const QString kZeroGuid = QStringLiteral("00000000-0000-0000-0000-000000000000");

// TFiltroPassagem writes all nine members even at their defaults, unlike the parcel filters
// further down.
TEST_F(FilterRecords, FiltroPassagemWritesEveryMemberWithZeroDefaults)
{
    TFiltroPassagem f;
    const QJsonObject o = written(&f);
    EXPECT_EQ(membersOf(o), (QSet<QString>{"DtInicial", "DtFinal", "IdUnidade", "IdUsuario", "IdLinha", "IdServico",
                                           "MostrarCanceladas", "SentidoLinha", "MostrarOperacoes"}));
    EXPECT_EQ(o.value("DtInicial").toString(), kZeroDateTime);
    EXPECT_EQ(o.value("DtFinal").toString(), kZeroDateTime);
    EXPECT_EQ(o.value("IdLinha").toString(), kZeroGuid);
    // The fallbacks passed to toInt(-1) and toBool(true) are the opposite of the expected values.
    // A missing or wrongly typed member therefore fails the check instead of passing by chance.
    EXPECT_EQ(o.value("SentidoLinha").toInt(-1), 0);
    EXPECT_FALSE(o.value("MostrarOperacoes").toBool(true));

    // A second write shows that set values replace the zero defaults. The date-time keeps the
    // ".000" milliseconds in its text.
    f.SetDtInicial(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    f.SetSentidoLinha(2);
    const QJsonObject o2 = written(&f);
    EXPECT_EQ(o2.value("DtInicial").toString(), QStringLiteral("2024-03-01T00:00:00.000"));
    EXPECT_EQ(o2.value("SentidoLinha").toInt(), 2);
}

// Categorias is written as an array even when no category is chosen.
TEST_F(FilterRecords, FiltroFinanceiroCarriesTheChosenCategories)
{
    TFiltroFinanceiro f;
    QJsonObject o = written(&f);
    EXPECT_EQ(membersOf(o), (QSet<QString>{"DtInicial", "DtFinal", "IdUnidade", "IdUsuario", "Categorias"}));
    ASSERT_TRUE(o.value("Categorias").isArray());
    EXPECT_TRUE(o.value("Categorias").toArray().isEmpty());

    f.SetCategorias({TCategoriaLancto::clPostagemEncomenda, TCategoriaLancto::clVendaPassagem});
    o = written(&f);
    EXPECT_EQ(o.value("Categorias").toArray(), (QJsonArray{"clVendaPassagem", "clPostagemEncomenda"}));
}

// The parcel filters write only members that differ from their defaults, so a fresh filter writes
// {}.
TEST_F(FilterRecords, ParcelFiltersLeaveDefaultsOut)
{
    // One GUID is reused as IdFrete and IdUnidade. The expected strings show it written uppercase,
    // hyphenated and without braces.
    const QUuid frete("7A7B7C7D-0000-4000-8000-000000000001");
    struct Case {
        const char *name;
        // Returns a heap object; the loop at 141 takes ownership of it.
        std::function<QObject *()> make;
        QJsonObject expected;
    };
    const Case cases[] = {
        {"empty encomenda", [] { return new TFiltroEncomenda; }, QJsonObject{}},
        {"locator only",
         [] {
             auto *f = new TFiltroEncomenda;
             // A large 64-bit locator is expected back as the same integer, so the exact
             // comparison catches any loss of precision.
             f->SetLocalizador(Q_INT64_C(123456789012345678));
             return f;
         },
         QJsonObject{{"Localizador", Q_INT64_C(123456789012345678)}}},
        {"locator and the true Booleans",
         [] {
             auto *f = new TFiltroEncomenda;
             f->SetLocalizador(77);
             f->SetEncomendaAtiva(true);
             f->SetLimitarResultados(true);
             return f;
         },
         QJsonObject{{"Localizador", 77}, {"EncomendaAtiva", true}, {"LimitarResultados", true}}},
        {"states, direction and freight",
         [frete] {
             auto *f = new TFiltroEncomenda;
             // Item states are written as bare names ("Postado", "EmTransito"), in an order
             // different from the one given.
             f->SetSituacoesItem({TSituacaoItemEncomenda::sieEmTransito, TSituacaoItemEncomenda::siePostado});
             f->SetSentidoRota(TSentidoLocomocao::slVolta);
             f->SetIdFrete(frete);
             f->SetNome(QStringLiteral("JOSÉ"));
             return f;
         },
         QJsonObject{{"SituacoesItem", QJsonArray{"Postado", "EmTransito"}},
                     {"SentidoRota", "Volta"},
                     {"IdFrete", "7A7B7C7D-0000-4000-8000-000000000001"},
                     {"Nome", "JOSÉ"}}},
        {"empty operations", [] { return new TFiltroOperacaoItemEncomenda; }, QJsonObject{}},
        {"operations with a period",
         [] {
             auto *f = new TFiltroOperacaoItemEncomenda;
             // A date-only member is written as "yyyy-MM-dd", with no time part.
             f->SetDtInicial(QDate(2024, 3, 1));
             f->SetSentidoRota(1);
             f->SetMostrarCanceladas(true);
             return f;
         },
         QJsonObject{{"DtInicial", "2024-03-01"}, {"SentidoRota", 1}, {"MostrarCanceladas", true}}},
        {"empty payments", [] { return new TFiltroPagtoEncomenda; }, QJsonObject{}},
        {"payments by unit",
         [frete] {
             auto *f = new TFiltroPagtoEncomenda;
             f->SetIdUnidade(frete);
             f->SetDtFinal(QDate(2024, 3, 31));
             return f;
         },
         QJsonObject{{"IdUnidade", "7A7B7C7D-0000-4000-8000-000000000001"}, {"DtFinal", "2024-03-31"}}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QObject> record(c.make());
        // The case name is streamed into the failure message, so a failure shows which case broke.
        EXPECT_EQ(written(record.get()), c.expected) << c.name;
    }
}

// Reading works the other way round: members absent from the JSON come back with their defaults,
// namely an empty set and slIda.
TEST_F(FilterRecords, NonDefaultFilterReadsMissingMembersAsDefaults)
{
    tarsel::entity::EntityGraph g =
        tarsel::entity::EntityReader().readObject<TFiltroEncomenda>(R"json({"Despacho": 9007199254740993})json");
    auto *f = g.rootAs<TFiltroEncomenda>();
    // This stops the test before the pointer is dereferenced if the graph's root is not available
    // as TFiltroEncomenda.
    ASSERT_NE(f, nullptr);
    // Exact equality on a large value checks that the reader keeps it as a 64-bit integer without
    // rounding.
    EXPECT_EQ(f->Despacho(), Q_INT64_C(9007199254740993));
    EXPECT_TRUE(f->SituacoesItem().isEmpty());
    EXPECT_EQ(f->SentidoRota(), TSentidoLocomocao::slIda);
}

TEST_F(FilterRecords, RecordsWithAListOwnAndWriteTheirElements)
{
    {
        TFiltroUsuario f;
        // Elements are handed over as raw new objects and never deleted here; per the test's name,
        // the list owns them.
        f.Situacoes()->Add(new TFiltroSituacaoPadrao(TSituacaoPadrao::spAtivo));
        f.Situacoes()->Add(new TFiltroSituacaoPadrao(TSituacaoPadrao::spCancelado));
        const QJsonArray list = written(&f).value("Situacoes").toArray();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list.at(0).toObject().value("Situacao").toString(), QStringLiteral("Ativo"));
        EXPECT_EQ(list.at(1).toObject().value("Situacao").toString(), QStringLiteral("Cancelado"));
    }
    {
        TFiltroBlocoPassagem f;
        const QJsonObject empty = written(&f);
        EXPECT_EQ(membersOf(empty),
                  (QSet<QString>{"NumBloco", "NumBilhete", "IdUnidade", "Situacoes", "DtInicial", "DtFinal"}));
        EXPECT_TRUE(empty.value("Situacoes").toArray().isEmpty());
        EXPECT_EQ(empty.value("DtInicial").toString(), QStringLiteral("1899-12-30"));

        f.Situacoes()->Add(new TFiltroSituacaoBloco(TSituacaoBloco::sblFechado));
        f.SetNumBloco(12);
        const QJsonObject o = written(&f);
        EXPECT_EQ(o.value("NumBloco").toInt(), 12);
        EXPECT_EQ(o.value("Situacoes").toArray().at(0).toObject().value("Situacao").toString(),
                  QStringLiteral("sblFechado"));
    }
}

TEST_F(FilterRecords, StatusRecordsAreMadeWithTheirStatusAndCopiedWithTheirList)
{
    TObjectFactory bin;
    // CreateObject passes the QVariant list to the constructor that takes the status. The ASSERT
    // guards against a null result before it is used.
    auto *s = bin.CreateObject<TFiltroSituacaoPadrao>({QVariant::fromValue(TSituacaoPadrao::spCancelado)});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Situacao(), TSituacaoPadrao::spCancelado);
    auto *b = bin.CreateObject<TFiltroSituacaoBloco>({QVariant::fromValue(TSituacaoBloco::sblUtilizado)});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Situacao(), TSituacaoBloco::sblUtilizado);

    TFiltroBlocoPassagem f;
    f.Situacoes()->Add(new TFiltroSituacaoBloco(TSituacaoBloco::sblFechado));
    // cloneGraph returns a new root that the caller owns, here through unique_ptr.
    std::unique_ptr<QObject> copy(tarsel::entity::cloneGraph(&f));
    auto *c = qobject_cast<TFiltroBlocoPassagem *>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Situacoes()->Count(), 1);
    // Different element pointers show that the list's elements are copied, not shared with the
    // original.
    EXPECT_NE(c->Situacoes()->Items(0), f.Situacoes()->Items(0));
    EXPECT_EQ(c->Situacoes()->Items(0)->Situacao(), TSituacaoBloco::sblFechado);
}

} // namespace
