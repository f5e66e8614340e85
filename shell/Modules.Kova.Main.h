#pragma once
// The client's main window: a borderless strip across the top of the screen from which
// the agent opens every routine, by a group button or by typing the routine's code.
// Right after the message loop starts its login timer runs the login, the unit choice
// and the session load; closing it ends the program.

#include "Core.Common.Factory.h"
#include "Core.Views.Routines.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>

class IBloqueioGerencialRest;
class IServicoEmpresaRest;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TFrmLogin;

namespace tarsel::widgets {
class ButtonEdit;
}

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int AlturaCliente = 207;
    // The company that sees only the last of the reports menu's items.
    static constexpr int EmpresaRelatoriosRestritos = 25;
    // How many items, from the top of the reports menu, that company does not see.
    static constexpr int QtRelatoriosRestritos = 3;

    // Builds its actions, buttons and menus from the program's routine registry.
    explicit TFrmMain(QWidget *AParent = nullptr);
    ~TFrmMain() override;

    // The focus back on the routine-code field.
    void FocarCodRotina();
    // Hides the group buttons.
    void OcultarMenus();
    // Top-left corner of the screen, its whole width.
    void Posicionar();
    // The session load: the company's services, the parcel block, and the buttons and
    // actions that follow them.
    void CarregarSessao();
    // The login timer: login, unit choice and session load.
    void TmrLoginTimer();
    // Runs the routine whose code the field holds (exactly as in the table), then
    // clears the field.
    void ExecutarRotina();
    // Routine 9900: the whole login again.
    void TrocarUsuario();

    // The action of a routine code ("Act" + code), or none.
    QAction *Acao(const QString &ACodigo) const;
    QList<QAction *> Acoes() const;
    // A group button by its name ("Btn303", "Btn000"), or none.
    QToolButton *Botao(const QString &ANome) const;
    QList<QToolButton *> Botoes() const;
    // The menu of a category's button ("PopRelatorios"), or none.
    QMenu *Menu(const QString &ANome) const;

    // The single-instance window of a routine while it is open, else null.
    QWidget *JanelaRotina(const QString &ACodigo) const;
    TFrmLogin *FrmLogin() const;

    QFrame *PnlInfo = nullptr;
    QLabel *ImgLogo = nullptr;
    QLabel *LblTitulo = nullptr;
    QToolButton *BtnMinimizar = nullptr;
    QToolButton *BtnFechar = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodRotina = nullptr;
    QLabel *LblEmpresaUnidade = nullptr;
    QLabel *StsPainelUsuario = nullptr;
    QLabel *StsPainelVersao = nullptr;
    QActionGroup *ActLstMain = nullptr;
    QTimer *TmrLogin = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void CriarRotinas(QWidget *APainelBotoes);
    QToolButton *NovoBotao(const QString &ANome, const QString &ACaption, const QIcon &AIcon);
    QAction *ItemDeMenu(QMenu *AMenu, QAction *AAcao);
    void LigarBotao(QToolButton *ABotao, QAction *AAcao);
    void FinalizarLogin();
    void MostrarVersao();
    void Executar(const tarsel::views::TRoutine &ARotina);
    // The open routine windows go (a change of user to another company or unit).
    void FecharJanelasRotinas();

    std::unique_ptr<IServicoEmpresaRest> FWebServiceServicoEmpresa;
    std::unique_ptr<IBloqueioGerencialRest> FWebServiceBloqueioGerencial;
    // What the login and the session load receive; the session takes what it keeps.
    TObjectFactory FObjetos;
    QHash<QString, QPointer<QWidget>> FJanelas;
    QList<QPointer<QWidget>> FJanelasPorExecucao;
    QPointer<TFrmLogin> FFrmLogin;
    QList<QToolButton *> FBotoes;
    // Which routine's tag decides a button's visibility (menu buttons have none).
    QHash<QToolButton *, int> FTagBotao;
    QList<QAction *> FItensRelatoriosRestritos;
    // The unit of the session the open windows were opened in.
    QUuid FIdUnidadeSessao;
};
