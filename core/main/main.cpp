#include "Core.Common.Application.h"
#include "Core.Startup.h"

#ifdef TARSEL_HAS_VIEWS
#include "Core.Views.Api.h"
#endif
#ifdef TARSEL_HAS_DOMAIN
#include "Domain.Common.Sessao.h"
#endif

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    Startup::TLayerUnits units;
#ifdef TARSEL_HAS_VIEWS
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
#endif
#ifdef TARSEL_HAS_DOMAIN
    units.Sessao = SessaoUnit();
#endif
    return Startup::RunKova(units);
}
