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
#include "Modules.Kova.Configuracao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.UnidadesUsuario.h"
#include "Rest.Empresa.h"
#include "Shared.Views.AlterarSenha.h"
#include "SyncHttp.h"
#include "XDataErrors.h"

#if __has_include("Modules.Kova.MapaServico.h")
#include "Modules.Kova.MapaServico.h"
#define TARSEL_SHELL_MAPA_SERVICO 1
#endif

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

const QColor kCorPainel(17, 22, 81); // 5314065 (0x00BBGGRR)
const QColor kCorAreaTrabalho(171, 171, 171);

// The logo: a white coach on the title strip's colour.
QPixmap Logo()
{
    QPixmap pixmap(44, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 4, 40, 24), 5, 5);
    p.setBrush(kCorPainel);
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
    if (!CommonComponents)
        return {};
    return A24 ? CommonComponents->ImgLst24x24.Icon(QString::fromLatin1(ANome))
               : CommonComponents->ImgList16x16.Icon(QString::fromLatin1(ANome));
}

} // namespace

TFrmMain::TFrmMain(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tarsel Kova"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kCorAreaTrabalho);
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
    info.setColor(QPalette::Window, kCorPainel);
    info.setColor(QPalette::WindowText, Qt::white);
    PnlInfo->setPalette(info);
    PnlInfo->installEventFilter(this);
    ImgLogo = new QLabel(PnlInfo);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setPixmap(Logo());
    ImgLogo->setGeometry(8, 7, 44, 36);
    ImgLogo->installEventFilter(this);
    LblTitulo = new QLabel(QStringLiteral("Gestão de transportes rodoviários"), PnlInfo);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(16);
    bold.setBold(true);
    LblTitulo->setFont(bold);
    LblTitulo->move(60, 15);
    LblTitulo->adjustSize();
    LblTitulo->installEventFilter(this);
    const QString flat = QStringLiteral("QToolButton { border: none; background: rgb(17,22,81); }");
    BtnMinimizar = new QToolButton(PnlInfo);
    BtnMinimizar->setObjectName(QStringLiteral("BtnMinimizar"));
    BtnFechar = new QToolButton(PnlInfo);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    for (QToolButton *b : {BtnMinimizar, BtnFechar}) {
        b->setFixedSize(22, 22);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setStyleSheet(flat);
    }
    if (CommonComponents) {
        BtnMinimizar->setIcon(CommonComponents->ImgLstMenuBar.Icon(QStringLiteral("minimizar")));
        BtnFechar->setIcon(CommonComponents->ImgLstMenuBar.Icon(QStringLiteral("fechar-janela")));
    }
    connect(BtnMinimizar, &QToolButton::clicked, this, &TFrmMain::showMinimized);
    connect(BtnFechar, &QToolButton::clicked, this, &TFrmMain::close);
    layout->addWidget(PnlInfo);

    // --- Routine actions -----------------------------------------------------------------
    ActLstMain = new QActionGroup(this);
    ActLstMain->setObjectName(QStringLiteral("ActLstMain"));
    ActLstMain->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const QString relatorios = QStringLiteral("0 - Relatórios");
    const QString gerenciamento = QStringLiteral("1 - Gerenciamento");
    const QString utilitarios = QStringLiteral("99 - Utilitários");
    Act002 = NovaAcao(QStringLiteral("002"), QStringLiteral("002 - Relatório de Vendas de Passagens"), relatorios, 0);
    Act003 = NovaAcao(QStringLiteral("003"), QStringLiteral("003 - Relatório de Cancelamentos de Passagens"), relatorios, 0);
    Act004 = NovaAcao(QStringLiteral("004"), QStringLiteral("004 - Relatório de Pagamentos de Passagens"), relatorios, 0);
    Act010 = NovaAcao(QStringLiteral("010"), QStringLiteral("010 - Relatório de Fluxo de Caixa"), relatorios, 0);
    Act105 = NovaAcao(QStringLiteral("105"), QStringLiteral("105 - Configurações Locais"), gerenciamento, 1);
    Act106 = NovaAcao(QStringLiteral("106"), QStringLiteral("106 - Cadastro de Clientes"), gerenciamento, 1);
    Act303 = NovaAcao(QStringLiteral("303"), QStringLiteral("303 - Mapa de Serviço"), QStringLiteral("3 - Passagens"), 3);
    Act403 = NovaAcao(QStringLiteral("403"), QStringLiteral("403 - Gerenciador de Encomendas"),
                      QStringLiteral("4 - Encomendas"), 4);
    Act9900 = NovaAcao(QStringLiteral("9900"), QStringLiteral("9900 - Trocar Usuário"), utilitarios, 99);
    Act9901 = NovaAcao(QStringLiteral("9901"), QStringLiteral("9901 - Alteração de Senha"), utilitarios, 99);
    Act9902 = NovaAcao(QStringLiteral("9902"), QStringLiteral("9902 - Atualização Manual"), utilitarios, 99);
    connect(Act105, &QAction::triggered, this, &TFrmMain::Act105Execute);
    connect(Act303, &QAction::triggered, this, &TFrmMain::Act303Execute);
    connect(Act9900, &QAction::triggered, this, &TFrmMain::Act9900Execute);
    connect(Act9901, &QAction::triggered, this, &TFrmMain::Act9901Execute);
    // The reports (002, 003, 004, 010), the client register (106), the parcel manager
    // (403) and the manual update (9902) open their windows once those exist.

    PopRelatorios = new QMenu(this);
    PopRelatorios->setObjectName(QStringLiteral("PopRelatorios"));
    FItensRelatoriosRestritos = {ItemDeMenu(PopRelatorios, Act002), ItemDeMenu(PopRelatorios, Act003),
                                 ItemDeMenu(PopRelatorios, Act004)};
    ItemDeMenu(PopRelatorios, Act010);
    PopGerenciamento = new QMenu(this);
    PopGerenciamento->setObjectName(QStringLiteral("PopGerenciamento"));
    ItemDeMenu(PopGerenciamento, Act105);
    ItemDeMenu(PopGerenciamento, Act106);

    // --- Group buttons -------------------------------------------------------------------
    auto *botoes = new QWidget(central);
    botoes->setObjectName(QStringLiteral("PnlBotoes"));
    auto *linha = new QHBoxLayout(botoes);
    linha->setContentsMargins(4, 4, 4, 4);
    linha->setSpacing(4);
    Btn303 = NovoBotao(QStringLiteral("Btn303"), QStringLiteral("303\nMapa de Serviço"), Icone("mapa", true));
    Btn403 = NovoBotao(QStringLiteral("Btn403"), QStringLiteral("403\nGerenciador de\nEncomendas"), Icone("encomenda", true));
    Btn000 = NovoBotao(QStringLiteral("Btn000"), relatorios, Icone("relatorio", false));
    Btn100 = NovoBotao(QStringLiteral("Btn100"), gerenciamento, Icone("configuracao", false));
    Btn9901 = NovoBotao(QStringLiteral("Btn9901"), QStringLiteral("9901\nAlteração de Senha"), Icone("senha", false));
    Btn9902 = NovoBotao(QStringLiteral("Btn9902"), QStringLiteral("9902\nAtualização Manual"), Icone("atualizar", true));
    Btn9900 = NovoBotao(QStringLiteral("Btn9900"), QStringLiteral("9900\nTrocar Usuário"), Icone("usuario", false));
    LigarBotao(Btn303, Act303);
    LigarBotao(Btn403, Act403);
    LigarBotao(Btn9901, Act9901);
    LigarBotao(Btn9902, Act9902);
    LigarBotao(Btn9900, Act9900);
    Btn000->setPopupMode(QToolButton::MenuButtonPopup);
    Btn000->setMenu(PopRelatorios);
    Btn100->setPopupMode(QToolButton::MenuButtonPopup);
    Btn100->setMenu(PopGerenciamento);
    connect(Btn100, &QToolButton::clicked, Act105, &QAction::trigger);
    for (QToolButton *b : Botoes()) {
        b->setParent(botoes);
        linha->addWidget(b);
    }
    linha->addStretch(1);
    layout->addWidget(botoes, 1);

    // --- Bottom panel ----------------------------------------------------------------------
    auto *rodape = new QFrame(central);
    rodape->setObjectName(QStringLiteral("PnlRodape"));
    rodape->setAutoFillBackground(true);
    rodape->setPalette(info);
    auto *linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(6, 3, 6, 3);
    EdtCodRotina = new tarsel::widgets::ButtonEdit(rodape, tarsel::widgets::Glyph::Ellipsis);
    EdtCodRotina->setObjectName(QStringLiteral("EdtCodRotina"));
    EdtCodRotina->setFixedWidth(95);
    EdtCodRotina->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmNumbersOnly); });
    connect(EdtCodRotina, &QLineEdit::returnPressed, this, tarsel::guarded([this] { ExecutarRotina(); }));
    connect(EdtCodRotina, &tarsel::widgets::ButtonEdit::buttonClicked, this,
            tarsel::guarded([this](int) { ExecutarRotina(); }));
    LblEmpresaUnidade = new QLabel(rodape);
    LblEmpresaUnidade->setObjectName(QStringLiteral("LblEmpresaUnidade"));
    LblEmpresaUnidade->setTextFormat(Qt::PlainText);
    LblEmpresaUnidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont grande(QStringLiteral("Tahoma"));
    grande.setPixelSize(18);
    grande.setBold(true);
    LblEmpresaUnidade->setFont(grande);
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
    TmrLogin->setInterval(1);
    connect(TmrLogin, &QTimer::timeout, this, [this] { tarsel::guarded([this] { TmrLoginTimer(); })(); });

    // --- FormCreate ------------------------------------------------------------------------
    TAppClient *appClient = TAppClient::GetInstance();
    FWebServiceServicoEmpresa = std::make_unique<IServicoEmpresaRest>(appClient->XDataClient());
    FWebServiceBloqueioGerencial = std::make_unique<IBloqueioGerencialRest>(appClient->XDataClient());
    OcultarMenus();
    Posicionar();
    appClient->AppOnActivate = [this](QObject *) { FocarCodRotina(); };
    appClient->AppOnRestore = [this](QObject *) { FocarCodRotina(); };
    MostrarVersao();
    TmrLogin->start();
}

TFrmMain::~TFrmMain()
{
    if (TAppClient::HasInstance()) {
        TAppClient::GetInstance()->AppOnActivate = nullptr;
        TAppClient::GetInstance()->AppOnRestore = nullptr;
    }
    delete FFrmLogin.data();
}

QAction *TFrmMain::NovaAcao(const QString &ACodigo, const QString &ACaption, const QString &ACategoria, int ATag)
{
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QStringLiteral("Act") + ACodigo);
    action->setProperty("Category", ACategoria);
    SetControlTag(action, ATag);
    ActLstMain->addAction(action);
    return action;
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
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A menu item that runs the routine's action. Items are separate from the actions, so
// hiding an item leaves its routine runnable by code.
QAction *TFrmMain::ItemDeMenu(QMenu *AMenu, QAction *AAcao)
{
    auto *item = AMenu->addAction(AAcao->text());
    item->setObjectName(QStringLiteral("Mni") + AAcao->objectName().mid(3));
    item->setEnabled(AAcao->isEnabled());
    connect(AAcao, &QAction::enabledChanged, item, &QAction::setEnabled);
    connect(item, &QAction::triggered, AAcao, &QAction::trigger);
    return item;
}

void TFrmMain::LigarBotao(QToolButton *ABotao, QAction *AAcao)
{
    ABotao->setEnabled(AAcao->isEnabled());
    ABotao->setToolTip(AAcao->text());
    connect(AAcao, &QAction::enabledChanged, ABotao, &QToolButton::setEnabled);
    connect(ABotao, &QToolButton::clicked, AAcao, &QAction::trigger);
}

QList<QToolButton *> TFrmMain::Botoes() const
{
    return {Btn303, Btn403, Btn000, Btn100, Btn9901, Btn9902, Btn9900};
}

QAction *TFrmMain::Acao(const QString &ACodigo) const
{
    return findChild<QAction *>(QStringLiteral("Act") + ACodigo, Qt::FindDirectChildrenOnly);
}

TFrmConfiguracao *TFrmMain::FrmConfiguracao() const
{
    return FFrmConfiguracao;
}

TFrmBase *TFrmMain::FrmMapaServico() const
{
    return FFrmMapaServico;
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
    QScreen *screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area.left(), area.top(), area.width(), AlturaCliente);
}

bool TFrmMain::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == PnlInfo || AWatched == ImgLogo || AWatched == LblTitulo) {
        if (AEvent->type() == QEvent::MouseButtonDblClick) {
            Posicionar();
            return true;
        }
        if (AEvent->type() == QEvent::MouseButtonPress) {
            // Any button drags the window by its title panel.
            if (QWindow *handle = windowHandle())
                handle->startSystemMove();
            return true;
        }
    }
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
    QAction *action = Acao(EdtCodRotina->text());
    EdtCodRotina->clear();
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
    FObjetos.DestroyObjects();

    FFrmLogin = TFrmBase::CreateForm<TFrmLogin>();
    try {
        if (FFrmLogin->exec() != QDialog::Accepted) {
            Startup::RequestTermination();
            throw tarsel::EAbort();
        }
        try {
            TUnidadeEmpresa *unidade = TFrmUnidadesUsuario::Selecionar(Sessao()->UsuarioLogado()->Id(), FObjetos);
            Sessao()->SetUnidadeSelecionada(unidade, FObjetos);
            if (!unidade)
                throw tarsel::EAbort();
            StsPainelUsuario->setText(QStringLiteral("Usuário: ") + Sessao()->UsuarioLogado()->Nome());
            ViewApi()->StartFormLoading(QStringLiteral("Carregando configurações..."));
            try {
                CarregarSessao();
            } catch (...) {
                ViewApi()->StopFormLoading();
                throw;
            }
            ViewApi()->StopFormLoading();
        } catch (const EXDataOperationRequestException &E) {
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
    TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    TUsuario *usuario = Sessao()->UsuarioLogado();
    if (unidade) {
        TEmpresa *empresa = usuario ? usuario->Empresa() : nullptr;
        LblEmpresaUnidade->setText((empresa ? empresa->NomeFantasia() : QString()) + QStringLiteral(" - ") +
                                   unidade->Nome());
    } else {
        Startup::RequestTermination();
    }
    FObjetos.DestroyObjects();
}

void TFrmMain::CarregarSessao()
{
    TSessao *sessao = Sessao();
    auto servicos = FWebServiceServicoEmpresa->Buscar();
    const QList<TServicoEmpresa *> lista = servicos.items();
    FObjetos.AddGraph(servicos.takeGraph());
    sessao->SetServicosEmpresa(lista, FObjetos);

    if (sessao->UsaEncomenda()) {
        auto bloqueio = FWebServiceBloqueioGerencial->Buscar(TTipoBloqueioGerencial::tbgEncomenda);
        if (bloqueio)
            sessao->RemoverAcessoEncomenda();
    }

    // Company 25 does not see the first three reports in the menu; their codes still run.
    TEmpresa *empresa = sessao->UsuarioLogado() ? sessao->UsuarioLogado()->Empresa() : nullptr;
    const bool restrito = empresa && empresa->Codigo() == 25;
    for (QAction *item : FItensRelatoriosRestritos)
        item->setVisible(!restrito);

    for (QToolButton *b : {Btn9900, Btn9902, Btn9901, Btn100, Btn000})
        b->show();
    Btn403->setVisible(sessao->UsaEncomenda());
    Btn303->setVisible(sessao->UsaPassagem());

    for (QAction *action : Acoes()) {
        switch (ControlTag(action)) {
        case 0:
        case 1:
        case 99:
            action->setEnabled(true);
            break;
        case 3:
            action->setEnabled(sessao->UsaPassagem());
            break;
        case 4:
            action->setEnabled(sessao->UsaEncomenda());
            break;
        default:
            break;
        }
    }
}

// --- Routines -----------------------------------------------------------------------------

void TFrmMain::Act105Execute()
{
    if (!FFrmConfiguracao) {
        FFrmConfiguracao = TFrmBase::CreateForm<TFrmConfiguracao>();
        // Frees itself on close, which clears this routine's variable.
        FFrmConfiguracao->setAttribute(Qt::WA_DeleteOnClose);
        FFrmConfiguracao->SetTitle(Act105->text());
    }
    FFrmConfiguracao->show();
    FFrmConfiguracao->raise();
    FFrmConfiguracao->activateWindow();
}

void TFrmMain::Act303Execute()
{
#ifdef TARSEL_SHELL_MAPA_SERVICO
    if (!FFrmMapaServico) {
        TFrmMapaServico *mapa = TFrmBase::CreateForm<TFrmMapaServico>(static_cast<QWidget *>(nullptr));
        mapa->setAttribute(Qt::WA_DeleteOnClose);
        mapa->SetTitle(Act303->text());
        FFrmMapaServico = mapa;
    }
    FFrmMapaServico->show();
    FFrmMapaServico->raise();
    FFrmMapaServico->activateWindow();
#endif
}

void TFrmMain::Act9900Execute()
{
    OcultarMenus();
    TmrLogin->start();
}

void TFrmMain::Act9901Execute()
{
    std::unique_ptr<TFrmAlterarSenha> dialog(TFrmBase::CreateForm<TFrmAlterarSenha>(Sessao()->UsuarioLogado(), true));
    dialog->SetTitle(Act9901->text());
    dialog->AlterarSenha();
}
