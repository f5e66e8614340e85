#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Passagem.Application.Registro.h"

#ifdef TARSEL_HAS_VIEWS
#include "Core.Views.Api.h"
#endif
#ifdef TARSEL_HAS_DOMAIN
#include "Domain.Common.Sessao.h"
#endif
#ifdef TARSEL_HAS_SHELL
#include "Modules.Kova.Main.h"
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
    units.Registrar = [] { Registrar(); };
#ifdef TARSEL_HAS_SHELL
    units.CreateMainForm = [] { return static_cast<QWidget *>(new TFrmMain); };
#endif
    return Startup::RunKova(units);
}
