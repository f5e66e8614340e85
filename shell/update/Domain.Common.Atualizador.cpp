/*
 * Finds, fetches and installs new versions of the client's modules. TAtualizador asks the server
 * for a system's record, keeps its current version and downloads the module's archive into the
 * installation's update folder. ExtrairAtualizacaoSistema unpacks that archive in a bounded child
 * process into a staging folder while holding a lock, then swaps it into the installation with a
 * journal and a backup, and starts the module again. The running client is never swapped in place:
 * AtualizarSistemaAtual hands the archive to the updater program, records a hand-over marker and
 * asks the startup to end. A periodic executor checks for a downloaded archive whose size holds
 * still and queues the update prompt on the user-interface thread. The file-level globals hold the
 * settings that tests replace.
 */
#include "Domain.Common.Atualizador.h"

#include "ArchiveChild.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.MultiplesProcesses.h"
#include "Core.Common.SetupConnection.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Model.Sistema.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.h"
#include "Processes.h"
#include "Rest.Sistema.h"
#include "XDataClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <memory>

const QUuid IdSistemaKova = QUuid::fromString(QString(IdsSistemas[2]));
// The system whose archive AtualizarServicoAtualizacao fetches before it ends and replaces the
// running updater.
const QUuid IdSistemaUpdate = QUuid::fromString(QString(IdsSistemas[3]));

namespace {

const QString kUpdaterName = QStringLiteral("TarselUpdate");
const QString kArchiveSuffix = QStringLiteral(".7z");
const QString kHandOverSuffix = QStringLiteral(".entrega");
// Period of the background executor that looks for a downloaded archive.
constexpr int kCheckIntervalMs = 10000;
// Pause between the two size readings in ExisteAtualizacaoBaixada. A size that changes during the
// pause means the download is still in progress.
constexpr int kCheckPauseMs = 3000;
// 600 seconds. The same version handed over again within this window is not handed over a second
// time.
constexpr qint64 kHandOverGuardSecs = 10 * 60;
// EncerrarAtualizador makes up to 10 rounds and waits up to 500 ms in each, so it waits about 5 s
// at most before its final check.
constexpr int kEndAttempts = 10;
constexpr int kEndWaitMs = 500;
// 600000 ms, used when SetEsperaExtracaoMs receives zero or a negative value.
constexpr int kDefaultExtractWaitMs = 10 * 60 * 1000;

// Atomic because the background check reads it while the user-interface thread sets and clears it.
std::atomic<IExibidorAtualizacao *> g_exibidor{nullptr};
// QPointer, so a deleted executor reads as null instead of dangling.
QPointer<TExecutor> g_executor;

// Settings that tests change; read on the user-interface thread (the pause on the pool's).
std::function<void()> g_pausa;
tarsel::archive::SwapFaultHook g_swapHook;
tarsel::archive::ExtractLimits g_limites;
int g_esperaExtracaoMs = kDefaultExtractWaitMs;
QString g_nomeSistemaAtual;
QString g_extrator;

QString UpdateFolder()
{
    return InstallationFolder() + PastaUpdate;
}

// The installation's own files: never taken from an archive, never named by a journal.
QStringList NomesReservados()
{
    // Passed to recovery, extraction and swap alike, as names that none of them may take or
    // replace.
    return {kUpdaterName + QStringLiteral(".lock"), QString(ArquivoConfig), QString(ArquivoVersionInfo), QString(ArquivoUsers)};
}

// The update folder as the installation's own: missing, or a plain folder (never a link).
bool PastaUpdatePropria()
{
    struct stat st {};
    // lstat reports a link as a link, so an update folder that is a symbolic link is refused. A
    // missing folder counts as the installation's own, since it can still be created.
    return ::lstat(QFile::encodeName(UpdateFolder()).constData(), &st) != 0 || S_ISDIR(st.st_mode);
}

// Whether anything has that name, a dangling link included.
bool Existe(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The executable's backup in the installation folder: N_<stamp>, or N_<stamp>_<i> when
// the installation or the archive holds that name (case ignored), or its backup folder
// is there: the swap would otherwise put the archive's file over the backup.
QString NomeCopia(const QString &n, const QString &stamp, const tarsel::archive::ExtractResult &extraido)
{
    const QString pasta = InstallationFolder();
    const QString pastaUpdate = UpdateFolder();
    QSet<QString> doArquivo;
    // Only the first path segment can clash with a top-level name. It is case-folded so that
    // "APP_S" and "app_s" count as the same name.
    for (const QString &rel : extraido.files + extraido.folders)
        doArquivo.insert(rel.section(QLatin1Char('/'), 0, 0).toCaseFolded());
    auto tomado = [&](const QString &nome) {
        return Existe(pasta + nome) || Existe(pastaUpdate + QLatin1Char('/') + nome + QStringLiteral(".backup"))
            || doArquivo.contains(nome.toCaseFolded());
    };
    // With stamp S: if X_S is taken, X_S_1 is tried next, then X_S_2, and so on until a name is
    // free.
    QString nome = n + QLatin1Char('_') + stamp;
    for (int i = 1; tomado(nome); ++i)
        nome = n + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::number(i);
    return nome;
}

QString StripExe(const QString &name)
{
    // The suffix test ignores case, so "App.EXE" gives "App" while "App" stays as it is.
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

// The file of that name in the folder: the exact name first, else one that differs
// only in case (archives are stored in lower case, asked for in the executable's case).
QString FindIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The exact name is tried first, so a folder holding both "app.7z" and "App.7z" returns the
    // exact match.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// This user's processes whose executable, of that name (case and ".exe" ignored),
// lies in the installation folder; never this process.
QList<qint64> ProcessosDaInstalacao(const QString &name)
{
    QList<qint64> found;
    // The canonical folder is compared with the directory part of each process's executable path.
    const QString folder = QDir(InstallationFolder()).canonicalPath();
    const uint me = tarsel::process::currentUserId();
    const qint64 self = QCoreApplication::applicationPid();
    const QList<tarsel::process::ProcessInfo> processes = tarsel::process::runningProcesses();
    for (const tarsel::process::ProcessInfo &p : processes) {
        // Skips this process, other users' processes and processes whose executable path could not
        // be read.
        if (p.pid == self || p.uid != me || p.executablePath.isEmpty())
            continue;
        const QFileInfo exe(p.executablePath);
        if (exe.absolutePath() != folder)
            continue;
        if (StripExe(exe.fileName()).compare(StripExe(name), Qt::CaseInsensitive) == 0)
            found.append(p.pid);
    }
    return found;
}

bool EsperarFim(const QList<qint64> &pids, int ms)
{
    // Polls every 20 ms and returns true as soon as none of the pids is alive, or false once the
    // deadline passes.
    QDeadlineTimer deadline(ms);
    for (;;) {
        bool alive = false;
        for (qint64 pid : pids)
            alive = alive || tarsel::process::isProcessAlive(pid);
        if (!alive)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// Ends every running updater of this installation; false when one survives the attempts.
bool EncerrarAtualizador()
{
    // Each round lists the processes again, so an updater that started meanwhile is caught. After
    // the last round, one final listing decides the result.
    for (int attempt = 0; attempt < kEndAttempts; ++attempt) {
        const QList<qint64> pids = ProcessosDaInstalacao(kUpdaterName);
        if (pids.isEmpty())
            return true;
        for (qint64 pid : pids)
            tarsel::process::endProcess(pid);
        EsperarFim(pids, kEndWaitMs);
    }
    return ProcessosDaInstalacao(kUpdaterName).isEmpty();
}

QString Agora()
{
    // Local time, used only to stamp log lines.
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

qint64 Tamanho(const QString &path)
{
    const QFileInfo fi(path);
    // A missing file gives -1, so a vanished archive never matches a size read earlier.
    return fi.isFile() ? fi.size() : -1;
}

// Runs on the executor, and the size check inside blocks for the pause. The prompt is queued only
// for a steady archive with a displayer registered.
void VerificarAtualizacaoBaixada()
{
    TAtualizador atualizador;
    if (!atualizador.ExisteAtualizacaoBaixada() || !g_exibidor.load())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The prompt belongs to the user-interface thread: the call goes through its queue.
    QMetaObject::invokeMethod(app, tarsel::guarded([] {
        // Read again on the user-interface thread, since the displayer may have been cleared while
        // the call waited in the queue.
        if (IExibidorAtualizacao *exibidor = g_exibidor.load())
            exibidor->MostrarAtualizacao(g_executor.data());
    }), Qt::QueuedConnection);
}

// Three or four numeric parts ("1.2.3", "1.2.3.4"), each as the comparison reads it (0 to 65535).
bool VersaoValida(const QString &versao)
{
    const QStringList partes = versao.split(QLatin1Char('.'));
    if (partes.size() < 3 || partes.size() > 4)
        return false;
    for (const QString &parte : partes) {
        if (parte.isEmpty() || parte.size() > 5)
            return false;
        for (const QChar c : parte) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (parte.toUInt() > 65535)
            return false;
    }
    return true;
}

// A server's text as a log line may show it: no control characters, not too long.
QString Visivel(const QString &texto)
{
    // A 50-character name becomes its first 40 characters followed by "...", and a tab inside it
    // becomes '?'.
    constexpr qsizetype kMax = 40;
    QString out = texto.left(kMax);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return texto.size() > kMax ? out + QStringLiteral("...") : out;
}

} // namespace

void RecuperarTrocasInterrompidas()
{
    // Recovery is skipped when the update folder is a link or anything other than a plain folder.
    if (PastaUpdatePropria())
        tarsel::archive::recoverInterruptedSwaps(UpdateFolder(), NomesReservados());
}

bool NomeSimples(const QString &ANome)
{
    // Anchored: 1 to 20 letters, digits, dots, underscores or hyphens, with no slash, so the name
    // cannot reach outside its folder. "." and ".." match the pattern and are refused separately.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,20}")));
    return ANome != QLatin1String(".") && ANome != QLatin1String("..") && plain.match(ANome).hasMatch();
}

IExibidorAtualizacao *ExibidorAtualizacao()
{
    return g_exibidor.load();
}

void SetExibidorAtualizacao(IExibidorAtualizacao *AExibidor)
{
    g_exibidor.store(AExibidor);
}

void ClearExibidorAtualizacao(IExibidorAtualizacao *AExibidor)
{
    IExibidorAtualizacao *expected = AExibidor;
    // Clears the slot only if AExibidor is still the one stored, so a displayer that was already
    // replaced cannot remove its successor.
    g_exibidor.compare_exchange_strong(expected, nullptr);
}

TExecutor *ExecutorAtualizacao()
{
    return g_executor.data();
}

void FinalizarVerificacaoAtualizacao()
{
    // The executor is stopped before it is deleted, and both globals are reset even when no
    // executor exists.
    if (TExecutor *executor = g_executor.data()) {
        executor->Stop();
        delete executor;
    }
    g_executor = nullptr;
    g_exibidor.store(nullptr);
}

// --- TAtualizador ------------------------------------------------------------------

TAtualizador::TAtualizador() = default;
TAtualizador::~TAtualizador() = default;

void TAtualizador::AdicionarExibidorLog(ILogListener *AExibidorLog)
{
    // Null listeners and ones already in the list are ignored, and the same holds for status
    // listeners.
    if (AExibidorLog && !FListaExibidoresLog.contains(AExibidorLog))
        FListaExibidoresLog.append(AExibidorLog);
}

void TAtualizador::AdicionarExibidorStatus(IStatusListener *AExibidorStatus)
{
    if (AExibidorStatus && !FListaExibidoresStatus.contains(AExibidorStatus))
        FListaExibidoresStatus.append(AExibidorStatus);
}

void TAtualizador::RegistrarLog(const QString &ATexto)
{
    const QString line = QLatin1Char('[') + Agora() + QStringLiteral("] ") + ATexto;
    // The client has no log of its own: its lines go to standard error.
    if (FListaExibidoresLog.isEmpty())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    for (ILogListener *listener : std::as_const(FListaExibidoresLog))
        listener->SetLogLine(line);
}

void TAtualizador::ExibirStatus(const QString &AStatus)
{
    for (IStatusListener *listener : std::as_const(FListaExibidoresStatus))
        listener->ShowStatus(AStatus);
}

void TAtualizador::OcultarStatus()
{
    for (IStatusListener *listener : std::as_const(FListaExibidoresStatus))
        listener->HideStatus();
}

QString TAtualizador::GetNomeSistemaAtual() const
{
    // A name set by SetNomeSistemaAtual wins. Otherwise every case-sensitive ".exe" is removed
    // from the executable's file name.
    if (!g_nomeSistemaAtual.isEmpty())
        return g_nomeSistemaAtual;
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    name.remove(QStringLiteral(".exe"));
    return name;
}

QString TAtualizador::GetArquivoAtualizacao() const
{
    // The archive is named after the current program, with case ignored. An empty result means
    // there is no archive.
    return FindIgnoringCase(UpdateFolder(), GetNomeSistemaAtual() + kArchiveSuffix);
}

QString TAtualizador::GetEnderecoAtualizacao()
{
    TClientConnectionData data;
    // The connection settings are read again on every call, so a changed update address takes
    // effect without a restart.
    LoadClientConnectionData(data);
    FEnderecoAtualizacao = data.UpdateUri;
    return FEnderecoAtualizacao;
}

bool TAtualizador::BaixarAtualizacaoSistema(const QUuid &AIdSistema)
{
    FUltimoErro.clear();
    // Records the error text, logs it and yields false, so each failure can return in a single
    // line.
    auto falha = [this](const QString &texto) {
        FUltimoErro = texto;
        RegistrarLog(texto);
        return false;
    };

    // The answer's objects die with the result; the client goes with this call.
    tarsel::xdata::EntityResult<TSistema> sistema;
    try {
        std::unique_ptr<tarsel::xdata::XDataClient> client = TAppClient::GetInstance()->GetNewXDataClient();
        ISistemaRest rest(client.get());
        sistema = rest.BuscarPorId(AIdSistema);
    } catch (const tarsel::Exception &e) {
        return falha(QStringLiteral("Erro ao buscar sistema: ") + e.message());
    } catch (const std::exception &e) {
        return falha(QStringLiteral("Erro ao buscar sistema: ") + QString::fromUtf8(e.what()));
    }
    // An empty answer returns false without recording an error.
    if (!sistema)
        return false;
    // A version names a file of the update folder and a marker line: only numbers will do.
    for (const TVersaoSistema *v : *sistema->Versoes()) {
        if (!VersaoValida(v->Versao()))
            return falha(QStringLiteral("Erro ao buscar sistema: a versão \"") + Visivel(v->Versao()) +
                         QStringLiteral("\" de ") + Visivel(sistema->Nome()) + QStringLiteral(" não é válida"));
    }
    const TVersaoSistema *atual = sistema->VersaoAtual();
    if (!atual)
        return false;

    const QString instalada = TAppClient::GetInstance()->GetAppVersion(AIdSistema, false);
    const QString versao = atual->Versao();
    // Stored even when nothing will be downloaded. AtualizarSistemaAtual and
    // InstalarAtualizacaoSistemaAtual read the version from here.
    FVersoesAtuais.insert(AIdSistema, versao);
    if (instalada == versao)
        return false;

    // The server's texts reach the log and the screen only cut and without control characters.
    const QString nome = Visivel(sistema->Nome());
    RegistrarLog(nome + QStringLiteral(" | Versão instalada: ") + instalada + QStringLiteral(" - Versão atual: ") + versao);
    ExibirStatus(QStringLiteral("Baixando atualização de ") + TUtils::UpperAllFirstLetter(nome));

    // The name becomes a file name: anything but a plain name is refused.
    const QString nomeExe = sistema->NomeExe();
    if (!NomeSimples(nomeExe))
        return falha(QStringLiteral("Nome de executável inválido para ") + nome + QStringLiteral(": \"") + Visivel(nomeExe) +
                     QLatin1Char('"'));

    // "App" becomes "app.7z". An archive already present, whatever its case, counts as success
    // without a download, so the caller goes on to install it.
    const QString arquivo = nomeExe.toLower() + kArchiveSuffix;
    if (!FindIgnoringCase(UpdateFolder(), arquivo).isEmpty()) {
        RegistrarLog(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" já existe no diretório de atualização"));
        return true;
    }

    RegistrarLog(QStringLiteral("Baixando arquivo ") + arquivo);
    const QString endereco = GetEnderecoAtualizacao();
    // The download uses the progress displayer only when one has been set.
    const bool ok = FExibidorDownload ? TUtils::FileDownload(endereco, arquivo, UpdateFolder(), FExibidorDownload)
                                      : TUtils::FileDownload(endereco, arquivo, UpdateFolder());
    if (!ok)
        return falha(QStringLiteral("Erro ao baixar o arquivo ") + arquivo);
    return true;
}

tarsel::archive::ExtractResult TAtualizador::Extrair(const QString &AArquivo, const QString &APasta)
{
    // Starts from the limits a test may have set, then always replaces the reserved folder and
    // files.
    tarsel::archive::ExtractLimits limites = g_limites;
    // The engine's own files (journals, staging, archives, the tray's lock) never come from an archive.
    limites.reservedFolder = PastaUpdate;
    limites.reservedFiles = NomesReservados();
    // The archive is read only in a child the system bounds; the windows stay painted
    // meanwhile, without taking user input, and a child past its time is ended.
    return tarsel::archive::extractInChild(g_extrator, AArquivo, APasta, limites, g_esperaExtracaoMs);
}

bool TAtualizador::ExtrairAtualizacaoSistema(const QString &ANomeArquivo)
{
    const QString n = ANomeArquivo;
    // Reset on every call, since only this call decides whether another run started the module.
    FFeitaPorOutraExecucao = false;
    if (!NomeSimples(n)) {
        RegistrarLog(QStringLiteral("Nome de arquivo inválido para extração: \"") + n + QLatin1Char('"'));
        return false;
    }
    const QString pasta = InstallationFolder();
    const QString pastaUpdate = UpdateFolder();
    bool resultado = false;
    try {
        // A swap cut short by a crash is put right before anything else.
        RecuperarTrocasInterrompidas();
        // Checked after recovery as well: when the folder is not a plain one, nothing is
        // extracted.
        if (!PastaUpdatePropria())
            throw tarsel::EInOutError(QStringLiteral("A pasta update da instalação não é uma pasta comum; nada foi atualizado."));

        const QString arquivo = FindIgnoringCase(pastaUpdate, n + kArchiveSuffix);
        if (arquivo.isEmpty()) {
            RegistrarLog(QStringLiteral("Arquivo ") + n.toLower() + kArchiveSuffix +
                         QStringLiteral(" não encontrado no diretório de atualização"));
        } else {
            // Held from the extraction to the swap: another start's recovery keeps off the staging folder.
            tarsel::archive::SwapLock trava(pastaUpdate);
            // False when another run holds the lock or when the lock file cannot be created. Both
            // cases leave the archive untouched.
            const bool travado = trava.lock();
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            QString base = n + QLatin1Char('_') + stamp;
            // The staging folder is X_S.novo, or X_S_1.novo and so on if that name already exists.
            for (int i = 1; Existe(pastaUpdate + QLatin1Char('/') + base + QStringLiteral(".novo")); ++i)
                base = n + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::number(i);
            const QString staging = pastaUpdate + QLatin1Char('/') + base + QStringLiteral(".novo");

            bool apagarArquivo = true;
            // The lock was taken but the archive is gone: another run extracted it while this one
            // waited for the lock.
            const bool levado = travado && !Existe(arquivo);
            const tarsel::archive::ExtractResult extraido =
                travado && !levado ? Extrair(arquivo, staging) : tarsel::archive::ExtractResult{};
            if (!travado) {
                apagarArquivo = false;
                // A lock file that cannot be made (a read-only installation) is not another update.
                RegistrarLog(trava.error().isEmpty() ? QStringLiteral("Outra atualização desta instalação está em andamento.")
                                                     : trava.error());
            } else if (levado) {
                // Another run of this installation took the archive while this one waited,
                // and started the module itself.
                apagarArquivo = false;
                FFeitaPorOutraExecucao = true;
                RegistrarLog(QStringLiteral("O arquivo %1 já foi extraído por outra atualização desta instalação.")
                                 .arg(QFileInfo(arquivo).fileName()));
            } else if (!extraido.ok()) {
                RegistrarLog(extraido.message);
            } else {
                // The module's executable: a top-level file of that name, whatever its case;
                // of several that differ only in case, none is the one without the exact name.
                QStringList candidatos;
                // Only top-level files count. If "App" is among the candidates it is chosen.
                // Otherwise a single candidate such as "APP.exe" is chosen. Two candidates without
                // the exact name, such as "APP" and "app", are refused.
                for (const QString &f : extraido.files) {
                    if (!f.contains(QLatin1Char('/')) && StripExe(f).compare(n, Qt::CaseInsensitive) == 0)
                        candidatos << f;
                }
                const QString exe = candidatos.contains(n) ? n : candidatos.size() == 1 ? candidatos.first() : QString();
                if (exe.isEmpty() && candidatos.size() > 1) {
                    RegistrarLog(QStringLiteral("O arquivo %1 foi recusado: traz mais de um executável %2 (%3).")
                                     .arg(QFileInfo(arquivo).fileName(), n, candidatos.join(QStringLiteral(", "))));
                } else if (exe.isEmpty() || QFileInfo(staging + QLatin1Char('/') + exe).size() == 0) {
                    RegistrarLog(QStringLiteral("O arquivo %1 foi recusado: não contém o executável %2.")
                                     .arg(QFileInfo(arquivo).fileName(), n));
                } else if (exe != n && (extraido.files.contains(n)
                                        || !QFile::rename(staging + QLatin1Char('/') + exe, staging + QLatin1Char('/') + n))) {
                    RegistrarLog(QStringLiteral("O arquivo %1 foi recusado: não contém o executável %2.")
                                     .arg(QFileInfo(arquivo).fileName(), n));
                } else {
                    // Backup name that clashes with nothing in the installation, the update folder
                    // or the archive.
                    const QString copia = NomeCopia(n, stamp, extraido);
                    tarsel::archive::SwapRequest pedido;
                    pedido.installFolder = pasta;
                    pedido.stagingFolder = staging;
                    pedido.executable = n;
                    pedido.executableBackup = copia;
                    pedido.backupFolder = pastaUpdate + QLatin1Char('/') + copia + QStringLiteral(".backup");
                    // One journal per module, in the update folder, which
                    // RecuperarTrocasInterrompidas can finish if the process dies mid-swap.
                    pedido.journal = pastaUpdate + QLatin1Char('/') + n + QStringLiteral(".swap");
                    // Tells the swap that this call already holds the lock.
                    pedido.lockHeld = true;
                    pedido.reserved = NomesReservados();
                    const tarsel::archive::SwapResult troca = tarsel::archive::swapInstallation(pedido, g_swapHook);
                    // The executable could not be moved aside. The archive is kept for a later
                    // attempt, and the user is told the likely causes.
                    if (troca.status == tarsel::archive::SwapStatus::BackupFailed) {
                        apagarArquivo = false;
                        const QString exeName = QFileInfo(pasta + n).fileName();
                        TViewApi::GetInstance()->ShowMessage(
                            QStringLiteral("Ocorreu um erro ao renomear o arquivo ") + exeName +
                                QStringLiteral(". Possíveis causas: \n   * O usuário não tem permissão de escrita na pasta do sistema "
                                               "\n   * O arquivo ") + exeName + QStringLiteral(" está em uso por outro processo."),
                            QStringLiteral("Erro"), TMessageType::mstError, TMessageButton::mbOk, false);
                        RegistrarLog(troca.message);
                    } else if (!troca.ok()) {
                        RegistrarLog(troca.message);
                    } else {
                        resultado = true;
                    }
                }
            }
            // Only a run that held the lock made a staging folder, so only such a run removes one.
            if (travado)
                tarsel::archive::removeTree(staging);
            // The archive is deleted after a refusal or a failed extraction too. It is kept only
            // without the lock, when another run took it, or when the backup failed.
            if (apagarArquivo)
                QFile::remove(arquivo);
        }
    } catch (const tarsel::Exception &e) {
        RegistrarLog(e.message());
    } catch (const std::exception &e) {
        RegistrarLog(QString::fromUtf8(e.what()));
    }

    // The module starts again in every case, new or old, but once: the run that took its archive starts it.
    if (FFeitaPorOutraExecucao)
        return false;
    QString erro;
    // Runs after success and failure alike, so the module comes back, in its new or old version. A
    // non-positive result means the start failed.
    if (tarsel::process::startProgram(pasta + n, {}, pasta, &erro) <= 0)
        RegistrarLog(erro);
    return resultado;
}

void TAtualizador::AtualizarServicoAtualizacao()
{
    // Continues only when an updater archive was downloaded or is already present.
    if (!BaixarAtualizacaoSistema(IdSistemaUpdate))
        return;
    try {
        // The running updater must be gone before its files can be swapped.
        if (!EncerrarAtualizador()) {
            ExibirStatus(QStringLiteral("Erro ao finalizar processo TarselUpdate.exe"));
            return;
        }
        ExibirStatus(QStringLiteral("Descompactando arquivos de atualização"));
        // Extraction also starts the updater again, new or old.
        ExtrairAtualizacaoSistema(kUpdaterName);
    } catch (const std::exception &) {
        ExibirStatus(QStringLiteral("Erro ao finalizar processo TarselUpdate.exe"));
    }
}

void TAtualizador::AtualizarSistemaAtual()
{
    struct Ocultar {
        TAtualizador *self;
        // Hides the status on every return path of AtualizarSistemaAtual.
        ~Ocultar() { self->OcultarStatus(); }
    } ocultar{this};

    const QUuid proprio = TAppClient::GetInstance()->AppId();
    ExibirStatus(QStringLiteral("Buscando atualização"));
    // The client's own download comes first. The updater service is checked next whatever that
    // result was, and installation follows only if the client's download succeeded.
    const bool baixada = BaixarAtualizacaoSistema(proprio);
    ExibirStatus(QStringLiteral("Verificando serviço de atualização automática"));
    AtualizarServicoAtualizacao();
    if (!baixada)
        return;
    // An archive that never reaches the server's version must not hand over at every start.
    const QString versao = FVersoesAtuais.value(proprio);
    // If version v was handed over five minutes ago, it is not handed over again now. After ten
    // minutes, the guard lets the hand-over happen once more.
    if (EntregaRecente(versao)) {
        RegistrarLog(QStringLiteral("A atualização para a versão ") + versao +
                     QStringLiteral(" já foi entregue ao atualizador há pouco; o sistema segue na versão instalada"));
        // The archive just fetched is the one that did not take: left in place, the
        // periodic check would offer it and hand it over again and again.
        const QString arquivo = GetArquivoAtualizacao();
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
        return;
    }
    InstalarAtualizacaoSistemaAtual();
}

bool TAtualizador::InstalarAtualizacaoSistemaAtual()
{
    if (GetArquivoAtualizacao().isEmpty())
        return false;
    const QString nome = GetNomeSistemaAtual();
    if (!NomeSimples(nome)) {
        FUltimoErro = QStringLiteral("Nome de executável inválido para a atualização: \"") + nome + QLatin1Char('"');
        RegistrarLog(FUltimoErro);
        return false;
    }
    const QString pasta = InstallationFolder();
    // The updater is found with case ignored. When it is absent, the default path is used, so
    // startProgram reports the error.
    QString updater = FindIgnoringCase(pasta, kUpdaterName);
    if (updater.isEmpty())
        updater = pasta + kUpdaterName;
    // The client ends only once the updater is running.
    QString erro;
    // The updater has to be running before termination is requested. If it fails to start, the
    // client keeps running.
    if (tarsel::process::startProgram(updater, {QStringLiteral("E"), nome}, pasta, &erro) <= 0) {
        FUltimoErro = erro;
        RegistrarLog(erro);
        ExibirStatus(erro);
        return false;
    }
    // The marker is written before termination, so the next start can see this hand-over.
    RegistrarEntrega(FVersoesAtuais.value(TAppClient::GetInstance()->AppId()));
    Startup::RequestTermination();
    return true;
}

bool TAtualizador::EntregaRecente(const QString &AVersao) const
{
    if (AVersao.isEmpty())
        return false;
    // The marker file <name>.entrega holds the version on its first line and the UTC time of the
    // hand-over, in ISO format, on its second.
    QFile file(UpdateFolder() + QLatin1Char('/') + GetNomeSistemaAtual() + kHandOverSuffix);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2 || QString::fromUtf8(lines.at(0)) != AVersao)
        return false;
    const QDateTime quando = QDateTime::fromString(QString::fromLatin1(lines.at(1).trimmed()), Qt::ISODate);
    if (!quando.isValid())
        return false;
    // A negative difference, from a marker dated in the future, does not count as a recent
    // hand-over.
    const qint64 passados = quando.secsTo(QDateTime::currentDateTimeUtc());
    return passados >= 0 && passados < kHandOverGuardSecs;
}

void TAtualizador::RegistrarEntrega(const QString &AVersao) const
{
    QDir().mkpath(UpdateFolder());
    // QSaveFile replaces the marker only on commit, so a failed write leaves the previous marker
    // whole.
    QSaveFile file(UpdateFolder() + QLatin1Char('/') + GetNomeSistemaAtual() + kHandOverSuffix);
    const QByteArray data =
        AVersao.toUtf8() + '\n' + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
    // Without the marker the guard cannot hold; the hand-over itself goes on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size() || !file.commit())
        qWarning("Não foi possível gravar o registro da entrega da atualização.");
}

void TAtualizador::BaixarAtualizacoesSistemas()
{
    RegistrarLog(QStringLiteral("Montando lista de arquivos à atualizar"));
    const QStringList sistemas = TAppClient::GetInstance()->GetVersionedApps();
    for (const QString &secao : sistemas) {
        try {
            const QUuid id = QUuid::fromString(secao);
            // A section that is not an id is logged and skipped. The loop goes on with the next
            // system.
            if (id.isNull())
                throw tarsel::EConvertError(QStringLiteral("\"%1\" não é um identificador de sistema válido").arg(secao));
            BaixarAtualizacaoSistema(id);
        } catch (const tarsel::Exception &e) {
            RegistrarLog(QStringLiteral("Erro atualizar sistema: ") + e.message());
        } catch (const std::exception &e) {
            RegistrarLog(QStringLiteral("Erro atualizar sistema: ") + QString::fromUtf8(e.what()));
        }
    }
    RegistrarLog(QStringLiteral("Atualização concluída"));
}

bool TAtualizador::ExisteAtualizacaoBaixada()
{
    const QString arquivo = GetArquivoAtualizacao();
    if (arquivo.isEmpty())
        return false;
    // A steady size means the download is finished. For example, 1000 and then 1000 gives true,
    // 1000 and then 2000 gives false, and a file removed in between reads -1 and gives false.
    const qint64 antes = Tamanho(arquivo);
    if (g_pausa)
        g_pausa();
    else
        QThread::msleep(kCheckPauseMs);
    const qint64 depois = Tamanho(GetArquivoAtualizacao());
    return antes >= 0 && antes == depois;
}

void TAtualizador::IniciarVerificacaoAtualizacao()
{
    // The executor is created once and started again on later calls.
    if (!g_executor)
        g_executor = TMultiplesProcesses::GetInstance()->GetNewExecutor(&VerificarAtualizacaoBaixada, kCheckIntervalMs, true, false);
    g_executor->Start();
}

void TAtualizador::SetPausaVerificacao(std::function<void()> APausa)
{
    g_pausa = std::move(APausa);
}

void TAtualizador::SetSwapFaultHook(tarsel::archive::SwapFaultHook AHook)
{
    g_swapHook = std::move(AHook);
}

void TAtualizador::SetLimitesExtracao(const tarsel::archive::ExtractLimits &ALimites)
{
    g_limites = ALimites;
}

void TAtualizador::SetEsperaExtracaoMs(int AMs)
{
    // Zero or a negative value restores the default of ten minutes.
    g_esperaExtracaoMs = AMs > 0 ? AMs : kDefaultExtractWaitMs;
}

void TAtualizador::SetNomeSistemaAtual(const QString &ANome)
{
    g_nomeSistemaAtual = ANome;
}

void TAtualizador::SetExtrator(const QString &APrograma)
{
    g_extrator = APrograma;
}
