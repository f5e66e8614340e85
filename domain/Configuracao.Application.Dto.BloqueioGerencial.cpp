/*
 * Gives TBloqueioGerencialLinhaDto defaulted construction and destruction, and registers the class
 * with the entity registry only on the first call.
 */
#include "Configuracao.Application.Dto.BloqueioGerencial.h"

#include "EntityRegistry.h"

TBloqueioGerencialLinhaDto::TBloqueioGerencialLinhaDto() = default;
TBloqueioGerencialLinhaDto::~TBloqueioGerencialLinhaDto() = default;

void RegisterBloqueioGerencialDto()
{
    // A static local's initializer runs once, even under concurrent calls, so repeat calls never
    // register the class twice.
    static const bool done = [] {
        tarsel::entity::registerClass<TBloqueioGerencialLinhaDto>();
        return true;
    }();
    (void)done;
}
