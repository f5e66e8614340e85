#pragma once
// The newer API's search service: finds a coach through the REST search dialog.
// Registered in the dependency container as a singleton with the search repository.

#include "Framework.View.Search.h"

#include <memory>

class TCarroSearch;
class TSearchRepository;

namespace Passagem::Application::Search::Service::Pesquisas {

class TPesquisa {
public:
    // The repository is borrowed and must outlive the service.
    explicit TPesquisa(TSearchRepository *SearchRepository);
    // The container's form: the service keeps the repository alive.
    explicit TPesquisa(std::shared_ptr<TSearchRepository> SearchRepository);

    TSearchRepository *Repository() const { return FRepository; }

    // The chosen coach, owned by the caller, or null when the dialog was cancelled.
    std::shared_ptr<TCarroSearch> PesquisarCarro(bool ASomenteAtivos);
    // The declaration alone.
    std::unique_ptr<Framework::View::Search::TSearch> DeclararCarro(bool ASomenteAtivos) const;

private:
    std::shared_ptr<TSearchRepository> FKeep;
    TSearchRepository *FRepository;
};

} // namespace Passagem::Application::Search::Service::Pesquisas
