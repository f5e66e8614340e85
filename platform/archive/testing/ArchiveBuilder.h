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

// How a header can say one thing to a check and another to libarchive (3.6), which
// reads an archive-properties entry's size without skipping its bytes, reads a file
// property's type as one byte, and takes a symbolic link's whole content into memory
// as its target while it reads the entry's header.
enum class Disguise {
    None,
    PropertiesBlock,  // the real header hidden in an archive-properties entry; the rest reads as empty
    OneByteType,      // a file property of type 0x80 whose bytes hide the attributes that follow
};
struct Disguised {
    Disguise how = Disguise::None;
    QString name = QStringLiteral("TarselKova");
    QByteArray data;              // the one entry's content, followed by
    qint64 zeros = 0;             // that many zero bytes (streamed, never held; deflated unless the dictionary is asked for)
    bool link = false;            // the entry marked a symbolic link
    bool hugeDictionary = false;  // its coder declaring a 4 GiB dictionary
};
bool writeDisguised7z(const QString &path, const Disguised &d);

// An archive of that many empty folders named "a", its header compressed as 7-Zip does.
bool writeCompressedHeader7z(const QString &path, int folders);

// Deterministic bytes that do not compress much (for size-bound tests and benchmarks).
QByteArray noise(qint64 size, quint32 seed);

} // namespace tarsel::archive::testing
