// Deep copies, reachable graphs and cascade destruction.

#include "CountingLoader.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "SampleEntities.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace sample;
using tarsel::Money;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::ReadOptions;
using tarsel::entity::cloneGraph;
using tarsel::entity::destroyGraph;
using tarsel::entity::reachableObjects;

namespace {

// Five sharings: the payments share FormaPagto ($ref 5), and the operation and payments point back
// to the ticket ($ref 1) and the operation ($ref 3). The Servico's Linha is only a proxy.
const QByteArray kTicket = R"({"$id": 1, "Numero": 5, "Valor": 7.5,
 "Servico": {"$id": 2, "Codigo": 9, "Linha@xdata.proxy": "Servico(9)/Linha"},
 "Operacoes": [{"$id": 3, "Passagem": {"$ref": 1}, "Pagamentos": [
     {"$id": 4, "FormaPagto": {"$id": 5, "Nome": "PIX"}, "Valor": 7.5, "Operacao": {"$ref": 3}},
     {"$id": 6, "FormaPagto": {"$ref": 5}, "Operacao": {"$ref": 3}}]}]})";

class EntityGraphs : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSamples();
        // The answer for the Linha proxy, used only when a test reads Servico()->Linha().
        loader->answers.insert(QStringLiteral("Servico(9)/Linha"), R"({"Prefixo": "L9"})");
        ReadOptions options;
        options.loader = loader;
        graph = EntityReader(options).readObject<TPassagem>(kTicket);
        ticket = graph.rootAs<TPassagem>();
    }
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
    EntityGraph graph;
    TPassagem *ticket = nullptr;
};

TEST_F(EntityGraphs, ReachableObjectsNeverLoad)
{
    const QList<QObject *> all = reachableObjects(ticket);
    // Six objects, $id 1 to 6, each counted once despite the $ref repeats; the never-loaded Linha
    // is not among them, and the root comes first.
    EXPECT_EQ(all.size(), 6);
    EXPECT_EQ(all.first(), ticket);
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(EntityGraphs, CloneCopiesTheGraphKeepingSharingCyclesAndUnloadedAssociations)
{
    std::unique_ptr<QObject> owner(cloneGraph(ticket));
    auto *copy = qobject_cast<TPassagem *>(owner.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, ticket);
    EXPECT_EQ(copy->FNumero, 5);
    // 7.5 in the document is raw 75000, that is 7.5 × 10000.
    EXPECT_EQ(copy->FValor, Money::fromRaw(75000));
    ASSERT_EQ(copy->Operacoes()->Count(), 1);
    TOperacaoPassagem *op = copy->Operacoes()->Items(0);
    EXPECT_NE(op, ticket->Operacoes()->Items(0));
    EXPECT_EQ(op->Passagem(), copy);  // the cycle closes on the copy
    ASSERT_EQ(op->Pagamentos()->Count(), 2);
    // Sharing is rebuilt inside the copy: both copied payments point to one copied FormaPagto, not
    // to the original's.
    EXPECT_EQ(op->Pagamentos()->Items(0)->FormaPagto(), op->Pagamentos()->Items(1)->FormaPagto());
    EXPECT_NE(op->Pagamentos()->Items(0)->FormaPagto(), ticket->Operacoes()->Items(0)->Pagamentos()->Items(0)->FormaPagto());
    EXPECT_EQ(op->Pagamentos()->Items(1)->Operacao(), op);

    // The line was never loaded: the copy loads it through the same connection.
    EXPECT_TRUE(loader->calls.isEmpty());
    // Each graph loads its own Linha: the copy's read is the first call, and the original's read
    // at 421 is a second.
    ASSERT_NE(copy->Servico()->Linha(), nullptr);
    EXPECT_EQ(copy->Servico()->Linha()->FPrefixo, QStringLiteral("L9"));
    EXPECT_EQ(loader->calls.size(), 1);
    EXPECT_EQ(ticket->Servico()->Linha()->FPrefixo, QStringLiteral("L9"));
    EXPECT_EQ(loader->calls.size(), 2);

    // The copy's objects are its children: freeing it frees them.
    QPointer<QObject> nested(op->Pagamentos()->Items(0)->FormaPagto());
    owner.reset();
    EXPECT_TRUE(nested.isNull());
    // Freeing the copy leaves the original graph intact.
    EXPECT_EQ(ticket->Operacoes()->Items(0)->Pagamentos()->Items(0)->FormaPagto()->FNome, QStringLiteral("PIX"));
}

TEST_F(EntityGraphs, CloneOfOwningListsAndSubclasses)
{
    // Copying null answers null.
    EXPECT_EQ(cloneGraph(nullptr), nullptr);

    TFiltroUsuario filter;
    // Created without a parent and handed to the list; the list owns it, which the copy's parent()
    // check mirrors.
    auto *s = new TFiltroSituacao;
    s->FSituacao = TSituacaoPadrao::spCancelado;
    filter.Situacoes()->Add(s);
    std::unique_ptr<QObject> copy(cloneGraph(&filter));
    auto *f = qobject_cast<TFiltroUsuario *>(copy.get());
    ASSERT_EQ(f->Situacoes()->Count(), 1);
    EXPECT_NE(f->Situacoes()->Items(0), s);
    EXPECT_EQ(f->Situacoes()->Items(0)->FSituacao, TSituacaoPadrao::spCancelado);
    EXPECT_EQ(f->Situacoes()->Items(0)->parent(), nullptr);  // owned by its list

    TEmpresa company;
    company.FCnpj = QStringLiteral("123");  // short digits: the mask would blur them
    std::unique_ptr<QObject> cc2(cloneGraph(&company));
    EXPECT_EQ(qobject_cast<TEmpresa *>(cc2.get())->FCnpj, QStringLiteral("123"));

    TContatoEmpresa contact;
    contact.FDepartamento = QStringLiteral("RH");
    // Assigning a null QString still marks FEmail as having a value; the copy keeps that, while
    // the never-set FFonePref stays null.
    contact.FEmail = QString();
    std::unique_ptr<QObject> c(cloneGraph(&contact));
    auto *cc = qobject_cast<TContatoEmpresa *>(c.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->FDepartamento, contact.FDepartamento);
    EXPECT_TRUE(cc->FEmail.hasValue());
    EXPECT_TRUE(cc->FFonePref.isNull());
}

TEST(EntityDestroy, CascadeFreesEachObjectOnceAndEndsOnCycles)
{
    registerSamples();
    auto *company = new TEmpresa;
    auto *unit = new TUnidadeEmpresa;
    auto *address = new TEndereco;
    // The unit points back to the company that lists it, so the cascade meets a cycle and must
    // stop there.
    unit->SetEmpresa(company);
    company->Unidades()->Add(unit);
    company->SetEndereco(address);
    QPointer<QObject> pc(company), pu(unit), pa(address);
    // QPointers become null on deletion, so the three checks show that one call freed company,
    // unit and address.
    destroyGraph(company);
    EXPECT_TRUE(pc.isNull());
    EXPECT_TRUE(pu.isNull());
    EXPECT_TRUE(pa.isNull());
}

} // namespace
