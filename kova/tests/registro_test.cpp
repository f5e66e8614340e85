/*
 * Checks how Registrar wires the dependency container. Each test registers a TBaseUrl instance,
 * calls Registrar, builds, and then resolves types to check their lifetimes: a new repository or
 * seat-map controller on every resolution, and one shared search repository and search. It also
 * checks that each repository reports the registered base address. An empty base address makes
 * resolving a repository throw a tarsel::Exception with a fixed message. The last test runs the
 * same steps on the global container and releases it at the end.
 */
#include "Container.h"
#include "Framework.Common.SearchRepository.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Application.Registro.h"
#include "Passagem.Application.Search.Service.Pesquisas.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoAntt.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoBpe.h"

#include <gtest/gtest.h>

namespace {

// Loopback address that every resolved repository is expected to report back through BaseUrl().
const QString kBase = QStringLiteral("http://127.0.0.1:8080");

class RegistrarTest : public ::testing::Test {
protected:
    // Order used by every test: the base address is registered first, then Registrar adds the
    // program's bindings, then Build. Each test calls this once before resolving anything.
    void build(const QString &base)
    {
        container.RegisterInstance<TBaseUrl>(std::make_shared<TBaseUrl>(base));
        Registrar(container);
        container.Build();
    }
    // gtest makes a new fixture object for each test, so every test starts from its own container.
    tarsel::TContainer container;
};

// Each interface resolves to its repository on the registered base address, a new one
// every time.
template<class Service, class Component>
void expectTransientOnBase(tarsel::TContainer &container)
{
    const std::shared_ptr<Service> first = container.Resolve<Service>();
    const std::shared_ptr<Service> second = container.Resolve<Service>();
    // ASSERT rather than EXPECT, so a null result stops here before the dynamic_cast below
    // dereferences it.
    ASSERT_TRUE(first && second);
    // Two resolutions at different addresses show that the binding creates a new object each time.
    EXPECT_NE(first.get(), second.get());
    // The cast checks the concrete class behind the interface. A null result means the interface
    // is bound to some other type.
    auto *repository = dynamic_cast<Component *>(first.get());
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(repository->BaseUrl(), kBase);
}

TEST_F(RegistrarTest, RepositoriesAreNewPerResolutionOnTheBaseAddress)
{
    build(kBase);
    expectTransientOnBase<IConfiguracaoBpeRepository, TConfiguracaoBpeRepository>(container);
    expectTransientOnBase<IConfiguracaoAnttRepository, TConfiguracaoAnttRepository>(container);
    expectTransientOnBase<IBpeRepository, TBpeRepository>(container);
    expectTransientOnBase<ICarroRepository, TCarroRepository>(container);
}

TEST_F(RegistrarTest, TheSeatMapControllerIsNewPerResolution)
{
    build(kBase);
    const auto first = container.Resolve<TMapaCarroController>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), container.Resolve<TMapaCarroController>().get());
}

TEST_F(RegistrarTest, SearchRepositoryIsOneForTheProgram)
{
    build(kBase);
    const auto first = container.Resolve<TSearchRepository>();
    // Equal addresses across two resolutions show that one instance is shared.
    EXPECT_EQ(first.get(), container.Resolve<TSearchRepository>().get());
    EXPECT_EQ(first->BaseUrl(), kBase);
}

TEST_F(RegistrarTest, TheCoachSearchIsOneForTheProgramOnTheSearchRepository)
{
    using Passagem::Application::Search::Service::Pesquisas::TPesquisa;
    build(kBase);
    const auto first = container.Resolve<TPesquisa>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), container.Resolve<TPesquisa>().get());
    // The search must hold the very repository the container hands out, not a copy of its own.
    EXPECT_EQ(first->Repository(), container.Resolve<TSearchRepository>().get());
}

TEST_F(RegistrarTest, AnEmptyBaseAddressIsRefusedWhenARepositoryIsMade)
{
    // An empty QString as base address. The test only asserts on the failure when a repository is
    // resolved, not during Build.
    build(QString());
    try {
        container.Resolve<ICarroRepository>();
        // Reached only if Resolve returned normally instead of throwing.
        FAIL() << "no exception";
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("BaseUrl não informado"));
    }
}

TEST(Registrar, FillsTheProgramsContainer)
{
    tarsel::GlobalContainer().RegisterInstance<TBaseUrl>(std::make_shared<TBaseUrl>(kBase));
    Registrar();
    tarsel::GlobalContainer().Build();
    EXPECT_TRUE(tarsel::GlobalContainer().IsRegistered<ICarroRepository>());
    EXPECT_NE(tarsel::GlobalContainer().Resolve<IBpeRepository>(), nullptr);
    // Releases the global container so these registrations do not stay behind after this test.
    tarsel::ReleaseGlobalContainer();
}

} // namespace
