/*
 * Keeps the coach search record's vehicle owned: SetVeiculo swaps it through replaceOwned, the
 * destructor deletes what remains, and registration readies the vehicle class first.
 */
#include "Passagem.Application.Search.Model.Carro.h"

#include "EntityOwnership.h"
#include "EntityRegistry.h"

TCarroSearch::TCarroSearch() = default;

TCarroSearch::~TCarroSearch()
{
    delete FVeiculo;
}

void TCarroSearch::SetVeiculo(TVeiculoSearch *AValue)
{
    tarsel::entity::replaceOwned(this, FVeiculo, AValue);
}

void RegisterCarroSearch()
{
    static const bool done = [] {
        RegisterVeiculoSearch();
        tarsel::entity::registerClass<TCarroSearch>();
        return true;
    }();
    (void)done;
}
