#include "EntityErrors.h"

namespace tarsel::entity {

ENotLoaded::ENotLoaded()
    : tarsel::Exception(QStringLiteral("Associação ainda não carregada"))
{
}

} // namespace tarsel::entity
