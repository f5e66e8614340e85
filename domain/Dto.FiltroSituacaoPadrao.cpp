/*
 * Builds the one-status search filter and registers it once; the class has no default constructor,
 * so the entity layer gets a factory, and shared types are registered first.
 */
#include "Dto.FiltroSituacaoPadrao.h"

#include "EntityRegistry.h"

TFiltroSituacaoPadrao::TFiltroSituacaoPadrao(TSituacaoPadrao ASituacao) : FSituacao(ASituacao) {}
TFiltroSituacaoPadrao::~TFiltroSituacaoPadrao() = default;

void RegisterFiltroSituacaoPadrao()
{
    static const bool done = [] {
        RegisterTipos();
        // The reader and copies create it before filling the status in.
        tarsel::entity::registerClass(&TFiltroSituacaoPadrao::staticMetaObject, []() -> QObject * {
            return new TFiltroSituacaoPadrao(TSituacaoPadrao::spAtivo);
        });
        return true;
    }();
    (void)done;
}
