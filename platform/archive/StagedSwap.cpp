/*
 * Moves a staged update into an installation folder so that a crash or failure at any point can be
 * undone, or finished, on the next start. swapInstallation holds a flock on the journal folder,
 * recovers any earlier journals, lists the staging tree and records for each entry whether its
 * target already exists. It then writes the journal in phase "backup", hard-links or copies old
 * files and the executable into backups, and syncs. After that it writes phase "install", renames
 * staged files and then the executable into place, syncs, writes phase "done" and cleans up.
 * recoverInterruptedSwaps reads the same journals and either undoes a swap through rollBack or
 * finishes a committed one's clean-up.
 */
#include "StagedSwap.h"

#include "ArchiveExtract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::archive {

namespace {

// Lock file inside the journal folder; an exclusive flock on it keeps a swap and a recovery of the
// same folder from running at once.
const QString kLockName = QStringLiteral("swap.lock");
// A journal is named after the executable plus this suffix (ownJournal insists on it), and
// recovery lists every file ending in it.
const QString kJournalSuffix = QStringLiteral(".swap");
// Staging folders carry this suffix; removeStale deletes any such folder except the one the
// current swap is about to use.
const QString kStagingSuffix = QStringLiteral(".novo");
// 300 attempts with a 100 ms pause each add up to the 30 s of waiting.
constexpr int kLockAttempts = 300;   // 30 s for another swap of this installation to end
constexpr int kLockPauseMs = 100;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// lstat does not follow links, so a link counts as existing even when what it points to is gone.
bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// Equal device and inode means two hard links to one file, which is what keepCopy leaves behind
// until the executable is replaced.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::lstat(native(a).constData(), &sa) == 0 && ::lstat(native(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Through lstat a link to a folder is not a folder, which is how journal folders that lead
// elsewhere are refused.
bool isDir(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Example: "/opt/app" and "lib/x" give "/opt/app/lib/x", while "/" and "x" give "/x" with no
// doubled slash.
QString join(const QString &folder, const QString &rel)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + rel : folder + QLatin1Char('/') + rel;
}

// fsync on the folder itself makes renames and new names inside it durable; a folder that cannot
// be opened is silently skipped.
void syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Flushes the file system of the folder: the data and links written so far survive a crash.
void syncFileSystem(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// Writes path.tmp, fsyncs it, renames it over path and syncs the folder, so path holds either its
// old content or the complete new content. A crash can leave only a stray .tmp, which removeStale
// deletes.
bool writeDurably(const QString &path, const QByteArray &data, QString *error)
{
    const QString tmp = path + QStringLiteral(".tmp");
    const int fd = ::open(native(tmp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    const char *p = data.constData();
    qsizetype left = data.size();
    // Short writes are resumed from where they stopped, EINTR is retried, and a write of zero
    // bytes counts as a failure.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = errnoText(errno);
            ::close(fd);
            ::unlink(native(tmp).constData());
            return false;
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *error = errnoText(errno);
        ::unlink(native(tmp).constData());
        return false;
    }
    if (::rename(native(tmp).constData(), native(path).constData()) != 0) {
        *error = errnoText(errno);
        ::unlink(native(tmp).constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

// O_EXCL means an existing target is never overwritten; the permission bits come from the source,
// and a partly written target is unlinked on any failure.
bool copyFile(const QString &from, const QString &to, QString *error)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = errnoText(errno);
        return false;
    }
    struct stat st {};
    ::fstat(in, &st);
    const int out = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        *error = errnoText(errno);
        ::close(in);
        return false;
    }
    // A 64 KiB buffer on the stack, copied one read at a time.
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const char *p = buffer;
        ssize_t left = n;
        while (left > 0) {
            const ssize_t w = ::write(out, p, size_t(left));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            p += w;
            left -= w;
        }
        if (!ok)
            break;
    }
    if (!ok)
        *error = errnoText(errno);
    ::close(in);
    // A close error is recorded only when nothing failed before it, so the first failure's text is
    // the one kept.
    if (::close(out) != 0 && ok) {
        *error = errnoText(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(native(to).constData());
    return ok;
}

// A hard link where the file system allows it (no data copied), a copy otherwise.
bool keepCopy(const QString &from, const QString &to, QString *error)
{
    // The link shares the old inode, so when the swap later renames a new file over the target,
    // the backup name still holds the old data.
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    // An existing backup name is an error here; any other link failure, such as a different file
    // system, falls back to a real copy.
    if (errno == EEXIST) {
        *error = errnoText(errno);
        return false;
    }
    return copyFile(from, to, error);
}

// Creates root, then each component of rel in turn. For example, root "/b" with rel "lib/x" makes
// "/b/lib" and then "/b/lib/x"; an existing folder is accepted, an existing non-folder fails.
bool makeFolders(const QString &root, const QString &rel)
{
    if (!QDir().mkpath(root))
        return false;
    QString path = root;
    for (const QString &part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = join(path, part);
        if (::mkdir(native(path).constData(), 0755) != 0 && !(errno == EEXIST && isDir(path)))
            return false;
    }
    return true;
}

// rel is relative to both the installation and the staging folder; existed decides whether
// rollback restores a backup or deletes what the swap added.
struct Entry {
    QString rel;
    bool existed = false;
};

struct Journal {
    // "backup" means nothing has been replaced yet; "install" means renames may have begun; "done"
    // means committed, so only clean-up remains.
    QString phase;  // "backup", "install", "done"
    QString install;
    QString staging;
    QString backupFolder;
    QString executable;
    QString executableBackup;
    bool executableExisted = false;
    // Parents come before children because listStaging appends a folder before descending into it;
    // rollBack relies on this and walks the list backwards.
    QList<Entry> folders;  // parents before children
    // The executable gets its own backup beside it in the installation folder, under
    // executableBackup.
    QList<Entry> files;    // the executable not among them
};

// Every byte except '/' is percent-encoded, so a name with a space or newline cannot break the
// one-entry-per-line format; for example "a b/c" becomes "a%20b/c".
QByteArray enc(const QString &text)
{
    return QUrl::toPercentEncoding(text, "/");
}

QString dec(const QByteArray &text)
{
    return QUrl::fromPercentEncoding(text);
}

// One "key value" pair per line, with entries prefixed by "1 " or "0 " for existed; the closing
// "end" lets parse recognise a journal that was cut short.
QByteArray serialize(const Journal &j)
{
    QByteArray out = "TARSEL-SWAP 1\n";
    out += "phase " + j.phase.toLatin1() + '\n';
    out += "install " + enc(j.install) + '\n';
    out += "staging " + enc(j.staging) + '\n';
    out += "backup " + enc(j.backupFolder) + '\n';
    out += "exe " + QByteArray(j.executableExisted ? "1 " : "0 ") + enc(j.executable) + '\n';
    out += "exebackup " + enc(j.executableBackup) + '\n';
    for (const Entry &e : j.folders)
        out += "dir " + QByteArray(e.existed ? "1 " : "0 ") + enc(e.rel) + '\n';
    for (const Entry &e : j.files)
        out += "file " + QByteArray(e.existed ? "1 " : "0 ") + enc(e.rel) + '\n';
    out += "end\n";
    return out;
}

// Unknown keys are skipped, but any entry whose path is empty or refused by unsafeEntryReason
// rejects the whole journal. A result is accepted only with the header, "end", an installation, an
// executable and one of the three phases.
bool parse(const QByteArray &data, Journal &j)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != "TARSEL-SWAP 1")
        return false;
    bool ended = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        if (line == "end") {
            ended = true;
            break;
        }
        const qsizetype sp = line.indexOf(' ');
        if (sp < 0)
            return false;
        const QByteArray key = line.left(sp);
        const QByteArray value = line.mid(sp + 1);
        // For the value "1 lib/x", existed is true and rel is "lib/x"; the value "1lib" fails, and
        // any flag other than '1' reads as not existed.
        auto flagged = [&](Entry &e) {
            if (value.size() < 2 || value.at(1) != ' ')
                return false;
            e.existed = value.at(0) == '1';
            e.rel = dec(value.mid(2));
            return !e.rel.isEmpty() && unsafeEntryReason(e.rel).isEmpty();
        };
        if (key == "phase") {
            j.phase = QString::fromLatin1(value);
        } else if (key == "install") {
            j.install = dec(value);
        } else if (key == "staging") {
            j.staging = dec(value);
        } else if (key == "backup") {
            j.backupFolder = dec(value);
        } else if (key == "exebackup") {
            j.executableBackup = dec(value);
        } else if (key == "exe") {
            Entry e;
            if (!flagged(e))
                return false;
            j.executable = e.rel;
            j.executableExisted = e.existed;
        } else if (key == "dir" || key == "file") {
            Entry e;
            if (!flagged(e))
                return false;
            (key == "dir" ? j.folders : j.files).append(e);
        }
    }
    return ended && !j.install.isEmpty() && !j.executable.isEmpty()
        && (j.phase == QLatin1String("backup") || j.phase == QLatin1String("install") || j.phase == QLatin1String("done"));
}

// The old installation back from the backups: every step is an atomic rename, so
// the executable stays in place throughout.
void rollBack(const Journal &j)
{
    // Only after phase "backup" can new files have been renamed in. Even then, a new file is
    // unlinked only if its staged copy is gone, because a staged copy still present means that
    // rename never happened.
    const bool placed = j.phase != QLatin1String("backup");
    for (const Entry &e : j.files) {
        const QString target = join(j.install, e.rel);
        const QString backup = join(j.backupFolder, e.rel);
        if (e.existed) {
            if (exists(backup))
                ::rename(native(backup).constData(), native(target).constData());
        } else if (placed && !exists(join(j.staging, e.rel))) {
            ::unlink(native(target).constData());
        }
    }
    const QString exe = join(j.install, j.executable);
    const QString exeBackup = join(j.install, j.executableBackup);
    if (j.executableExisted) {
        if (!j.executableBackup.isEmpty() && exists(exeBackup)) {
            // Two names of one file: rename would do nothing, and the old one is in place.
            if (sameFile(exeBackup, exe))
                ::unlink(native(exeBackup).constData());
            else
                ::rename(native(exeBackup).constData(), native(exe).constData());
        }
    } else if (placed && !exists(join(j.staging, j.executable))) {
        ::unlink(native(exe).constData());
    }
    // Reverse order removes children before parents; rmdir fails on a non-empty folder, so a
    // folder that still holds other files stays.
    for (auto it = j.folders.crbegin(); it != j.folders.crend(); ++it) {
        if (!it->existed)
            ::rmdir(native(join(j.install, it->rel)).constData());
    }
    syncFileSystem(j.install);
}

// The journal is removed last, so a crash during clean-up leaves it behind and the next recovery
// repeats the clean-up.
void cleanUp(const Journal &j, const QString &journalPath)
{
    if (!j.backupFolder.isEmpty())
        removeTree(j.backupFolder);
    if (!j.executableBackup.isEmpty())
        ::unlink(native(join(j.install, j.executableBackup)).constData());
    if (!j.staging.isEmpty())
        removeTree(j.staging);
    ::unlink(native(journalPath).constData());
    ::unlink(native(journalPath + QStringLiteral(".tmp")).constData());
}

void undo(const Journal &j, const QString &journalPath)
{
    rollBack(j);
    // The copy leaves the caller's journal untouched.
    Journal done = j;
    // Put back by the rename; should that have failed, the copy is all there is left.
    done.executableBackup.clear();
    cleanUp(done, journalPath);
}

// A journal the swap itself wrote for the installation around folder: anything else
// (planted, or copied from elsewhere) names paths the recovery must not touch.
bool namesReserved(const Journal &j, const QStringList &reserved)
{
    // Only the first path component is compared, ignoring case. For example, a reserved "dados"
    // matches "Dados/x" but not "x/dados".
    auto isReserved = [&](const QString &rel) {
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        for (const QString &r : reserved) {
            if (top.compare(r, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (isReserved(j.executable) || (!j.executableBackup.isEmpty() && isReserved(j.executableBackup)))
        return true;
    for (const Entry &e : j.files) {
        if (isReserved(e.rel))
            return true;
    }
    for (const Entry &e : j.folders) {
        if (isReserved(e.rel))
            return true;
    }
    return false;
}

bool ownJournal(const Journal &j, const QString &folder, const QString &name)
{
    // The installation must be the parent of the journal folder; staging and backup must be
    // absolute paths directly inside that folder with safe names; the executable and its backup
    // must be single safe names.
    const QString update = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    auto inside = [&](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        return !path.isEmpty() && QFileInfo(clean).isAbsolute() && QFileInfo(clean).absolutePath() == update
            && unsafeEntryReason(QFileInfo(clean).fileName()).isEmpty();
    };
    return name == j.executable + kJournalSuffix && !j.executable.contains(QLatin1Char('/'))
        && QDir::cleanPath(j.install) == QFileInfo(update).absolutePath() && inside(j.staging) && inside(j.backupFolder)
        && (j.executableBackup.isEmpty()
            || (!j.executableBackup.contains(QLatin1Char('/')) && unsafeEntryReason(j.executableBackup).isEmpty()));
}

// Leftovers of a process killed before its swap began; keep is the caller's own staging.
void removeStale(const QString &folder, const QString &keep)
{
    // Compares cleaned absolute paths, so keep is spared however the caller spelled it.
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*") + kJournalSuffix + QStringLiteral(".tmp")},
                                             QDir::Files | QDir::Hidden | QDir::System))
        ::unlink(native(join(folder, name)).constData());
    for (const QString &name : dir.entryList({QStringLiteral("*") + kStagingSuffix}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = join(folder, name);
        if (keep.isEmpty() || QDir::cleanPath(path) != QDir::cleanPath(QFileInfo(keep).absoluteFilePath()))
            removeTree(path);
    }
}

// The caller must hold the lock. Journals are taken in name order: unreadable or foreign ones are
// only deleted, committed ones are cleaned up and the rest are undone. The count includes deleted
// journals.
int recoverLocked(const QString &folder, const QStringList &reserved, const QString &keep = QString())
{
    int handled = 0;
    const QStringList journals =
        QDir(folder).entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : journals) {
        const QString path = join(folder, name);
        QFile file(path);
        Journal j;
        if (!file.open(QIODevice::ReadOnly) || !parse(file.readAll(), j)) {
            // Cut short while being written: its first version is written before anything
            // is touched, so nothing of the installation depends on it.
            file.close();
            ::unlink(native(path).constData());
            ++handled;
            continue;
        }
        file.close();
        if (!ownJournal(j, folder, name) || namesReserved(j, reserved)) {
            ::unlink(native(path).constData());
            ++handled;
            continue;
        }
        if (j.phase == QLatin1String("done"))
            cleanUp(j, path);
        else
            undo(j, path);
        ++handled;
    }
    removeStale(folder, keep);
    return handled;
}

// Names are sorted so the order is fixed and each folder precedes its contents. A folder that
// cannot be read, an entry lstat fails on, or anything that is neither a regular file nor a folder
// (a link, for example) sets odd. existed is left false for the caller to fill in.
void listStaging(const QString &root, const QString &rel, QList<Entry> &folders, QList<Entry> &files, bool &odd)
{
    const QString folder = rel.isEmpty() ? root : join(root, rel);
    DIR *dir = ::opendir(native(folder).constData());
    if (!dir) {
        odd = true;
        return;
    }
    QStringList names;
    while (struct dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.append(QFile::decodeName(e->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        const QString childRel = rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(native(join(root, childRel)).constData(), &st) != 0) {
            odd = true;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            folders.append({childRel, false});
            listStaging(root, childRel, folders, files, odd);
        } else if (S_ISREG(st.st_mode)) {
            files.append({childRel, false});
        } else {
            odd = true;
        }
    }
}

} // namespace

SwapLock::SwapLock(const QString &journalFolder)
{
    const QString path = join(journalFolder, kLockName);
    // Creates the journal folder when it is not already a real folder; a failure is kept in
    // m_error and no lock file is opened.
    if (!isDir(journalFolder) && !QDir().mkpath(journalFolder)) {
        // mkpath keeps no reason: the last step again tells it.
        const int error = ::mkdir(native(journalFolder).constData(), 0755) == 0 ? 0 : errno;
        if (error != 0 && !(error == EEXIST && isDir(journalFolder))) {
            m_error = QStringLiteral("Não foi possível criar a pasta %1: %2").arg(journalFolder, errnoText(error));
            return;
        }
    }
    // The descriptor lives as long as the object, and the flock on it is released when the
    // destructor closes it.
    m_fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        m_error = QStringLiteral("Não foi possível criar o arquivo de trava %1: %2").arg(path, errnoText(errno));
}

SwapLock::~SwapLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

// A non-blocking exclusive flock, retried on EINTR. EWOULDBLOCK means another holder and leaves
// m_error empty; any other failure is recorded there.
bool SwapLock::tryLock()
{
    if (m_fd < 0)
        return false;
    int result = 0;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    if (errno != EWOULDBLOCK)
        m_error = QStringLiteral("Não foi possível travar o arquivo %1: %2").arg(kLockName, errnoText(errno));
    return false;
}

// Polls for up to kLockAttempts × kLockPauseMs; a recorded error ends the wait at once.
bool SwapLock::lock()
{
    for (int i = 0; i < kLockAttempts; ++i) {
        if (tryLock())
            return true;
        // Only another holder is worth the wait.
        if (!m_error.isEmpty())
            return false;
        QThread::msleep(kLockPauseMs);
    }
    return false;
}

SwapResult swapInstallation(const SwapRequest &request, const SwapFaultHook &hook)
{
    SwapResult result;
    const QString journalPath = request.journal;
    const QString journalFolder = QFileInfo(journalPath).absolutePath();
    auto failed = [&](SwapStatus status, const QString &message) {
        result.status = status;
        result.message = message;
        return result;
    };

    // A journal folder that leads elsewhere (a link) is not the installation's.
    if (exists(QDir::cleanPath(journalFolder)) && !isDir(QDir::cleanPath(journalFolder)))
        return failed(SwapStatus::Failed, QStringLiteral("A pasta %1 não é uma pasta comum.").arg(journalFolder));
    // The lock lives until the function returns; with lockHeld set, the caller is taken to hold it
    // already.
    std::optional<SwapLock> lock;
    if (!request.lockHeld) {
        lock.emplace(journalFolder);
        if (!lock->lock())
            return failed(SwapStatus::Failed, lock->error().isEmpty()
                                                  ? QStringLiteral("Outra atualização desta instalação está em andamento.")
                                                  : lock->error());
    }
    // Earlier journals are settled before a new one is written; the request's staging is passed as
    // keep so removeStale does not delete it.
    recoverLocked(journalFolder, request.reserved, request.stagingFolder);

    Journal j;
    j.phase = QStringLiteral("backup");
    // Cleaned absolute paths, so ownJournal's comparisons match when this journal is later
    // recovered.
    j.install = QDir::cleanPath(QFileInfo(request.installFolder).absoluteFilePath());
    j.staging = QDir::cleanPath(QFileInfo(request.stagingFolder).absoluteFilePath());
    j.backupFolder = QDir::cleanPath(QFileInfo(request.backupFolder).absoluteFilePath());
    j.executable = request.executable;
    j.executableBackup = request.executableBackup;

    bool odd = false;
    QList<Entry> files;
    // Folders go straight into the journal; files are gathered apart so the executable can be
    // split from them.
    listStaging(j.staging, QString(), j.folders, files, odd);
    if (odd) {
        removeTree(j.staging);
        return failed(SwapStatus::Failed, QStringLiteral("A pasta de preparação da atualização não pôde ser lida."));
    }
    bool hasExecutable = false;
    for (Entry &e : files) {
        if (e.rel == j.executable) {
            hasExecutable = true;
            continue;
        }
        const QString target = join(j.install, e.rel);
        // A file cannot be renamed over a folder, so this is refused before anything is written.
        if (isDir(target)) {
            removeTree(j.staging);
            return failed(SwapStatus::Failed, QStringLiteral("A atualização traz o arquivo %1 onde há uma pasta.").arg(e.rel));
        }
        e.existed = exists(target);
        j.files.append(e);
    }
    // Refused when staging lacks the executable, the executable's name is unsafe, or the backup
    // name is empty or contains a path.
    if (!hasExecutable || !unsafeEntryReason(j.executable).isEmpty() || j.executableBackup.isEmpty()
        || j.executableBackup.contains(QLatin1Char('/'))) {
        removeTree(j.staging);
        return failed(SwapStatus::Failed, QStringLiteral("A atualização não traz o executável %1.").arg(j.executable));
    }
    for (Entry &e : j.folders) {
        const QString target = join(j.install, e.rel);
        e.existed = exists(target);
        if (e.existed && !isDir(target)) {
            removeTree(j.staging);
            return failed(SwapStatus::Failed, QStringLiteral("A atualização traz a pasta %1 onde há um arquivo.").arg(e.rel));
        }
    }
    // A staged entry of the backup's name would be renamed over the backup, and a failure
    // after that would have nothing to put back.
    const auto namesBackup = [&](const Entry &e) { return e.rel == j.executableBackup; };
    if (std::any_of(files.cbegin(), files.cend(), namesBackup) || std::any_of(j.folders.cbegin(), j.folders.cend(), namesBackup)) {
        removeTree(j.staging);
        return failed(SwapStatus::Failed,
                      QStringLiteral("A atualização traz %1, o nome da cópia de segurança do executável.").arg(j.executableBackup));
    }
    const QString exe = join(j.install, j.executable);
    const QString exeBackup = join(j.install, j.executableBackup);
    if (isDir(exe)) {
        removeTree(j.staging);
        return failed(SwapStatus::Failed, QStringLiteral("A atualização traz o arquivo %1 onde há uma pasta.").arg(j.executable));
    }
    j.executableExisted = exists(exe);
    // An existing backup is never overwritten; this is refused as BackupFailed while nothing has
    // been touched.
    if (j.executableExisted && exists(exeBackup)) {
        removeTree(j.staging);
        return failed(SwapStatus::BackupFailed, QStringLiteral("A cópia de segurança %1 já existe.").arg(j.executableBackup));
    }

    QString error;
    // Sets the phase and rewrites the whole journal through writeDurably.
    auto writeJournal = [&](const QString &phase) {
        j.phase = phase;
        return writeDurably(journalPath, serialize(j), &error);
    };
    // Runs the hook; Crash leaves everything as it is, Fail undoes the swap.
    enum class Next { Go, Stop };
    // Crash returns at once and leaves the journal for recovery, as a killed process would. Fail
    // undoes the swap, except at Committed, where it reports Ok.
    auto at = [&](SwapStep step) {
        const FaultAction action = hook ? hook(step) : FaultAction::Continue;
        if (action == FaultAction::Crash) {
            result.status = SwapStatus::Crashed;
            result.message = QStringLiteral("Interrompida.");
            return Next::Stop;
        }
        if (action == FaultAction::Fail) {
            if (step == SwapStep::Committed) {
                // Already committed: the journal stays and the next start finishes the clean-up.
                result.status = SwapStatus::Ok;
                return Next::Stop;
            }
            undo(j, journalPath);
            result.status = SwapStatus::Failed;
            result.message = QStringLiteral("A atualização foi desfeita.");
            return Next::Stop;
        }
        return Next::Go;
    };
    auto undoWith = [&](SwapStatus status, const QString &message) {
        undo(j, journalPath);
        return failed(status, message);
    };

    // Nothing has been touched yet, so no rollback is needed: only the partial journal and the
    // staging are removed.
    if (!writeJournal(QStringLiteral("backup"))) {
        ::unlink(native(journalPath).constData());
        removeTree(j.staging);
        return failed(SwapStatus::Failed, QStringLiteral("Não foi possível gravar o registro da atualização: %1").arg(error));
    }
    if (at(SwapStep::JournalWritten) == Next::Stop)
        return result;

    // Backups mirror each file's relative path under backupFolder. On failure in phase "backup",
    // rollBack renames each backup, which is a hard link to its own target, back over it; no new
    // file is deleted.
    for (const Entry &e : std::as_const(j.files)) {
        if (!e.existed)
            continue;
        const qsizetype slash = e.rel.lastIndexOf(QLatin1Char('/'));
        if (!makeFolders(j.backupFolder, slash > 0 ? e.rel.left(slash) : QString())
            || !keepCopy(join(j.install, e.rel), join(j.backupFolder, e.rel), &error)) {
            return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível guardar uma cópia de %1: %2").arg(e.rel, error));
        }
    }
    if (at(SwapStep::FilesBackedUp) == Next::Stop)
        return result;

    // The executable's backup sits beside it in the installation folder, under executableBackup.
    if (j.executableExisted && !keepCopy(exe, exeBackup, &error)) {
        return undoWith(SwapStatus::BackupFailed,
                        QStringLiteral("Não foi possível guardar uma cópia de %1: %2").arg(j.executable, error));
    }
    if (at(SwapStep::ExecutableBackedUp) == Next::Stop)
        return result;

    // The backups reach the disk before anything is replaced.
    syncFileSystem(j.install);
    // Phase "install" is written only once the backups are durable; from here on rollBack may also
    // delete files that are new.
    if (!writeJournal(QStringLiteral("install")))
        return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível gravar o registro da atualização: %1").arg(error));
    if (at(SwapStep::Installing) == Next::Stop)
        return result;

    // Parents are created first, following the journal's order; a folder that appeared meanwhile
    // is accepted.
    for (const Entry &d : std::as_const(j.folders)) {
        if (!d.existed && ::mkdir(native(join(j.install, d.rel)).constData(), 0755) != 0 && errno != EEXIST)
            return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível criar a pasta %1: %2").arg(d.rel, errnoText(errno)));
    }
    // Each rename replaces its target in one step, and the old inode survives under the backup
    // name.
    for (const Entry &e : std::as_const(j.files)) {
        if (::rename(native(join(j.staging, e.rel)).constData(), native(join(j.install, e.rel)).constData()) != 0)
            return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível substituir %1: %2").arg(e.rel, errnoText(errno)));
    }
    if (at(SwapStep::FilesReplaced) == Next::Stop)
        return result;

    // The executable is replaced last, so until this rename the old one stays in place and can
    // still run.
    const QString newExe = join(j.staging, j.executable);
    ::chmod(native(newExe).constData(), 0755);
    if (::rename(native(newExe).constData(), native(exe).constData()) != 0)
        return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível substituir %1: %2").arg(j.executable, errnoText(errno)));
    if (at(SwapStep::ExecutableReplaced) == Next::Stop)
        return result;

    // The new files must reach the disk before the journal says "done"; otherwise a crash could
    // leave a committed journal over lost data that recovery would only clean up.
    syncFileSystem(j.install);
    if (!writeJournal(QStringLiteral("done")))
        return undoWith(SwapStatus::Failed, QStringLiteral("Não foi possível gravar o registro da atualização: %1").arg(error));
    if (at(SwapStep::Committed) == Next::Stop)
        return result;

    // The result still has its default status here, and that is what is reported on success.
    cleanUp(j, journalPath);
    return result;
}

// Meant for start-up: it takes the lock without waiting and returns 0 at once if a swap holds it.
int recoverInterruptedSwaps(const QString &journalFolder, const QStringList &reserved)
{
    // Not followed through a link: what it leads to is not the installation's.
    if (!isDir(QDir::cleanPath(journalFolder)))
        return 0;
    SwapLock lock(journalFolder);
    if (!lock.tryLock())
        return 0; // a swap is running right now
    return recoverLocked(journalFolder, reserved);
}

} // namespace tarsel::archive
