/*
 * Maps fare types to display labels and registers their JSON names and database codes once per
 * process.
 */
#include "Domain.Model.TipoPassagem.h"

#include "Domain.Common.Tipos.h"
#include "EntityEnums.h"

QString TipoPassagemToStr(TTipoPassagem AValue)
{
    // Each enumerator returns its own label. A value cast from a number outside the six
    // enumerators matches no case and falls through to the INDEFINIDO return.
    switch (AValue) {
    case TTipoPassagem::tpNormal:
        return QStringLiteral("NORMAL");
    case TTipoPassagem::tpIdoso:
        return QStringLiteral("IDOSO");
    case TTipoPassagem::tpPasseLivre:
        return QStringLiteral("PASSE LIVRE");
    case TTipoPassagem::tpAgFederal:
        return QStringLiteral("AG. FEDERAL");
    case TTipoPassagem::tpIdJovem:
        return QStringLiteral("ID. JOVEM");
    case TTipoPassagem::tpCriancaColo:
        return QStringLiteral("CRIANÇA");
    }
    return QStringLiteral("INDEFINIDO");
}

void RegisterTipoPassagem()
{
    static const bool done = [] {
        // Six JSON names and six codes, one for each enumerator, both listed in declaration order.
        // When the enum changes, keep both lists aligned with it.
        tarsel::registerEnumJsonNames<TTipoPassagem>({QStringLiteral("tpNormal"), QStringLiteral("tpIdoso"),
                                                      QStringLiteral("tpPasseLivre"), QStringLiteral("tpAgFederal"),
                                                      QStringLiteral("tpIdJovem"), QStringLiteral("tpCriancaColo")});
        RegisterEnumDbCodes<TTipoPassagem>(QStringLiteral("N,I,L,F,J,C"));
        return true;
    }();
    (void)done;
}
