// The owning bin of a window.

#include "Core.Common.Factory.h"
#include "Core.Common.Helpers.h"
#include "EntityLazy.h"
#include "EntityReader.h"
#include "EntityRegistry.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records TLogged tags in the order their destructors ran; SetUp clears it so each test sees only
// its own frees.
std::vector<int> freedTags;

// Its three invokable constructors give CreateObject something to choose from by argument types:
// none, an int, or a string and an int.
class TLogged : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE TLogged() = default;
    Q_INVOKABLE explicit TLogged(int ATag) : tag(ATag) {}
    Q_INVOKABLE TLogged(const QString &AText, int ATag) : tag(ATag), text(AText) {}
    ~TLogged() override { freedTags.push_back(tag); }
    int tag = 0;
    QString text;
};

class TFailing : public QObject {
    Q_OBJECT
public:
    // A constructor that throws, used to check that a failed CreateObject registers nothing.
    Q_INVOKABLE TFailing() { throw tarsel::Exception(QStringLiteral("falhou")); }
};

// Re-registers something while it is being freed.
class TReentrant : public QObject {
    Q_OBJECT
public:
    explicit TReentrant(TObjectFactory &ABin) : bin(ABin) {}
    // Adds to the bin from inside a destructor that the bin's own DestroyObjects is running.
    ~TReentrant() override { bin.AddObject(new TLogged(99)); }
    TObjectFactory &bin;
};

// Entity with a lazy association Empresa, exposed to the reader through the holder that
// EmpresaHolder returns.
class TUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
public:
    Q_INVOKABLE TUser() = default;
    QString FNome;
    tarsel::Lazy<TLogged> FEmpresa;
private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
};

class FactoryBin : public ::testing::Test {
protected:
    void SetUp() override { freedTags.clear(); }
};

TEST_F(FactoryBin, AnObjectAddedTwiceIsFreedOnce)
{
    TObjectFactory bin;
    auto *o = new TLogged(1);
    bin.AddObject(o);
    bin.AddObject(o);
    // The second AddObject of the same pointer is ignored, so DestroyObjects deletes it only once.
    EXPECT_EQ(bin.Count(), 1);
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, std::vector<int>({1}));
}

TEST_F(FactoryBin, RemoveObjectAndReuseAfterDestroy)
{
    TObjectFactory bin;
    TLogged outsider(7);
    bin.RemoveObject(&outsider);  // not registered: nothing happens
    auto *kept = new TLogged(2);
    bin.AddObject(new TLogged(1));
    bin.AddObject(kept);
    bin.AddObject(new TLogged(3));
    // RemoveObject takes the object out of the bin without deleting it, so kept is still valid
    // after DestroyObjects.
    bin.RemoveObject(kept);
    EXPECT_FALSE(bin.IsAdded(kept));
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, std::vector<int>({1, 3}));  // registration order, the removed one alive
    EXPECT_EQ(kept->tag, 2);
    EXPECT_EQ(bin.Count(), 0);

    bin.AddObject(kept);  // empty and usable again
    EXPECT_TRUE(bin.IsAdded(kept));
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, std::vector<int>({1, 3, 2}));
}

TEST_F(FactoryBin, ManyRemovalsKeepOrderAndIndex)
{
    TObjectFactory bin;
    std::vector<TLogged *> all;
    for (int i = 0; i < 300; ++i) {
        all.push_back(new TLogged(i));
        bin.AddObject(all.back());
    }
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            // Every third object is removed and freed by the test: 100 of 300, which leaves 200 in
            // registration order.
            bin.RemoveObject(all[size_t(i)]);
            delete all[size_t(i)];
        } else {
            expected.push_back(i);
        }
    }
    // Cleared here so the log holds only what DestroyObjects frees.
    freedTags.clear();
    EXPECT_EQ(bin.Count(), 200);
    // all[299] sat after 100 removals, so this checks that the bin still finds objects once
    // earlier ones have left.
    EXPECT_TRUE(bin.IsAdded(all[299]));
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, expected);
}

TEST_F(FactoryBin, ADestructorThatRegistersFindsAUsableBin)
{
    TObjectFactory bin;
    bin.AddObject(new TReentrant(bin));
    bin.DestroyObjects();
    // After the first DestroyObjects the bin holds the TLogged(99) added by the TReentrant
    // destructor, and the second call frees it.
    EXPECT_EQ(bin.Count(), 1);  // what the destructor registered
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, std::vector<int>({99}));
}

TEST_F(FactoryBin, CreateObjectPicksTheConstructorByArgumentTypes)
{
    TObjectFactory bin;
    auto *a = bin.CreateObject<TLogged>();
    auto *b = bin.CreateObject<TLogged>({QVariant(5)});
    auto *c = bin.CreateObject<TLogged>({QVariant(QStringLiteral("x")), QVariant(6)});
    EXPECT_EQ(a->tag, 0);
    EXPECT_EQ(b->tag, 5);
    EXPECT_EQ(c->text, QStringLiteral("x"));
    EXPECT_EQ(bin.Count(), 3);

    // No conversion: a qint64 is not an int.
    try {
        bin.CreateObject<TLogged>({QVariant(qint64(5))});
        FAIL();
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Method Create not found"));
    }
    EXPECT_THROW(bin.CreateObject<TFailing>(), tarsel::Exception);
    // Count stays 3: neither the unmatched call nor the throwing constructor left anything in the
    // bin.
    EXPECT_EQ(bin.Count(), 3);

    // A list type is created and registered like any other class.
    auto *list = bin.CreateObject<TList<TLogged>>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_TRUE(bin.IsAdded(list));
}

TEST_F(FactoryBin, AddListRegistersElementsThenTheList)
{
    TObjectFactory bin;
    auto *list = new TList<TLogged>;
    list->Add(new TLogged(1));
    list->Add(new TLogged(2));
    // Element 2 goes in first; AddList then adds element 1 and the list, giving 3 with no
    // duplicate, and the log shows 2 freed before 1.
    bin.AddObject(list->Items(1));
    bin.AddList(list);
    EXPECT_EQ(bin.Count(), 3);
    EXPECT_TRUE(bin.IsAdded(list));
    bin.DestroyObjects();
    EXPECT_EQ(freedTags, std::vector<int>({2, 1}));
}

TEST_F(FactoryBin, DecodedGraphGoesIntoTheBinAndTheSessionCanTakeItsPart)
{
    tarsel::entity::registerClass<TUser>();
    tarsel::entity::registerClass<TLogged>();
    QPointer<QObject> user, company, other;
    TObjectFactory session;
    {
        TObjectFactory window;
        tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader().readList<TUser>(
            R"([{"$id": 1, "Nome": "ANA", "Empresa": {"$id": 2}}, {"$id": 3, "Nome": "BIA", "Empresa": {"$ref": 2}},
                {"$id": 4, "Nome": "CAIO", "Empresa": null}])");
        const QList<TUser *> users = graph.rootsAs<TUser>();
        // The graph holds 3 users and one company, because the second user's $ref points to the
        // first user's company: 4 objects.
        window.AddGraph(std::move(graph));
        EXPECT_EQ(window.Count(), 4);
        user = users[0];
        company = users[0]->FEmpresa.Get();
        other = users[2];
        // TakeGraph moves users[0] and the company it reaches to session: 2 objects on each side,
        // with the other two users staying in the window.
        window.TakeGraph(users[0], session);
        EXPECT_EQ(window.Count(), 2);
        EXPECT_EQ(session.Count(), 2);
    }
    EXPECT_FALSE(user.isNull());
    EXPECT_FALSE(company.isNull());
    // The end of the window's scope freed what it still held, while the moved part lives on in
    // session until its DestroyObjects.
    EXPECT_TRUE(other.isNull());
    session.DestroyObjects();
    EXPECT_TRUE(user.isNull());
    EXPECT_TRUE(company.isNull());
}

// A reload replaces the slot's previous answer; a failed one keeps it.
TEST_F(FactoryBin, AReplacedSlotFreesThePreviousAnswerOnlyOnCommit)
{
    tarsel::entity::registerClass<TLogged>();
    auto answer = [] {
        return tarsel::xdata::EntityListResult<TLogged>(tarsel::entity::EntityReader().readList<TLogged>(
            QByteArray(R"([{"$id": 1}, {"$id": 2}])")));
    };
    TObjectFactory bin;
    // The count of 3 below is this object plus the two objects of one answer.
    bin.AddObject(new TLogged(7));  // the window's own object outlives every reload
    QList<QPointer<TLogged>> first;
    {
        // Replace opens a reload of slot lista; Adopt puts the answer's objects in the bin and
        // returns them, and Commit frees the slot's previous answer.
        auto troca = bin.Replace(QStringLiteral("lista"));
        for (TLogged *o : troca.Adopt(answer()))
            first.append(o);
        troca.Commit();
    }
    EXPECT_EQ(bin.Count(), 3);
    for (int i = 0; i < 200; ++i) {
        auto troca = bin.Replace(QStringLiteral("lista"));
        const QList<TLogged *> novos = troca.Adopt(answer());
        ASSERT_EQ(novos.size(), 2);
        if (i == 0) {
            // Checked before Commit: Adopt alone must not free the first answer.
            EXPECT_FALSE(first[0].isNull()) << "freed before the window let it go";
        }
        troca.Commit();
    }
    EXPECT_TRUE(first[0].isNull());
    EXPECT_TRUE(first[1].isNull());
    // Still 3 after 200 reloads: each Commit freed the 2 objects of the answer before it.
    EXPECT_EQ(bin.Count(), 3);

    // Another slot is not touched by this one's reloads.
    QPointer<TLogged> cidade;
    {
        auto troca = bin.Replace(QStringLiteral("cidades"));
        cidade = troca.Adopt(answer()).first();
        troca.Commit();
    }
    {
        auto troca = bin.Replace(QStringLiteral("lista"));
        troca.Adopt(answer());
        troca.Commit();
    }
    // Reloading lista frees nothing from the cidades slot.
    EXPECT_FALSE(cidade.isNull());

    // Without Commit the shown answer stays alive.
    QPointer<TLogged> shown;
    {
        auto troca = bin.Replace(QStringLiteral("lista"));
        shown = troca.Adopt(answer()).first();
        troca.Commit();
    }
    {
        auto troca = bin.Replace(QStringLiteral("lista"));
        troca.Adopt(answer());
    }
    EXPECT_FALSE(shown.isNull());
    freedTags.clear();
    bin.DestroyObjects();
    EXPECT_EQ(bin.Count(), 0);
    // DestroyObjects frees slot answers as well as objects added directly.
    EXPECT_TRUE(shown.isNull());
}

// A slot that keeps one previous answer frees it only at the reload after next; an
// object the window keeps survives every reload.
TEST_F(FactoryBin, ASlotCanKeepThePreviousAnswerAndAnObjectCanBeKept)
{
    tarsel::entity::registerClass<TUser>();
    tarsel::entity::registerClass<TLogged>();
    auto answer = [] {
        return tarsel::xdata::EntityListResult<TUser>(tarsel::entity::EntityReader().readList<TUser>(
            QByteArray(R"([{"$id": 1, "Nome": "ANA", "Empresa": {"$id": 2}}])")));
    };
    TObjectFactory bin;
    QList<QPointer<TUser>> geracoes;
    QPointer<QObject> empresaGuardada;
    for (int i = 0; i < 4; ++i) {
        auto troca = bin.Replace(QStringLiteral("passagens"), 1);
        TUser *u = troca.Adopt(answer()).first();
        geracoes.append(u);
        if (i == 1) {
            // Keep takes u out of the slot's reloads, and the checks below show that its company
            // goes with it.
            bin.Keep(u);
            empresaGuardada = u->FEmpresa.Get();
        }
        troca.Commit();
    }
    EXPECT_TRUE(geracoes[0].isNull());
    EXPECT_FALSE(geracoes[1].isNull()) << "kept";
    EXPECT_FALSE(empresaGuardada.isNull()) << "what the kept object reaches is kept too";
    EXPECT_FALSE(geracoes[2].isNull()) << "the previous answer stays";
    EXPECT_FALSE(geracoes[3].isNull());
    // Each answer is a user and its company: 2 for the kept generation 1, 2 for generation 2 held
    // as the previous answer, and 2 for the current generation 3 make 6; generation 0 is gone.
    EXPECT_EQ(bin.Count(), 6);
}

TEST(FactoryHelpers, TheUnitBinStaysEmpty)
{
    // ObjectFactory() returns a bin that reports no objects.
    EXPECT_EQ(ObjectFactory().Count(), 0);
}

} // namespace

#include "factory_bin_test.moc"
