/*
 * Builds the frameless main window and runs the login cycle. The window has a title strip that
 * drags and repositions it, a row of buttons built from the routine registry, a bottom field where
 * a routine code is typed, and a status bar. The registry gives one action per routine, own
 * buttons for some routines and one menu button per category, laid out by order. A 1 ms timer
 * starts each login: the login dialog, the unit choice, then CarregarSessao, which shows buttons
 * and enables actions according to the services the session uses. Executar opens routine windows,
 * keeping single-instance ones by code and the others in a list, and all of them are closed when
 * the next login picks a different unit. FObjetos holds the objects loaded during a login and is
 * emptied at its start and its end.
 */
#include "Modules.Kova.Main.h"

#include "ButtonEdit.h"
#include "Configuracao.Presentation.Rest.BloqueioGerencial.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Components.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.UnidadesUsuario.h"
#include "Rest.Empresa.h"
#include "SyncHttp.h"
#include "Theme.h"
#include "XDataErrors.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {


// The logo: a white coach on the title strip's colour.
QPixmap Logo()
{
    // Drawn at run time in the same 44×36 size the ImgLogo label is given.
    QPixmap pixmap(44, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 4, 40, 24), 5, 5);
    p.setBrush(tarsel::theme::TitleStrip());
    // The loop draws rectangles at x = 6, 15, 24 and 33, each 7 wide. It stops at 36, where a
    // narrower, taller rectangle is drawn instead.
    for (int x = 6; x < 36; x += 9)
        p.drawRect(QRectF(x, 8, 7, 8));
    p.drawRect(QRectF(36, 8, 3, 12));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8, 25, 8, 8));
    p.drawEllipse(QRectF(29, 25, 8, 8));
    return pixmap;
}

QIcon Icone(const char *ANome, bool A24)
{
    // Before CommonComponents exists, every icon is empty.
    if (!CommonComponents)
        return {};
    // A24 chooses the 24-pixel list, otherwise the 16-pixel list is used. Names are taken as
    // Latin-1.
    return A24 ? CommonComponents->ImgLst24x24.Icon(QString::fromLatin1(ANome))
               : CommonComponents->ImgList16x16.Icon(QString::fromLatin1(ANome));
}

} // namespace

TFrmMain::TFrmMain(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tarsel Kova"));
    // With no system frame, the title strip's buttons and eventFilter do the frame's work.
    setWindowFlag(Qt::FramelessWindowHint, true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tarsel::theme::Workspace());
    setPalette(pal);
    setAutoFillBackground(true);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PnlCentral"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    // --- Title panel -------------------------------------------------------------------
    PnlInfo = new QFrame(central);
    PnlInfo->setObjectName(QStringLiteral("PnlInfo"));
    PnlInfo->setFixedHeight(50);
    PnlInfo->setAutoFillBackground(true);
    QPalette info = PnlInfo->palette();
    info.setColor(QPalette::Window, tarsel::theme::TitleStrip());
    info.setColor(QPalette::WindowText, Qt::white);
    PnlInfo->setPalette(info);
    // The panel, logo and title all go through eventFilter, so a press on any of them drags the
    // window and a double-click repositions it.
    PnlInfo->installEventFilter(this);
    ImgLogo = new QLabel(PnlInfo);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setPixmap(Logo());
    ImgLogo->setGeometry(8, 7, 44, 36);
    ImgLogo->installEventFilter(this);
    LblTitulo = new QLabel(QStringLiteral("Gestão de transportes rodoviários"), PnlInfo);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setFont(tarsel::theme::UiFont(16, true));
    LblTitulo->move(60, 15);
    LblTitulo->adjustSize();
    LblTitulo->installEventFilter(this);
    const QString flat =
        QStringLiteral("QToolButton { border: none; background: %1; }").arg(tarsel::theme::TitleStrip().name());
    BtnMinimizar = new QToolButton(PnlInfo);
    BtnMinimizar->setObjectName(QStringLiteral("BtnMinimizar"));
    BtnFechar = new QToolButton(PnlInfo);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    for (QToolButton *b : {BtnMinimizar, BtnFechar}) {
        b->setFixedSize(22, 22);
        // NoFocus keeps the keyboard focus in the routine code field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setStyleSheet(flat);
    }
    if (CommonComponents) {
        BtnMinimizar->setIcon(CommonComponents->ImgLstMenuBar.Icon(QStringLiteral("minimizar")));
        BtnFechar->setIcon(CommonComponents->ImgLstMenuBar.Icon(QStringLiteral("fechar-janela")));
    }
    tarsel::views::Connect(BtnMinimizar, &QToolButton::clicked, this, [this] { showMinimized(); });
    tarsel::views::Connect(BtnFechar, &QToolButton::clicked, this, [this] { close(); });
    layout->addWidget(PnlInfo);

    // --- Routines: actions, group buttons and menus ------------------------------------
    auto *botoes = new QWidget(central);
    botoes->setObjectName(QStringLiteral("PnlBotoes"));
    CriarRotinas(botoes);
    layout->addWidget(botoes, 1);

    // --- Bottom panel ----------------------------------------------------------------------
    auto *rodape = new QFrame(central);
    rodape->setObjectName(QStringLiteral("PnlRodape"));
    rodape->setAutoFillBackground(true);
    // The bottom panel reuses the title strip's palette: its colour with white text.
    rodape->setPalette(info);
    auto *linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(6, 3, 6, 3);
    EdtCodRotina = new tarsel::widgets::ButtonEdit(rodape, tarsel::widgets::Glyph::Ellipsis);
    EdtCodRotina->setObjectName(QStringLiteral("EdtCodRotina"));
    EdtCodRotina->setFixedWidth(95);
    // Only digits can be typed. ExecutarRotina looks the text up as "Act" plus the code.
    EdtCodRotina->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmNumbersOnly); });
    // Enter and the ellipsis button both run the typed code.
    tarsel::views::Connect(EdtCodRotina, &QLineEdit::returnPressed, this, [this] { ExecutarRotina(); });
    tarsel::views::Connect(EdtCodRotina, &tarsel::widgets::ButtonEdit::buttonClicked, this,
                           [this] { ExecutarRotina(); });
    LblEmpresaUnidade = new QLabel(rodape);
    LblEmpresaUnidade->setObjectName(QStringLiteral("LblEmpresaUnidade"));
    LblEmpresaUnidade->setTextFormat(Qt::PlainText);
    LblEmpresaUnidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblEmpresaUnidade->setFont(tarsel::theme::UiFont(18, true));
    linhaRodape->addWidget(EdtCodRotina);
    linhaRodape->addWidget(LblEmpresaUnidade, 1);
    layout->addWidget(rodape);

    // --- Status bar ------------------------------------------------------------------------
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StsPrincipal"));
    status->setSizeGripEnabled(false);
    StsPainelUsuario = new QLabel(status);
    StsPainelUsuario->setObjectName(QStringLiteral("StsPainelUsuario"));
    StsPainelUsuario->setTextFormat(Qt::PlainText);
    StsPainelUsuario->setFixedWidth(300);
    StsPainelVersao = new QLabel(status);
    StsPainelVersao->setObjectName(QStringLiteral("StsPainelVersao"));
    // At least 150 pixels; the version text may need more in the installed font.
    StsPainelVersao->setMinimumWidth(150);
    StsPainelVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(StsPainelUsuario);
    status->addPermanentWidget(StsPainelVersao);
    setStatusBar(status);

    TmrLogin = new QTimer(this);
    TmrLogin->setObjectName(QStringLiteral("TmrLogin"));
    // With a 1 ms interval, the first login runs as soon as the event loop turns, after
    // construction. The timer repeats until TmrLoginTimer stops it.
    TmrLogin->setInterval(1);
    tarsel::views::Connect(TmrLogin, &QTimer::timeout, this, [this] { TmrLoginTimer(); });

    // --- FormCreate ------------------------------------------------------------------------
    TAppClient *appClient = TAppClient::GetInstance();
    FWebServiceServicoEmpresa = std::make_unique<IServicoEmpresaRest>(appClient->XDataClient());
    FWebServiceBloqueioGerencial = std::make_unique<IBloqueioGerencialRest>(appClient->XDataClient());
    // Buttons stay hidden until CarregarSessao shows the ones the session allows.
    OcultarMenus();
    Posicionar();
    // Both callbacks capture this window, so the destructor clears them.
    appClient->AppOnActivate = [this](QObject *) { FocarCodRotina(); };
    appClient->AppOnRestore = [this](QObject *) { FocarCodRotina(); };
    MostrarVersao();
    TmrLogin->start();
}

TFrmMain::~TFrmMain()
{
    // The callbacks are cleared only while the client still exists.
    if (TAppClient::HasInstance()) {
        TAppClient::GetInstance()->AppOnActivate = nullptr;
        TAppClient::GetInstance()->AppOnRestore = nullptr;
    }
    // Frees the login dialog if one is still held. Deleting null does nothing.
    delete FFrmLogin.data();
}

void TFrmMain::CriarRotinas(QWidget *APainelBotoes)
{
    const tarsel::views::TRoutineRegistry &registro = tarsel::views::TRoutineRegistry::Instance();
    ActLstMain = new QActionGroup(this);
    ActLstMain->setObjectName(QStringLiteral("ActLstMain"));
    // With no exclusion, the group only collects the actions, and checking one never unchecks
    // another.
    ActLstMain->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const tarsel::views::TRoutine &rotina : registro.Routines()) {
        auto *action = new QAction(rotina.Caption, this);
        // Acao and ExecutarRotina find the action by this name: code 105 becomes "Act105".
        action->setObjectName(QStringLiteral("Act") + rotina.Code);
        action->setProperty("Category", rotina.Category);
        // CarregarSessao reads this tag to decide whether the action is enabled.
        SetControlTag(action, rotina.Tag);
        ActLstMain->addAction(action);
        // The code is copied into the lambda, so the slot depends on the registry only at run
        // time.
        const QString codigo = rotina.Code;
        tarsel::views::Connect(action, &QAction::triggered, this, [this, codigo] {
            // Looked up at run time: the table may have replaced the entry since.
            if (const tarsel::views::TRoutine *atual = tarsel::views::TRoutineRegistry::Instance().Find(codigo))
                Executar(*atual);
        });
    }

    // Group buttons in their order: routines with a button of their own, and one menu
    // button per category with its routines' items.
    struct TBotao {
        int Ordem;
        QToolButton *Botao;
    };
    QList<TBotao> botoes;
    for (const tarsel::views::TRoutine &rotina : registro.Routines()) {
        // Routines without a button caption get no button of their own and appear in their
        // category's menu.
        if (rotina.ButtonCaption.isEmpty())
            continue;
        QToolButton *botao = NovoBotao(QStringLiteral("Btn") + rotina.Code, rotina.ButtonCaption,
                                       Icone(rotina.Glyph.toLatin1().constData(), rotina.LargeGlyph));
        LigarBotao(botao, Acao(rotina.Code));
        // Only own buttons get a tag. Menu buttons are missing from FTagBotao, so CarregarSessao
        // always shows them.
        FTagBotao.insert(botao, rotina.Tag);
        botoes.append({rotina.ButtonOrder, botao});
    }
    for (const tarsel::views::TRoutineMenu &grupo : registro.Menus()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(grupo.MenuName);
        for (const tarsel::views::TRoutine &rotina : registro.Routines()) {
            // Only routines of this category without a button of their own get a menu item.
            if (rotina.Category == grupo.Category && rotina.ButtonCaption.isEmpty())
                ItemDeMenu(menu, Acao(rotina.Code));
        }
        // The category name is the menu button's caption.
        QToolButton *botao = NovoBotao(grupo.ButtonName, grupo.Category, Icone(grupo.Glyph.toLatin1().constData(), false));
        // The arrow opens the menu, while the main part sends clicked.
        botao->setPopupMode(QToolButton::MenuButtonPopup);
        botao->setMenu(menu);
        // With no default code, or one that matches no action, the main part does nothing and only
        // the arrow is useful.
        if (QAction *padrao = grupo.DefaultCode.isEmpty() ? nullptr : Acao(grupo.DefaultCode))
            tarsel::views::Connect(botao, &QToolButton::clicked, padrao, [padrao] { padrao->trigger(); });
        botoes.append({grupo.ButtonOrder, botao});
    }
    // stable_sort keeps equal orders in the order they were built: own buttons in registry order
    // first, then menu buttons in menu order.
    std::stable_sort(botoes.begin(), botoes.end(), [](const TBotao &a, const TBotao &b) { return a.Ordem < b.Ordem; });

    auto *linha = new QHBoxLayout(APainelBotoes);
    linha->setContentsMargins(4, 4, 4, 4);
    linha->setSpacing(4);
    for (const TBotao &b : std::as_const(botoes)) {
        // Moved from the main window, where NovoBotao created it, to the button panel.
        b.Botao->setParent(APainelBotoes);
        linha->addWidget(b.Botao);
        FBotoes.append(b.Botao);
    }
    linha->addStretch(1);

    // The company that sees only part of the reports menu misses its first items.
    if (QMenu *relatorios = Menu(QStringLiteral("PopRelatorios"))) {
        const QList<QAction *> itens = relatorios->actions();
        FItensRelatoriosRestritos = itens.mid(0, QtRelatoriosRestritos);
    }
}

QToolButton *TFrmMain::NovoBotao(const QString &ANome, const QString &ACaption, const QIcon &AIcon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(ANome);
    button->setText(ACaption);
    button->setIcon(AIcon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(120, 96);
    button->setFont(tarsel::theme::UiFont(11));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A menu item that runs the routine's action. Items are separate from the actions, so
// hiding an item leaves its routine runnable by code.
QAction *TFrmMain::ItemDeMenu(QMenu *AMenu, QAction *AAcao)
{
    auto *item = AMenu->addAction(AAcao->text());
    // mid(3) drops the "Act" prefix, so Act105 gives Mni105.
    item->setObjectName(QStringLiteral("Mni") + AAcao->objectName().mid(3));
    item->setEnabled(AAcao->isEnabled());
    // Only the enabled state follows the action; the item's visibility is separate from the
    // action's.
    connect(AAcao, &QAction::enabledChanged, item, &QAction::setEnabled);
    tarsel::views::Connect(item, &QAction::triggered, AAcao, [AAcao] { AAcao->trigger(); });
    return item;
}

void TFrmMain::LigarBotao(QToolButton *ABotao, QAction *AAcao)
{
    // Starts with the action's enabled state and follows its later changes.
    ABotao->setEnabled(AAcao->isEnabled());
    ABotao->setToolTip(AAcao->text());
    connect(AAcao, &QAction::enabledChanged, ABotao, &QToolButton::setEnabled);
    tarsel::views::Connect(ABotao, &QToolButton::clicked, AAcao, [AAcao] { AAcao->trigger(); });
}

QList<QToolButton *> TFrmMain::Botoes() const
{
    return FBotoes;
}

QToolButton *TFrmMain::Botao(const QString &ANome) const
{
    for (QToolButton *b : FBotoes) {
        if (b->objectName() == ANome)
            return b;
    }
    return nullptr;
}

QMenu *TFrmMain::Menu(const QString &ANome) const
{
    // Only direct children are searched; every menu is created with this window as parent.
    return findChild<QMenu *>(ANome, Qt::FindDirectChildrenOnly);
}

QAction *TFrmMain::Acao(const QString &ACodigo) const
{
    return findChild<QAction *>(QStringLiteral("Act") + ACodigo, Qt::FindDirectChildrenOnly);
}

QWidget *TFrmMain::JanelaRotina(const QString &ACodigo) const
{
    // Only single-instance windows are found here. The answer is null for a code never opened or a
    // window already closed.
    return FJanelas.value(ACodigo);
}

TFrmLogin *TFrmMain::FrmLogin() const
{
    return FFrmLogin;
}

QList<QAction *> TFrmMain::Acoes() const
{
    return ActLstMain->actions();
}

void TFrmMain::MostrarVersao()
{
    quint16 major = 0, minor = 0, release = 0, build = 0;
    // The build number is read but not shown: the text holds only major, minor and release.
    TUtils::FileInfo().DecodeFileVersion(major, minor, release, build);
    StsPainelVersao->setText(QStringLiteral("Versão do Sistema: %1.%2.%3 ").arg(major).arg(minor).arg(release));
}

void TFrmMain::FocarCodRotina()
{
    ViewApi()->SetFocus(EdtCodRotina);
}

void TFrmMain::OcultarMenus()
{
    for (QToolButton *b : Botoes())
        b->hide();
}

void TFrmMain::Posicionar()
{
    // Before the window is shown there may be no native handle, so the primary screen is used.
    // With no screen at all, a 1024×768 area stands in.
    QScreen *screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The window spans the whole screen width at the fixed height AlturaCliente.
    setGeometry(area.left(), area.top(), area.width(), AlturaCliente);
}

bool TFrmMain::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == PnlInfo || AWatched == ImgLogo || AWatched == LblTitulo) {
        // A double-click puts the window back at the top of the screen at full width.
        if (AEvent->type() == QEvent::MouseButtonDblClick) {
            Posicionar();
            return true;
        }
        // The press is consumed, so the logo and title never receive it.
        if (AEvent->type() == QEvent::MouseButtonPress) {
            // Any button drags the window by its title panel.
            if (QWindow *handle = windowHandle())
                handle->startSystemMove();
            return true;
        }
    }
    // Keeps the window buttons at the right end of the strip. At width 1024, close goes to x =
    // 1024 − 22 − 4 = 998 and y = (50 − 22) / 2 = 14, and minimize to x = 976.
    if (AWatched == PnlInfo && AEvent->type() == QEvent::Resize) {
        BtnFechar->move(PnlInfo->width() - BtnFechar->width() - 4, (PnlInfo->height() - BtnFechar->height()) / 2);
        BtnMinimizar->move(BtnFechar->x() - BtnMinimizar->width(), BtnFechar->y());
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

void TFrmMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    FocarCodRotina();
}

void TFrmMain::changeEvent(QEvent *AEvent)
{
    QMainWindow::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        FocarCodRotina();
}

void TFrmMain::closeEvent(QCloseEvent *AEvent)
{
    QMainWindow::closeEvent(AEvent);
    // Closing the main window ends the program, whatever other window is open.
    Startup::RequestTermination();
}

void TFrmMain::ExecutarRotina()
{
    // Text "105" looks up "Act105". Empty or unknown text finds nothing. The field is cleared
    // either way.
    QAction *action = Acao(EdtCodRotina->text());
    EdtCodRotina->clear();
    // An action that is hidden or disabled does not run from the code field.
    if (action && action->isVisible() && action->isEnabled())
        action->trigger();
}

void TFrmMain::TmrLoginTimer()
{
    // Not inside another window's server call: the timer fires again after it.
    if (tarsel::net::SyncHttp::busy())
        return;
    // Once per login: the timer is started again only by a change of user.
    TmrLogin->stop();
    // A new login starts from an empty session.
    Sessao()->Limpar();
    // Objects left by the previous login are freed before the new one starts.
    FObjetos.DestroyObjects();

    // Kept in FFrmLogin so FrmLogin() can reach the dialog and the destructor can free it.
    FFrmLogin = TFrmBase::CreateForm<TFrmLogin>();
    try {
        // Cancelling the dialog ends the program. EAbort passes through the outer catch, so
        // FinalizarLogin still runs before it is rethrown.
        if (FFrmLogin->exec() != QDialog::Accepted) {
            Startup::RequestTermination();
            throw tarsel::EAbort();
        }
        try {
            TUnidadeEmpresa *unidade = TFrmUnidadesUsuario::Selecionar(Sessao()->UsuarioLogado()->Id(), FObjetos);
            // The unit is stored even when null, so FinalizarLogin then finds no unit and requests
            // termination.
            Sessao()->SetUnidadeSelecionada(unidade, FObjetos);
            if (!unidade)
                throw tarsel::EAbort();
            // Windows of another company's or unit's session must not show to this one
            // (units belong to one company, so the unit tells both).
            if (!FIdUnidadeSessao.isNull() && unidade->Id() != FIdUnidadeSessao)
                FecharJanelasRotinas();
            // On the first login the stored id is null and no window is closed.
            FIdUnidadeSessao = unidade->Id();
            StsPainelUsuario->setText(QStringLiteral("Usuário: ") + Sessao()->UsuarioLogado()->Nome());
            // The loading indicator lasts for the scope, which covers CarregarSessao.
            TLoadingScope carregando(QStringLiteral("Carregando configurações..."), TLoadingScope::TKind::Form);
            CarregarSessao();
        } catch (const EXDataOperationRequestException &E) {
            // XData errors from the unit choice or the session loading are only shown.
            // FinalizarLogin then runs as after a success. Other exceptions reach the outer catch.
            ViewApi()->ShowMessage(E.message(), QStringLiteral("Erro"), TMessageType::mstError,
                                   TMessageButton::mbDefault, false);
        }
    } catch (...) {
        FinalizarLogin();
        throw;
    }
    FinalizarLogin();
    FocarCodRotina();
}

void TFrmMain::FinalizarLogin()
{
    // The dialog goes first: what follows may still raise (the company is loaded on
    // first read).
    delete FFrmLogin.data();
    // Without a selected unit the program ends; with one, the footer shows company and unit.
    TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    TUsuario *usuario = Sessao()->UsuarioLogado();
    if (unidade) {
        TEmpresa *empresa = usuario ? usuario->Empresa() : nullptr;
        // With no company the text starts with " - " followed by the unit name.
        LblEmpresaUnidade->setText((empresa ? empresa->NomeFantasia() : QString()) + QStringLiteral(" - ") +
                                   unidade->Nome());
    } else {
        Startup::RequestTermination();
    }
    // Objects loaded during this login are freed once the footer is set.
    FObjetos.DestroyObjects();
}

void TFrmMain::CarregarSessao()
{
    TSessao *sessao = Sessao();
    // The service list returned by the server is adopted into FObjetos.
    sessao->SetServicosEmpresa(FObjetos.Adopt(FWebServiceServicoEmpresa->Buscar()), FObjetos);

    if (sessao->UsaEncomenda()) {
        // A parcel lock removes parcel access before the buttons and actions below read
        // UsaEncomenda, so they follow the lock.
        auto bloqueio = FWebServiceBloqueioGerencial->Buscar(TTipoBloqueioGerencial::tbgEncomenda);
        if (bloqueio)
            sessao->RemoverAcessoEncomenda();
    }

    // Company 25 does not see the first three reports in the menu; their codes still run.
    TEmpresa *empresa = sessao->UsuarioLogado() ? sessao->UsuarioLogado()->Empresa() : nullptr;
    const bool restrito = empresa && empresa->Codigo() == EmpresaRelatoriosRestritos;
    // Set at every login, so the items show again when the next user's company is not the
    // restricted one.
    for (QAction *item : FItensRelatoriosRestritos)
        item->setVisible(!restrito);

    // A routine's own button follows the service its tag names; the others show.
    using namespace tarsel::views;
    for (QToolButton *b : std::as_const(FBotoes)) {
        // Menu buttons have no tag and reach the default case, so they always show.
        switch (FTagBotao.value(b, -1)) {
        case RoutineTagPassagens:
            b->setVisible(sessao->UsaPassagem());
            break;
        case RoutineTagEncomendas:
            b->setVisible(sessao->UsaEncomenda());
            break;
        default:
            b->show();
            break;
        }
    }

    for (QAction *action : Acoes()) {
        // Actions with any other tag keep their current enabled state.
        switch (ControlTag(action)) {
        case RoutineTagRelatorios:
        case RoutineTagGerenciamento:
        case RoutineTagUtilitarios:
            action->setEnabled(true);
            break;
        case RoutineTagPassagens:
            action->setEnabled(sessao->UsaPassagem());
            break;
        case RoutineTagEncomendas:
            action->setEnabled(sessao->UsaEncomenda());
            break;
        default:
            break;
        }
    }
}

// --- Routines -----------------------------------------------------------------------------

void TFrmMain::Executar(const tarsel::views::TRoutine &ARotina)
{
    using tarsel::views::TRoutineInstance;
    // Action routines run with this window as argument and open no window.
    if (ARotina.Instance == TRoutineInstance::Action) {
        if (ARotina.Run)
            ARotina.Run(this);
        return;
    }
    if (!ARotina.CreateWindow)
        return;
    // A single-instance routine reuses its window while that window still exists. Other kinds
    // create a new one on every run.
    QPointer<QWidget> janela = ARotina.Instance == TRoutineInstance::Single ? FJanelas.value(ARotina.Code) : nullptr;
    if (!janela) {
        janela = ARotina.CreateWindow();
        if (!janela)
            return;
        // Frees itself on close, which clears this routine's entry.
        janela->setAttribute(Qt::WA_DeleteOnClose);
        if (auto *form = qobject_cast<TFrmBase *>(janela.data()); form && !ARotina.KeepOwnTitle)
            form->SetTitle(ARotina.Caption);
        if (ARotina.Instance == TRoutineInstance::Single)
            FJanelas.insert(ARotina.Code, janela);
        else
            FJanelasPorExecucao.append(janela);
    }
    // A reused window is brought to the front just like a new one.
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void TFrmMain::FecharJanelasRotinas()
{
    QList<QPointer<QWidget>> janelas = FJanelas.values();
    janelas += FJanelasPorExecucao;
    // Both lists are emptied before any window is touched, so nothing still points at a window
    // being freed.
    FJanelas.clear();
    FJanelasPorExecucao.clear();
    for (const QPointer<QWidget> &janela : std::as_const(janelas)) {
        // Gone whatever its close checks say: the session it showed is gone. Freed from
        // the event loop, never from inside one of its own handlers.
        if (janela) {
            janela->hide();
            janela->deleteLater();
        }
    }
}

void TFrmMain::TrocarUsuario()
{
    // The buttons hide at once. The next login runs when the timer fires, unless a server call is
    // still in progress.
    OcultarMenus();
    TmrLogin->start();
}
