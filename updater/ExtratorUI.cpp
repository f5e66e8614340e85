#include "ExtratorUI.h"

#include "Core.Common.AppPaths.h"
#include "Core.Startup.h"
#include "Domain.Common.Atualizador.h"
#include "Processes.h"
#include "SplashPicture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kModuleEndWaitMs = 10000;

// How long a refusal stays on the window before the program ends.
constexpr int kRefusalShowMs = 8000;

// Extract mode has no log window: what the engine logs goes to the standard error; the
// last line is kept, so a refusal can be told on the window.
class TLogErro : public ILogListener {
public:
    void SetLogLine(const QString &ATextoLog) override
    {
        std::fprintf(stderr, "%s\n", ATextoLog.toLocal8Bit().constData());
        ultima = ATextoLog;
    }
    QString ultima;
};

// A log line without its "[dd/mm/yyyy hh:mm:ss] " prefix.
QString SemHora(const QString &ALinha)
{
    const qsizetype fim = ALinha.startsWith(QLatin1Char('[')) ? ALinha.indexOf(QStringLiteral("] ")) : -1;
    return fim < 0 ? ALinha : ALinha.mid(fim + 2);
}

// This user's processes of the module in this installation folder.
bool ModuloRodando(const QString &ANome)
{
    const QString folder = QDir(InstallationFolder()).canonicalPath();
    const uint me = tarsel::process::currentUserId();
    for (const tarsel::process::ProcessInfo &p : tarsel::process::runningProcesses()) {
        if (p.uid != me || p.executablePath.isEmpty() || p.pid == QCoreApplication::applicationPid())
            continue;
        const QFileInfo exe(p.executablePath);
        if (exe.absolutePath() == folder && exe.fileName().compare(ANome, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TFrmExtratorUI::TFrmExtratorUI(const QString &ANomeArquivo, QWidget *AParent)
    : QWidget(AParent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FNomeArquivo(ANomeArquivo)
{
    setObjectName(QStringLiteral("FrmExtratorUI"));
    setWindowTitle(QStringLiteral("Tarsel Update"));
    setFixedSize(600, 352);
    setWindowOpacity(0.94);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FImgSplash = new QLabel(this);
    FImgSplash->setObjectName(QStringLiteral("ImgSplash"));
    FImgSplash->setGeometry(0, 0, 600, 352);
    FImgSplash->setPixmap(SplashPicture());

    FLblStatus = new QLabel(QStringLiteral("Descompactando arquivos de atualização"), this);
    FLblStatus->setObjectName(QStringLiteral("LblStatus"));
    FLblStatus->setGeometry(16, 300, 445, 24);
    FLblStatus->setTextFormat(Qt::PlainText);
    FLblStatus->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    FTmrExtrator.setSingleShot(true);
    FTmrExtrator.setInterval(WaitMs);
    connect(&FTmrExtrator, &QTimer::timeout, this, [this] { TmrExtratorTimer(); });
    FTmrExtrator.start();
}

void TFrmExtratorUI::TmrExtratorTimer()
{
    FTmrExtrator.stop();
    if (!FNomeArquivo.isEmpty()) {
        if (!NomeSimples(FNomeArquivo)) {
            std::fprintf(stderr, "Nome de arquivo inválido para extração: \"%s\"\n", FNomeArquivo.toLocal8Bit().constData());
        } else {
            // The client asked to end before starting us; give it a little longer when it still runs.
            QDeadlineTimer deadline(kModuleEndWaitMs);
            while (ModuloRodando(FNomeArquivo) && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                QThread::msleep(50);
            }
            TLogErro log;
            TAtualizador atualizador;
            atualizador.AdicionarExibidorLog(&log);
            // Another run that took the archive tells the agent on its own window.
            if (!atualizador.ExtrairAtualizacaoSistema(FNomeArquivo) && !atualizador.FeitaPorOutraExecucao()) {
                // The module has started again unchanged: the agent is told why before this
                // window goes, instead of finding the old version without a word.
                QString motivo = SemHora(log.ultima).trimmed();
                if (!motivo.isEmpty() && !motivo.endsWith(QLatin1Char('.')))
                    motivo += QLatin1Char('.');
                FLblStatus->setText(QStringLiteral("A atualização não foi instalada. ") + motivo +
                                    QStringLiteral(" O sistema segue na versão instalada."));
                FLblStatus->setWordWrap(true);
                FLblStatus->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 170); padding: 6px;"));
                FLblStatus->setGeometry(16, 250, width() - 32, 90);
                QTimer::singleShot(kRefusalShowMs, this, [] { Startup::RequestTermination(); });
                return;
            }
        }
    }
    Startup::RequestTermination();
}
