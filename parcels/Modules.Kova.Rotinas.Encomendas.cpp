#include "Modules.Kova.Rotinas.Encomendas.h"

#include "Core.Views.Routines.h"
#include "Modules.Kova.CadCliente.h"

using namespace tarsel::views;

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
}
