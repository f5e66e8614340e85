#pragma once
// Writes 7z archives with libarchive's own writer, entries of every kind, so tests can
// craft the archives the update location might serve.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarsel::archive::testing {

struct ArchiveItem {
    enum Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo };
    Kind kind = File;
    QString name;       // as stored, unchecked
    QByteArray data;    // File
    QString target;     // Symlink, Hardlink
    int mode = 0644;    // permission bits
};

inline ArchiveItem file(const QString &name, const QByteArray &data, int mode = 0644)
{
    ArchiveItem i;
    i.name = name;
    i.data = data;
    i.mode = mode;
    return i;
}
inline ArchiveItem folder(const QString &name)
{
    ArchiveItem i;
    i.kind = ArchiveItem::Folder;
    i.name = name;
    i.mode = 0755;
    return i;
}

// False (with the reason on stderr) when libarchive refused anything. options: the
// writer's options ("7zip:compression-level=1"), none by default.
bool write7z(const QString &path, const QList<ArchiveItem> &items, const char *options = nullptr);

// The CRC-32 of 7z archives (and zip, zlib).
quint32 crc32(const QByteArray &data);

// Writes the start header's CRCs again after a test changed the header in place, so
// that only the change itself is wrong.
void reseal(QByteArray &archive);

// Archives whose header asks the reader for far more memory than its size.
enum class Hostile {
    ManyEntries,           // a compressed header declaring two million entries
    LongName,              // an entry whose name has seven million characters
    HugeDictionary,        // file data whose coder declares a 4 GiB dictionary
    HugeHeaderDictionary,  // a compressed header whose coder declares a 4 GiB dictionary
    HugeHeader,            // a compressed header declaring 1 GiB once unpacked
};
bool writeHostile7z(const QString &path, Hostile kind);

// An archive of that many empty folders named "a", its header compressed as 7-Zip does.
bool writeCompressedHeader7z(const QString &path, int folders);

// Deterministic bytes that do not compress much (for size-bound tests and benchmarks).
QByteArray noise(qint64 size, quint32 seed);

} // namespace tarsel::archive::testing
