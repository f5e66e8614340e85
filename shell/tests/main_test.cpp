// The main window: the login timer (login, unit choice, session load), the buttons and
// actions that follow the session, the routine code field, the change of user, the
// password change and the local settings routine.

#include "Core.Common.AppPaths.h"
#include "Core.Startup.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "Framework.Common.AppContext.h"
#include "Modules.Kova.Configuracao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.UnidadesUsuario.h"
#include "ShellTest.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

// Fixture whose main window loads the session on show; the service-map routine resolves its
// controller and repository from the global container registered here.
class MainTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // What the service map resolves from the program's container.
        RegisterCarroModel();
        tarsel::TContainer &container = tarsel::GlobalContainer();
        const QString base = server().baseUrl();
        // Transient: each resolve creates a repository aimed at the test server's base URL, taken
        // once at SetUp.
        container.RegisterType<ICarroRepository, TCarroRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
        container.RegisterType<TMapaCarroController>(
            tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
        // Build runs after every registration, so the routine can resolve both types.
        container.Build();
    }
    void TearDown() override
    {
        // The window is destroyed before the container it resolved from is released.
        janela.reset();
        tarsel::ReleaseGlobalContainer();
        // Static settings that routine 105 changes are set back to 0 and true, so the next test
        // starts from these values.
        TConfigLocal::ImpressoraEtqEncomenda = 0;
        TConfigLocal::ImprimeDireitosPassageiros = true;
        ShellTest::TearDown();
    }

    // The agent logs in at the login dialog the timer shows (and, with several units,
    // picks the row).
    static void Responder(const QString &ALogin, const QString &ASenha, int ALinhaUnidade = -1)
    {
        // With a row given, the unit dialog's action is set up too: it selects that row, column 0,
        // of GrdUnidades and clicks OK.
        if (ALinhaUnidade >= 0) {
            QuandoModal<TFrmUnidadesUsuario>([ALinhaUnidade](TFrmUnidadesUsuario *d) {
                d->GrdUnidades->setCurrentIndex(d->GrdUnidades->model()->index(ALinhaUnidade, 0));
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            });
        }
        // Types both fields and presses Enter in the password field, as the agent does.
        QuandoModal<TFrmLogin>([=](TFrmLogin *d) {
            Digitar(d->CmbLogin->lineEdit(), ALogin);
            Digitar(d->EdtSenha, ASenha);
            QTest::keyClick(d->EdtSenha, Qt::Key_Return);
        });
    }
    // Loaded once button 9900 shows and the window no longer holds a login form.
    bool carregada() const { return janela->Btn9900->isVisible() && !janela->FrmLogin(); }
    void abrir(const QString &ALogin, const QString &ASenha, int ALinhaUnidade = -1)
    {
        Responder(ALogin, ASenha, ALinhaUnidade);
        janela = std::make_unique<TFrmMain>();
        // Nothing is loaded before show; the login runs after the window is shown.
        EXPECT_FALSE(janela->Btn9900->isVisible());
        janela->show();
        // On timeout the messages shown are printed joined by '|'.
        ASSERT_TRUE(EsperarAte([this] { return carregada(); })) << textos().join(QLatin1Char('|')).toStdString();
    }
    void rotina(const QString &ACodigo)
    {
        // Focus, digits and Enter, as the agent runs a routine.
        janela->EdtCodRotina->setFocus();
        QTest::keyClicks(janela->EdtCodRotina, ACodigo);
        QTest::keyClick(janela->EdtCodRotina, Qt::Key_Return);
    }
    QAction *item(const char *ANome) const
    {
        // findChild returns null when no action has that objectName.
        return janela->findChild<QAction *>(QString::fromLatin1(ANome));
    }

    std::unique_ptr<TFrmMain> janela;
};

TEST_F(MainTest, TheSessionLoadShowsWhatTheCompanyUses)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    EXPECT_EQ(janela->StsPainelUsuario->text(), QStringLiteral("Usuário: ANA PAULA SOUZA"));
    EXPECT_EQ(janela->LblEmpresaUnidade->text(), QStringLiteral("TARSEL TRANSPORTES - TERMINAL TIETE - SAO PAULO"));
    EXPECT_TRUE(janela->StsPainelVersao->text().startsWith(QStringLiteral("Versão do Sistema: ")));
    for (QToolButton *b : {janela->Btn303, janela->Btn403, janela->Btn000, janela->Btn100, janela->Btn9900,
                           janela->Btn9901, janela->Btn9902})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(Sessao()->UsaPassagem());
    EXPECT_TRUE(Sessao()->UsaEncomenda());
    // For ANA's company every action of the window is enabled and visible.
    for (QAction *a : janela->Acoes()) {
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    }
    // Company 25 does not see the first three reports in the menu; 010 stays.
    EXPECT_FALSE(item("Mni002")->isVisible());
    EXPECT_FALSE(item("Mni003")->isVisible());
    EXPECT_FALSE(item("Mni004")->isVisible());
    EXPECT_TRUE(item("Mni010")->isVisible());
    // The reports popup holds four actions, whatever their visibility.
    EXPECT_EQ(janela->PopRelatorios->actions().size(), 4);
    // The session outlives the login's windows.
    ASSERT_NE(Sessao()->UnidadeSelecionada(), nullptr);
    // With a single unit no choice is asked, and the session keeps unit 00001.
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Codigo(), QStringLiteral("00001"));
    EXPECT_EQ(terminacoes, 0);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainTest, ACompanyWithoutParcelsHasNoParcelRoutine)
{
    abrir(QStringLiteral("DORA"), QStringLiteral("dora123"));
    EXPECT_TRUE(janela->Btn303->isVisible());
    // DORA's company uses no parcels, so the parcel button is hidden and its action disabled,
    // while 303 stays.
    EXPECT_FALSE(janela->Btn403->isVisible());
    EXPECT_FALSE(janela->Act403->isEnabled());
    EXPECT_TRUE(janela->Act303->isEnabled());
    // For this company the first report item is visible, unlike for ANA's company.
    EXPECT_TRUE(item("Mni002")->isVisible());
    EXPECT_EQ(janela->LblEmpresaUnidade->text(), QStringLiteral("VIACAO SERRA AZUL - RODOVIARIA DE LONDRINA"));
    // The code of a disabled routine runs nothing.
    janela->EdtCodRotina->setText(QStringLiteral("403"));
    janela->ExecutarRotina();
    // The field is emptied even though nothing ran.
    EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
}

TEST_F(MainTest, SeveralUnitsAskForTheUnitAndItsTokenServesTheSessionLoad)
{
    // Row 2 of the unit list is unit 00004.
    abrir(QStringLiteral("BETO"), QStringLiteral("beto123"), 2);
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Codigo(), QStringLiteral("00004"));
    EXPECT_TRUE(janela->LblEmpresaUnidade->text().endsWith(QStringLiteral(" - RODOFERROVIARIA DE CURITIBA")));
    const QByteArray login = autorizacaoDe(QStringLiteral("/UsuarioUnidadeRest/unidade"));
    const QByteArray unidade = autorizacaoDe(QStringLiteral("/ServicoEmpresaRest"));
    EXPECT_EQ(unidade, "Bearer " + SessionToken.toUtf8());
    // The token of the unit request is not the one the session load uses; the load uses
    // SessionToken as it stands after the unit was chosen.
    EXPECT_NE(unidade, login);
    // Later session requests carry the same token as the services request.
    EXPECT_EQ(autorizacaoDe(QStringLiteral("/BloqueioGerencialRest/Buscar")), unidade);
}

TEST_F(MainTest, ALoginThatEndsWithoutAUnitEndsTheProgram)
{
    struct Caso {
        const char *nome;
        std::function<void()> agente;
        const char *mensagem;
    };
    // Each case sets up the agent's actions before the window is created; only the case with no
    // active unit shows a message.
    const Caso casos[] = {
        {"login cancelled", [] { QuandoModal<TFrmLogin>([](TFrmLogin *d) { QTest::keyClick(d->CmbLogin, Qt::Key_Escape); }); },
         nullptr},
        {"no active unit", [] { Responder(QStringLiteral("EDU"), QStringLiteral("edu123")); },
         "O usuário não possui unidades ativas vinculadas"},
        {"unit choice cancelled",
         [] {
             QuandoModal<TFrmUnidadesUsuario>([](TFrmUnidadesUsuario *d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
             Responder(QStringLiteral("BETO"), QStringLiteral("beto123"));
         },
         nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Reset per case, so each wait and check sees only this case's termination and messages.
        terminacoes = 0;
        mensagens.clear();
        caso.agente();
        janela = std::make_unique<TFrmMain>();
        janela->show();
        // Waits until termination was requested and the login form is gone.
        ASSERT_TRUE(EsperarAte([this] { return terminacoes > 0 && !janela->FrmLogin(); }));
        EXPECT_FALSE(janela->Btn9900->isVisible());
        EXPECT_EQ(textos(), caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
        // The window is destroyed before the next case creates another.
        janela.reset();
    }
}

TEST_F(MainTest, TheRoutineCodeMustBeTypedAsInTheTable)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Digits only.
    janela->EdtCodRotina->setFocus();
    // Letters and '-' are dropped as they are typed: "3a-0" leaves "30".
    QTest::keyClicks(janela->EdtCodRotina, QStringLiteral("3a-0"));
    EXPECT_EQ(janela->EdtCodRotina->text(), QStringLiteral("30"));
    janela->EdtCodRotina->clear();
    // Codes that do not match the table as written, a leading zero included, open nothing but
    // still empty the field.
    for (const char *codigo : {"3", "0303", "30"}) {
        SCOPED_TRACE(codigo);
        rotina(QString::fromLatin1(codigo));
        EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
        EXPECT_EQ(janela->FrmMapaServico(), nullptr);
    }
    rotina(QStringLiteral("303"));
    EXPECT_TRUE(janela->EdtCodRotina->text().isEmpty());
    ASSERT_NE(janela->FrmMapaServico(), nullptr) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(janela->FrmMapaServico()->isVisible());
    // The title is the code and the routine's name, preceded by three spaces.
    EXPECT_EQ(janela->FrmMapaServico()->Title(), QStringLiteral("   303 - Mapa de Serviço"));
    // A second run shows the same window.
    TFrmBase *mapa = janela->FrmMapaServico();
    rotina(QStringLiteral("303"));
    EXPECT_EQ(janela->FrmMapaServico(), mapa);
}

TEST_F(MainTest, AChangeOfUserHidesTheButtonsAndLeavesOpenWindowsOpen)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    rotina(QStringLiteral("303"));
    // QPointer becomes null if the map window is deleted, so the checks below also tell whether it
    // survived.
    QPointer<TFrmBase> mapa = janela->FrmMapaServico();
    ASSERT_TRUE(mapa);

    bool ocultos = false;
    bool mapaAberto = false;
    QuandoModal<TFrmLogin>([&](TFrmLogin *d) {
        // Read while the login dialog is up: the buttons are already hidden during the change of
        // user.
        ocultos = !janela->Btn9900->isVisible() && !janela->Btn303->isVisible();
        mapaAberto = mapa && mapa->isVisible();
        Digitar(d->CmbLogin->lineEdit(), QStringLiteral("DORA"));
        Digitar(d->EdtSenha, QStringLiteral("dora123"));
        QTest::keyClick(d->EdtSenha, Qt::Key_Return);
    });
    // Routine 9900 starts the change of user.
    rotina(QStringLiteral("9900"));
    // Waits for both: the hidden buttons seen during the login and the reloaded session
    // afterwards.
    ASSERT_TRUE(EsperarAte([&] { return ocultos && carregada(); }));
    EXPECT_TRUE(mapaAberto);
    EXPECT_TRUE(mapa && mapa->isVisible());
    EXPECT_EQ(Sessao()->UsuarioLogado()->Login(), QStringLiteral("DORA"));
    // The buttons follow the new user's company, which has no parcels.
    EXPECT_FALSE(janela->Btn403->isVisible());
    EXPECT_EQ(janela->LblEmpresaUnidade->text(), QStringLiteral("VIACAO SERRA AZUL - RODOVIARIA DE LONDRINA"));
    EXPECT_EQ(terminacoes, 0);
}

TEST_F(MainTest, Routine9901ChangesTheLoggedUsersPassword)
{
    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    QString titulo;
    QString codigo;
    // Registered before the routine opens the dialog; it records the title and the code field,
    // then changes the password.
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
    // The code field shows the user's code, "1" for ANA, not her login.
    EXPECT_EQ(codigo, QStringLiteral("1"));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Senha alterada com sucesso!")});
    // The server now takes the new password.
    EXPECT_NO_THROW(standin->login(QStringLiteral("ANA"), QStringLiteral("ana456")));
}

// The lines of one section of an INI text.
QStringList Secao(const QByteArray &AIni, const QString &ANome)
{
    // Example: "[Client]\nA=1\n\n[X]\nB=2" with "Client" gives {"A=1"}; lines before any header
    // are never collected.
    QStringList out;
    bool dentro = false;
    for (const QString &line : QString::fromUtf8(AIni).split(QLatin1Char('\n'))) {
        // Each header line decides the state, so any other header ends the section; trimmed also
        // removes a CR left by CRLF endings.
        if (line.startsWith(QLatin1Char('[')))
            dentro = line.trimmed() == QLatin1Char('[') + ANome + QLatin1Char(']');
        else if (dentro && !line.trimmed().isEmpty())
            out << line.trimmed();
    }
    return out;
}

TEST_F(MainTest, Routine105SavesBothLocalSettingsAndLeavesTheConnectionAlone)
{
    // The local configuration file in the installation folder.
    const QString arquivo = InstallationFolder() + QStringLiteral("config.dll");
    auto ler = [&] {
        QFile f(arquivo);
        // An unreadable or missing file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QStringList cliente = Secao(ler(), QStringLiteral("Client"));
    // The Client section must exist before the save, so the comparison after it means something.
    ASSERT_FALSE(cliente.isEmpty());

    abrir(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Set to false so the save must write 0 for it.
    TConfigLocal::ImprimeDireitosPassageiros = false;
    // The main part of "1 - Gerenciamento" runs 105 too.
    QTest::mouseClick(janela->Btn100, Qt::LeftButton, {}, QPoint(20, 20));
    TFrmConfiguracao *config = janela->FrmConfiguracao();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Title(), QStringLiteral("   105 - Configurações Locais"));
    // Laser is checked, matching the value 0 TearDown sets back.
    EXPECT_TRUE(config->RdbLaser->isChecked());
    config->RdbTermica->click();
    config->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(config));
    // F8 saves the settings.
    QTest::keyClick(config, Qt::Key_F8);

    EXPECT_EQ(textos(), QStringList{QStringLiteral("Configurações salvas com sucesso!")});
    const QByteArray depois = ler();
    EXPECT_EQ(Secao(depois, QStringLiteral("ConfigLocal")),
              (QStringList{QStringLiteral("ImpressoraEtqEncomenda=T"), QStringLiteral("ImprimeDireitosPassageiros=0")}));
    // The Client section, which holds the connection, is left exactly as it was.
    EXPECT_EQ(Secao(depois, QStringLiteral("Client")), cliente);
    // Thermal also sets the static setting to 1.
    EXPECT_EQ(TConfigLocal::ImpressoraEtqEncomenda, 1);

    // Closing frees the window; the routine opens a fresh one showing the stored choice.
    QPointer<TFrmConfiguracao> antiga = config;
    config->close();
    // Closing deletes the window, and the main window no longer holds it.
    ASSERT_TRUE(EsperarAte([&] { return !antiga && !janela->FrmConfiguracao(); }));
    rotina(QStringLiteral("105"));
    ASSERT_NE(janela->FrmConfiguracao(), nullptr);
    // The new window reads the stored choice back and shows thermal.
    EXPECT_TRUE(janela->FrmConfiguracao()->RdbTermica->isChecked());
}

} // namespace
