/*
 * Runs an archive extraction in a separate process under CPU, file-size and memory limits, and
 * then checks the result again in the caller. extractInChild starts a child of the same or a given
 * program with the marker argument, the archive, the target folder and the limits written as
 * key=value arguments. In the child, runExtractChild parses these back, extracts, and writes a
 * two-line status and message report to standard output. The parent reads the report, walks the
 * folder the child left, re-checks sizes and counts, and removes the folder on every failure after
 * creating it.
 */
#include "ArchiveChild.h"

#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <dirent.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// AddressSanitizer reserves terabytes of address space before main: a child built with it
// runs without an address-space limit, bounded by the sanitizer's own allocator instead.
#if defined(__SANITIZE_ADDRESS__)
#define TARSEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARSEL_SANITIZED 1
#endif
#endif

namespace tarsel::archive {

namespace {

// The child's report: a status and a message.
constexpr qint64 kReportLimit = 16 * 1024;

#ifdef TARSEL_SANITIZED
// Under the sanitizer, the memory limit moves from the address-space limit to the sanitizer's
// allocation cap, which is set in extractInChild.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The memory and CPU limits are not passed here; they are applied as process limits. Folder and
// file names are percent-encoded, so any character survives inside one key=value argument.
QStringList limitArguments(const ExtractLimits &l)
{
    QStringList out{
        QStringLiteral("entrada=%1").arg(l.maxEntrySize),
        QStringLiteral("total=%1").arg(l.maxTotalSize),
        QStringLiteral("entradas=%1").arg(l.maxEntries),
        QStringLiteral("cabecalho=%1").arg(l.maxHeaderSize),
        QStringLiteral("nome=%1").arg(l.maxNameLength),
        QStringLiteral("dicionario=%1").arg(l.maxDictionary),
        QStringLiteral("verificar=%1").arg(l.checkHeader ? 1 : 0),
        QStringLiteral("pasta=") + QString::fromLatin1(QUrl::toPercentEncoding(l.reservedFolder)),
    };
    for (const QString &f : l.reservedFiles)
        out << QStringLiteral("arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(f));
    return out;
}

// The argument is split at its first '='. A missing or empty key and an unknown key are rejected.
// For numbers, ok reports the conversion, so "entrada=abc" fails. For verificar, any value other
// than "0" means true. Each arquivo adds one more reserved file.
bool parseLimit(const QString &arg, ExtractLimits &l)
{
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString key = arg.left(eq);
    const QString value = arg.mid(eq + 1);
    bool ok = true;
    if (key == QLatin1String("entrada"))
        l.maxEntrySize = value.toLongLong(&ok);
    else if (key == QLatin1String("total"))
        l.maxTotalSize = value.toLongLong(&ok);
    else if (key == QLatin1String("entradas"))
        l.maxEntries = value.toInt(&ok);
    else if (key == QLatin1String("cabecalho"))
        l.maxHeaderSize = value.toLongLong(&ok);
    else if (key == QLatin1String("nome"))
        l.maxNameLength = value.toInt(&ok);
    else if (key == QLatin1String("dicionario"))
        l.maxDictionary = value.toLongLong(&ok);
    else if (key == QLatin1String("verificar"))
        l.checkHeader = value != QLatin1String("0");
    else if (key == QLatin1String("pasta"))
        l.reservedFolder = QUrl::fromPercentEncoding(value.toLatin1());
    else if (key == QLatin1String("arquivo"))
        l.reservedFiles << QUrl::fromPercentEncoding(value.toLatin1());
    else
        return false;
    return ok;
}

// The message is cut to 1000 characters and percent-encoded, so a newline inside it cannot split
// the report. Status 3 with message "a b" gives "status 3\nmessage a%20b\n".
QByteArray report(ExtractStatus status, const QString &message)
{
    return "status " + QByteArray::number(int(status)) + '\n' + "message " + QUrl::toPercentEncoding(message.left(1000))
        + '\n';
}

// Writes are retried until every byte is out, since write may send only part. An error or a
// zero-length write ends the loop silently.
void writeOut(const QByteArray &out)
{
    const char *p = out.constData();
    size_t left = size_t(out.size());
    while (left > 0) {
        const ssize_t n = ::write(1, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// The folder as the parent sees it: plain files and folders only, none through a link.
bool listTree(const QString &root, const QString &rel, QStringList &files, QStringList &folders, qint64 &bytes,
              qint64 &largest)
{
    // Names are read first and the directory closed before recursing, so only one directory handle
    // is open at a time.
    const QString folder = rel.isEmpty() ? root : root + QLatin1Char('/') + rel;
    DIR *dir = ::opendir(native(folder).constData());
    if (!dir)
        return false;
    QStringList names;
    while (struct dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    // Sorting makes the lists of files and folders come out in the same order on every run.
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QString childRel = rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
        struct stat st {};
        // lstat describes a symbolic link itself, so a link reaches the final branch and fails the
        // walk.
        if (::lstat(native(root + QLatin1Char('/') + childRel).constData(), &st) != 0)
            return false;
        if (S_ISDIR(st.st_mode)) {
            folders << childRel;
            if (!listTree(root, childRel, files, folders, bytes, largest))
                return false;
        } else if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
            // A second name would make the swap put a file of elsewhere into the installation.
            files << childRel;
            bytes += qint64(st.st_size);
            largest = qMax(largest, qint64(st.st_size));
        } else {
            // Anything else fails the whole walk: a link, a device, a pipe, or a file with more
            // than one name.
            return false;
        }
    }
    return true;
}

// The checks run in a fixed order: cut output, then timeout, then the signals, then the exit code.
// For example, a SIGXFSZ with a 10485760-byte entry limit reports 10 MiB.
QString limitText(const process::BoundedRun &run, const ExtractLimits &limits, int timeoutMs)
{
    if (run.outputCut)
        return QStringLiteral("o relatório da extração passou do limite de %1 KiB").arg(kReportLimit / 1024);
    if (run.timedOut)
        return QStringLiteral("a extração demorou mais que o permitido (%1 ms) e foi interrompida").arg(timeoutMs);
    if (run.signal == SIGXCPU)
        return QStringLiteral("a extração passou do limite de %1 s de processador").arg(limits.maxCpuSeconds);
    if (run.signal == SIGKILL)
        return QStringLiteral("a extração foi encerrada pelo sistema");
    if (run.signal == SIGXFSZ)
        return QStringLiteral("a extração passou do limite de %1 MiB por arquivo").arg(limits.maxEntrySize >> 20);
    if (run.signal != 0)
        return QStringLiteral("a extração terminou de forma anormal (sinal %1)").arg(run.signal);
    return QStringLiteral("a extração terminou de forma anormal (código %1)").arg(run.exitCode);
}

} // namespace

bool childAddressSpaceBounded()
{
    return !kSanitized;
}

// It returns -1 when this is not a child invocation, so the caller goes on normally. It returns 2
// for missing or bad arguments. It returns 0 after any report, because success or failure travels
// in the report, not the exit code.
int runExtractChild(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], kExtractChildArgument) != 0)
        return -1;
    if (argc < 4)
        return 2;
    // Names come out of the reader in the locale's encoding; the programs' is UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    // Made before the reader runs: once the memory is spent, only writing it is left.
    QByteArray outOfMemory;
    try {
        const QString archive = QFile::decodeName(argv[2]);
        // The out-of-memory report is built before extraction, so a bad_alloc leaves only the
        // write to do.
        outOfMemory = report(ExtractStatus::LimitExceeded, memoryLimitText(QFileInfo(archive).fileName()));
        ExtractLimits limits;
        // Arguments from index 4 on are limits, and one unreadable limit stops the child with 2
        // before anything is extracted.
        for (int i = 4; i < argc; ++i) {
            if (!parseLimit(QFile::decodeName(argv[i]), limits))
                return 2;
        }
        const ExtractResult r = extractArchive(archive, QFile::decodeName(argv[3]), limits);
        writeOut(report(r.status, r.message));
        return 0;
    } catch (const std::bad_alloc &) {
        writeOut(outOfMemory);
        return 0;
    }
}

ExtractResult extractInChild(const QString &program, const QString &archivePath, const QString &targetFolder,
                             const ExtractLimits &limits, int timeoutMs)
{
    ExtractResult result;
    const QString archiveName = QFileInfo(archivePath).fileName();
    const QString root = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    // Every failure after the start removes the whole target folder, so a partial extraction is
    // not left behind.
    auto fail = [&](ExtractStatus status, const QString &message) {
        removeTree(root);
        result.setFailed(status, message);
        return result;
    };
    struct stat st {};
    // An existing path is refused before anything runs and is returned without removeTree, leaving
    // that path untouched.
    if (::lstat(native(root).constData(), &st) == 0) {
        result.status = ExtractStatus::WriteFailed;
        result.message = QStringLiteral("Não foi possível criar a pasta %1: já existe").arg(root);
        return result;
    }

    process::ResourceLimits system;
    system.addressSpace = kSanitized ? 0 : limits.maxMemory;
    system.cpuSeconds = limits.maxCpuSeconds;
    // One byte of slack lets an entry of exactly maxEntrySize be written, while one byte more
    // raises SIGXFSZ.
    system.fileSize = limits.maxEntrySize + 1;
    QStringList environment;
    if (kSanitized && limits.maxMemory > 0) {
        // One allocation past the limit fails, as it would under the address-space limit.
        const qint64 mib = qMax<qint64>(1, limits.maxMemory >> 20);
        const QString inherited = qEnvironmentVariable("ASAN_OPTIONS");
        // Options already in the environment are kept, and the cap is appended after a ':'
        // separator.
        environment << QStringLiteral("ASAN_OPTIONS=") + inherited + (inherited.isEmpty() ? QString() : QStringLiteral(":"))
                           + QStringLiteral("allocator_may_return_null=1:max_allocation_size_mb=") + QString::number(mib);
    }
    // With no program given, the running executable is started again as the child.
    const QString exe = program.isEmpty() ? QStringLiteral("/proc/self/exe") : program;
    const process::BoundedRun run = process::runBounded(
        exe, QStringList{QString::fromLatin1(kExtractChildArgument), archivePath, root} + limitArguments(limits), system,
        timeoutMs, kReportLimit, environment);
    result.peakMemoryKiB = run.peakMemoryKiB;
    result.elapsedMs = run.elapsedMs;
    if (!run.started)
        return fail(ExtractStatus::CannotOpen, QStringLiteral("Não foi possível extrair o arquivo %1: %2").arg(archiveName, run.error));

    int status = -1;
    QString message;
    // The last status and message lines win. A report with no status line leaves -1, which the
    // range check below rejects.
    for (const QByteArray &line : run.output.split('\n')) {
        if (line.startsWith("status "))
            status = line.mid(7).toInt();
        else if (line.startsWith("message "))
            message = QUrl::fromPercentEncoding(line.mid(8));
    }
    // An abnormal end or a status outside the known range is reported as LimitExceeded, with
    // limitText naming the cause.
    if (!run.ok() || status < int(ExtractStatus::Ok) || status > int(ExtractStatus::LimitExceeded))
        return fail(ExtractStatus::LimitExceeded,
                    QStringLiteral("O arquivo %1 foi recusado: %2.").arg(archiveName, limitText(run, limits, timeoutMs)));
    // A failure the child reported is passed on with the child's own status and message.
    if (status != int(ExtractStatus::Ok))
        return fail(ExtractStatus(status), message);

    // What the child left is judged again here: it may have been made to write anything.
    qint64 largest = 0;
    if (!listTree(root, QString(), result.files, result.folders, result.bytes, largest))
        return fail(ExtractStatus::Unsafe, QStringLiteral("O arquivo %1 foi recusado: a extração deixou algo que não é um arquivo comum nem uma pasta.").arg(archiveName));
    // The limits are applied again to what is actually on disk: the largest file, the total bytes,
    // and the count of files and folders together.
    if (largest > limits.maxEntrySize || result.bytes > limits.maxTotalSize
        || result.files.size() + result.folders.size() > limits.maxEntries)
        return fail(ExtractStatus::Oversize, QStringLiteral("O arquivo %1 foi recusado: o conteúdo é maior que o limite.").arg(archiveName));
    return result;
}

} // namespace tarsel::archive
