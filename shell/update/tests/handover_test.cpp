#include "UpdateTest.h"

#include "Core.Common.MultiplesProcesses.h"
#include "Domain.Common.Atualizador.h"
#include "Processes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

using namespace update_testing;

namespace {

class HandOver : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        SetVersaoInstalada(kKova, "1.0.0.0");
        SetVersaoInstalada(kUpdate, "1.0.0.0");
        // Nothing new unless a test says so.
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
        ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
        InstalarPrograma("TarselKova", "OLD");
        InstalarPrograma("TarselUpdate", "OLD");
    }

    // Starts are recorded with canonical paths, so the installed file is canonicalized before
    // comparing; a namesake in another folder never matches.
    QString canonical(const QString &name) const { return QFileInfo(pasta() + name).canonicalFilePath(); }
    QList<Inicio> iniciosDe(const QString &name) const
    {
        QList<Inicio> out;
        for (const Inicio &i : Inicios())
            if (i.executavel == canonical(name))
                out << i;
        return out;
    }
};

// Records every executor it is handed and whether the latest call came on the application's main
// thread.
class Prompt : public IExibidorAtualizacao {
public:
    void MostrarAtualizacao(TExecutor *AExecutor) override
    {
        executores << AExecutor;
        naThreadPrincipal = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    QList<TExecutor *> executores;
    bool naThreadPrincipal = false;
};

} // namespace

// Only the updater under this installation folder may be stopped and replaced; the namesake copy
// started from outside must keep running.
TEST_F(HandOver, StartUpReplacesAndRestartsTheUpdaterOfThisInstallationOnly)
{
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.1"}));
    ArquivoRemoto("tarselupdate.7z", "TarselUpdate", "NEW");
    const qint64 running = IniciarEsperando(pasta() + "TarselUpdate");
    ASSERT_GT(running, 0);
    // A namesake of another installation.
    ASSERT_TRUE(QFile::copy(pasta() + "TarselUpdate", outside.filePath("TarselUpdate")));
    const qint64 namesake = IniciarEsperando(outside.filePath("TarselUpdate"));
    ASSERT_GT(namesake, 0);

    RecStatus status;
    TAtualizador a;
    a.AdicionarExibidorStatus(&status);
    a.AtualizarSistemaAtual();

    EXPECT_FALSE(tarsel::process::isProcessAlive(running));
    EXPECT_TRUE(tarsel::process::isProcessAlive(namesake));
    EXPECT_EQ(Conteudo(pasta()).value("TarselUpdate"), Programa("NEW"));
    // Two starts: the one made by IniciarEsperando and the restart after replacement, which has no
    // arguments.
    ASSERT_TRUE(EsperarAte([&] { return iniciosDe("TarselUpdate").size() == 2; }));
    EXPECT_TRUE(iniciosDe("TarselUpdate").last().argumentos.isEmpty()); // tray mode
    // Status events in order, ending with a hide; replacing the updater does not end the client,
    // and its archive is removed once installed.
    EXPECT_EQ(status.eventos, (QStringList{"Buscando atualização", "Verificando serviço de atualização automática",
                                           "Baixando atualização de Tarsel Update",
                                           "Descompactando arquivos de atualização", "<oculto>"}));
    EXPECT_EQ(terminacoes, 0);
    EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselupdate.7z"));
}

TEST_F(HandOver, HandOverStartsTheUpdaterBeforeTheClientEnds)
{
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    bool updaterRunningAtTermination = false;
    aoTerminar = [&] {
        // Had the client ended first, the updater would never have started.
        updaterRunningAtTermination = EsperarAte([&] { return !iniciosDe("TarselUpdate").isEmpty(); });
    };

    TAtualizador a;
    a.AtualizarSistemaAtual();

    // Exactly one termination, and one updater start with the arguments "E" and the client's name.
    EXPECT_EQ(terminacoes, 1);
    EXPECT_TRUE(updaterRunningAtTermination);
    ASSERT_EQ(iniciosDe("TarselUpdate").size(), 1);
    EXPECT_EQ(iniciosDe("TarselUpdate").first().argumentos, (QStringList{"E", "TarselKova"}));
    // The archive stays for the updater; the client's executable is untouched.
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    EXPECT_EQ(Conteudo(pasta()).value("TarselKova"), Programa("OLD"));
}

// Without the updater executable neither start-up nor an explicit install ends the client, because
// nothing could finish the install.
TEST_F(HandOver, UpdaterThatCannotStartKeepsTheClientRunning)
{
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    QFile::remove(pasta() + "TarselUpdate");
    TAtualizador a;
    a.AtualizarSistemaAtual();
    EXPECT_EQ(terminacoes, 0);
    EXPECT_FALSE(a.InstalarAtualizacaoSistemaAtual());
    EXPECT_EQ(terminacoes, 0);
}

TEST_F(HandOver, NoArchiveNoHandOver)
{
    TAtualizador a;
    EXPECT_FALSE(a.InstalarAtualizacaoSistemaAtual());
    EXPECT_EQ(terminacoes, 0);
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(100);
    EXPECT_TRUE(Inicios().isEmpty());
}

// The marker holds the handed-over version and a UTC time on separate lines. The cases run in
// order on one installation, so each expected count includes earlier terminations. A marker
// rewritten eleven minutes old, past ten, allows a second hand-over (2). Server version 1.0.2 does
// not match the marker and hands over again (3). Repeating at once does not (still 3).
TEST_F(HandOver, StartSoonAfterAHandOverForTheSameVersionDoesNotHandOverAgain)
{
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    const QString marker = pastaUpdate() + "/TarselKova.entrega";
    struct Case {
        const char *label;
        std::function<void()> before;
        int terminations;  // after this start
        bool archiveKept;  // left in the update folder, where the periodic check offers it
    };
    const Case cases[] = {
        {"first start hands over", [] {}, 1, true},
        // The archive brought a build that still is not the server's version.
        {"next start within ten minutes", [] {}, 1, false},
        {"marker older than ten minutes",
         [&] {
             QFile f(marker);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("1.0.1\n" + QDateTime::currentDateTimeUtc().addSecs(-11 * 60).toString(Qt::ISODate).toLatin1() + "\n");
         },
         2, true},
        {"another version on the server", [&] { ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.2"})); }, 3, true},
        {"and that one again at once", [] {}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The hook runs before a fresh TAtualizador, so this start sees the marker or server
        // version it changes.
        c.before();
        TAtualizador a;
        a.AtualizarSistemaAtual();
        EXPECT_EQ(terminacoes, c.terminations);
        // An archive that was handed over and did not take is not offered by the prompt again.
        EXPECT_EQ(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"), c.archiveKept);
        // ExisteAtualizacaoBaixada must agree with the file on disk in every case.
        EXPECT_EQ(a.ExisteAtualizacaoBaixada(), c.archiveKept);
    }
}

// The pause hook runs between two looks at the archive; appending inside it changes the size, and
// a file that grows must not count as downloaded.
TEST_F(HandOver, DownloadedArchiveCountsOnlyOnceItStopsGrowing)
{
    TAtualizador a;
    EXPECT_FALSE(a.ExisteAtualizacaoBaixada());

    GravarArquivo(pastaUpdate() + "/tarselkova.7z", "complete");
    EXPECT_TRUE(a.ExisteAtualizacaoBaixada());

    // The updater is still writing it during the pause.
    TAtualizador::SetPausaVerificacao([&] {
        QFile f(pastaUpdate() + "/tarselkova.7z");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more");
    });
    EXPECT_FALSE(a.ExisteAtualizacaoBaixada());
}

// The executor repeats every 10000 ms and starts enabled. The test shortens its interval to 1 so
// that runs happen within the waits below.
TEST_F(HandOver, PeriodicCheckHandsThePromptToTheUserInterfaceThread)
{
    Prompt prompt;
    SetExibidorAtualizacao(&prompt);
    TAtualizador::IniciarVerificacaoAtualizacao();
    TExecutor *executor = ExecutorAtualizacao();
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->ExecutionInterval(), 10000u);
    EXPECT_TRUE(executor->RepeatExecution());
    EXPECT_TRUE(executor->Enabled());

    // No archive: the runs show nothing.
    executor->SetInterval(1);
    // The runs must show nothing: the check is that nothing happens, so a fixed wait.
    QTest::qWait(100);
    EXPECT_TRUE(prompt.executores.isEmpty());

    GravarArquivo(pastaUpdate() + "/tarselkova.7z", "complete");
    // Shortened again after the archive exists so the next run comes soon.
    executor->SetInterval(1);
    ASSERT_TRUE(EsperarAte([&] { return !prompt.executores.isEmpty(); }));
    EXPECT_EQ(prompt.executores.first(), executor);
    // The prompt receives the same executor the check registered, and the call comes on the main
    // thread.
    EXPECT_TRUE(prompt.naThreadPrincipal);

    // A prompt that goes away is forgotten.
    ClearExibidorAtualizacao(&prompt);
    EXPECT_EQ(ExibidorAtualizacao(), nullptr);
}

// Each list holds a version that is not three plain numbers: letters, a trailing newline, a valid
// version next to a bad one, two parts, five parts, and a part of 99999. Each fails the lookup
// with one logged line without a newline, leaves neither archive nor marker, and returns without
// ending the client.
TEST_F(HandOver, VersionsThatAreNotNumbersAreAFailedLookUpAndStartUpGoesOn)
{
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW");
    const QStringList cases[] = {{"abc"}, {"1.0.1\n"}, {"1.0.0", "abc"}, {"1.0"}, {"1.0.1.2.3"}, {"1.0.99999"}};
    for (const QStringList &versoes : cases) {
        SCOPED_TRACE(versoes.join(' ').toStdString());
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", versoes));
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        a.AtualizarSistemaAtual();  // returns: start-up goes on to the login
        EXPECT_EQ(terminacoes, 0);
        EXPECT_TRUE(log.textos().value(0).startsWith("Erro ao buscar sistema: a versão")) << log.textos().join('|').toStdString();
        EXPECT_FALSE(log.textos().value(0).contains('\n'));
        EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
        EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/TarselKova.entrega"));
    }
    // Across every case no request reached the update location.
    EXPECT_EQ(Pedidos("/update"), 0);
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(100);
    EXPECT_TRUE(Inicios().isEmpty());
}
