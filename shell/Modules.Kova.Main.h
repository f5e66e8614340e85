#pragma once
// The client's main window: a borderless strip across the top of the screen from which
// the agent opens every routine, by a group button or by typing the routine's code.
// Right after the message loop starts its login timer runs the login, the unit choice
// and the session load; closing it ends the program.

#include "Core.Common.Factory.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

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
class TFrmBase;
class TFrmConfiguracao;
class TFrmLogin;

namespace tarsel::widgets {
class ButtonEdit;
}

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int AlturaCliente = 207;

    explicit TFrmMain(QWidget *AParent = nullptr);
    ~TFrmMain() override;

    // The focus back on the routine-code field.
    void FocarCodRotina();
    // Hides the seven group buttons.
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

    // The action of a routine code ("Act" + code), or none.
    QAction *Acao(const QString &ACodigo) const;
    QList<QAction *> Acoes() const;

    // The single-instance windows of the routines while they are open.
    TFrmConfiguracao *FrmConfiguracao() const;
    TFrmBase *FrmMapaServico() const;
    TFrmLogin *FrmLogin() const;

    QFrame *PnlInfo = nullptr;
    QLabel *ImgLogo = nullptr;
    QLabel *LblTitulo = nullptr;
    QToolButton *BtnMinimizar = nullptr;
    QToolButton *BtnFechar = nullptr;
    QToolButton *Btn303 = nullptr;
    QToolButton *Btn403 = nullptr;
    QToolButton *Btn000 = nullptr;
    QToolButton *Btn100 = nullptr;
    QToolButton *Btn9901 = nullptr;
    QToolButton *Btn9902 = nullptr;
    QToolButton *Btn9900 = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodRotina = nullptr;
    QLabel *LblEmpresaUnidade = nullptr;
    QLabel *StsPainelUsuario = nullptr;
    QLabel *StsPainelVersao = nullptr;
    QActionGroup *ActLstMain = nullptr;
    QMenu *PopRelatorios = nullptr;
    QMenu *PopGerenciamento = nullptr;
    QTimer *TmrLogin = nullptr;

    QAction *Act002 = nullptr;
    QAction *Act003 = nullptr;
    QAction *Act004 = nullptr;
    QAction *Act010 = nullptr;
    QAction *Act105 = nullptr;
    QAction *Act106 = nullptr;
    QAction *Act303 = nullptr;
    QAction *Act403 = nullptr;
    QAction *Act9900 = nullptr;
    QAction *Act9901 = nullptr;
    QAction *Act9902 = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    QAction *NovaAcao(const QString &ACodigo, const QString &ACaption, const QString &ACategoria, int ATag);
    QToolButton *NovoBotao(const QString &ANome, const QString &ACaption, const QIcon &AIcon);
    QAction *ItemDeMenu(QMenu *AMenu, QAction *AAcao);
    void LigarBotao(QToolButton *ABotao, QAction *AAcao);
    QList<QToolButton *> Botoes() const;
    void FinalizarLogin();
    void MostrarVersao();

    void Act105Execute();
    void Act303Execute();
    void Act9900Execute();
    void Act9901Execute();

    std::unique_ptr<IServicoEmpresaRest> FWebServiceServicoEmpresa;
    std::unique_ptr<IBloqueioGerencialRest> FWebServiceBloqueioGerencial;
    // What the login and the session load receive; the session takes what it keeps.
    TObjectFactory FObjetos;
    QPointer<TFrmConfiguracao> FFrmConfiguracao;
    QPointer<TFrmBase> FFrmMapaServico;
    QPointer<TFrmLogin> FFrmLogin;
    QList<QAction *> FItensRelatoriosRestritos;
};
