/*
 * Defines the issuer's constructor and destructor and registers the class once; later
 * RegisterEmitente calls find the static already set.
 */
#include "Passagem.Domain.Model.Emitente.h"

#include "EntityRegistry.h"

TEmitenteDocumentoFiscal::TEmitenteDocumentoFiscal() = default;
TEmitenteDocumentoFiscal::~TEmitenteDocumentoFiscal() = default;

void RegisterEmitente()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TEmitenteDocumentoFiscal>();
        return true;
    }();
    (void)done;
}
