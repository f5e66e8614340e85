/*
 * Implements a system service's identity check by Id and registers the class once.
 */
#include "Domain.Model.ServicoSistema.h"

#include "EntityRegistry.h"
#include "Exception.h"

TServicoSistema::TServicoSistema() = default;
TServicoSistema::~TServicoSistema() = default;

bool TServicoSistema::Equals(const TServicoSistema *AServicoSistema) const
{
    // A null argument throws rather than returning false.
    if (!AServicoSistema)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"AServicoSistema\" não foi informado"));
    return FId == AServicoSistema->FId;
}

void RegisterServicoSistema()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TServicoSistema>();
        return true;
    }();
    (void)done;
}
