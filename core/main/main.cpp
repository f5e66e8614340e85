#include "Core.Common.Application.h"
#include "Core.Startup.h"

#ifdef TARSEL_HAS_VIEWS
#include "Core.Views.Api.h"
#endif

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    Startup::TLayerUnits units;
#ifdef TARSEL_HAS_VIEWS
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
#endif
    return Startup::RunKova(units);
}
