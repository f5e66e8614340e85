/*
 * Registers two routines in the given registry, the client register and the parcel manager, each
 * with its code, caption, category, tag and instance rule, plus a factory that builds its window
 * with no parent; only the manager also gets a glyph and a toolbar button caption and order.
 */
#include "Modules.Kova.Rotinas.Encomendas.h"

#include "Core.Views.Routines.h"
#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.GerenciadorEncomendas.h"

using namespace tarsel::views;

// Only calls Register on the registry it is given, so both routines join what it already holds, in
// this order.
void RegistrarRotinasEncomendas(TRoutineRegistry &ARegistro)
{
    // A register of its own on every call.
    ARegistro.Register({.Code = QStringLiteral("106"),
                        .Caption = QStringLiteral("106 - Cadastro de Clientes"),
                        .Category = QStringLiteral("1 - Gerenciamento"),
                        .Tag = RoutineTagGerenciamento,
                        .Instance = TRoutineInstance::PerRun,
                        .KeepOwnTitle = true,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmCadCliente>(static_cast<QWidget *>(nullptr)); }});
    // One manager at a time; closing frees it, and the next run makes a new one.
    ARegistro.Register({.Code = QStringLiteral("403"),
                        .Caption = QStringLiteral("403 - Gerenciador de Encomendas"),
                        .Category = QStringLiteral("4 - Encomendas"),
                        .Tag = RoutineTagEncomendas,
                        .Glyph = QStringLiteral("encomenda"),
                        .ButtonCaption = QStringLiteral("403\nGerenciador de\nEncomendas"),
                        .ButtonOrder = 10,
                        .LargeGlyph = true,
                        .Instance = TRoutineInstance::Single,
                        .CreateWindow = [] {
                            // The form is built only when this lambda runs, not at registration.
                            return TFrmBase::CreateForm<TFrmGerenciadorEncomendas>(static_cast<QWidget *>(nullptr));
                        }});
}
