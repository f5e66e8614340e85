#include "Modules.Kova.Rotinas.Shell.h"

#include "Core.Views.Base.h"
#include "Core.Views.Routines.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Configuracao.h"
#include "Modules.Kova.Main.h"
#include "Shared.Views.AlterarSenha.h"
#include "Shared.Views.Download.h"

#include <memory>

using namespace tarsel::views;

void RegistrarRotinasShell(TRoutineRegistry &ARegistro)
{
    const QString relatorios = QStringLiteral("0 - Relatórios");
    const QString gerenciamento = QStringLiteral("1 - Gerenciamento");
    const QString utilitarios = QStringLiteral("99 - Utilitários");

    ARegistro.RegisterMenu({.Category = relatorios,
                            .ButtonName = QStringLiteral("Btn000"),
                            .MenuName = QStringLiteral("PopRelatorios"),
                            .Glyph = QStringLiteral("relatorio"),
                            .ButtonOrder = 20});
    ARegistro.RegisterMenu({.Category = gerenciamento,
                            .ButtonName = QStringLiteral("Btn100"),
                            .MenuName = QStringLiteral("PopGerenciamento"),
                            .Glyph = QStringLiteral("configuracao"),
                            .ButtonOrder = 30,
                            .DefaultCode = QStringLiteral("105")});

    // The office reports are listed; their windows come with the reports.
    for (const auto &[codigo, caption] :
         {std::pair{"002", "002 - Relatório de Vendas de Passagens"},
          std::pair{"003", "003 - Relatório de Cancelamentos de Passagens"},
          std::pair{"004", "004 - Relatório de Pagamentos de Passagens"},
          std::pair{"010", "010 - Relatório de Fluxo de Caixa"}}) {
        ARegistro.Register({.Code = QString::fromLatin1(codigo),
                            .Caption = QString::fromUtf8(caption),
                            .Category = relatorios,
                            .Tag = RoutineTagRelatorios});
    }

    ARegistro.Register({.Code = QStringLiteral("105"),
                        .Caption = QStringLiteral("105 - Configurações Locais"),
                        .Category = gerenciamento,
                        .Tag = RoutineTagGerenciamento,
                        .CreateWindow = [] { return TFrmBase::CreateForm<TFrmConfiguracao>(); }});

    ARegistro.Register({.Code = QStringLiteral("9900"),
                        .Caption = QStringLiteral("9900 - Trocar Usuário"),
                        .Category = utilitarios,
                        .Tag = RoutineTagUtilitarios,
                        .Glyph = QStringLiteral("usuario"),
                        .ButtonCaption = QStringLiteral("9900\nTrocar Usuário"),
                        .ButtonOrder = 60,
                        .Instance = TRoutineInstance::Action,
                        .Run = [](QWidget *AMain) {
                            if (auto *main = qobject_cast<TFrmMain *>(AMain))
                                main->TrocarUsuario();
                        }});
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
                            std::unique_ptr<TFrmAlterarSenha> dialog(
                                TFrmBase::CreateForm<TFrmAlterarSenha>(Sessao()->UsuarioLogado(), true));
                            dialog->SetTitle(alteracaoSenha);
                            dialog->AlterarSenha();
                        }});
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
