/*
 * Exercises TContainer with small service types: a fixed instance injected into a transient
 * factory, singleton caching, refusal of misuse, named registrations, cycle detection and the
 * order in which singletons are released. Static counters on Repository and Search count
 * constructions, and Search appends its tag to a caller-supplied list when it is destroyed.
 */
#include "Container.h"

#include <gtest/gtest.h>

using namespace tarsel;

namespace {
struct BaseUrl {
    QString value;
};
struct IRepository {
    virtual ~IRepository() = default;
    virtual QString url() const = 0;
};
// Counts its constructions in a static so a test can check how often a factory ran; the test that
// reads the counter resets it first.
struct Repository : IRepository {
    explicit Repository(std::shared_ptr<BaseUrl> b) : base(std::move(b)) { ++made; }
    QString url() const override { return base->value; }
    std::shared_ptr<BaseUrl> base;
    static inline int made = 0;
};
// When freed is set, appends its tag on destruction so a test can observe the order; freed must go
// back to null before that list goes out of scope.
struct Search {
    static inline int made = 0;
    static inline QStringList *freed = nullptr;
    QString tag;
    explicit Search(QString t = QStringLiteral("search")) : tag(std::move(t)) { ++made; }
    ~Search()
    {
        if (freed)
            freed->append(tag);
    }
};
} // namespace

TEST(Container, InstanceInjectedIntoTransientAndSingletonLifetimes)
{
    Repository::made = 0;
    Search::made = 0;
    TContainer c;
    c.RegisterInstance<BaseUrl>(std::make_shared<BaseUrl>(BaseUrl{QStringLiteral("http://localhost:8080")}));
    c.RegisterType<IRepository, Repository>(TLifetime::Transient, [](TContainer &k) {
        return std::make_shared<Repository>(k.Resolve<BaseUrl>());
    });
    c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(); });
    c.Build();

    auto r1 = c.Resolve<IRepository>();
    auto r2 = c.Resolve<IRepository>();
    // Transient: each Resolve runs the factory, giving two distinct objects and two constructions.
    EXPECT_NE(r1.get(), r2.get());
    EXPECT_EQ(r1->url(), QStringLiteral("http://localhost:8080"));
    EXPECT_EQ(Repository::made, 2);

    // Singleton: both calls return the cached object and the factory runs only once.
    EXPECT_EQ(c.Resolve<Search>().get(), c.Resolve<Search>().get());
    EXPECT_EQ(Search::made, 1);
}

TEST(Container, RefusesMisuse)
{
    TContainer c;
    EXPECT_THROW(c.Resolve<Search>(), EContainerError); // not built
    c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(); });
    EXPECT_THROW(c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(); }),
                 EContainerError);
    c.Build();
    EXPECT_THROW(c.Resolve<BaseUrl>(), EContainerError); // not registered
    EXPECT_THROW(c.RegisterInstance<BaseUrl>(std::make_shared<BaseUrl>()), EContainerError); // built
    // The error for an unregistered type must carry the demangled type name, checked here through
    // the class name.
    try {
        c.Resolve<IRepository>();
        FAIL();
    } catch (const EContainerError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("IRepository"))) << e.what();
    }
}

TEST(Container, NamedRegistrationsAndCycles)
{
    TContainer c;
    c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(QStringLiteral("a")); },
                           QStringLiteral("a"));
    c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(QStringLiteral("b")); },
                           QStringLiteral("b"));
    // The factory resolves its own service, so the nested resolve finds the entry still marked
    // resolving and throws.
    c.RegisterType<IRepository, Repository>(TLifetime::Transient, [](TContainer &k) {
        k.Resolve<IRepository>(); // a factory that needs itself
        return std::shared_ptr<Repository>();
    });
    c.Build();
    EXPECT_EQ(c.Resolve<Search>(QStringLiteral("a"))->tag, QStringLiteral("a"));
    EXPECT_EQ(c.Resolve<Search>(QStringLiteral("b"))->tag, QStringLiteral("b"));
    // A key with an empty name is distinct from the named ones, and it was never registered.
    EXPECT_THROW(c.Resolve<Search>(), EContainerError);
    EXPECT_THROW(c.Resolve<IRepository>(), EContainerError);
    // A failed resolution can be retried and fails the same way, not as a false cycle.
    try {
        c.Resolve<IRepository>();
    } catch (const EContainerError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Circular"))) << e.what();
    }
}

TEST(Container, ReleasesSingletonsNewestFirst)
{
    QStringList freed;
    Search::freed = &freed;
    {
        TContainer c;
        c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(QStringLiteral("first")); },
                               QStringLiteral("1"));
        c.RegisterType<Search>(TLifetime::Singleton, [](TContainer &) { return std::make_shared<Search>(QStringLiteral("second")); },
                               QStringLiteral("2"));
        c.Build();
        c.Resolve<Search>(QStringLiteral("1"));
        c.Resolve<Search>(QStringLiteral("2"));
    }
    Search::freed = nullptr;
    // Leaving the scope destroys the container, whose Clear releases the newest singleton first;
    // second was resolved last, so it is freed first.
    EXPECT_EQ(freed, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
}
