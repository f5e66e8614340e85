/*
 * Defines default constructors and destructors of the BP-e settings and their change document, and
 * registers both classes once through a function-local static.
 */
#include "Passagem.Domain.Model.ConfiguracaoBpe.h"

#include "EntityRegistry.h"

TConfiguracaoBpe::TConfiguracaoBpe() = default;
TConfiguracaoBpe::~TConfiguracaoBpe() = default;
TAlteracaoConfiguracaoBpe::TAlteracaoConfiguracaoBpe() = default;
TAlteracaoConfiguracaoBpe::~TAlteracaoConfiguracaoBpe() = default;

void RegisterConfiguracaoBpeModel()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TConfiguracaoBpe>();
        tarsel::entity::registerClass<TAlteracaoConfiguracaoBpe>();
        return true;
    }();
    (void)done;
}
