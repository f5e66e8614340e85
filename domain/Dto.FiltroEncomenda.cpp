/*
 * Implements the parcel search criteria and registers them once per process, after the enum names
 * they use.
 */
#include "Dto.FiltroEncomenda.h"

#include "EntityRegistry.h"

TFiltroEncomenda::TFiltroEncomenda() = default;
TFiltroEncomenda::~TFiltroEncomenda() = default;

TFiltroOperacaoItemEncomenda::TFiltroOperacaoItemEncomenda() = default;
TFiltroOperacaoItemEncomenda::~TFiltroOperacaoItemEncomenda() = default;

TFiltroPagtoEncomenda::TFiltroPagtoEncomenda() = default;
TFiltroPagtoEncomenda::~TFiltroPagtoEncomenda() = default;

void RegisterFiltroEncomenda()
{
    static const bool done = [] {
        RegisterTipos();      // the names of the directions
        RegisterEncomenda();  // the names of the volume states
        // The three classes are registered only after the two calls above, so the enum names they
        // rely on are in place first.
        tarsel::entity::registerClass<TFiltroEncomenda>();
        tarsel::entity::registerClass<TFiltroOperacaoItemEncomenda>();
        tarsel::entity::registerClass<TFiltroPagtoEncomenda>();
        return true;
    }();
    (void)done;
}
