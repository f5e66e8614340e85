/*
 * Defines TContato's constructors and registers the class with the entity layer once.
 */
#include "Domain.Model.Contato.h"

#include "EntityRegistry.h"

TContato::TContato() = default;
TContato::~TContato() = default;

void RegisterContato()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TContato>();
        return true;
    }();
    (void)done;
}
