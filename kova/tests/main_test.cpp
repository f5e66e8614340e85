// The main window with the program's routines: the login timer (login, unit choice,
// session load), the buttons and actions that follow the session, the routine code
// field, the change of user, the password change and the local settings routine, driven
// with clicks and keys.

#include "Core.Common.AppPaths.h"
#include "Core.Startup.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "Framework.Common.AppContext.h"
#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.Configuracao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.MapaServico.h"
#include "Modules.Kova.UnidadesUsuario.h"
#include "WindowTest.h"
#include "Passagem.Application.Registro.h"
#include "Core.Views.Routines.h"
#include "Shared.Classes.ConfigLocal.h"
#include "Shared.Views.AlterarSenha.h"

#include "ButtonEdit.h"
#include "Container.h"
#include "Framework.Common.WebRepository.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

// Fixture for the main-window tests: the tests build TFrmMain in janela only after the dialog
// answers are registered. SetUp prepares the global container and the routine registry. TearDown
// undoes that work and restores the two TConfigLocal statics that the settings test changes.
class MainTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, because the repository factory below reads server().baseUrl()
        // from it.
        WindowTest::SetUp();
        // What the service map resolves from the program's container.
        RegisterCarroModel();
        tarsel::TContainer &container = tarsel::GlobalContainer();
        const QString base = server().baseUrl();
        // Transient: every resolution builds a new TCarroRepository. Each one gets a TBaseUrl from
        // the base captured by value, so all of them point at this test's server.
        container.RegisterType<ICarroRepository, TCarroRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
        container.RegisterType<TMapaCarroController>(
            tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
        // Build comes after every RegisterType call, so both registrations above take part in it.
        container.Build();
        // The registry is cleared before RegistrarRotinas, so it holds only the routines
        // registered for this test, not any left by an earlier test in the same process.
        tarsel::views::TRoutineRegistry::Instance().Clear();
        RegistrarRotinas();
    }
    void TearDown() override
    {
        // The main window and its routine windows go first, while the registry and container they
        // were built from still exist; only then are those cleared and released.
        janela.reset();
        tarsel::views::TRoutineRegistry::Instance().Clear();
        tarsel::ReleaseGlobalContainer();
        // Both statics go back to 0 and true, the values the settings test starts from, because it
        // changes them through the routine and by direct assignment.
        TConfigLocal::ImpressoraEtqEncomenda = 0;
        TConfigLocal::ImprimeDireitosPassageiros = true;
        WindowTest::TearDown();
    }

    // The agent logs in at the login dialog the timer shows (and, with several units,
    // picks the row).
    static void Responder(const QString &ALogin, const QString &ASenha, int ALinhaUnidade = -1)
    {
        // With the default -1 no unit-dialog answer is registered; a row of 0 or more selects that
        // row.
        if (ALinhaUnidade >= 0) {
            // The row is chosen through the model index in column 0, then OK is clicked; for
            // example, BETO with row 2 ends with unit 00004 in the test below.
            QuandoModal<TFrmUnidadesUsuario>([ALinhaUnidade](TFrmUnidadesUsuario *d) {
                d->GrdUnidades->setCurrentIndex(d->GrdUnidades->model()->index(ALinhaUnidade, 0));
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            });
        }
        // [=] copies the login and the password into the handler, because it runs later, when the
        // login dialog appears and Responder has already returned.
        QuandoModal<TFrmLogin>([=](TFrmLogin *d) {
            Digitar(d->CmbLogin->lineEdit(), ALogin);
            Digitar(d->EdtSenha, ASenha);
            // Return in the password field submits the dialog.
            QTest::keyClick(d->EdtSenha, Qt::Key_Return);
        });
    }
    // Loaded means Btn9900 is visible and the main window holds no login form. abrir checks that
    // the button is hidden before show, so seeing it visible shows that the session load has
    // finished.
    bool carregada() const { return botao("Btn9900")->isVisible() && !janela->FrmLogin(); }
    void abrir(const QString &ALogin, const QString &ASenha, int ALinhaUnidade = -1)
    {
        // The answers are registered before the window exists, so they are already in place
        // whenever the login dialog opens.
        Responder(ALogin, ASenha, ALinhaUnidade);
        janela = std::make_unique<TFrmMain>();
        EXPECT_FALSE(botao("Btn9900")->isVisible());
        janela->show();
        // On timeout, the failure message lists the shown message texts joined by '|'.
        ASSERT_TRUE(EsperarAte([this] { return carregada(); })) << textos().join(QLatin1Char('|')).toStdString();
    }
    void rotina(const QString &ACodigo)
    {
        // Focus first, so that the key clicks reach the code field; Return then runs the typed
        // code.
        janela->EdtCodRotina->setFocus();
        QTest::keyClicks(janela->EdtCodRotina, ACodigo);
        QTest::keyClick(janela->EdtCodRotina, Qt::Key_Return);
    }
    QAction *item(const char *ANome) const
    {
        // Looks up the action by object name among janela's descendants; it is null when no action
        // has that name.
        return janela->findChild<QAction *>(QString::fromLatin1(ANome));
    }
    QToolButton *botao(const char *ANome) const { return janela->Botao(QString::fromLatin1(ANome)); }
    // Null while no window for routine 303 is open; configuracao does the same for 105.
    TFrmBase *mapa() const { return qobject_cast<TFrmBase *>(janela->JanelaRotina(QStringLiteral("303"))); }
    TFrmConfiguracao *configuracao() const
    {
        return qobject_cast<TFrmConfiguracao *>(janela->JanelaRotina(QStringLiteral("105")));
    }

    // Owned here. It is reset in TearDown and between the cases of the table tests, so each case
    // starts with a fresh main window.
    std::unique_ptr<TFrmMain> janela;
};

TEST_F(MainTest, TheSessionLoadShowsWhatTheCompanyUses)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    EXPECT_EQ(janela->StsPainelUsuario->text(), QStringLiteral("Usuário: ANA PAULA SOUZA"));
    EXPECT_EQ(janela->LblEmpresaUnidade->text(), QStringLiteral("TARSEL TRANSPORTES - TERMINAL TIETE - SAO PAULO"));
    EXPECT_TRUE(janela->StsPainelVersao->text().startsWith(QStringLiteral("Versão do Sistema: ")));
    // The group buttons, left to right.
    QStringList nomes;
    // Botoes gives the buttons in their left-to-right order, and each one must be visible.
    for (QToolButton *b : janela->Botoes()) {
        nomes << b->objectName();
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Btn303"), QStringLiteral("Btn403"), QStringLiteral("Btn000"),
                                  QStringLiteral("Btn100"), QStringLiteral("Btn9901"), QStringLiteral("Btn9902"),
                                  QStringLiteral("Btn9900")}));
    // ANA's company uses both passenger and parcel routines, so all 11 actions are enabled and
    // visible.
    EXPECT_EQ(janela->Acoes().size(), 11);
    EXPECT_TRUE(Sessao()->UsaPassagem());
    EXPECT_TRUE(Sessao()->UsaEncomenda());
    for (QAction *a : janela->Acoes()) {
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    }
    // Company 25 does not see the first three reports in the menu; 010 stays.
    EXPECT_FALSE(item("Mni002")->isVisible());
    EXPECT_FALSE(item("Mni003")->isVisible());
    EXPECT_FALSE(item("Mni004")->isVisible());
    EXPECT_TRUE(item("Mni010")->isVisible());
    // The reports menu still holds 4 actions: hiding three of them does not remove them from it.
    EXPECT_EQ(janela->Menu(QStringLiteral("PopRelatorios"))->actions().size(), 4);
    // The session outlives the login's windows.
    ASSERT_NE(Sessao()->UnidadeSelecionada(), nullptr);
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Codigo(), QStringLiteral("00001"));
    // terminacoes stays at 0: nothing asked the program to end.
    EXPECT_EQ(terminacoes, 0);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainTest, ACompanyWithoutParcelsHasNoParcelRoutine)
{
    abrir(QStringLiteral("DORA"), QStringLiteral("dora123"));
    // DORA's company has no parcels, so Btn403 is hidden and action 403 is disabled, while routine
    // 303 stays available.
    EXPECT_TRUE(botao("Btn303")->isVisible());
    EXPECT_FALSE(botao("Btn403")->isVisible());
    EXPECT_FALSE(janela->Acao(QStringLiteral("403"))->isEnabled());
    EXPECT_TRUE(janela->Acao(QStringLiteral("303"))->isEnabled());
    // Unlike company 25, this company sees report 002 in the menu.
    EXPECT_TRUE(item("Mni002")->isVisible());
    EXPECT_EQ(janela->LblEmpresaUnidade->text(), QStringLiteral("VIACAO SERRA AZUL - RODOVIARIA DE LONDRINA"));
    // The code of a disabled routine runs nothing.
    rotina(QStringLiteral("403"));
    // Only the emptied field is checked here; the code is consumed even though its action is
    // disabled.
    EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
}

TEST_F(MainTest, SeveralUnitsAskForTheUnitAndItsTokenServesTheSessionLoad)
{
    abrir(QStringLiteral("BETO"), QStringLiteral("beto123"), 2);
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Codigo(), QStringLiteral("00004"));
    EXPECT_TRUE(janela->LblEmpresaUnidade->text().endsWith(QStringLiteral(" - RODOFERROVIARIA DE CURITIBA")));
    // autorizacaoDe gives the Authorization header the server received on a path. The unit-list
    // call carries the login token, and the session load carries SessionToken. The two must
    // differ, and the blocking check must use the session one.
    const QByteArray login = autorizacaoDe(QStringLiteral("/UsuarioUnidadeRest/unidade"));
    const QByteArray unidade = autorizacaoDe(QStringLiteral("/ServicoEmpresaRest"));
    EXPECT_EQ(unidade, "Bearer " + SessionToken.toUtf8());
    EXPECT_NE(unidade, login);
    EXPECT_EQ(autorizacaoDe(QStringLiteral("/BloqueioGerencialRest/Buscar")), unidade);
}

TEST_F(MainTest, ALoginThatEndsWithoutAUnitEndsTheProgram)
{
    // Each case registers the agent's answers, then opens a window; mensagem is null when no
    // message may be shown.
    struct Caso {
        const char *nome;
        std::function<void()> agente;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"login cancelled", [] { QuandoModal<TFrmLogin>([](TFrmLogin *d) { QTest::keyClick(d->CmbLogin, Qt::Key_Escape); }); },
         nullptr},
        {"no active unit", [] { Responder(QStringLiteral("EDU"), QStringLiteral("edu123")); },
         "O usuário não possui unidades ativas vinculadas"},
        {"unit choice cancelled",
         [] {
             // Cancel on the unit dialog is registered before BETO's login, whose several units
             // lead into that dialog.
             QuandoModal<TFrmUnidadesUsuario>([](TFrmUnidadesUsuario *d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
             Responder(QStringLiteral("BETO"), QStringLiteral("beto123"));
         },
         nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The counters are shared by the fixture across cases, so they are reset for each one.
        terminacoes = 0;
        mensagens.clear();
        caso.agente();
        janela = std::make_unique<TFrmMain>();
        janela->show();
        // Both conditions are needed: the program asked to end, and the login form is gone from
        // the window.
        ASSERT_TRUE(EsperarAte([this] { return terminacoes > 0 && !janela->FrmLogin(); }));
        EXPECT_FALSE(botao("Btn9900")->isVisible());
        // Only the "no active unit" case shows exactly one message; the other two show none.
        EXPECT_EQ(textos(), caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
        // Reset per case, so the next case's dialogs answer a fresh window.
        janela.reset();
    }
}

TEST_F(MainTest, TheRoutineCodeMustBeTypedAsInTheTable)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Digits only.
    janela->EdtCodRotina->setFocus();
    // Only digits are kept: "3a-0" leaves "30".
    QTest::keyClicks(janela->EdtCodRotina, QStringLiteral("3a-0"));
    EXPECT_EQ(janela->EdtCodRotina->text(), QStringLiteral("30"));
    janela->EdtCodRotina->clear();
    // "3", "0303" and "30" each empty the field and open no map. "0303" shows that a leading zero
    // does not match 303, so the code is compared as typed, not as a number.
    for (const char *codigo : {"3", "0303", "30"}) {
        SCOPED_TRACE(codigo);
        rotina(QString::fromLatin1(codigo));
        EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
        EXPECT_EQ(mapa(), nullptr);
    }
    rotina(QStringLiteral("303"));
    EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
    ASSERT_NE(mapa(), nullptr) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mapa()->isVisible());
    // Titles start with three spaces before the code.
    EXPECT_EQ(mapa()->Title(), QStringLiteral("   303 - Mapa de Serviço"));
    // A second run shows the same window.
    TFrmBase *primeiro = mapa();
    rotina(QStringLiteral("303"));
    // A second run returns the same window pointer, not a new one.
    EXPECT_EQ(mapa(), primeiro);
}

// A change of user: the buttons hide until the new session loads; routine windows stay
// open for the same unit and close for another unit (or company).
TEST_F(MainTest, AChangeOfUserKeepsOpenWindowsOnlyForTheSameUnit)
{
    struct Caso {
        const char *nome;
        const char *login;
        const char *senha;
        int linhaUnidade;
        bool mapaFica;
        const char *empresaUnidade;
    };
    // "same unit": BETO's row 0 gives the same company and unit label as ANA's session, so the map
    // stays. DORA belongs to another company, so it closes.
    const Caso casos[] = {
        {"same unit", "BETO", "beto123", 0, true, "TARSEL TRANSPORTES - TERMINAL TIETE - SAO PAULO"},
        {"another company", "DORA", "dora123", -1, false, "VIACAO SERRA AZUL - RODOVIARIA DE LONDRINA"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
        rotina(QStringLiteral("303"));
        // The QPointer turns null when the map is deleted, which is how the test sees whether it
        // closed.
        QPointer<TFrmBase> aberto = mapa();
        ASSERT_TRUE(aberto);
        // The map has loaded its cities (the agent waits for the overlay to go).
        ASSERT_TRUE(EsperarAte([&] { return !qobject_cast<TFrmMapaServico *>(aberto.data())->Cidades().isEmpty(); }));

        bool ocultos = false;
        bool mapaNoLogin = false;
        if (caso.linhaUnidade >= 0) {
            QuandoModal<TFrmUnidadesUsuario>([&](TFrmUnidadesUsuario *d) {
                d->GrdUnidades->setCurrentIndex(d->GrdUnidades->model()->index(caso.linhaUnidade, 0));
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            });
        }
        // The handler records the state during the login: both buttons hidden, and whether the map
        // is still visible then.
        QuandoModal<TFrmLogin>([&](TFrmLogin *d) {
            ocultos = !botao("Btn9900")->isVisible() && !botao("Btn303")->isVisible();
            mapaNoLogin = aberto && aberto->isVisible();
            Digitar(d->CmbLogin->lineEdit(), QString::fromLatin1(caso.login));
            Digitar(d->EdtSenha, QString::fromLatin1(caso.senha));
            QTest::keyClick(d->EdtSenha, Qt::Key_Return);
        });
        // By its button, as the agent would.
        QTest::mouseClick(botao("Btn9900"), Qt::LeftButton);
        // ocultos is set only inside the login handler, so this wait also proves that the login
        // dialog was answered.
        ASSERT_TRUE(EsperarAte([&] { return ocultos && carregada(); }));
        EXPECT_TRUE(mapaNoLogin);
        // Posted deferred deletions are processed now, so a window scheduled for deletion is gone
        // before aberto is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(bool(aberto), caso.mapaFica);
        EXPECT_EQ(mapa() != nullptr, caso.mapaFica);
        // The session now belongs to the new user.
        EXPECT_EQ(Sessao()->UsuarioLogado()->Login(), QString::fromLatin1(caso.login));
        EXPECT_EQ(janela->LblEmpresaUnidade->text(), QString::fromUtf8(caso.empresaUnidade));
        EXPECT_EQ(terminacoes, 0);
        janela.reset();
    }
}

TEST_F(MainTest, TheGroupButtonsOpenTheirRoutinesByClick)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    QTest::mouseClick(botao("Btn303"), Qt::LeftButton);
    ASSERT_NE(mapa(), nullptr);
    EXPECT_TRUE(mapa()->isVisible());
    QTest::mouseClick(botao("Btn403"), Qt::LeftButton);
    // Routine 403 opens a window of its own class, checked by name below.
    auto *gerenciador = qobject_cast<TFrmBase *>(janela->JanelaRotina(QStringLiteral("403")));
    ASSERT_NE(gerenciador, nullptr);
    EXPECT_TRUE(gerenciador->isVisible());
    EXPECT_STREQ(gerenciador->metaObject()->className(), "TFrmGerenciadorEncomendas");

    // 9901 opens the password change with its title; Esc leaves it.
    QString titulo;
    // The handler is registered before the click that opens the dialog.
    QuandoModal<TFrmAlterarSenha>([&](TFrmAlterarSenha *d) {
        titulo = d->Title();
        // Esc goes to the focused widget when there is one, otherwise to the dialog itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
    });
    QTest::mouseClick(botao("Btn9901"), Qt::LeftButton);
    EXPECT_EQ(titulo, QStringLiteral("   9901 - Alteração de Senha"));

    // The reports button's main part runs nothing; its menu lists the four reports.
    QTest::mouseClick(botao("Btn000"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QStringList itens;
    // The menu holds all four reports in this order, hidden ones included.
    for (QAction *a : botao("Btn000")->menu()->actions())
        itens << a->objectName();
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Mni002"), QStringLiteral("Mni003"), QStringLiteral("Mni004"),
                                  QStringLiteral("Mni010")}));
    QStringList gerenciamento;
    // Texts here, not object names: code, dash, and the routine's name.
    for (QAction *a : botao("Btn100")->menu()->actions())
        gerenciamento << a->text();
    EXPECT_EQ(gerenciamento, (QStringList{QStringLiteral("105 - Configurações Locais"),
                                          QStringLiteral("106 - Cadastro de Clientes")}));
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainTest, Routine106OpensARegisterOfItsOwnOnEveryCall)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Collects the visible top-level TFrmCadCliente windows, wherever they are parented.
    const auto cadastros = [] {
        QList<TFrmCadCliente *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<TFrmCadCliente *>(w); c && c->isVisible())
                out << c;
        return out;
    };
    rotina(QStringLiteral("106"));
    ASSERT_TRUE(EsperarAte([&] { return cadastros().size() == 1; }));
    TFrmCadCliente *primeiro = cadastros().front();
    EXPECT_EQ(primeiro->Title(), QStringLiteral("   106 - Cadastro de Clientes"));
    // Not modal, so a second call can open another register while the first is still open.
    EXPECT_FALSE(primeiro->isModal());
    rotina(QStringLiteral("106"));
    ASSERT_TRUE(EsperarAte([&] { return cadastros().size() == 2; }));
    // Each one goes when it is closed.
    QPointer<TFrmCadCliente> fechado(primeiro);
    primeiro->close();
    // Closing deletes the window, which nulls the QPointer; the other register remains.
    EXPECT_TRUE(EsperarAte([&] { return !fechado; }));
    EXPECT_EQ(cadastros().size(), 1);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainTest, Routine9901ChangesTheLoggedUsersPassword)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    QString titulo;
    QString codigo;
    // The dialog comes filled with the logged user's code; the current password and the new one
    // twice are typed before OK.
    QuandoModal<TFrmAlterarSenha>([&](TFrmAlterarSenha *d) {
        titulo = d->Title();
        codigo = d->EdtCodUsuario->text();
        Digitar(d->EdtSenhaAtual, QStringLiteral("ana123"));
        Digitar(d->EdtNovaSenha, QStringLiteral("ana456"));
        Digitar(d->EdtConfirmarNovaSenha, QStringLiteral("ana456"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    rotina(QStringLiteral("9901"));
    EXPECT_EQ(titulo, QStringLiteral("   9901 - Alteração de Senha"));
    EXPECT_EQ(codigo, QStringLiteral("1"));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Senha alterada com sucesso!")});
    EXPECT_NO_THROW(standin->login(QStringLiteral("ANA"), QStringLiteral("ana456")));
}

// The lines of one section of an INI text.
QStringList Secao(const QByteArray &AIni, const QString &ANome)
{
    QStringList out;
    // dentro is true only after a header that, trimmed, equals "[" + ANome + "]". Each later
    // header resets it, and lines before any header are ignored. For "[Client]\nA=1\n\n[X]\nB=2"
    // and "Client", the result is {"A=1"}; the blank line is skipped.
    bool dentro = false;
    for (const QString &line : QString::fromUtf8(AIni).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            dentro = line.trimmed() == QLatin1Char('[') + ANome + QLatin1Char(']');
        else if (dentro && !line.trimmed().isEmpty())
            out << line.trimmed();
    }
    return out;
}

TEST_F(MainTest, Routine105SavesBothLocalSettingsAndLeavesTheConnectionAlone)
{
    // The local settings live in config.dll in the installation folder; it is read before and
    // after saving.
    const QString arquivo = InstallationFolder() + QStringLiteral("config.dll");
    // Gives an empty array when the file cannot be opened, and Secao then yields an empty list.
    auto ler = [&] {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The Client section is kept so it can be compared after the save, which must leave it
    // unchanged.
    const QStringList cliente = Secao(ler(), QStringLiteral("Client"));
    ASSERT_FALSE(cliente.isEmpty());

    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Set directly, so the saved file shows ImprimeDireitosPassageiros=0 from the current static
    // value.
    TConfigLocal::ImprimeDireitosPassageiros = false;
    // The main part of "1 - Gerenciamento" runs 105 too.
    QTest::mouseClick(botao("Btn100"), Qt::LeftButton, {}, QPoint(20, 20));
    TFrmConfiguracao *config = configuracao();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Title(), QStringLiteral("   105 - Configurações Locais"));
    // Laser starts checked. Choosing Térmica and saving writes ImpressoraEtqEncomenda=T and sets
    // the static to 1; Laser gives L and 0.
    EXPECT_TRUE(config->RdbLaser->isChecked());
    config->RdbTermica->click();
    // The window is activated and awaited, so that the F8 key reaches it.
    config->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(config));
    QTest::keyClick(config, Qt::Key_F8);

    EXPECT_EQ(textos(), QStringList{QStringLiteral("Configurações salvas com sucesso!")});
    const QByteArray depois = ler();
    EXPECT_EQ(Secao(depois, QStringLiteral("ConfigLocal")),
              (QStringList{QStringLiteral("ImpressoraEtqEncomenda=T"), QStringLiteral("ImprimeDireitosPassageiros=0")}));
    EXPECT_EQ(Secao(depois, QStringLiteral("Client")), cliente);
    // The static follows the saved choice at once, without a reload.
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 1);

    // Closing frees the window; the routine opens a fresh one showing the stored choice.
    QPointer<TFrmConfiguracao> antiga = config;
    config->close();
    // Both conditions are needed: the old window is deleted, and the routine no longer reports an
    // open window.
    ASSERT_TRUE(EsperarAte([&] { return !antiga && !configuracao(); }));
    rotina(QStringLiteral("105"));
    ASSERT_NE(configuracao(), nullptr);
    // The fresh window shows the thermal choice saved above.
    EXPECT_TRUE(configuracao()->RdbTermica->isChecked());

    // Its button saves too.
    mensagens.clear();
    // On its circle: the button is wider than its caption, whose end may fall short of the middle.
    QTest::mouseClick(configuracao()->RdbLaser, Qt::LeftButton, {}, QPoint(8, configuracao()->RdbLaser->height() / 2));
    QTest::mouseClick(configuracao()->BtnSalvar, Qt::LeftButton);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Configurações salvas com sucesso!")});
    // Choosing Laser and saving by the button gives 0 and L.
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 0);
    EXPECT_EQ(Secao(ler(), QStringLiteral("ConfigLocal")).first(), QStringLiteral("ImpressoraEtqEncomenda=L"));
}

// Company 25 sees only 010 in the reports menu, yet the other reports run by their
// codes; each report is one window, and a fresh one after it closed.
TEST_F(MainTest, TheReportsAndTheParcelManagerRunAsOneWindowEach)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // The menu visibility below depends on company 25.
    ASSERT_EQ(Sessao()->UsuarioLogado()->Empresa()->Codigo(), 25);
    QMenu *menu = janela->Menu(QStringLiteral("PopRelatorios"));
    QStringList visiveis;
    // Only visible actions are counted; the menu also holds the hidden reports.
    for (QAction *a : menu->actions())
        if (a->isVisible())
            visiveis << a->text();
    EXPECT_EQ(visiveis, QStringList{QStringLiteral("010 - Relatório de Fluxo de Caixa")});
    item("Mni010")->trigger();
    auto *fluxo = qobject_cast<TFrmBase *>(janela->JanelaRotina(QStringLiteral("010")));
    ASSERT_NE(fluxo, nullptr);
    EXPECT_EQ(fluxo->Title(), QStringLiteral("   010 - Relatório de Fluxo de Caixa"));

    struct Caso {
        const char *codigo;
        const char *classe;
        const char *titulo;
    };
    // The three hidden reports, plus routine 403, each run by typing their code.
    const Caso casos[] = {
        {"002", "TFrmRelVendasPassagens", "   002 - Relatório de Vendas de Passagens"},
        {"003", "TFrmRelCancelamentosPassagens", "   003 - Relatório de Cancelamentos de Passagens"},
        {"004", "TFrmRelPagamentosPassagens", "   004 - Relatório de Pagamentos de Passagens"},
        {"403", "TFrmGerenciadorEncomendas", "   403 - Gerenciador de Encomendas"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        const QString codigo = QString::fromLatin1(caso.codigo);
        rotina(codigo);
        // A QPointer, so the later wait can see the window's deletion.
        QPointer<TFrmBase> primeira = qobject_cast<TFrmBase *>(janela->JanelaRotina(codigo));
        ASSERT_FALSE(primeira.isNull());
        EXPECT_STREQ(primeira->metaObject()->className(), caso.classe);
        EXPECT_TRUE(primeira->isVisible());
        EXPECT_EQ(primeira->Title(), QString::fromUtf8(caso.titulo));
        rotina(codigo);
        // A second run returns the open window instead of creating another.
        EXPECT_EQ(janela->JanelaRotina(codigo), primeira.data());
        primeira->close();
        // Closing must both delete the window and clear the routine's lookup.
        ASSERT_TRUE(EsperarAte([&] { return primeira.isNull() && !janela->JanelaRotina(codigo); }));
        // After the close, a third run opens a new window with the same title.
        rotina(codigo);
        ASSERT_NE(janela->JanelaRotina(codigo), nullptr);
        EXPECT_EQ(qobject_cast<TFrmBase *>(janela->JanelaRotina(codigo))->Title(), QString::fromUtf8(caso.titulo));
    }
}

} // namespace
