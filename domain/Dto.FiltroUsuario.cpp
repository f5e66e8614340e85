/*
 * Registers the user search criteria once, after registering the status filter that its Situacoes
 * list holds.
 */
#include "Dto.FiltroUsuario.h"

#include "EntityRegistry.h"

TFiltroUsuario::TFiltroUsuario() = default;
TFiltroUsuario::~TFiltroUsuario() = default;

void RegisterFiltroUsuario()
{
    static const bool done = [] {
        RegisterFiltroSituacaoPadrao();
        tarsel::entity::registerClass<TFiltroUsuario>();
        return true;
    }();
    (void)done;
}
