/*
 * Fills a dependency container with the program's services and a routine registry with the main
 * window's routines. The overloads without arguments forward to the global container and the
 * registry's single instance, and the other overloads take any container or registry. Each
 * repository is built through onBaseUrl, which looks up TBaseUrl only when the container first
 * builds that repository, so TBaseUrl must be registered before anything here is resolved, not
 * before Registrar runs. RegistrarRotinas also hands the service map the function it uses to open
 * the unit picker.
 */
#include "Passagem.Application.Registro.h"

#include "Container.h"
#include "Framework.Common.SearchRepository.h"
#include "Framework.Common.WebRepository.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoAntt.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoBpe.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Application.Search.Service.Pesquisas.h"
#include "Core.Views.Routines.h"
#include "Modules.Kova.Rotinas.Encomendas.h"
#include "Modules.Kova.Rotinas.Passagens.h"
#include "Modules.Kova.Rotinas.Shell.h"
#include "Modules.Kova.MapaServico.h"
#include "Modules.Kova.SelecionarUnidade.h"

namespace {

// The repositories of the newer API take the registered base address.
template<class Component>
std::shared_ptr<Component> onBaseUrl(tarsel::TContainer &AContainer)
{
    // TBaseUrl is looked up on each build, not at registration, and the result is dereferenced, so
    // resolving a repository before TBaseUrl is registered does not go through this path safely.
    return std::make_shared<Component>(*AContainer.Resolve<TBaseUrl>());
}

} // namespace

void Registrar()
{
    Registrar(tarsel::GlobalContainer());
}

void Registrar(tarsel::TContainer &AContainer)
{
    using tarsel::TLifetime;
    // A singleton: every resolve, including the one inside TPesquisa's factory, gets the same
    // search repository.
    AContainer.RegisterType<TSearchRepository>(TLifetime::Singleton, onBaseUrl<TSearchRepository>);
    // Transient: each resolve of the interface builds a new implementation on the base address, so
    // callers share no repository state.
    AContainer.RegisterType<IConfiguracaoBpeRepository, TConfiguracaoBpeRepository>(
        TLifetime::Transient, onBaseUrl<TConfiguracaoBpeRepository>);
    AContainer.RegisterType<IConfiguracaoAnttRepository, TConfiguracaoAnttRepository>(
        TLifetime::Transient, onBaseUrl<TConfiguracaoAnttRepository>);
    AContainer.RegisterType<IBpeRepository, TBpeRepository>(TLifetime::Transient, onBaseUrl<TBpeRepository>);
    AContainer.RegisterType<ICarroRepository, TCarroRepository>(TLifetime::Transient, onBaseUrl<TCarroRepository>);

    // The newer API's search service, on the one search repository.
    using Passagem::Application::Search::Service::Pesquisas::TPesquisa;
    // Also a singleton, so the search service and the search repository it holds are created once
    // and live as long as the container.
    AContainer.RegisterType<TPesquisa>(TLifetime::Singleton, [](tarsel::TContainer &AC) {
        return std::make_shared<TPesquisa>(AC.Resolve<TSearchRepository>());
    });
    // The controller needs nothing from the container; the factory ignores it and builds a new one
    // on every resolve.
    AContainer.RegisterType<TMapaCarroController>(TLifetime::Transient,
                                                  [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
}

void RegistrarRotinas()
{
    // The table the main window reads; it must be filled before TFrmMain is created, as the
    // program's main block does.
    RegistrarRotinas(tarsel::views::TRoutineRegistry::Instance());
}

void RegistrarRotinas(tarsel::views::TRoutineRegistry &ARegistro)
{
    using namespace tarsel::views;
    // Each subsystem adds its own routines. The service map's picker is installed after them, so
    // it is in place before any window can open the map.
    RegistrarRotinasPassagens(ARegistro);
    RegistrarRotinasShell(ARegistro);
    RegistrarRotinasEncomendas(ARegistro);
    // The service map transfers a held seat to a unit of the shell's picker.
    TFrmMapaServico::SetSelecionarUnidade(
        [](tarsel::xdata::XDataClient *AXDataClient, TObjectFactory &ADestino) {
            // The lambda only forwards its client and factory, so the service map can open the
            // shell's unit picker without depending on that form's class.
            return TFrmSelecionarUnidade::Selecionar(AXDataClient, ADestino);
        });
}
