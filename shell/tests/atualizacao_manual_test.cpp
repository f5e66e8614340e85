// Routine 9902 from the main window (by code), and the start-up's update steps: the
// hand-over at start-up ends the program before any login window.

#include "UpdateTest.h"

#include "Core.Common.MultiplesProcesses.h"
#include "Core.Startup.h"
#include "Domain.Common.Atualizador.h"
#include "Core.Views.Routines.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.Rotinas.Shell.h"
#include "Modules.Kova.Splash.h"
#include "Shared.Views.Atualizacao.h"
#include "Shared.Views.Download.h"
#include "Framework.Common.Utils.Download.h"

#include "ButtonEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <memory>

using namespace update_testing;

namespace {

class Rotina9902 : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        SessaoUnit().Initialize();
        SetVersaoInstalada(kKova, "1.0.0.0");
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
        // The updater program is installed so that a hand-over has something to start.
        InstalarPrograma("TarselUpdate");
        // The registry is emptied and refilled with the shell's routines, so code 9902 resolves in
        // each test.
        tarsel::views::TRoutineRegistry::Instance().Clear();
        RegistrarRotinasShell(tarsel::views::TRoutineRegistry::Instance());
    }
    void TearDown() override
    {
        // The main window goes first, while the routines and the session are still there.
        janela.reset();
        tarsel::views::TRoutineRegistry::Instance().Clear();
        SessaoUnit().Finalize();
        UpdateTest::TearDown();
    }
    // The main window with ANA logged in.
    void abrir()
    {
        // The login opens modally while the main window is being shown, so the typing is done from
        // a timer started beforehand. The timer polls every 10 ms until the active modal window is
        // the login and it is active, then stops and deletes itself.
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            auto *login = qobject_cast<TFrmLogin *>(QApplication::activeModalWidget());
            if (!login || !QTest::qWaitForWindowActive(login))
                return;
            timer->stop();
            timer->deleteLater();
            login->CmbLogin->lineEdit()->setFocus();
            QTest::keyClicks(login->CmbLogin->lineEdit(), "ANA");
            login->EdtSenha->setFocus();
            QTest::keyClicks(login->EdtSenha, "ana123");
            QTest::keyClick(login->EdtSenha, Qt::Key_Return);
        });
        timer->start(10);
        janela = std::make_unique<TFrmMain>();
        janela->show();
        // Waits until the routine button shows and the login is gone. Messages from the login are
        // then dropped, so each test sees only its own.
        ASSERT_TRUE(EsperarAte([this] { return janela->Botao("Btn9902")->isVisible() && !janela->FrmLogin(); }));
        mensagens.clear();
    }
    void rotina9902()
    {
        // The code is typed and confirmed with Enter in the routine field, as an agent would do
        // it.
        janela->EdtCodRotina->setFocus();
        QTest::keyClicks(janela->EdtCodRotina, "9902");
        QTest::keyClick(janela->EdtCodRotina, Qt::Key_Return);
    }

    std::unique_ptr<TFrmMain> janela;
};

} // namespace

TEST_F(Rotina9902, UpToDateSaysSo)
{
    abrir();
    rotina9902();
    // One information message and no termination: nothing was downloaded.
    EXPECT_EQ(textos(), QStringList{"Seu sistema está atualizado ;)"});
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Informação"));
    EXPECT_EQ(terminacoes, 0);
    // The check of a logged agent carries the token.
    EXPECT_FALSE(QByteArray(server().requests().last().header("authorization")).isEmpty());
}

TEST_F(Rotina9902, FailedCheckShowsItsErrorInsteadOfUpToDate)
{
    abrir();
    // The version look-up answers 500, so the check itself fails and its error replaces the
    // up-to-date message.
    server().failWithError("/tarsel/SistemaRest", 500, "SomeError", "Banco fora do ar");
    rotina9902();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_TRUE(mensagens.at(0).Message.startsWith("Erro ao buscar sistema: ")) << mensagens.at(0).Message.toStdString();
    EXPECT_EQ(mensagens.at(0).Type, TMessageType::mstError);

    // Second round: a newer version is offered but no archive is registered, so the download fails
    // with its own message.
    server().clearFaults();
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    mensagens.clear();
    rotina9902(); // the archive is missing on the location
    EXPECT_EQ(textos(), QStringList{"Erro ao baixar o arquivo tarselkova.7z"});
}

TEST_F(Rotina9902, NewVersionIsDownloadedWithProgressAndHandedOver)
{
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    // A 2 MiB archive (2 << 20 bytes), for which the bar is expected to show while it downloads.
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW",
                  {tarsel::archive::testing::file("dados.bin", tarsel::archive::testing::noise(2 << 20, 8))});
    abrir();
    // A timer of ours firing while the download waits must not start a second run.
    QString status;
    bool barra = false;
    QTimer again;
    // Every 1 ms while a download window is visible, this records its text and whether its bar
    // showed, then calls the routine again. The in-progress flag must make that call return at
    // once.
    QObject::connect(&again, &QTimer::timeout, &again, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<TFrmDownload *>(w); d && d->isVisible()) {
                status = d->LblStatus->text();
                barra = barra || d->PgbDownload->isVisible();
                TFrmDownload::AtualizacaoManual();
            }
        }
    });
    again.start(1);
    rotina9902();
    again.stop();

    EXPECT_EQ(status, "Baixando atualização de Tarsel Kova");
    EXPECT_TRUE(barra);
    // One request to the download path shows that the repeated calls started no second download.
    EXPECT_EQ(Pedidos("/update/"), 1);
    // The hand-over asked for one termination, started the updater with E and the system's name,
    // and left the archive in the update folder.
    EXPECT_EQ(terminacoes, 1);
    EXPECT_TRUE(mensagens.empty()) << textos().join('|').toStdString();
    ASSERT_TRUE(EsperarInicios(1));
    EXPECT_EQ(Inicios().first().argumentos, (QStringList{"E", "TarselKova"}));
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
}

// Half the archive comes at once and then nothing until the idle bound: the bar shows
// that half while the rest is awaited.
TEST_F(Rotina9902, AStalledDownloadShowsWhatHasArrived)
{
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW",
                  {tarsel::archive::testing::file("dados.bin", tarsel::archive::testing::noise(2 << 20, 9))});
    // The server sends part of the body and then holds back the rest.
    server().stallBody("/update/");
    // 1.5 s without data ends the download. TLimite puts the bound back to 0 on every way out of
    // the test.
    TUtilsFiles::SetDownloadIdleLimit(1500);
    struct TLimite {
        ~TLimite() { TUtilsFiles::SetDownloadIdleLimit(0); }
    } limite;
    abrir();
    double mostrado = 0;
    QTimer olhar;
    // Every 20 ms, the largest fraction shown by a visible bar is kept; only a bar with a positive
    // maximum counts.
    QObject::connect(&olhar, &QTimer::timeout, &olhar, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFrmDownload *>(w); d && d->isVisible() && d->PgbDownload->isVisible()
                && d->PgbDownload->maximum() > 0)
                mostrado = std::max(mostrado, double(d->PgbDownload->value()) / d->PgbDownload->maximum());
    });
    olhar.start(20);
    rotina9902();
    olhar.stop();

    // At least 45 % but not all: the bar showed what had arrived, and the stall ended in the
    // download error with no hand-over.
    EXPECT_GE(mostrado, 0.45);
    EXPECT_LT(mostrado, 1.0);
    EXPECT_EQ(textos(), QStringList{"Erro ao baixar o arquivo tarselkova.7z"});
    EXPECT_EQ(terminacoes, 0);
}

namespace {

// Start-up fixture; its TearDown removes the error presenter that a test installs.
class Inicio9 : public UpdateTest {
protected:
    void TearDown() override
    {
        Startup::SetStartupErrorPresenter({});
        UpdateTest::TearDown();
    }
};

} // namespace

TEST_F(Inicio9, HandOverAtStartUpEndsTheProgramBeforeAnyLoginWindow)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    InstalarPrograma("TarselUpdate");

    int janelasPrincipais = 0;
    QStringList erros;
    // Start-up errors are collected rather than shown, so the test can require none.
    Startup::SetStartupErrorPresenter([&](const QString &m) { erros << m; });
    Startup::TLayerUnits units;
    // Only the view API, session and update units are given; the main-window factory counts its
    // calls.
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] {}};
    units.Sessao = SessaoUnit();
    units.Atualizacao = AtualizacaoUnit();
    units.CreateMainForm = [&]() -> QWidget * {
        ++janelasPrincipais;
        return new TFrmMain;
    };
    // RunKova returns 0 after the hand-over, with one termination, no main window, no presenter
    // left, and the updater started with E and TarselKova.
    EXPECT_EQ(Startup::RunKova(units), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(terminacoes, 1);
    EXPECT_EQ(janelasPrincipais, 0);
    EXPECT_EQ(ExibidorAtualizacao(), nullptr);
    ASSERT_TRUE(EsperarInicios(1));
    EXPECT_EQ(Inicios().first().argumentos, (QStringList{"E", "TarselKova"}));
}

TEST_F(Inicio9, WithoutAnUpdateTheStartGoesOnWithThePeriodicCheckAndThePrompt)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    SetVersaoInstalada(kUpdate, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
    // The unit runs by hand, without RunKova. With matching versions nothing terminates, the
    // periodic executor is enabled and the prompt is published.
    Startup::TUnit unit = AtualizacaoUnit();
    unit.Initialize();
    EXPECT_EQ(terminacoes, 0);
    ASSERT_NE(ExecutorAtualizacao(), nullptr);
    EXPECT_TRUE(ExecutorAtualizacao()->Enabled());
    EXPECT_NE(ExibidorAtualizacao(), nullptr);
    // The splash is hidden again once the check is over; the prompt is not built yet.
    auto prompts = [] {
        QList<TFrmAtualizacao *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<TFrmAtualizacao *>(w))
                found << p;
        }
        return found;
    };
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *s = qobject_cast<TFrmSplash *>(w)) {
            EXPECT_FALSE(s->isVisible());
        }
    }
    EXPECT_TRUE(prompts().isEmpty());

    // A downloaded update found by the periodic check shows the prompt; postponed, it
    // goes, and the next offer shows the same one again.
    TAtualizador::SetPausaVerificacao([] {});
    // An archive already in the update folder is what the periodic check finds as a downloaded
    // update.
    GravarArquivo(pastaUpdate() + "/tarselkova.7z", "complete");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        bool mostrou = false;
        QTimer adiar;
        adiar.setInterval(10);
        // Every 10 ms: once exactly one prompt is visible, choose the first delay and click Adiar.
        QObject::connect(&adiar, &QTimer::timeout, [&] {
            const QList<TFrmAtualizacao *> p = prompts();
            if (p.size() != 1 || !p.first()->isVisible())
                return;
            adiar.stop();
            mostrou = true;
            p.first()->CmbAdiar->setItemIndex(0);
            QTest::mouseClick(p.first()->BtnAdiar, Qt::LeftButton);
        });
        adiar.start();
        // An interval of 1 makes the executor offer again soon. It also replaces the 5 minutes
        // that Adiar set in the first round.
        ExecutorAtualizacao()->SetInterval(1);
        EXPECT_TRUE(EsperarAte([&] { return mostrou && !prompts().first()->isVisible(); }));
    }
    // Both rounds showed the same prompt object.
    EXPECT_EQ(prompts().size(), 1);
    TAtualizador::SetPausaVerificacao({});
    // Finalize removes both the executor and the presenter.
    unit.Finalize();
    EXPECT_EQ(ExecutorAtualizacao(), nullptr);
    EXPECT_EQ(ExibidorAtualizacao(), nullptr);
}

TEST_F(Inicio9, VersionThatIsNotNumericIsAFailedLookUpAndTheStartGoesOnToTheMainWindow)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    SetVersaoInstalada(kUpdate, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    InstalarPrograma("TarselUpdate");
    // A version with letters and one with a trailing newline both count as a failed look-up.
    for (const char *versao : {"abc", "1.0.1\n"}) {
        SCOPED_TRACE(versao);
        // Each round starts with no termination pending.
        Startup::ResetTermination();
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {QString::fromLatin1(versao)}));
        int janelasPrincipais = 0;
        QStringList erros;
        Startup::SetStartupErrorPresenter([&](const QString &m) { erros << m; });
        Startup::TLayerUnits units;
        units.ViewApi = {[] { TViewApi::GetInstance(); }, [] {}};
        units.Sessao = SessaoUnit();
        units.Atualizacao = AtualizacaoUnit();
        units.CreateMainForm = [&]() -> QWidget * {
            // The main window opens the login; this one only ends the start.
            ++janelasPrincipais;
            // Asking for termination here lets RunKova return right after the main window is made.
            Startup::RequestTermination();
            return new QWidget;
        };
        EXPECT_EQ(Startup::RunKova(units), 0);
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
        EXPECT_EQ(janelasPrincipais, 1);
        EXPECT_EQ(terminacoes, 1);  // only the one asked above: no hand-over
        terminacoes = 0;
    }
    // Neither round requested the archive or left a hand-over file behind.
    EXPECT_EQ(Pedidos("/update/"), 0);
    EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/TarselKova.entrega"));
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(100);
    EXPECT_TRUE(Inicios().isEmpty());
}
