/*
 * Registers the shell's menus and routines in the routine table passed in. Report and management
 * routines open a new form on each call of their CreateWindow factory and share category strings
 * with the two menus. The utility routines are actions whose Run is called with a widget, and each
 * carries its own button caption, glyph and order. Routine 105 is also the management menu's
 * default code.
 */
#include "Modules.Kova.Rotinas.Shell.h"

#include "Core.Views.Base.h"
#include "Core.Views.Routines.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Configuracao.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.RelCancelamentosPassagens.h"
#include "Modules.Kova.RelFluxoCaixa.h"
#include "Modules.Kova.RelPagamentosPassagens.h"
#include "Modules.Kova.RelVendasPassagens.h"
#include "Shared.Views.AlterarSenha.h"
#include "Shared.Views.Download.h"

#include <memory>

using namespace tarsel::views;

// The category strings are built once and shared, so each routine's Category is exactly the text
// given to its menu.
void RegistrarRotinasShell(TRoutineRegistry &ARegistro)
{
    const QString relatorios = QStringLiteral("0 - Relatórios");
    const QString gerenciamento = QStringLiteral("1 - Gerenciamento");
    // No menu is registered for this category; its routines carry their own button settings.
    const QString utilitarios = QStringLiteral("99 - Utilitários");

    ARegistro.RegisterMenu({.Category = relatorios,
                            .ButtonName = QStringLiteral("Btn000"),
                            .MenuName = QStringLiteral("PopRelatorios"),
                            .Glyph = QStringLiteral("relatorio"),
                            .ButtonOrder = 20});
    // DefaultCode 105 is the local settings routine registered further down.
    ARegistro.RegisterMenu({.Category = gerenciamento,
                            .ButtonName = QStringLiteral("Btn100"),
                            .MenuName = QStringLiteral("PopGerenciamento"),
                            .Glyph = QStringLiteral("configuracao"),
                            .ButtonOrder = 30,
                            .DefaultCode = QStringLiteral("105")});

    // The office reports; company 25 reaches the first three by their codes only.
    ARegistro.Register({.Code = QStringLiteral("002"),
                        .Caption = QStringLiteral("002 - Relatório de Vendas de Passagens"),
                        .Category = relatorios,
                        .Tag = RoutineTagRelatorios,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmRelVendasPassagens>(); }});
    // Each CreateWindow call builds a new form through TFrmBase::CreateForm; the captureless
    // lambda keeps none.
    ARegistro.Register({.Code = QStringLiteral("003"),
                        .Caption = QStringLiteral("003 - Relatório de Cancelamentos de Passagens"),
                        .Category = relatorios,
                        .Tag = RoutineTagRelatorios,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmRelCancelamentosPassagens>(); }});
    ARegistro.Register({.Code = QStringLiteral("004"),
                        .Caption = QStringLiteral("004 - Relatório de Pagamentos de Passagens"),
                        .Category = relatorios,
                        .Tag = RoutineTagRelatorios,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmRelPagamentosPassagens>(); }});
    // Routine 010 sits with the other reports under the same category and tag.
    ARegistro.Register({.Code = QStringLiteral("010"),
                        .Caption = QStringLiteral("010 - Relatório de Fluxo de Caixa"),
                        .Category = relatorios,
                        .Tag = RoutineTagRelatorios,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmRelFluxoCaixa>(); }});

    ARegistro.Register({.Code = QStringLiteral("105"),
                        .Caption = QStringLiteral("105 - Configurações Locais"),
                        .Category = gerenciamento,
                        .Tag = RoutineTagGerenciamento,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmConfiguracao>(); }});

    // An action: it gives Run and no CreateWindow, and Run gets a widget from the caller.
    ARegistro.Register({.Code = QStringLiteral("9900"),
                        .Caption = QStringLiteral("9900 - Trocar Usuário"),
                        .Category = utilitarios,
                        .Tag = RoutineTagUtilitarios,
                        .Glyph = QStringLiteral("usuario"),
                        .ButtonCaption = QStringLiteral("9900\nTrocar Usuário"),
                        .ButtonOrder = 60,
                        .Instance = TRoutineInstance::Action,
                        .Run = [](QWidget *AMain) {
                            // qobject_cast gives null when AMain is null or not a TFrmMain, and
                            // then nothing happens.
                            if (auto *main = qobject_cast<TFrmMain *>(AMain))
                                main->TrocarUsuario();
                        }});
    // Captured by value in Run below, so the dialog's title is the same text as the routine's
    // caption.
    const QString alteracaoSenha = QStringLiteral("9901 - Alteração de Senha");
    ARegistro.Register({.Code = QStringLiteral("9901"),
                        .Caption = alteracaoSenha,
                        .Category = utilitarios,
                        .Tag = RoutineTagUtilitarios,
                        .Glyph = QStringLiteral("senha"),
                        .ButtonCaption = QStringLiteral("9901\nAlteração de Senha"),
                        .ButtonOrder = 40,
                        .Instance = TRoutineInstance::Action,
                        .Run = [alteracaoSenha](QWidget *) {
                            // The dialog is built for the session's logged user; the unique_ptr
                            // frees it when Run returns, after AlterarSenha.
                            std::unique_ptr<TFrmAlterarSenha> dialog(
                                TFrmBase::CreateForm<TFrmAlterarSenha>(Sessao()->UsuarioLogado(), true));
                            dialog->SetTitle(alteracaoSenha);
                            dialog->AlterarSenha();
                        }});
    // Run ignores the widget it is given and calls the static AtualizacaoManual.
    ARegistro.Register({.Code = QStringLiteral("9902"),
                        .Caption = QStringLiteral("9902 - Atualização Manual"),
                        .Category = utilitarios,
                        .Tag = RoutineTagUtilitarios,
                        .Glyph = QStringLiteral("atualizar"),
                        .ButtonCaption = QStringLiteral("9902\nAtualização Manual"),
                        .ButtonOrder = 50,
                        .LargeGlyph = true,
                        .Instance = TRoutineInstance::Action,
                        .Run = [](QWidget *) { TFrmDownload::AtualizacaoManual(); }});
}
