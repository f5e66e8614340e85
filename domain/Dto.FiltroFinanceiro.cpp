/*
 * Registers the financial search criteria once, after the entry categories they refer to.
 */
#include "Dto.FiltroFinanceiro.h"

#include "EntityRegistry.h"

TFiltroFinanceiro::TFiltroFinanceiro() = default;
TFiltroFinanceiro::~TFiltroFinanceiro() = default;

void RegisterFiltroFinanceiro()
{
    static const bool done = [] {
        RegisterLanctoFinanceiro();  // the names of the categories
        tarsel::entity::registerClass<TFiltroFinanceiro>();
        return true;
    }();
    (void)done;
}
