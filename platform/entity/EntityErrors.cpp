/*
 * Builds the messages of the two entity errors without inherited constructors; the object-count
 * error also keeps its limit.
 */
#include "EntityErrors.h"

namespace tarsel::entity {

ENotLoaded::ENotLoaded()
    : tarsel::Exception(QStringLiteral("Associação ainda não carregada"))
{
}

EEntityTooManyObjects::EEntityTooManyObjects(quint32 limit)
    : EEntityJsonError(QStringLiteral("A resposta do servidor tem mais de %L1 objetos e foi recusada.").arg(limit)),
      m_limit(limit)
{
}

} // namespace tarsel::entity
