/*
 * Extracts a 7z archive into a freshly created private folder and refuses the whole archive at the
 * first unsafe, oversized, corrupt or unwritable entry. The libarchive functions are resolved
 * once, through api(), and api().ok is checked before any of them is used. extractArchive runs the
 * header bound check, opens the reader and creates the root folder with mode 0700. It then walks
 * the entries in archive order: names are judged by unsafeEntryReason and the reserved names,
 * folders are made with makeFolders, and files are written block by block with writeAll. A Cleanup
 * guard removes the root through removeTree on every return except the one after the archive's
 * end.
 */
#include "ArchiveExtract.h"

#include "SevenZipHeader.h"

#include "LazyLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::archive {

namespace {

// The archive reader's functions, opened at the first extraction: most starts of the
// programs extract nothing.
struct ArchiveApi {
    // Each pointer takes its type from libarchive's own declaration through decltype, so a call
    // through it keeps the library's signature; each stays null until it is resolved.
    decltype(&::archive_entry_filetype) archive_entry_filetype = nullptr;
    decltype(&::archive_entry_hardlink) archive_entry_hardlink = nullptr;
    decltype(&::archive_entry_pathname) archive_entry_pathname = nullptr;
    decltype(&::archive_entry_pathname_utf8) archive_entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_perm) archive_entry_perm = nullptr;
    decltype(&::archive_entry_size) archive_entry_size = nullptr;
    decltype(&::archive_entry_size_is_set) archive_entry_size_is_set = nullptr;
    decltype(&::archive_entry_symlink) archive_entry_symlink = nullptr;
    decltype(&::archive_errno) archive_errno = nullptr;
    decltype(&::archive_error_string) archive_error_string = nullptr;
    decltype(&::archive_read_data_block) archive_read_data_block = nullptr;
    decltype(&::archive_read_free) archive_read_free = nullptr;
    decltype(&::archive_read_new) archive_read_new = nullptr;
    decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
    decltype(&::archive_read_open_filename) archive_read_open_filename = nullptr;
    decltype(&::archive_read_support_format_7zip) archive_read_support_format_7zip = nullptr;
    // ok is true only when every symbol resolved; error keeps the loader's text for the CannotOpen
    // message.
    bool ok = false;
    QString error;
};

const ArchiveApi &api()
{
    // A function-local static, so the library is loaded on the first call only, and every later
    // call sees that same result, even a failed one.
    static const ArchiveApi a = [] {
        ArchiveApi r;
        LazyLibrary lib("libarchive.so.13");
        // The && chain stops at the first symbol that fails, and the pointers after it stay null;
        // that is why callers test ok before using any of them.
        r.ok = lib.resolve(r.archive_entry_filetype, "archive_entry_filetype")
            && lib.resolve(r.archive_entry_hardlink, "archive_entry_hardlink")
            && lib.resolve(r.archive_entry_pathname, "archive_entry_pathname")
            && lib.resolve(r.archive_entry_pathname_utf8, "archive_entry_pathname_utf8")
            && lib.resolve(r.archive_entry_perm, "archive_entry_perm")
            && lib.resolve(r.archive_entry_size, "archive_entry_size")
            && lib.resolve(r.archive_entry_size_is_set, "archive_entry_size_is_set")
            && lib.resolve(r.archive_entry_symlink, "archive_entry_symlink")
            && lib.resolve(r.archive_errno, "archive_errno")
            && lib.resolve(r.archive_error_string, "archive_error_string")
            && lib.resolve(r.archive_read_data_block, "archive_read_data_block")
            && lib.resolve(r.archive_read_free, "archive_read_free")
            && lib.resolve(r.archive_read_new, "archive_read_new")
            && lib.resolve(r.archive_read_next_header, "archive_read_next_header")
            && lib.resolve(r.archive_read_open_filename, "archive_read_open_filename")
            && lib.resolve(r.archive_read_support_format_7zip, "archive_read_support_format_7zip");
        r.error = lib.errorString();
        return r;
    }();
    return a;
}

// The 1 MiB block size that archive_read_open_filename reads with.
constexpr size_t kReadBlock = size_t(1) << 20;

// The deleter of the reader handle; unique_ptr never calls it for a null handle, so a failed
// archive_read_new is not freed.
struct ArchiveCloser {
    void operator()(struct archive *a) const { api().archive_read_free(a); }
};

// Owns one descriptor and closes it once; copying is deleted, and setting fd to -1 hands the
// descriptor back to the caller.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

// The path in the local 8-bit encoding that the POSIX calls take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Prefers the UTF-8 name and falls back to the raw name in the local encoding; with neither, the
// empty result is later refused as an empty name.
QString entryName(struct archive_entry *entry)
{
    if (const char *utf8 = api().archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = api().archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates each missing folder of rel below root; never follows a link on the way.
bool makeFolders(const QString &root, const QString &rel, QString *error)
{
    // path grows by one component per step: for rel "a/b/c" it makes root/a, then root/a/b, then
    // root/a/b/c.
    QString path = root;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray p = native(path);
        // An existing component makes mkdir fail with EEXIST. lstat, not stat, is used so that a
        // symbolic link, even to a folder, is not taken as a folder, and the walk never passes
        // through it.
        if (::mkdir(p.constData(), 0755) == 0)
            continue;
        const int err = errno;
        struct stat st {};
        if (err == EEXIST && ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        *error = errnoText(err);
        return false;
    }
    return true;
}

// pwrite at an explicit offset, so blocks may come in any order and skipped ranges stay holes. It
// loops on short writes and EINTR, and on failure leaves errno set for the caller's errnoText.
bool writeAll(int fd, const char *data, size_t size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

} // namespace

// The checks run in order, and the first one that fails gives the reason.
QString unsafeEntryReason(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("tem nome vazio");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("tem um caractere de controle no nome");
    }
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("tem uma barra invertida no nome");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("tem caminho absoluto");
    // A drive-letter form such as "C:x" counts as absolute.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return QStringLiteral("tem caminho absoluto");
    QString trimmed = name;
    // Only one trailing slash is dropped: "dir/" passes, but "dir//" leaves an empty last
    // component and is refused, as "a//b" is.
    if (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QStringList parts = trimmed.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty())
            return QStringLiteral("tem um componente vazio no caminho");
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QStringLiteral("tem o componente \"%1\" no caminho").arg(part);
    }
    return QString();
}

QString memoryLimitText(const QString &archiveName)
{
    return QStringLiteral("O arquivo %1 foi recusado: a extração passou do limite de memória.").arg(archiveName);
}

// lstat, so a symbolic link is unlinked itself and never followed; a path that is already missing
// counts as removed.
bool removeTree(const QString &folder)
{
    const QByteArray path = native(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0;
    if (DIR *dir = ::opendir(path.constData())) {
        while (struct dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            // Failures of the children are not checked here; the final rmdir fails if anything is
            // left, and its result is what this returns.
            removeTree(folder + QLatin1Char('/') + QFile::decodeName(e->d_name));
        }
        ::closedir(dir);
    }
    return ::rmdir(path.constData()) == 0;
}

// fail and refuse return a copy of result after setFailed has cleared files, folders and bytes.
ExtractResult extractArchive(const QString &archivePath, const QString &targetFolder, const ExtractLimits &limits,
                             const std::atomic_bool *cancel)
{
    ExtractResult result;
    const QString archiveName = QFileInfo(archivePath).fileName();
    auto fail = [&](ExtractStatus status, const QString &message) {
        result.setFailed(status, message);
        return result;
    };
    auto refuse = [&](ExtractStatus status, const QString &entry, const QString &why) {
        // The name as a log line may show it: cut, and no control characters.
        constexpr qsizetype kShown = 100;
        QString shown = entry.left(kShown);
        for (QChar &c : shown) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char('?');
        }
        if (entry.size() > kShown)
            shown += QStringLiteral("...");
        return fail(status, QStringLiteral("O arquivo %1 foi recusado: a entrada \"%2\" %3.").arg(archiveName, shown, why));
    };
    // Without the library, the archive is reported as one that cannot be opened, with the loader's
    // text.
    if (!api().ok)
        return fail(ExtractStatus::CannotOpen, QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(archiveName, api().error));

    // The reader says it ran out of memory only in its error text: the archive asked for
    // more than the extraction may take.
    auto outOfMemory = [&] { return fail(ExtractStatus::LimitExceeded, memoryLimitText(archiveName)); };
    std::unique_ptr<struct archive, ArchiveCloser> a(api().archive_read_new());
    // Read errors are Corrupt, unless the reader's errno is ENOMEM, which counts as passing the
    // memory limit.
    auto corrupt = [&] {
        if (api().archive_errno(a.get()) == ENOMEM)
            return outOfMemory();
        const char *why = api().archive_error_string(a.get());
        return fail(ExtractStatus::Corrupt, QStringLiteral("O arquivo %1 está corrompido: %2")
                                                .arg(archiveName, why ? QString::fromLocal8Bit(why) : QStringLiteral("erro de leitura")));
    };
    if (!a)
        return outOfMemory();
    // The reader takes the header whole and trusts its counts: they are bounded first.
    const HeaderCheck header = limits.checkHeader ? checkSevenZipHeader(archivePath, limits) : HeaderCheck{};
    if (!header.ok())
        return fail(header.status, QStringLiteral("O arquivo %1 foi recusado: %2.").arg(archiveName, header.reason));
    api().archive_read_support_format_7zip(a.get());
    // If opening fails with ENOMEM, the limit refusal is given; otherwise the refusal quotes the
    // reader's error text.
    if (api().archive_read_open_filename(a.get(), native(archivePath).constData(), kReadBlock) != ARCHIVE_OK) {
        if (api().archive_errno(a.get()) == ENOMEM)
            return outOfMemory();
        return fail(ExtractStatus::CannotOpen, QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                                   .arg(archiveName, QString::fromLocal8Bit(api().archive_error_string(a.get()))));
    }

    // The parent folders are made by mkpath, but the root itself is made by mkdir, which fails
    // when the root already exists. An existing folder is therefore never written into. Because
    // Cleanup is declared only after this, such a failure removes nothing.
    const QString root = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    if (!QDir().mkpath(QFileInfo(root).absolutePath()) || ::mkdir(native(root).constData(), 0700) != 0)
        return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível criar a pasta %1: %2").arg(root, errnoText(errno)));

    // Whatever goes wrong from here on, the half-written folder goes with it.
    struct Cleanup {
        QString folder;
        bool keep = false;
        // Runs on every return below, each failure included; keep is set only once the archive's
        // end has been reached.
        ~Cleanup()
        {
            if (!keep)
                removeTree(folder);
        }
    } cleanup{root};

    // Relative paths without a trailing slash, compared exactly, case included.
    QSet<QString> seenFiles;
    QSet<QString> seenFolders;
    qint64 total = 0;
    int entries = 0;
    for (;;) {
        // Cancellation is polled before each header as well as between blocks.
        if (cancel && cancel->load())
            return fail(ExtractStatus::Cancelled, QStringLiteral("A extração do arquivo %1 foi interrompida.").arg(archiveName));
        struct archive_entry *entry = nullptr;
        const int r = api().archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // The CRCs are all the integrity an archive has: a warning refuses it like an error.
        if (r != ARCHIVE_OK)
            return corrupt();
        // Counted before the name is checked: with maxEntries at 100000, the 100001st header
        // refuses the archive.
        if (++entries > limits.maxEntries)
            return fail(ExtractStatus::Oversize, QStringLiteral("O arquivo %1 foi recusado: tem mais de %2 entradas.")
                                                     .arg(archiveName).arg(limits.maxEntries));

        const QString name = entryName(entry);
        const QString why = unsafeEntryReason(name);
        if (!why.isEmpty())
            return refuse(ExtractStatus::Unsafe, name, why);
        // rel, without its trailing slash, is what every later check and path uses.
        QString rel = name;
        if (rel.endsWith(QLatin1Char('/')))
            rel.chop(1);
        // Section 0 is the top-level component, so with reservedFolder "engine", both "Engine/x"
        // and an entry named "ENGINE" are refused.
        if (!limits.reservedFolder.isEmpty()
            && rel.section(QLatin1Char('/'), 0, 0).compare(limits.reservedFolder, Qt::CaseInsensitive) == 0)
            return refuse(ExtractStatus::Unsafe, name, QStringLiteral("fica na pasta reservada %1").arg(limits.reservedFolder));
        // Reserved file names are also matched against the top-level component, so "lock/x" is
        // refused as well as "lock".
        for (const QString &reserved : limits.reservedFiles) {
            if (rel.section(QLatin1Char('/'), 0, 0).compare(reserved, Qt::CaseInsensitive) == 0)
                return refuse(ExtractStatus::Unsafe, name, QStringLiteral("tem o nome reservado %1").arg(reserved));
        }

        // Links are refused by their target fields, before the type test.
        if (api().archive_entry_symlink(entry) || api().archive_entry_hardlink(entry))
            return refuse(ExtractStatus::Unsafe, name, QStringLiteral("é um link"));
        const mode_t type = api().archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR)
            return refuse(ExtractStatus::Unsafe, name, QStringLiteral("não é um arquivo comum nem uma pasta"));

        // A path may name a file or a folder, never both, and only once as a file.
        const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
        // Visits each slash in turn: for "a/b/c" it tests "a" and "a/b", refusing a path below
        // anything already written as a file.
        for (qsizetype i = rel.indexOf(QLatin1Char('/')); i >= 0; i = rel.indexOf(QLatin1Char('/'), i + 1)) {
            if (seenFiles.contains(rel.left(i)))
                return refuse(ExtractStatus::Unsafe, name, QStringLiteral("fica dentro de um arquivo"));
        }
        // A second file at one path, or a file where a folder was named, is refused; a folder
        // named twice passes, since makeFolders accepts existing folders and it is listed once.
        if (seenFiles.contains(rel) || (type == AE_IFREG && seenFolders.contains(rel)))
            return refuse(ExtractStatus::Unsafe, name, QStringLiteral("aparece mais de uma vez"));

        QString error;
        if (type == AE_IFDIR) {
            if (!makeFolders(root, rel, &error))
                return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível criar a pasta %1: %2").arg(rel, error));
            if (!seenFolders.contains(rel)) {
                seenFolders.insert(rel);
                result.folders.append(rel);
            }
            continue;
        }

        // A declared size is bounded before any byte is written; the blocks are bounded again
        // below, since a size may be absent or understate the data.
        if (api().archive_entry_size_is_set(entry)) {
            const qint64 declared = api().archive_entry_size(entry);
            if (declared > limits.maxEntrySize)
                return refuse(ExtractStatus::Oversize, name, QStringLiteral("é maior que o limite"));
            if (total + declared > limits.maxTotalSize)
                return fail(ExtractStatus::Oversize, QStringLiteral("O arquivo %1 foi recusado: o conteúdo é maior que o limite.").arg(archiveName));
        }
        // Makes the parent folders that the archive did not name; slash is never 0, because names
        // starting with "/" were refused.
        if (slash > 0 && !makeFolders(root, rel.left(slash), &error))
            return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível criar a pasta %1: %2").arg(rel.left(slash), error));

        // Any execute bit gives 0755, otherwise 0644; the entry's other permission bits are not
        // used, and the process umask still applies.
        const mode_t mode = (api().archive_entry_perm(entry) & 0111) ? 0755 : 0644;
        const QString path = root + QLatin1Char('/') + rel;
        // O_EXCL fails on an existing path and O_NOFOLLOW on a final symbolic link, so a file is
        // never written through something already there.
        Fd out(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (out.fd < 0)
            return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível gravar %1: %2").arg(rel, errnoText(errno)));

        // The highest offset written so far in this file; only bytes past it add to total.
        qint64 end = 0;
        for (;;) {
            if (cancel && cancel->load())
                return fail(ExtractStatus::Cancelled, QStringLiteral("A extração do arquivo %1 foi interrompida.").arg(archiveName));
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int d = api().archive_read_data_block(a.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d != ARCHIVE_OK)
                return corrupt();
            // Empty blocks carry nothing and are skipped before the bounds.
            if (size == 0)
                continue;
            // With maxEntrySize at 1 GiB, a 1 MiB block at 1 GiB minus 512 KiB ends past the
            // limit, so the entry is refused.
            const qint64 blockEnd = qint64(offset) + qint64(size);
            if (offset < 0 || blockEnd > limits.maxEntrySize)
                return refuse(ExtractStatus::Oversize, name, QStringLiteral("é maior que o limite"));
            // Only the part past end is new: with end at 4 MiB, a 2 MiB block at 3 MiB adds 1 MiB.
            // A block wholly below end adds 0, because qMin gives blockEnd.
            if (total + (blockEnd - qMin(end, blockEnd)) > limits.maxTotalSize)
                return fail(ExtractStatus::Oversize, QStringLiteral("O arquivo %1 foi recusado: o conteúdo é maior que o limite.").arg(archiveName));
            if (!writeAll(out.fd, static_cast<const char *>(block), size, offset))
                return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível gravar %1: %2").arg(rel, errnoText(errno)));
            if (blockEnd > end) {
                total += blockEnd - end;
                end = blockEnd;
            }
        }
        // A sparse tail still has its announced length.
        if (api().archive_entry_size_is_set(entry) && api().archive_entry_size(entry) > end) {
            // Extends the file to its declared length, which already passed the limits when the
            // entry's header was read, leaving the gap as a hole that total still counts.
            if (::ftruncate(out.fd, off_t(api().archive_entry_size(entry))) != 0)
                return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível gravar %1: %2").arg(rel, errnoText(errno)));
            total += api().archive_entry_size(entry) - end;
        }
        // The descriptor is taken out of Fd so that a failing close is reported; the destructor
        // then does nothing, and the descriptor is not closed twice.
        const int fd = out.fd;
        out.fd = -1;
        if (::close(fd) != 0)
            return fail(ExtractStatus::WriteFailed, QStringLiteral("Não foi possível gravar %1: %2").arg(rel, errnoText(errno)));
        // A file is listed only after it has been closed, so a failure never leaves it in the
        // result.
        seenFiles.insert(rel);
        result.files.append(rel);
    }
    result.bytes = total;
    // Only a complete extraction keeps the folder.
    cleanup.keep = true;
    return result;
}

} // namespace tarsel::archive
