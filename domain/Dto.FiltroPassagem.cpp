/*
 * Registers the ticket search criteria in the entity registry on the first call only.
 */
#include "Dto.FiltroPassagem.h"

#include "EntityRegistry.h"

TFiltroPassagem::TFiltroPassagem() = default;
TFiltroPassagem::~TFiltroPassagem() = default;

void RegisterFiltroPassagem()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TFiltroPassagem>();
        return true;
    }();
    (void)done;
}
