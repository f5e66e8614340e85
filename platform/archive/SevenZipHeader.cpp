#include "SevenZipHeader.h"

#include <QFile>

#include <lzma.h>

#include <cstdlib>
#include <vector>

namespace tarsel::archive {

namespace {

// Property and section identifiers of the 7z header.
enum : quint8 {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0a,
    kFolder = 0x0b,
    kCodersUnpackSize = 0x0c,
    kNumUnpackStream = 0x0d,
    kEmptyStream = 0x0e,
    kEmptyFile = 0x0f,
    kAnti = 0x10,
    kName = 0x11,
    kCTime = 0x12,
    kATime = 0x13,
    kMTime = 0x14,
    kAttributes = 0x15,
    kEncodedHeader = 0x17,
};

// The high half of an entry's attributes is its POSIX mode; the reader takes it as is.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kRegular = 0100000;
constexpr quint32 kDirectory = 0040000;

constexpr int kSignatureSize = 32;
constexpr quint64 kMaxCoders = 4;       // per folder, as libarchive reads them
constexpr quint64 kMaxStreams = 4;      // of one coder, in and out
constexpr int kMaxHeaderLevels = 2;     // a compressed header holds a plain one

const QByteArray kLzma("\x03\x01\x01", 3);
const QByteArray kLzma2("\x21", 1);
const QByteArray kPpmd("\x03\x04\x01", 3);
const QByteArray kCopy("\x00", 1);

quint64 le(const uchar *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct Coder {
    QByteArray id;
    QByteArray props;
    quint64 inStreams = 1;
    quint64 outStreams = 1;
};

struct Folder {
    std::vector<Coder> coders;
    std::vector<quint64> unpackSizes;  // one per out stream of its coders
    std::vector<quint64> boundOut;     // out streams that feed another coder
    bool crcDefined = false;
    // The folder's result: the last out stream no other coder reads, as the reader picks it.
    quint64 resultIndex() const
    {
        for (quint64 i = unpackSizes.size(); i-- > 0;) {
            bool bound = false;
            for (quint64 b : boundOut)
                bound = bound || b == i;
            if (!bound)
                return i;
        }
        return unpackSizes.size();
    }
    quint64 unpackSize() const
    {
        const quint64 i = resultIndex();
        return i < unpackSizes.size() ? unpackSizes[i] : 0;
    }
};

// Only the first folder is kept whole (a compressed header has one); of the others
// what the substreams need, so that many folders cost little.
struct Streams {
    quint64 packPos = 0;
    std::vector<quint64> packSizes;
    quint64 folders = 0;
    Folder first;
    std::vector<quint8> outStreams;  // of each folder
    std::vector<bool> crcDefined;    // of each folder
    std::vector<quint64> sizes;      // what each folder unpacks to
};

class Parser {
public:
    Parser(const ExtractLimits &limits) : m_limits(limits) {}

    HeaderCheck result;
    bool failed() const { return !result.ok(); }

    void corrupt() { refuse(ExtractStatus::Corrupt, QStringLiteral("o cabeçalho está corrompido")); }
    void refuse(ExtractStatus status, const QString &reason)
    {
        if (result.ok()) {
            result.status = status;
            result.reason = reason;
        }
        m_p = m_end;
    }

    void reset(const QByteArray &data)
    {
        m_p = reinterpret_cast<const uchar *>(data.constData());
        m_end = m_p + data.size();
    }

    quint8 byte()
    {
        if (m_p >= m_end) {
            corrupt();
            return 0;
        }
        return *m_p++;
    }

    // The header's variable-length number: the leading one bits of the first byte
    // tell how many bytes follow.
    quint64 number()
    {
        const quint8 first = byte();
        quint8 mask = 0x80;
        quint64 value = 0;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0)
                return value | (quint64(first & (mask - 1)) << (8 * i));
            value |= quint64(byte()) << (8 * i);
            mask >>= 1;
        }
        return value;
    }

    // A count the header uses to size what libarchive allocates.
    quint64 count(quint64 max)
    {
        const quint64 n = number();
        if (n > max)
            refuse(ExtractStatus::Oversize, QStringLiteral("declara mais de %1 entradas").arg(m_limits.maxEntries));
        return failed() ? 0 : n;
    }

    void skip(quint64 n)
    {
        if (n > quint64(m_end - m_p))
            corrupt();
        else
            m_p += n;
    }

    QByteArray take(quint64 n)
    {
        if (n > quint64(m_end - m_p)) {
            corrupt();
            return QByteArray();
        }
        const QByteArray out(reinterpret_cast<const char *>(m_p), qsizetype(n));
        m_p += n;
        return out;
    }

    // A digest list: how many of n are defined.
    void digests(quint64 n, std::vector<bool> *defined = nullptr)
    {
        const quint8 all = byte();
        quint64 present = n;
        if (defined)
            defined->assign(n, all != 0);
        if (!all) {
            present = 0;
            quint8 bits = 0;
            for (quint64 i = 0; i < n && !failed(); ++i) {
                if (i % 8 == 0)
                    bits = byte();
                const bool on = bits & (0x80 >> (i % 8));
                present += on ? 1 : 0;
                if (defined)
                    (*defined)[i] = on;
            }
        }
        if (present > quint64(m_end - m_p) / 4)
            corrupt();
        else
            skip(present * 4);
    }

    void checkCoder(const Coder &c)
    {
        quint64 memory = 0;
        if (c.id == kLzma && c.props.size() >= 5) {
            memory = le(reinterpret_cast<const uchar *>(c.props.constData()) + 1, 4);
        } else if (c.id == kLzma2 && c.props.size() >= 1) {
            const quint8 p = quint8(c.props.at(0));
            memory = p >= 40 ? 0xffffffffu : (quint64(2 | (p & 1)) << (p / 2 + 11));
        } else if (c.id == kPpmd && c.props.size() >= 5) {
            memory = le(reinterpret_cast<const uchar *>(c.props.constData()) + 1, 4);
        }
        if (memory > quint64(m_limits.maxDictionary)) {
            refuse(ExtractStatus::Oversize, QStringLiteral("o dicionário de %1 MiB passa do limite de %2 MiB")
                                                .arg(memory >> 20).arg(m_limits.maxDictionary >> 20));
        }
    }

    void folder(Folder &f)
    {
        const quint64 coders = number();
        if (coders == 0 || coders > kMaxCoders)
            return corrupt();
        quint64 totalIn = 0;
        quint64 totalOut = 0;
        for (quint64 i = 0; i < coders && !failed(); ++i) {
            Coder c;
            const quint8 flags = byte();
            if (flags & 0x80)
                return corrupt();  // alternative methods: never written
            c.id = take(flags & 0x0f);
            if (flags & 0x10) {
                c.inStreams = number();
                c.outStreams = number();
                if (c.inStreams > kMaxStreams || c.outStreams > kMaxStreams)
                    return corrupt();
            }
            if (flags & 0x20) {
                const quint64 size = number();
                if (size > 64)
                    return corrupt();
                c.props = take(size);
            }
            checkCoder(c);
            totalIn += c.inStreams;
            totalOut += c.outStreams;
            f.coders.push_back(c);
        }
        if (failed() || totalOut == 0)
            return corrupt();
        for (quint64 i = 0; i + 1 < totalOut && !failed(); ++i) {
            number();  // in index
            f.boundOut.push_back(number());
        }
        if (totalIn < totalOut - 1)
            return corrupt();
        const quint64 packed = totalIn - (totalOut - 1);
        if (packed > 1) {
            for (quint64 i = 0; i < packed && !failed(); ++i)
                number();
        }
        f.unpackSizes.resize(totalOut);
    }

    // An entry's or a folder's declared size against the limits on what is written.
    void declared(quint64 size, bool entry)
    {
        if (entry && size > quint64(m_limits.maxEntrySize))
            refuse(ExtractStatus::Oversize, QStringLiteral("declara uma entrada maior que o limite de %1 MiB")
                                                .arg(m_limits.maxEntrySize >> 20));
        else if (size > quint64(m_limits.maxTotalSize))
            refuse(ExtractStatus::Oversize, QStringLiteral("declara um conteúdo maior que o limite de %1 MiB")
                                                .arg(m_limits.maxTotalSize >> 20));
    }

    // main: the archive's own streams, whose sizes are what the extraction writes (a
    // compressed header's are bounded by the header's limit).
    void streamsInfo(Streams &s, bool main)
    {
        quint8 id = byte();
        if (id == kPackInfo) {
            s.packPos = number();
            const quint64 n = count(quint64(m_limits.maxEntries));
            for (id = byte(); id != kEnd && !failed(); id = byte()) {
                if (id == kSize) {
                    s.packSizes.resize(n);
                    for (quint64 i = 0; i < n && !failed(); ++i)
                        s.packSizes[i] = number();
                } else if (id == kCrc) {
                    digests(n);
                } else {
                    return corrupt();
                }
            }
            id = byte();
        }
        if (id == kUnpackInfo) {
            if (byte() != kFolder)
                return corrupt();
            const quint64 n = count(quint64(m_limits.maxEntries));
            if (byte() != 0)
                return corrupt();  // folders kept elsewhere: never written
            s.folders = n;
            s.outStreams.assign(n, 0);
            s.crcDefined.assign(n, false);
            s.sizes.assign(n, 0);
            std::vector<quint64> result(n, 0);  // which out stream is the folder's result
            for (quint64 i = 0; i < n && !failed(); ++i) {
                Folder f;
                folder(f);
                s.outStreams[i] = quint8(f.unpackSizes.size());
                result[i] = f.resultIndex();
                if (i == 0)
                    s.first = f;
            }
            if (byte() != kCodersUnpackSize)
                return corrupt();
            quint64 total = 0;
            for (quint64 i = 0; i < n && !failed(); ++i) {
                for (quint8 k = 0; k < s.outStreams[i]; ++k) {
                    const quint64 size = number();
                    if (main)
                        declared(size, false);
                    if (i == 0)
                        s.first.unpackSizes[k] = size;
                    if (k == result[i])
                        s.sizes[i] = size;
                }
                total += s.sizes[i];
                if (main && !failed())
                    declared(total, false);
            }
            for (id = byte(); id != kEnd && !failed(); id = byte()) {
                if (id != kCrc)
                    return corrupt();
                digests(n, &s.crcDefined);
            }
            id = byte();
        }
        bool entriesSized = false;
        if (id == kSubStreamsInfo) {
            std::vector<quint64> perFolder(s.folders, 1);
            quint64 total = s.folders;
            id = byte();
            if (id == kNumUnpackStream) {
                total = 0;
                for (quint64 &k : perFolder) {
                    k = number();
                    total += k;
                    if (k > quint64(m_limits.maxEntries) || total > quint64(m_limits.maxEntries))
                        return refuse(ExtractStatus::Oversize,
                                      QStringLiteral("declara mais de %1 entradas").arg(m_limits.maxEntries));
                }
                id = byte();
            }
            const bool sized = id == kSize;
            for (quint64 f = 0; f < perFolder.size() && !failed(); ++f) {
                // The sizes of all but the last entry of a folder; the last has the rest.
                quint64 sum = 0;
                for (quint64 i = 1; sized && i < perFolder[f] && !failed(); ++i) {
                    const quint64 size = number();
                    if (main)
                        declared(size, true);
                    sum += size;
                    if (size > s.sizes[f] || sum > s.sizes[f])
                        return corrupt();
                }
                if (main && perFolder[f] > 0)
                    declared(s.sizes[f] - sum, true);
            }
            entriesSized = true;
            if (sized)
                id = byte();
            quint64 unknown = 0;
            for (quint64 i = 0; i < perFolder.size(); ++i)
                unknown += (perFolder[i] == 1 && s.crcDefined[i]) ? 0 : perFolder[i];
            for (; id != kEnd && !failed(); id = byte()) {
                if (id != kCrc)
                    return corrupt();
                digests(unknown);
            }
            id = byte();
        }
        // Without substreams each folder is one entry.
        for (quint64 f = 0; main && !entriesSized && f < s.sizes.size() && !failed(); ++f)
            declared(s.sizes[f], true);
        if (id != kEnd)
            corrupt();
    }

    // Reads bools for n items as the reader does (one bit each, high bit first): how many are set.
    quint64 bools(quint64 n, std::vector<bool> *out = nullptr)
    {
        quint64 set = 0;
        quint8 bits = 0;
        if (out)
            out->assign(n, false);
        for (quint64 i = 0; i < n && !failed(); ++i) {
            if (i % 8 == 0)
                bits = byte();
            if (bits & (0x80 >> (i % 8))) {
                ++set;
                if (out)
                    (*out)[i] = true;
            }
        }
        return set;
    }

    void filesInfo()
    {
        const quint64 files = count(quint64(m_limits.maxEntries));
        if (files > quint64(m_end - m_p) * 8 + 8)
            return corrupt();
        quint64 emptyStreams = 0;
        // The reader takes a property's type as one byte and reads most properties by
        // their own structure, not by the size they declare: both readings must agree,
        // or a property could hide another from one of them.
        for (quint8 type = byte(); type != kEnd && !failed(); type = byte()) {
            if (type >= 0x80)
                return corrupt();
            const quint64 size = number();
            if (failed() || size > quint64(m_end - m_p))
                return corrupt();
            const uchar *start = m_p;
            const uchar *end = m_p + size;
            switch (type) {
            case kEmptyStream:
                emptyStreams = bools(files);
                break;
            case kEmptyFile:
            case kAnti:
                if (emptyStreams == 0)
                    skip(size);
                else
                    bools(emptyStreams);
                break;
            case kCTime:
            case kATime:
            case kMTime: {
                const bool all = byte() != 0;
                const quint64 defined = all ? files : bools(files);
                if (byte() != 0)
                    number();  // data kept elsewhere
                if (defined > quint64(m_end - m_p) / 8)
                    return corrupt();
                skip(defined * 8);
                break;
            }
            case kAttributes: {
                // All-defined and a byte the reader passes over, then the bits, then the values.
                const bool all = byte() != 0;
                byte();
                std::vector<bool> defined;
                const quint64 n = all ? files : bools(files, &defined);
                if (n > quint64(m_end - m_p) / 4)
                    return corrupt();
                for (quint64 i = 0; i < n && !failed(); ++i) {
                    const quint32 attributes = quint32(le(m_p, 4));
                    skip(4);
                    const quint32 kind = (attributes >> 16) & kTypeMask;
                    if (kind != 0 && kind != kRegular && kind != kDirectory)
                        return refuse(ExtractStatus::Unsafe,
                                      QStringLiteral("tem uma entrada que é um link ou não é um arquivo comum nem uma pasta"));
                }
                break;
            }
            case kName: {
                if (size == 0 || byte() != 0)
                    return corrupt();  // names kept elsewhere: never written
                // UTF-16 names, each ended by a zero unit.
                quint64 names = 0;
                qint64 length = 0;
                for (const uchar *q = m_p; q + 1 < end; q += 2) {
                    if (q[0] == 0 && q[1] == 0) {
                        ++names;
                        length = 0;
                    } else if (++length > m_limits.maxNameLength) {
                        return refuse(ExtractStatus::Oversize, QStringLiteral("tem um nome de mais de %1 caracteres")
                                                                   .arg(m_limits.maxNameLength));
                    }
                }
                if (names > files)
                    return corrupt();
                m_p = end;
                break;
            }
            default:
                skip(size);
                break;
            }
            if (!failed() && m_p != start + size)
                return corrupt();
        }
    }

    // The plain header; answers false when it is a compressed one (s then describes it).
    // nested: a header that was compressed, which the reader reads as a plain one only.
    bool header(Streams &encoded, bool nested)
    {
        const quint8 id = byte();
        if (id == kEncodedHeader && !nested) {
            streamsInfo(encoded, false);
            return false;
        }
        if (id != kHeader) {
            corrupt();
            return true;
        }
        quint8 next = byte();
        if (next == kArchiveProperties) {
            // Readers disagree on these (some skip their bytes, some parse them as the
            // next field), and no archive of a module has any.
            if (byte() != kEnd) {
                refuse(ExtractStatus::Unsafe, QStringLiteral("o cabeçalho traz propriedades do arquivo"));
                return true;
            }
            next = byte();
        }
        if (next == kMainStreamsInfo) {
            Streams s;
            streamsInfo(s, true);
            next = byte();
        }
        if (next == kFilesInfo) {
            filesInfo();
            next = byte();
        }
        // Nothing after the end: the reader would ignore it, and its CRC would not cover it.
        if (next != kEnd || m_p != m_end)
            corrupt();
        return true;
    }

private:
    const ExtractLimits &m_limits;
    const uchar *m_p = nullptr;
    const uchar *m_end = nullptr;
};

// Unpacks a compressed header (one LZMA, LZMA2 or copy coder) into exactly size bytes.
bool unpackHeader(const Coder &coder, const QByteArray &packed, quint64 size, QByteArray &out)
{
    if (coder.id == kCopy) {
        out = packed.left(qsizetype(size));
        return quint64(out.size()) == size;
    }
    lzma_filter filters[2] = {{LZMA_VLI_UNKNOWN, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    filters[0].id = coder.id == kLzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2;
    if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const uint8_t *>(coder.props.constData()),
                               size_t(coder.props.size())) != LZMA_OK)
        return false;
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    std::free(filters[0].options);
    if (init != LZMA_OK)
        return false;
    out = QByteArray(qsizetype(size), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<const uint8_t *>(packed.constData());
    stream.avail_in = size_t(packed.size());
    stream.next_out = reinterpret_cast<uint8_t *>(out.data());
    stream.avail_out = size_t(size);
    lzma_ret r = LZMA_OK;
    while (r == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0)
        r = lzma_code(&stream, LZMA_RUN);
    const bool whole = stream.avail_out == 0 && (r == LZMA_OK || r == LZMA_STREAM_END);
    lzma_end(&stream);
    return whole;
}

} // namespace

HeaderCheck checkSevenZipHeader(const QString &archivePath, const ExtractLimits &limits)
{
    Parser parser(limits);
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return parser.result;  // libarchive tells why
    const QByteArray signature = file.read(kSignatureSize);
    // Only a plain 7z archive: the reader would also look for one inside a program
    // (self-extracting), past this check.
    if (signature.size() < kSignatureSize || !signature.startsWith(QByteArray("7z\xbc\xaf\x27\x1c", 6))) {
        parser.refuse(ExtractStatus::CannotOpen, QStringLiteral("não é um arquivo 7z"));
        return parser.result;
    }
    const uchar *s = reinterpret_cast<const uchar *>(signature.constData());
    const quint64 offset = le(s + 12, 8);
    const quint64 size = le(s + 20, 8);
    const quint64 length = quint64(file.size());
    auto tooLarge = [&] {
        parser.refuse(ExtractStatus::Oversize, QStringLiteral("o cabeçalho passa do limite de %1 MiB").arg(limits.maxHeaderSize >> 20));
        return parser.result;
    };
    if (size == 0)
        return parser.result;  // an empty archive
    if (size > quint64(limits.maxHeaderSize))
        return tooLarge();
    if (offset > length || size > length - kSignatureSize - qMin(offset, length - kSignatureSize)) {
        parser.corrupt();
        return parser.result;
    }
    file.seek(qint64(kSignatureSize + offset));
    QByteArray header = file.read(qint64(size));
    if (quint64(header.size()) != size) {
        parser.corrupt();
        return parser.result;
    }

    for (int level = 0; level < kMaxHeaderLevels; ++level) {
        parser.reset(header);
        Streams encoded;
        if (parser.header(encoded, level > 0) || parser.failed())
            return parser.result;
        // A compressed header: one folder of one coder, its size bounded before it is unpacked.
        if (encoded.folders != 1 || encoded.first.coders.size() != 1 || encoded.packSizes.size() != 1) {
            parser.refuse(ExtractStatus::Corrupt, QStringLiteral("o cabeçalho usa uma compressão não suportada"));
            return parser.result;
        }
        const Coder &coder = encoded.first.coders[0];
        if (coder.id != kLzma && coder.id != kLzma2 && coder.id != kCopy) {
            parser.refuse(ExtractStatus::Corrupt, QStringLiteral("o cabeçalho usa uma compressão não suportada"));
            return parser.result;
        }
        const quint64 unpacked = encoded.first.unpackSize();
        const quint64 packed = encoded.packSizes[0];
        if (unpacked > quint64(limits.maxHeaderSize) || packed > quint64(limits.maxHeaderSize))
            return tooLarge();
        if (encoded.packPos > length || packed > length - kSignatureSize - qMin(encoded.packPos, length - kSignatureSize)) {
            parser.corrupt();
            return parser.result;
        }
        file.seek(qint64(kSignatureSize + encoded.packPos));
        const QByteArray data = file.read(qint64(packed));
        if (quint64(data.size()) != packed || !unpackHeader(coder, data, unpacked, header)) {
            parser.corrupt();
            return parser.result;
        }
    }
    parser.refuse(ExtractStatus::Corrupt, QStringLiteral("o cabeçalho usa uma compressão não suportada"));
    return parser.result;
}

} // namespace tarsel::archive
