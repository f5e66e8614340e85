/*
 * Implements the block search criteria and registers them once per process. The status wrapper is
 * registered with a factory because its only constructor takes an argument.
 */
#include "Dto.FiltroBlocoPassagem.h"

#include "EntityRegistry.h"

TFiltroSituacaoBloco::TFiltroSituacaoBloco(TSituacaoBloco ASituacao) : FSituacao(ASituacao) {}
TFiltroSituacaoBloco::~TFiltroSituacaoBloco() = default;

TFiltroBlocoPassagem::TFiltroBlocoPassagem() = default;
TFiltroBlocoPassagem::~TFiltroBlocoPassagem() = default;

void RegisterFiltroBlocoPassagem()
{
    static const bool done = [] {
        // The reader and copies create it before filling the status in.
        tarsel::entity::registerClass(&TFiltroSituacaoBloco::staticMetaObject, []() -> QObject * {
            return new TFiltroSituacaoBloco(TSituacaoBloco::sblAberto);
        });
        // TFiltroBlocoPassagem has a no-argument constructor, so the plain template form is
        // enough.
        tarsel::entity::registerClass<TFiltroBlocoPassagem>();
        return true;
    }();
    (void)done;
}
