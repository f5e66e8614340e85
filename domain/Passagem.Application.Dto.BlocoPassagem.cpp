/*
 * Registers the line-to-block link DTO with the entity layer once, through a local static flag set
 * by a lambda.
 */
#include "Passagem.Application.Dto.BlocoPassagem.h"

#include "EntityRegistry.h"

TVinculoLinhaBlocoDto::TVinculoLinhaBlocoDto() = default;
TVinculoLinhaBlocoDto::~TVinculoLinhaBlocoDto() = default;

void RegisterBlocoPassagemDto()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TVinculoLinhaBlocoDto>();
        return true;
    }();
    (void)done;
}
