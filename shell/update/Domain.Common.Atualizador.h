#pragma once
// The update engine of both programs: asks the main server which version of a module
// is current, downloads the module's archive into the update folder, puts a module's
// new files in place from its archive (extracted here, never by an outside program),
// updates the updater at the client's start-up, hands the client's own installation
// over to the updater, and runs the client's periodic check for a downloaded archive.
// It reports to listener windows and shows no dialog of its own but one.

#include "Core.ViewsInterfaces.Listeners.h"
#include "StagedSwap.h"
#include "ArchiveExtract.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class TExecutor;

// Shows the update prompt; AExecutor is the periodic check's, stopped while it shows.
class IExibidorAtualizacao {
public:
    virtual ~IExibidorAtualizacao() = default;
    virtual void MostrarAtualizacao(TExecutor *AExecutor) = 0;
};

// The program's one prompt: set by the client's start-up, empty in the updater. A
// prompt that goes away clears it (only when it is the one published).
IExibidorAtualizacao *ExibidorAtualizacao();
void SetExibidorAtualizacao(IExibidorAtualizacao *AExibidor);
void ClearExibidorAtualizacao(IExibidorAtualizacao *AExibidor);
// The periodic check's executor; null before IniciarVerificacaoAtualizacao.
TExecutor *ExecutorAtualizacao();
// Stops the periodic check (waiting for a run still going) and forgets the prompt;
// the program's shut-down calls it before its windows go.
void FinalizarVerificacaoAtualizacao();

// Identifiers of the client and of the updater.
extern const QUuid IdSistemaKova;
extern const QUuid IdSistemaUpdate;

class TAtualizador {
public:
    TAtualizador();
    ~TAtualizador();
    TAtualizador(const TAtualizador &) = delete;
    TAtualizador &operator=(const TAtualizador &) = delete;

    IFileDownloadListener *ExibidorDownload() const { return FExibidorDownload; }
    void SetExibidorDownload(IFileDownloadListener *AValue) { FExibidorDownload = AValue; }
    void AdicionarExibidorLog(ILogListener *AExibidorLog);
    void AdicionarExibidorStatus(IStatusListener *AExibidorStatus);

    // Version lookup and download of one module's archive: true when the archive is in
    // the update folder and the server's version differs from the installed one.
    bool BaixarAtualizacaoSistema(const QUuid &AIdSistema);
    // Puts the named module's new files in place from its archive and starts it again;
    // true when the new executable is in place.
    bool ExtrairAtualizacaoSistema(const QString &ANomeArquivo);
    // The last ExtrairAtualizacaoSistema found its archive taken, while it waited, by
    // another run of this installation, which starts the module: it did nothing, started nothing.
    bool FeitaPorOutraExecucao() const { return FFeitaPorOutraExecucao; }
    // The client's update at start-up (itself and the updater).
    void AtualizarSistemaAtual();
    // The client's hand-over to the updater: starts it in extract mode, then requests
    // the client's termination. False (nothing done) without the client's archive or
    // when the updater cannot be started.
    bool InstalarAtualizacaoSistemaAtual();
    // The updater's run over every module of versioninfo.dll.
    void BaixarAtualizacoesSistemas();
    // The client's own archive is there and no longer growing.
    bool ExisteAtualizacaoBaixada();
    static void IniciarVerificacaoAtualizacao();

    // The failure of the last BaixarAtualizacaoSistema (or of a hand-over that could not
    // start the updater) as it was logged; empty when the check ran without error
    // (nothing to update counts as no error).
    QString UltimoErro() const { return FUltimoErro; }

    // --- Settings that tests change ------------------------------------------------
    // The pause between the two size readings of ExisteAtualizacaoBaixada (3 s).
    static void SetPausaVerificacao(std::function<void()> APausa);
    // Runs at each step of the swap.
    static void SetSwapFaultHook(tarsel::archive::SwapFaultHook AHook);
    static void SetLimitesExtracao(const tarsel::archive::ExtractLimits &ALimites);
    // How long the extraction may take before its child is ended (10 minutes).
    static void SetEsperaExtracaoMs(int AMs);
    // The program run as the extraction child (empty: the running one, which both
    // programs are: their main hands the extraction argument to runExtractChild).
    static void SetExtrator(const QString &APrograma);
    // The running program's executable name (empty: the real one).
    static void SetNomeSistemaAtual(const QString &ANome);

private:
    void RegistrarLog(const QString &ATexto);
    void ExibirStatus(const QString &AStatus);
    void OcultarStatus();
    QString GetArquivoAtualizacao() const;
    QString GetEnderecoAtualizacao();
    QString GetNomeSistemaAtual() const;
    void AtualizarServicoAtualizacao();

    tarsel::archive::ExtractResult Extrair(const QString &AArquivo, const QString &APasta);
    bool EntregaRecente(const QString &AVersao) const;
    void RegistrarEntrega(const QString &AVersao) const;

    IFileDownloadListener *FExibidorDownload = nullptr;
    QList<ILogListener *> FListaExibidoresLog;
    QList<IStatusListener *> FListaExibidoresStatus;
    QString FEnderecoAtualizacao;
    QString FUltimoErro;
    QHash<QUuid, QString> FVersoesAtuais; // the server's current version of each module looked up
    bool FFeitaPorOutraExecucao = false;
};

// Puts right a swap of this installation that a crash cut short (before it runs on):
// only journals of the engine's own making, never through an update folder that is a link.
void RecuperarTrocasInterrompidas();

// A name the engine may use as a file name: [A-Za-z0-9._-], 1 to 20 characters, not
// "." nor "..".
bool NomeSimples(const QString &ANome);
