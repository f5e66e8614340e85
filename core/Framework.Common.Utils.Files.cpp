// TUtils: version information, downloads, processes, the connectivity probe and the
// main window.

#include "Framework.Common.Utils.h"
#include "Framework.Common.Utils.Download.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.SetupConnection.h"
#include "Exception.h"
#include "LocalFile.h"
#include "Processes.h"
#include "SyncHttp.h"
#include "TarselVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <memory>

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Unit-level state of the downloads: one progress record and the listener that
// receives it (kept after a download with a listener, as later downloads report to it).
TFileDownloadInfo DownloadInfo;
IFileDownloadListener *DownloadListener = nullptr;

// A stalled update location must not hold the window (which takes no input meanwhile)
// for ever: a download fails after this long without data.
constexpr int kDownloadIdleLimitMs = 60000;
int DownloadIdleLimitMs = kDownloadIdleLimitMs;
// Nor one that trickles: the whole download has a cap on its time and, after its first
// minute, a minimum average rate, both from the connection settings. The length the
// server announces gives it no more time: that is the server's word.
constexpr int kDownloadRateGraceMs = 60000;
int DownloadRateGraceMs = kDownloadRateGraceMs;

QPointer<QWidget> MainFormWindow;
QString ProbeOverride;

constexpr int kProbeTimeoutMs = 3000;
const QString kDefaultProbeUri = QStringLiteral("https://www.google.com");

bool sameFile(const QString &a, const char *b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

void NotifyListener()
{
    if (DownloadListener)
        DownloadListener->SetDownloadInfo(DownloadInfo);
}

void ResetDownloadInfo()
{
    DownloadInfo = TFileDownloadInfo();
}

// The body on its way to the file, counted as each piece reaches it. Qt's own progress
// signal comes at most every 100 ms and only with more data: the pieces read just before a
// stall were never reported, and the bar stayed where it was until the download failed.
class TCountingSink : public QIODevice {
public:
    TCountingSink(QIODevice *ATarget, std::function<void(qint64)> AWritten)
        : FTarget(ATarget), FWritten(std::move(AWritten))
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        const qint64 written = FTarget->write(AData, ASize);
        if (written != ASize)
            setErrorString(FTarget->errorString());
        if (written > 0) {
            FTotal += written;
            // The listener runs inside the transfer's event handling: what it throws stops
            // the transfer here and is raised again once the call is over.
            try {
                FWritten(FTotal);
            } catch (...) {
                Failure = std::current_exception();
                setErrorString(QStringLiteral("Falha ao informar o progresso do download"));
                return -1;
            }
        }
        return written;
    }

public:
    std::exception_ptr Failure;

private:
    QIODevice *FTarget;
    std::function<void(qint64)> FWritten;
    qint64 FTotal = 0;
};

// The three transfer handlers. Progress of a redirect hop comes before the final
// answer's headers and is left out (only the final answer's body reaches the sink), so
// the listener sees begin, progress, end.
struct TDownloadEvents {
    bool begun = false;
    std::unique_ptr<TCountingSink> counted;

    void RaiseListenerFailure() const
    {
        if (counted && counted->Failure)
            std::rethrow_exception(counted->Failure);
    }

    tarsel::net::HttpOptions Options(QIODevice *target)
    {
        counted = std::make_unique<TCountingSink>(target, [this](qint64 received) {
            if (!begun)
                return;
            DownloadInfo.DownloadedFileSize = received;
            NotifyListener();
        });
        QIODevice *sink = counted.get();
        TClientConnectionData bounds;
        try {
            LoadClientConnectionData(bounds);
        } catch (const tarsel::Exception &) {
            // No settings to read (or unreadable ones): the defaults still bound it.
            bounds = TClientConnectionData();
        }
        tarsel::net::HttpOptions o;
        o.followRedirects = true;
        o.sink = sink;
        o.timeoutMs = DownloadIdleLimitMs;
        o.deadlineMs = int(std::min<qint64>(bounds.DownloadMaxTime, std::numeric_limits<int>::max()));
        o.minBytesPerSecond = bounds.DownloadMinRate;
        o.rateGraceMs = DownloadRateGraceMs;
        o.onBegin = [this](qint64 announced) {
            begun = true;
            DownloadInfo.FileSize = announced < 0 ? 0 : announced; // no size announced: 0
            NotifyListener();
        };
        o.onEnd = [this] {
            if (!begun)
                return;
            DownloadInfo.Done = true;
            NotifyListener();
        };
        return o;
    }
};

// A plain GET asks for the whole file: a part of it (206) is no download.
bool IsSuccess(const tarsel::net::HttpResult &r)
{
    return !r.transportFailed && r.status >= 200 && r.status < 300 && r.status != 206;
}

// Addresses in messages never carry user information.
QString DisplayUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// A plain file name: no folder part, so the download cannot land outside ADir.
bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString StripExe(const QString &name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return name.chopped(4);
    return name;
}

QString AsciiLower(const QString &text)
{
    QString r = text;
    for (QChar &c : r) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return r;
}

// Process names compare without the case of ASCII letters and without a ".exe" suffix.
bool SameProcessName(const QString &a, const QString &b)
{
    return AsciiLower(StripExe(a)) == AsciiLower(StripExe(b));
}

bool SameFileName(const QString &a, const QString &b)
{
    return StripExe(a).compare(StripExe(b), Qt::CaseInsensitive) == 0;
}

QString CleanPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

QString ProbeUri()
{
    if (!ProbeOverride.isEmpty())
        return ProbeOverride;
    try {
        TClientConnectionData data;
        LoadClientConnectionData(data);
        if (!data.ProbeUri.trimmed().isEmpty())
            return data.ProbeUri.trimmed();
    } catch (const tarsel::Exception &) {
        // The error handler asks this while reporting another failure: no settings, default address.
    }
    return kDefaultProbeUri;
}

} // namespace

// --- FileInfo ---------------------------------------------------------------------

TFileInfo TUtils::FileInfo(const QString &AFileName)
{
    const bool self = AFileName.isEmpty() || sameFile(AFileName, "/proc/self/exe");
    // The running executable is measured through /proc, which still reaches it when its
    // file has been replaced on disk.
    const QFileInfo fi(AFileName.isEmpty() ? QStringLiteral("/proc/self/exe") : AFileName);
    if (!fi.isFile())
        throw tarsel::Exception(QStringLiteral("Arquivo não encontrado"));

    TFileInfo info;
    info.FileSize = fi.size();
    if (self) {
        info.FileVersion = QStringLiteral(TARSEL_VERSION);
        info.ProductVersion = QStringLiteral(TARSEL_VERSION);
        info.ProductName = QCoreApplication::applicationName();
        info.InternalName = QCoreApplication::applicationName();
        info.OriginalFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        info.Attributes = QStringLiteral("Release");
    }
    return info;
}

// --- Downloads --------------------------------------------------------------------

bool TUtils::FileDownload(const QString &AUrl, const QString &AFileName, const QString &ADir)
{
    if (AUrl.isEmpty())
        return false;
    if (!IsPlainFileName(AFileName))
        return false;
    if (!QDir().mkpath(ADir))
        return false;
    const QString target = QDir(ADir).filePath(AFileName);

    ResetDownloadInfo();

    QString address = AUrl;
    if (!AUrl.contains(AFileName)) {
        if (!address.endsWith(QLatin1Char('/')))
            address += QLatin1Char('/');
        address += QString::fromLatin1(QUrl::toPercentEncoding(AFileName));
    }
    const QUrl url(address);
    if (!url.isValid())
        return false;

    // The body streams to a temporary file beside the target, which replaces the target
    // only after a complete 2xx answer that reached the disk whole; any other outcome
    // leaves the target as it was.
    tarsel::files::LocalFileWriter file(target);
    if (!file.open())
        return false;

    TDownloadEvents events;
    try {
        QNetworkAccessManager nam;
        const tarsel::net::HttpResult r =
            tarsel::net::SyncHttp::send(nam, QNetworkRequest(url), "GET", {}, events.Options(&file));
        events.RaiseListenerFailure();
        if (!IsSuccess(r)) {
            file.cancel();
            return false;
        }
    } catch (const std::exception &) {
        file.cancel();
        return false;
    }
    return file.commit();
}

bool TUtils::FileDownload(const QString &AUrl, const QString &AFileName, const QString &ADir,
                          IFileDownloadListener *AFileDownloadListener)
{
    DownloadListener = AFileDownloadListener;
    return FileDownload(AUrl, AFileName, ADir);
}

bool TUtils::FileDownload(const QString &AUrl, QIODevice *Stream)
{
    if (AUrl.isEmpty())
        return false;
    if (!Stream)
        throw tarsel::EArgumentException(QStringLiteral("O destino do download não foi informado"));

    ResetDownloadInfo();
    const QUrl url(AUrl);
    TDownloadEvents events;
    QNetworkAccessManager nam;
    const tarsel::net::HttpResult r =
        tarsel::net::SyncHttp::send(nam, QNetworkRequest(url), "GET", {}, events.Options(Stream));
    events.RaiseListenerFailure();
    r.throwIfTransportFailed(DisplayUrl(url));
    if (!IsSuccess(r)) {
        throw tarsel::EInOutError(QStringLiteral("Não foi possível baixar o arquivo: o servidor respondeu %1 %2.\n%3")
                                      .arg(r.status)
                                      .arg(QString::fromLatin1(r.reason), DisplayUrl(url)));
    }
    return true;
}

void TUtilsFiles::SetDownloadIdleLimit(int AMilliseconds)
{
    DownloadIdleLimitMs = AMilliseconds > 0 ? AMilliseconds : kDownloadIdleLimitMs;
}

void TUtilsFiles::SetDownloadRateGrace(int AMilliseconds)
{
    DownloadRateGraceMs = AMilliseconds > 0 ? AMilliseconds : kDownloadRateGraceMs;
}

void TUtilsFiles::ForgetDownloadListener(IFileDownloadListener *AListener)
{
    if (AListener && DownloadListener == AListener)
        DownloadListener = nullptr;
}

IFileDownloadListener *TUtilsFiles::StoredDownloadListener()
{
    return DownloadListener;
}

// --- Processes --------------------------------------------------------------------

bool TUtils::IsProcessRunning(const QString &AProcessName)
{
    if (AProcessName.isEmpty())
        return false;
    const QList<tarsel::process::ProcessInfo> processes = tarsel::process::runningProcesses();
    for (const tarsel::process::ProcessInfo &p : processes) {
        if (p.executablePath.isEmpty())
            continue; // cannot be inspected: does not match
        if (SameProcessName(p.executablePath, AProcessName)
            || SameProcessName(QFileInfo(p.executablePath).fileName(), AProcessName))
            return true;
    }
    return false;
}

void TUtils::KillProcess(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return;
    const bool withFolder = AFileName.contains(QLatin1Char('/')) || AFileName.contains(QLatin1Char('\\'));
    const QString wanted = withFolder ? CleanPath(AFileName) : AFileName;
    const QString folder = InstallationFolder();
    const uint me = tarsel::process::currentUserId();

    const QList<tarsel::process::ProcessInfo> processes = tarsel::process::runningProcesses();
    for (const tarsel::process::ProcessInfo &p : processes) {
        // Only this user's programs of this installation may be ended.
        if (p.executablePath.isEmpty() || p.uid != me || !tarsel::process::isPathInside(p.executablePath, folder))
            continue;
        const bool match = withFolder ? SameFileName(p.executablePath, wanted)
                                      : SameFileName(QFileInfo(p.executablePath).fileName(), wanted);
        if (match)
            tarsel::process::endProcess(p.pid); // one that cannot be signalled is skipped
    }
}

// --- Connectivity -----------------------------------------------------------------

bool TUtils::IsConnectedOnInternet()
{
    const QUrl url(ProbeUri());
    const QString host = url.host();
    if (!url.isValid() || host.isEmpty())
        return false;
    const int defaultPort = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    const quint16 port = quint16(url.port(defaultPort));

    // A real connection attempt, name lookup included, bounded by a short time-out. The
    // wait keeps windows painted and takes no user input, like the server calls, and
    // like them it lets no timer of ours start a call meanwhile.
    tarsel::net::SyncHttp::Waiting waiting;
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool connected = false;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(kProbeTimeoutMs);
    socket.connectToHost(host, port);
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else
        connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return connected;
}

void TUtilsFiles::SetConnectivityProbeOverride(const QString &AUri)
{
    ProbeOverride = AUri;
}

// --- Memory and main window ---------------------------------------------------------

void TUtils::TrimAppMemorySize()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void TUtils::SetMainForm(QWidget *AForm)
{
    MainFormWindow = AForm;
}

QWidget *TUtilsFiles::MainForm()
{
    return MainFormWindow.data();
}
