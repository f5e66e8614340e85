// IServicoEmpresaRest: the services the company of the token has contracted.

#include "ServiceRouter.h"

namespace standin {

namespace {

// Lists ServicoEmpresa records whose Empresa, read as a string, equals the session's company. Keys
// come in store order; when none match, an empty list is returned.
Reply buscarServicosEmpresa(ServiceCall &call)
{
    const QString tipo = QStringLiteral("ServicoEmpresa");
    QStringList keys;
    for (const QString &key : call.store().keys(tipo))
        if (call.store().find(tipo, key)->value(QStringLiteral("Empresa")).toString() == call.session()->empresa)
            keys.append(key);
    return call.list(tipo, keys);
}

} // namespace

void addEmpresaRoutes(ServiceRouter &router)
{
    router.add({"GET", {QStringLiteral("tarsel")}, QStringLiteral("ServicoEmpresaRest"), QString(), Access::User,
                buscarServicosEmpresa});
}

} // namespace standin
