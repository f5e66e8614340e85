/*
 * Builds 7z archives for tests. write7z makes well-formed ones through libarchive; the other
 * writers assemble or patch raw bytes to get archives with hostile declared sizes or disguised
 * headers. Each hand-made or patched archive ends with both CRC fields of the 32-byte signature
 * header recomputed: first the next header's CRC, then the start header's CRC over bytes 12 to 31,
 * which contain the first, so the order matters. num and le produce the numbers that
 * assembleEncoded and foldersHeader join, and assemble places body and header behind the signature
 * header.
 */
#include "ArchiveBuilder.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <cstdio>

namespace tarsel::archive::testing {

// Writes items in order into a 7z archive at path and answers false when opening, any entry or
// closing fails; options libarchive rejects are only reported on stderr and writing goes on.
bool write7z(const QString &path, const QList<ArchiveItem> &items, const char *options)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_7zip(a);
    if (options && archive_write_set_options(a, options) != ARCHIVE_OK)
        std::fprintf(stderr, "write7z: %s\n", archive_error_string(a));
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ArchiveItem &item : items) {
        // After a failure the remaining items are skipped, but the archive is still closed and
        // freed below.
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
        // A hard link goes in as a regular entry naming its target, with no data of its own.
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
        // Warnings are accepted; only a status below ARCHIVE_WARN is a failure.
        if (archive_write_header(a, e) < ARCHIVE_WARN) {
            std::fprintf(stderr, "write7z: %s\n", archive_error_string(a));
            ok = false;
        } else if (item.kind == ArchiveItem::File && !item.data.isEmpty()) {
            qsizetype offset = 0;
            // archive_write_data may take only part of the buffer, so writing resumes at the
            // returned count; zero or less ends the loop.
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
    // Closing flushes the archive, so its failure makes the result false even when every entry was
    // written.
    if (archive_write_close(a) != ARCHIVE_OK)
        ok = false;
    archive_write_free(a);
    return ok;
}

// CRC-32 with the reflected polynomial 0xedb88320, one bit at a time; 0u - (crc & 1u) is all ones
// when the dropped bit is set and zero otherwise. Empty data gives ~0xffffffff = 0.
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
// Stores the low bytes of value at out[at] onward, least significant first; out must already hold
// at + bytes bytes.
void putLe(QByteArray &out, qsizetype at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xff);
}
// Reads from the most significant byte down, so each shift makes room for the next lower byte.
quint64 getLe(const QByteArray &in, qsizetype at, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(in.at(at + i));
    return v;
}
} // namespace

// Recomputes the CRC at bytes 28-31 over the header that starts offset bytes past the 32-byte
// signature header, then the CRC at bytes 8-11 over bytes 12-31, which include the first. An
// archive too short for its declared header is left unchanged.
void reseal(QByteArray &archive)
{
    const qint64 offset = qint64(getLe(archive, 12, 8));
    const qint64 size = qint64(getLe(archive, 20, 8));
    if (archive.size() < 32 + offset + size)
        return;
    putLe(archive, 28, crc32(archive.mid(32 + offset, size)), 4);
    putLe(archive, 8, crc32(archive.mid(12, 20)), 4);
}

// Deterministic bytes from a 32-bit xorshift generator, one byte per step. A zero seed is replaced
// because an all-zero xorshift state never changes and would give only zeros.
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

namespace {

// A 7z variable-length number: the leading one bits of the first byte count the little-endian
// bytes that follow, and its other bits hold v's high part. 100 becomes 0x64; 200 needs one extra
// byte, so the first byte is 0x80 | (200 >> 8) = 0x80, then 0xc8.
QByteArray num(quint64 v)
{
    QByteArray out;
    int extra = 0;
    // extra grows while v does not fit in the 7 * (extra + 1) bits a first byte plus extra bytes
    // can carry.
    while (extra < 8 && v >= (quint64(1) << (7 * (extra + 1))))
        ++extra;
    const quint8 ones = quint8(0xff00u >> extra);
    // With eight extra bytes the first byte is all ones and carries no bits of v.
    out += char(extra == 8 ? 0xff : (ones | quint8(v >> (8 * extra))));
    for (int i = 0; i < extra; ++i)
        out += char((v >> (8 * i)) & 0xff);
    return out;
}

// Exactly bytes little-endian bytes; higher bits of v are dropped.
QByteArray le(quint64 v, int bytes)
{
    QByteArray out(bytes, '\0');
    putLe(out, 0, v, bytes);
    return out;
}

// Signature header, body (packed streams) and header.
QByteArray assemble(const QByteArray &body, const QByteArray &header)
{
    QByteArray out("7z\xbc\xaf\x27\x1c\x00\x04", 8);
    // The header's offset is the body's size, as the header follows the body directly; both CRC
    // fields start at zero for reseal to fill.
    out += le(0, 4) + le(quint64(body.size()), 8) + le(quint64(header.size()), 8) + le(0, 4);
    out += body + header;
    reseal(out);
    return out;
}

// The header compressed with LZMA after the body, as 7-Zip writes it; the coder's
// declared dictionary and the unpacked size are as given when not zero.
QByteArray assembleEncoded(const QByteArray &body, const QByteArray &header, quint32 dictionary = 0, quint64 unpacked = 0)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    options.dict_size = 1 << 20;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t props[5] = {};
    lzma_properties_encode(&filters[0], props);
    lzma_stream stream = LZMA_STREAM_INIT;
    QByteArray packed;
    if (lzma_raw_encoder(&stream, filters) == LZMA_OK) {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<const uint8_t *>(header.constData());
        stream.avail_in = size_t(header.size());
        lzma_ret r = LZMA_OK;
        // With LZMA_FINISH the coder answers LZMA_OK while output remains, so 64 KiB are drained
        // per round until LZMA_STREAM_END or an error. A failed encoder setup leaves packed empty.
        while (r == LZMA_OK) {
            stream.next_out = reinterpret_cast<uint8_t *>(buffer.data());
            stream.avail_out = size_t(buffer.size());
            r = lzma_code(&stream, LZMA_FINISH);
            packed += buffer.left(buffer.size() - qsizetype(stream.avail_out));
        }
        lzma_end(&stream);
    }
    QByteArray p(reinterpret_cast<const char *>(props), 5);
    // The first property byte is kept; the next four, the dictionary size, become the given value.
    if (dictionary)
        p = p.left(1) + le(dictionary, 4);
    QByteArray encoded("\x17\x06", 2);
    // The packed header starts body.size() bytes into the packed area, which is where assemble
    // puts it.
    encoded += num(quint64(body.size())) + num(1) + '\x09' + num(quint64(packed.size())) + '\0';
    // One folder with one coder; this coder record is what writeHostile7z and writeDisguised7z
    // search for.
    encoded += QByteArray("\x07\x0b", 2) + num(1) + '\0' + num(1) + QByteArray("\x23\x03\x01\x01", 4) + num(5) + p;
    // A declared unpacked size may exceed the real header, while the CRC after it is always the
    // real header's.
    encoded += '\x0c' + num(unpacked ? unpacked : quint64(header.size()));
    encoded += QByteArray("\x0a\x01", 2) + le(crc32(header), 4) + '\0' + '\0';
    return assemble(body + packed, encoded);
}

// A header of empty folders named by the given name, count times.
QByteArray foldersHeader(quint64 count, const QByteArray &utf16Name)
{
    QByteArray h("\x01\x05", 2);
    h += num(count);
    // One set bit per entry, rounded up to whole bytes: 3 entries give one 0xff byte, 9 give two.
    h += '\x0e' + num((count + 7) / 8) + QByteArray(qsizetype((count + 7) / 8), '\xff');
    QByteArray names;
    names.reserve(qsizetype(count) * (utf16Name.size() + 2));
    // Each name is followed by a two-byte terminator.
    for (quint64 i = 0; i < count; ++i)
        names += utf16Name + QByteArray(2, '\0');
    // The names property's size also counts the zero byte written before the names.
    h += '\x11' + num(quint64(names.size()) + 1) + '\0' + names;
    h += '\0';
    h += '\0';
    return h;
}

// A short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

// No packed data, only an LZMA-packed header of that many empty folders, each named "a" in
// UTF-16LE.
bool writeCompressedHeader7z(const QString &path, int folders)
{
    return writeBytes(path, assembleEncoded(QByteArray(), foldersHeader(quint64(folders), QByteArray("a\0", 2))));
}

bool writeHostile7z(const QString &path, Hostile kind)
{
    const QByteArray a("a\0", 2);
    switch (kind) {
    case Hostile::ManyEntries:
        // ManyEntries lists 2,000,000 folders and LongName one folder whose name has 7,000,000
        // UTF-16 units (14,000,000 bytes).
        return writeBytes(path, assembleEncoded(QByteArray(), foldersHeader(2000000, a)));
    case Hostile::LongName: {
        QByteArray name;
        name.reserve(14000000);
        for (int i = 0; i < 7000000; ++i)
            name += a;
        return writeBytes(path, assembleEncoded(QByteArray(), foldersHeader(1, name)));
    }
    case Hostile::HugeHeaderDictionary:
        // The header's coder declares a 0xffffffff dictionary; HugeHeader instead declares 1 GiB
        // unpacked for a three-entry header.
        return writeBytes(path, assembleEncoded(QByteArray(), foldersHeader(3, a), 0xffffffffu));
    case Hostile::HugeHeader:
        return writeBytes(path, assembleEncoded(QByteArray(), foldersHeader(3, a), 0, quint64(1) << 30));
    case Hostile::HugeDictionary: {
        // libarchive's own LZMA archive, its coder's dictionary made 4 GiB.
        if (!write7z(path, {file("TarselKova", noise(100000, 9), 0755)}, "7zip:compression=lzma1"))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = f.readAll();
        f.close();
        // at + 5 is the first property byte, so the four bytes from at + 6 are the dictionary
        // size.
        const qsizetype at = bytes.indexOf(QByteArray("\x23\x03\x01\x01\x05", 5));
        if (at < 0)
            return false;
        bytes.replace(at + 6, 4, le(0xffffffffu, 4));
        // The patched header needs its CRC and the start header's CRC recomputed.
        reseal(bytes);
        return writeBytes(path, bytes);
    }
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// Writes one regular file with d.data then d.zeros zero bytes, reads it back and rewrites its
// plain header: the dictionary, a link mode and the disguise, then the CRCs by hand.
bool writeDisguised7z(const QString &path, const Disguised &d)
{
    {
        struct archive *a = archive_write_new();
        archive_write_set_format_7zip(a);
        // Zeros deflate at once; a dictionary needs the LZMA coder.
        archive_write_set_options(a, d.hugeDictionary ? "7zip:compression=lzma1,7zip:compression-level=1"
                                                      : "7zip:compression=deflate,7zip:compression-level=1");
        bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, d.name.toUtf8().constData());
        archive_entry_set_perm(e, 0755);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_size(e, d.data.size() + d.zeros);
        ok = ok && archive_write_header(a, e) >= ARCHIVE_WARN;
        if (ok && !d.data.isEmpty())
            ok = archive_write_data(a, d.data.constData(), size_t(d.data.size())) == d.data.size();
        const QByteArray block(1 << 20, '\0');
        // Zeros go out in 1 MiB blocks, the last one short, so they need not fit in one buffer.
        for (qint64 left = d.zeros; ok && left > 0; left -= block.size()) {
            const size_t n = size_t(qMin<qint64>(left, block.size()));
            ok = archive_write_data(a, block.constData(), n) == la_ssize_t(n);
        }
        archive_entry_free(e);
        ok = archive_write_close(a) == ARCHIVE_OK && ok;
        archive_write_free(a);
        if (!ok)
            return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype start = 32 + qsizetype(getLe(bytes, 12, 8));
    QByteArray header = bytes.mid(start);
    if (header.isEmpty() || header.at(0) != '\x01')
        return false;  // libarchive writes its header plain
    if (d.hugeDictionary) {
        const qsizetype at = header.indexOf(QByteArray("\x23\x03\x01\x01\x05", 5));
        if (at < 0)
            return false;
        header.replace(at + 6, 4, le(0xffffffffu, 4));
    }
    // The attributes of the one entry: all defined, one value.
    const qsizetype attr = header.indexOf(QByteArray("\x15\x06\x01\x00", 4));
    if (attr < 0)
        return false;
    if (d.link)
        header.replace(attr + 4, 4, le((quint64(0120777) << 16) | 0x8000u | 0x20u, 4));
    qsizetype trailing = 0;
    switch (d.how) {
    case Disguise::None:
        break;
    case Disguise::OneByteType:
        // libarchive: type 0x80 of one byte, 1 byte to skip (0x08), then the attributes;
        // a reader of a number as the type: type 1 of 8 bytes, the attributes skipped.
        header.insert(attr, QByteArray("\x80\x01\x08", 3));
        break;
    case Disguise::PropertiesBlock: {
        // libarchive: a property of the size of the block, the end of the properties
        // (its first byte), then the real header; the skipping reader: one property,
        // skipped, then an empty header. The trailing two bytes only it reads.
        const QByteArray hidden = '\0' + header.mid(1);
        // hidden is as long as header, as only its first byte became zero.
        header = QByteArray("\x01\x02\x01", 3) + num(quint64(hidden.size())) + hidden + QByteArray(2, '\0');
        trailing = 2;
        break;
    }
    }
    // The new header takes the old one's place at the same offset, so only its size and the CRCs
    // change.
    bytes = bytes.left(start) + header;
    putLe(bytes, 20, quint64(header.size()), 8);
    // Unlike reseal, this CRC leaves out the trailing bytes, while the size field counts them.
    putLe(bytes, 28, crc32(header.left(header.size() - trailing)), 4);
    putLe(bytes, 8, crc32(bytes.mid(12, 20)), 4);
    return writeBytes(path, bytes);
}

} // namespace tarsel::archive::testing
