#include "Passagem.Application.Search.Model.Carro.h"

#include "EntityRegistry.h"

TCarroSearch::TCarroSearch() = default;

TCarroSearch::~TCarroSearch()
{
    delete FVeiculo;
}

void TCarroSearch::SetVeiculo(TVeiculoSearch *AValue)
{
    if (FVeiculo == AValue)
        return;
    delete FVeiculo;
    FVeiculo = AValue;
    // The reader may have made it a child of the document; one owner either way.
    if (AValue)
        AValue->setParent(this);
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
