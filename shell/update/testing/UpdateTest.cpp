#include "UpdateTest.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Common.SetupConnection.h"
#include "Core.Startup.h"
#include "Domain.Common.Atualizador.h"
#include "Framework.Common.Utils.Download.h"
#include "IniFile.h"
#include "Processes.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>

namespace update_testing {

namespace {

QApplication *makeApplication(int &argc, char **argv)
{
    return new TApplication(argc, argv);
}
// The comma expression sets the factory during static initialisation, before main runs, so the
// test application is a TApplication; the bool only carries that side effect.
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so Inicios finds no starts before the log
    // exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QByteArray Programa(const QByteArray &ATail)
{
    // Read once per process, so every installed program and archived executable has the same body
    // and differs only in the tail: Programa("x") is the body, a newline, then "x".
    static const QByteArray program = ReadFile(QStringLiteral(TARSEL_TESTPROG));
    return program + "\n" + ATail;
}

QMap<QString, QByteArray> Conteudo(const QString &AFolder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(AFolder).relativeFilePath(path);
        // Whatever sits under the update folder is left out, so snapshots compare only the
        // installed files.
        if (!rel.startsWith(QLatin1String("update/")))
            tree[rel] = ReadFile(path);
    }
    return tree;
}

QStringList RecLog::textos() const
{
    // Strips a leading "[NN/NN/NNNN NN:NN:NN] " stamp so tests can compare log text without times;
    // a line without the stamp passes unchanged.
    static const QRegularExpression prefix(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList out;
    for (const QString &line : linhas) {
        QString t = line;
        out << t.remove(prefix);
    }
    return out;
}

RecDownload::~RecDownload()
{
    // Unregisters the recorder so the download code holds no reference to it once it is destroyed.
    TUtilsFiles::ForgetDownloadListener(this);
}

void RecDownload::SetDownloadInfo(const TFileDownloadInfo &AInfo)
{
    chamadas.push_back(AInfo);
    if (aoReceber)
        aoReceber(AInfo);
}

void UpdateTest::SetUp()
{
    ASSERT_TRUE(remote.isValid());
    ASSERT_TRUE(outside.isValid());
    standin = std::make_unique<testing_support::StandinSession>();
    ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
    server().setUpdateFolder(remote.path());
    SetUpdateUri(server().baseUrl() + QStringLiteral("/update"));
    qputenv("TARSEL_TESTPROG_LOG", QFile::encodeName(outside.filePath(QStringLiteral("inicios.log"))));
    TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
        mensagens.push_back(ARequest);
        return TMessageReturn::msrOk;
    });
    // Cleared before the handler is set, so a termination requested in an earlier test does not
    // carry into this one.
    Startup::ResetTermination();
    Startup::SetTerminationHandler([this] {
        ++terminacoes;
        if (aoTerminar)
            aoTerminar();
    });
    // The running program's name matches the TarselKova test program that tests install.
    TAtualizador::SetNomeSistemaAtual(QStringLiteral("TarselKova"));
    TAtualizador::SetExtrator(QStringLiteral(TARSEL_EXTRACT_CHILD));
    // An empty pause makes ExisteAtualizacaoBaixada read the two sizes back to back.
    TAtualizador::SetPausaVerificacao([] {});
}

void UpdateTest::TearDown()
{
    // Programs started through IniciarEsperando are ended if they are still running.
    for (qint64 pid : std::as_const(esperando)) {
        if (tarsel::process::isProcessAlive(pid))
            tarsel::process::endProcess(pid);
    }
    // Programs the engine started end by themselves; none may outlive the folders.
    for (const Inicio &i : Inicios()) {
        if (i.argumentos.contains(QStringLiteral("--wait")) && tarsel::process::isProcessAlive(i.pid))
            tarsel::process::endProcess(i.pid);
    }
    // Runs before the windows are deleted, the order the engine's header asks for.
    FinalizarVerificacaoAtualizacao();
    // Windows left by a test go before the services they use.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            w->deleteLater();
    }
    // Flushes the deferred deletions now, so the windows go before TViewApi and the session are
    // released below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty or zero value puts each engine setting back to its default.
    TAtualizador::SetNomeSistemaAtual(QString());
    TAtualizador::SetExtrator(QString());
    TAtualizador::SetPausaVerificacao({});
    TAtualizador::SetSwapFaultHook({});
    TAtualizador::SetLimitesExtracao({});
    TAtualizador::SetEsperaExtracaoMs(0);
    Startup::SetTerminationHandler({});
    Startup::ResetTermination();
    TViewApi::ReleaseInstance();
    standin.reset();
    qunsetenv("TARSEL_TESTPROG_LOG");
}

QString UpdateTest::pasta() const
{
    return InstallationFolder();
}

QString UpdateTest::pastaUpdate() const
{
    return InstallationFolder() + QStringLiteral("update");
}

void UpdateTest::SetUpdateUri(const QString &AUri)
{
    TClientConnectionData data;
    data.ServiceUri = server().baseUrl();
    data.JavaUri = server().baseUrl();
    data.UpdateUri = AUri;
    // 3600000 ms is a one-hour check interval.
    data.UpdateInterval = 3600000;
    SaveClientConnectionData(standin->folder(), data);
}

void UpdateTest::SetVersaoInstalada(const char *AId, const QString &AVersion)
{
    tarsel::IniFile(pasta() + QStringLiteral("versioninfo.dll"))
        .writeString(QString::fromLatin1(AId), QStringLiteral("CurrentyVersion"), AVersion);
}

void UpdateTest::InstalarPrograma(const QString &AName, const QByteArray &ATail)
{
    GravarArquivo(pasta() + AName, Programa(ATail));
    // Owner read, write and execute, group read and execute, so the engine can start the program.
    QFile::setPermissions(pasta() + AName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

void UpdateTest::GravarArquivo(const QString &APath, const QByteArray &AData)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(AData), AData.size());
}

void UpdateTest::ArquivoRemoto(const QString &AArchive, const QString &AExe, const QByteArray &ATail,
                               const QList<tarsel::archive::testing::ArchiveItem> &AExtra)
{
    // Mode 0755 keeps the extracted executable runnable.
    QList<tarsel::archive::testing::ArchiveItem> items{tarsel::archive::testing::file(AExe, Programa(ATail), 0755)};
    items += AExtra;
    ASSERT_TRUE(tarsel::archive::testing::write7z(remoto(AArchive), items));
}

int UpdateTest::Pedidos(const QString &APrefix) const
{
    int n = 0;
    for (const standin::RecordedRequest &r : standin->server().requests())
        n += r.path.startsWith(APrefix, Qt::CaseInsensitive) ? 1 : 0;
    return n;
}

QList<Inicio> UpdateTest::Inicios() const
{
    QList<Inicio> out;
    const QList<QByteArray> lines = ReadFile(outside.filePath(QStringLiteral("inicios.log"))).split('\n');
    for (const QByteArray &line : lines) {
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(' '));
        // Lines with fewer than two fields are skipped, such as the empty line after the last
        // newline; "123 /x/TarselKova --wait" gives pid 123 and the arguments ["--wait"].
        if (parts.size() < 2)
            continue;
        Inicio i;
        i.pid = parts.at(0).toLongLong();
        i.executavel = parts.at(1);
        i.argumentos = parts.mid(2);
        out << i;
    }
    return out;
}

bool UpdateTest::EsperarInicios(int ACount, int ATimeoutMs) const
{
    return EsperarAte([&] { return Inicios().size() >= ACount; }, ATimeoutMs);
}

qint64 UpdateTest::IniciarEsperando(const QString &APath)
{
    // Counted before the start, so the wait below is for this program's own line.
    const int before = Inicios().size();
    const qint64 pid = tarsel::process::startProgram(APath, {QStringLiteral("--wait")});
    // A pid of zero or less means the program was not started, so it is neither recorded nor
    // waited for.
    if (pid > 0) {
        esperando << pid;
        EsperarInicios(before + 1);
    }
    return pid;
}

QStringList UpdateTest::textos() const
{
    QStringList out;
    for (const TMessageRequest &m : mensagens)
        out << m.Message;
    return out;
}

} // namespace update_testing
