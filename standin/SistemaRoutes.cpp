// ISistemaRest: the modules and their versions, readable without a token.

#include "ServiceRouter.h"

namespace standin {

namespace {

Reply buscarSistemaPorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    // The versions come in the same answer: the update check reads them at once.
    return call.entity(QStringLiteral("Sistema"), id, {QStringLiteral("Versoes")});
}

} // namespace

void addSistemaRoutes(ServiceRouter &router)
{
    router.add({"GET", {QStringLiteral("tarsel"), QStringLiteral("tarseladmin")}, QStringLiteral("SistemaRest"),
                QStringLiteral("id"), Access::Public, buscarSistemaPorId});
}

} // namespace standin
