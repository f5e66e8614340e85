#include "ArchiveBuilder.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>

namespace tarsel::archive::testing {

bool write7z(const QString &path, const QList<ArchiveItem> &items, const char *options)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_7zip(a);
    if (options && archive_write_set_options(a, options) != ARCHIVE_OK)
        std::fprintf(stderr, "write7z: %s\n", archive_error_string(a));
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ArchiveItem &item : items) {
        if (!ok)
            break;
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, item.name.toUtf8().constData());
        archive_entry_set_perm(e, mode_t(item.mode));
        switch (item.kind) {
        case ArchiveItem::File:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, item.data.size());
            break;
        case ArchiveItem::Folder:
            archive_entry_set_filetype(e, AE_IFDIR);
            break;
        case ArchiveItem::Symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink_utf8(e, item.target.toUtf8().constData());
            break;
        case ArchiveItem::Hardlink:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_hardlink_utf8(e, item.target.toUtf8().constData());
            break;
        case ArchiveItem::CharDevice:
            archive_entry_set_filetype(e, AE_IFCHR);
            break;
        case ArchiveItem::Fifo:
            archive_entry_set_filetype(e, AE_IFIFO);
            break;
        }
        if (archive_write_header(a, e) < ARCHIVE_WARN) {
            std::fprintf(stderr, "write7z: %s\n", archive_error_string(a));
            ok = false;
        } else if (item.kind == ArchiveItem::File && !item.data.isEmpty()) {
            qsizetype offset = 0;
            while (ok && offset < item.data.size()) {
                const la_ssize_t n = archive_write_data(a, item.data.constData() + offset, size_t(item.data.size() - offset));
                if (n <= 0) {
                    std::fprintf(stderr, "write7z: %s\n", archive_error_string(a));
                    ok = false;
                }
                offset += n;
            }
        }
        archive_entry_free(e);
    }
    if (archive_write_close(a) != ARCHIVE_OK)
        ok = false;
    archive_write_free(a);
    return ok;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {
void putLe(QByteArray &out, qsizetype at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xff);
}
quint64 getLe(const QByteArray &in, qsizetype at, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(in.at(at + i));
    return v;
}
} // namespace

void reseal(QByteArray &archive)
{
    const qint64 offset = qint64(getLe(archive, 12, 8));
    const qint64 size = qint64(getLe(archive, 20, 8));
    if (archive.size() < 32 + offset + size)
        return;
    putLe(archive, 28, crc32(archive.mid(32 + offset, size)), 4);
    putLe(archive, 8, crc32(archive.mid(12, 20)), 4);
}

QByteArray noise(qint64 size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = seed ? seed : 0x9e3779b9u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xff);
    }
    return out;
}

} // namespace tarsel::archive::testing
