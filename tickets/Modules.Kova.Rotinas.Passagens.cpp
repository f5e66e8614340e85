#include "Modules.Kova.Rotinas.Passagens.h"

#include "Core.Views.Routines.h"
#include "Modules.Kova.MapaServico.h"

using namespace tarsel::views;

void RegistrarRotinasPassagens(TRoutineRegistry &ARegistro)
{
    ARegistro.Register({.Code = QStringLiteral("303"),
                        .Caption = QStringLiteral("303 - Mapa de Serviço"),
                        .Category = QStringLiteral("3 - Passagens"),
                        .Tag = RoutineTagPassagens,
                        .Glyph = QStringLiteral("mapa"),
                        .ButtonCaption = QStringLiteral("303\nMapa de Serviço"),
                        .ButtonOrder = 0,
                        .LargeGlyph = true,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmMapaServico>(static_cast<QWidget *>(nullptr)); }});
}
