/*
 * Defines the constructors of TVeiculoSearch and registers the class with the entity layer once
 * per process.
 */
#include "Core.Application.Search.Model.Veiculo.h"

#include "EntityRegistry.h"

TVeiculoSearch::TVeiculoSearch() = default;
TVeiculoSearch::~TVeiculoSearch() = default;

void RegisterVeiculoSearch()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TVeiculoSearch>();
        return true;
    }();
    (void)done;
}
