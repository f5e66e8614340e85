#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.Splash.h"
#include "Passagem.Application.Registro.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    Startup::TLayerUnits units;
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
    units.Sessao = SessaoUnit();
    units.Atualizacao = AtualizacaoUnit();
    units.Registrar = [] { Registrar(); };
    units.CreateMainForm = [] {
        RegistrarRotinas();
        return static_cast<QWidget *>(new TFrmMain);
    };
    return Startup::RunKova(units);
}
