/*
 * Registers the ticket routines. It first installs the service map's hook that shows a seat's
 * tickets in a pop-up above the map, then adds routine 303, which opens the service map.
 */
#include "Modules.Kova.Rotinas.Passagens.h"

#include "Core.Views.Routines.h"
#include "Domain.Model.Passagem.h"
#include "Modules.Kova.DetalhesPassagens.h"
#include "Modules.Kova.MapaServico.h"

using namespace tarsel::views;

void RegistrarRotinasPassagens(TRoutineRegistry &ARegistro)
{
    // The seat's tickets pop up above the map.
    TFrmMapaServico::SetMostrarDetalhesPassagens([](QWidget *, const QPoint &APosicao, const QList<TPassagem *> &APassagens,
                                                    TPassagem *APadrao, std::function<void(TPassagem *)> ASelecionar) {
        // The default ticket is passed by its id, or as a null QUuid when there is none; the
        // selection callback is moved into the pop-up.
        TFrmDetalhesPassagens::Mostrar(APosicao, APassagens, std::move(ASelecionar),
                                       APadrao ? APadrao->Id() : QUuid());
    });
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
