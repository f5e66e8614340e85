/*
 * Parses JSON in one pass into a flat vector of nodes that refer back into the kept bytes. It
 * checks syntax, UTF-8, escapes, nesting depth and an object budget as it goes. Each container's
 * node is pushed before its children and later records the index past its last descendant, so a
 * subtree is a contiguous range. Strings keep only their raw span and an escape flag;
 * Document::text, utf8 and key decode escapes into a buffer only when that flag is set. Every
 * error throws EEntityJsonError carrying the byte offset of the cursor.
 */
#include "EntityJsonDom.h"

#include "EntityErrors.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tarsel::entity::json {

class Parser {
public:
    Parser(Document &doc, int maxDepth, quint32 maxObjects)
        : m_doc(doc),
          m_begin(doc.m_bytes.constData()),
          m_p(m_begin),
          m_end(m_begin + doc.m_bytes.size()),
          m_maxDepth(maxDepth),
          m_maxObjects(maxObjects)
    {
    }

    void run()
    {
        // Offsets and lengths live in 32-bit node fields; refusing 2^31 bytes or more keeps every
        // offset in range.
        if (static_cast<quint64>(m_end - m_begin) >= (quint64(1) << 31))
            fail("documento grande demais");
        // Entity lists run near 20 bytes a node; pages reserved past the end are never
        // touched, while a growth copies the whole tree.
        m_doc.m_nodes.reserve(static_cast<size_t>(m_end - m_begin) / 16 + 4);
        skipBlanks();
        value(0);
        skipBlanks();
        // Anything but blanks after the single top-level value, e.g. "{} {}", is an error.
        if (m_p != m_end)
            fail("conteúdo após o fim do documento");
    }

private:
    struct Text {
        const char *start;
        quint32 len;
        bool escapes;
    };

    // The position is the cursor's offset when the failure is found, e.g. 3 for "[1,]", where
    // value() meets the ']'.
    [[noreturn]] void fail(const char *what) const
    {
        throw EEntityJsonError(QStringLiteral("JSON inválido na posição %1: %2")
                                   .arg(m_p - m_begin)
                                   .arg(QString::fromUtf8(what)));
    }

    // Counts every object plus every array element that is not an object, so {"value":[{},{}]}
    // counts three and [1,2] counts two.
    void countObject()
    {
        if (++m_objects > m_maxObjects)
            throw EEntityTooManyObjects(m_maxObjects);
    }

    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    // meta holds the type in its low bits and flag bits: 8 for a string with escapes, 16 for an
    // integer number, 32 for a key with escapes. object() adds a member's key length from bit 8
    // up. The returned index, unlike a reference, stays valid as the vector grows.
    quint32 push(Type type, quint32 pos = 0, quint32 len = 0, quint32 flags = 0)
    {
        Node n;
        n.pos = pos;
        n.len = len;
        n.meta = quint32(type) | flags;
        m_doc.m_nodes.push_back(n);
        return static_cast<quint32>(m_doc.m_nodes.size() - 1);
    }

    quint32 offset(const char *p) const { return static_cast<quint32>(p - m_begin); }

    // depth counts open containers; object() and array() raise it, so members and elements are
    // parsed at their container's depth and maxDepth N allows N nested containers.
    void value(int depth)
    {
        if (m_p == m_end)
            fail("documento incompleto");
        switch (*m_p) {
        case '{': object(depth + 1); return;
        case '[': array(depth + 1); return;
        case '"': {
            const Text t = text();
            push(Type::String, offset(t.start), t.len, t.escapes ? 8 : 0);
            return;
        }
        case 't': literal("true", Type::True); return;
        case 'f': literal("false", Type::False); return;
        case 'n': literal("null", Type::Null); return;
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) {
                number();
                return;
            }
            fail("valor esperado");
        }
    }

    // A cut word such as "tru" at the end fails here; "nullx" passes here and is refused by the
    // caller at the 'x'.
    void literal(const char *word, Type type)
    {
        for (const char *w = word; *w; ++w, ++m_p) {
            if (m_p == m_end || *m_p != *w)
                fail("literal inválido");
        }
        push(type);
    }

    void object(int depth)
    {
        if (depth > m_maxDepth)
            fail("aninhamento profundo demais");
        countObject();
        // The object's node goes in first so that its members follow it; its count and end are
        // filled in once they are known.
        const quint32 self = push(Type::Object);
        ++m_p;
        skipBlanks();
        quint32 count = 0;
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipBlanks();
                if (m_p == m_end || *m_p != '"')
                    fail("nome de membro esperado");
                const Text name = text();
                if (name.len >= (1u << 24))
                    fail("nome de membro longo demais");
                skipBlanks();
                if (m_p == m_end || *m_p != ':')
                    fail("':' esperado");
                ++m_p;
                skipBlanks();
                // The member's node is the first one value() pushes. Its index is taken now and
                // the reference only afterwards, because value() may reallocate the vector.
                const quint32 member = static_cast<quint32>(m_doc.m_nodes.size());
                value(depth);
                Node &n = m_doc.m_nodes[member];
                // The key lives on the value's node: keyPos, and the key length from bit 8 up,
                // which the 24-bit limit above keeps within 32 bits.
                n.keyPos = offset(name.start);
                n.meta |= (name.len << 8) | (name.escapes ? 32 : 0);
                ++count;
                skipBlanks();
                if (m_p == m_end)
                    fail("documento incompleto");
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p == '}') {
                    ++m_p;
                    break;
                }
                fail("',' ou '}' esperado");
            }
        }
        // pos becomes the member count and len the index past the last descendant, so a reader can
        // step over the subtree. E.g. {"a":1,"b":[2]} gives Object(pos 2, len 4), Number,
        // Array(pos 1, len 4), Number.
        Node &n = m_doc.m_nodes[self];
        n.pos = count;
        n.len = static_cast<quint32>(m_doc.m_nodes.size());
    }

    void array(int depth)
    {
        if (depth > m_maxDepth)
            fail("aninhamento profundo demais");
        // An array node is not counted itself; each element that is not an object is counted
        // below, and an object element counts itself in object().
        const quint32 self = push(Type::Array);
        ++m_p;
        skipBlanks();
        quint32 count = 0;
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                skipBlanks();
                const quint32 element = static_cast<quint32>(m_doc.m_nodes.size());
                value(depth);
                if (m_doc.m_nodes[element].type() != Type::Object)
                    countObject(); // an object counts itself
                ++count;
                skipBlanks();
                if (m_p == m_end)
                    fail("documento incompleto");
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p == ']') {
                    ++m_p;
                    break;
                }
                fail("',' ou ']' esperado");
            }
        }
        Node &n = m_doc.m_nodes[self];
        n.pos = count;
        n.len = static_cast<quint32>(m_doc.m_nodes.size());
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Checks that four bytes remain and that all are hex digits, then leaves m_p after them.
    unsigned hex4()
    {
        if (m_end - m_p < 4)
            fail("escape \\u incompleto");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(m_p[i]);
            if (h < 0)
                fail("escape \\u inválido");
            v = v * 16 + static_cast<unsigned>(h);
        }
        m_p += 4;
        return v;
    }

    // A string at m_p (on its opening quote): validated, m_p left after the closing quote.
    Text text()
    {
        // start is just past the opening quote and the length stops before the closing one, so the
        // span holds the raw, still-escaped content.
        ++m_p;
        const char *start = m_p;
        bool escapes = false;
        for (;;) {
            skipPlainAscii();
            if (m_p == m_end)
                fail("texto sem fim");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            if (c < 0x20)
                fail("caractere de controle em texto");
            if (c == '\\') {
                escapes = true;
                ++m_p;
                if (m_p == m_end)
                    fail("texto sem fim");
                switch (*m_p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++m_p;
                    break;
                case 'u': {
                    ++m_p;
                    const unsigned u = hex4();
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                            fail("par substituto incompleto");
                        m_p += 2;
                        const unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            fail("par substituto inválido");
                    } else if (u >= 0xDC00 && u <= 0xDFFF) {
                        fail("par substituto inválido");
                    }
                    break;
                }
                default:
                    fail("escape inválido");
                }
                continue;
            }
            // Plain ASCII that skipPlainAscii did not consume, as near the end or on a big-endian
            // host.
            if (c < 0x80) {
                ++m_p;
                continue;
            }
            utf8Sequence();
        }
        const Text t{start, static_cast<quint32>(m_p - start), escapes};
        ++m_p;  // closing quote
        return t;
    }

    // Skips, eight bytes at a time, text that needs no look: no quote, backslash, control
    // character or byte of a multi-byte sequence. Stops on the first such byte (or near
    // the end), which the caller then reads one by one.
    void skipPlainAscii()
    {
        // On other byte orders this loop is skipped and text() reads every byte singly;
        // countr_zero finds the first byte only when the lowest address holds the lowest bits.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            constexpr quint64 ones = 0x0101010101010101ULL;
            constexpr quint64 highs = 0x8080808080808080ULL;
            while (m_end - m_p >= 8) {
                quint64 x;
                std::memcpy(&x, m_p, 8);
                // XOR turns each quote byte into zero; subtracting one from a zero byte sets its
                // high bit, and "& ~quote" drops bytes whose high bit was set before. x itself
                // flags bytes of 0x80 or more, and (x - 0x20 per byte) & ~x flags bytes below
                // 0x20.
                const quint64 quote = x ^ (ones * '"');
                const quint64 backslash = x ^ (ones * '\\');
                // Each term marks its first matching byte exactly (a borrow only disturbs
                // the bytes above it), which is all the position needs.
                const quint64 special = (x | ((x - ones * 0x20) & ~x) | ((quote - ones) & ~quote)
                                         | ((backslash - ones) & ~backslash))
                                        & highs;
                // E.g. a quote in the third byte sets bit 23; 23 / 8 = 2, so m_p advances two
                // bytes and stops on the quote.
                if (special) {
                    m_p += std::countr_zero(special) / 8;
                    return;
                }
                m_p += 8;
            }
        }
    }

    // Checks one multi-byte sequence by its lead byte: C0, C1 and F5 or above are never leads. E0
    // and F0 raise the second byte's lower bound to refuse overlong forms, ED caps it to refuse
    // surrogates, and F4 caps it at U+10FFFF. E.g. C3 A9 passes as two bytes.
    void utf8Sequence()
    {
        const auto *s = reinterpret_cast<const unsigned char *>(m_p);
        const auto left = m_end - m_p;
        const unsigned char c = s[0];
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            fail("UTF-8 inválido");
        }
        // A sequence cut off by the end of the document fails before any continuation byte is
        // read.
        if (left < length)
            fail("UTF-8 incompleto");
        if (s[1] < lo || s[1] > hi)
            fail("UTF-8 inválido");
        for (int i = 2; i < length; ++i) {
            if (s[i] < 0x80 || s[i] > 0xBF)
                fail("UTF-8 inválido");
        }
        m_p += length;
    }

    // Follows JSON's number grammar: an optional minus, then 0 alone or a run starting with 1-9,
    // then an optional fraction and exponent, each needing a digit. "01" stops after the 0 and
    // fails in the caller at the 1, while "1." and "1e" fail here.
    void number()
    {
        const char *start = m_p;
        bool integer = true;
        if (*m_p == '-')
            ++m_p;
        if (m_p == m_end)
            fail("número incompleto");
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        } else {
            fail("número inválido");
        }
        if (m_p < m_end && *m_p == '.') {
            integer = false;
            ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                fail("número inválido");
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integer = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                fail("número inválido");
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        // Flag 16 marks a number with neither fraction nor exponent, e.g. -12 but not 1.0 or 1e3.
        push(Type::Number, offset(start), static_cast<quint32>(m_p - start), integer ? 16 : 0);
    }

    Document &m_doc;
    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_maxDepth;
    quint32 m_maxObjects;
    quint32 m_objects = 0;
};

// The size-based budget is bytes divided by kBytesPerObject, never below kMinObjects nor above the
// quint32 range; a negative size counts as zero.
quint32 objectsAllowed(qsizetype bytes)
{
    const qint64 byBytes = std::max<qint64>(bytes, 0) / kBytesPerObject;
    return static_cast<quint32>(std::clamp<qint64>(byBytes, kMinObjects, std::numeric_limits<quint32>::max()));
}

Document Document::parse(const QByteArray &bytes, int maxDepth, quint32 maxObjects)
{
    Document doc;
    // Nodes hold offsets into these bytes, so the document keeps them for text, utf8 and key.
    doc.m_bytes = bytes;
    // A maxObjects of zero asks for the size-based budget.
    Parser(doc, maxDepth, maxObjects ? maxObjects : objectsAllowed(bytes.size())).run();
    return doc;
}

namespace {

// UTF-8 encoding of one code point; e.g. U+00E9 gives C3 A9 and U+1F600 gives F0 9F 98 80.
void appendUtf8(QByteArray &out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Does no bounds or digit checks and depends on the parser's validation; any byte that is not 0-9
// or a-f is taken as A-F.
unsigned readHex4(const char *p)
{
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        const unsigned h = (c >= '0' && c <= '9') ? unsigned(c - '0')
                         : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                                                  : unsigned(c - 'A' + 10);
        v = v * 16 + h;
    }
    return v;
}

// The parser has validated every escape, so this never meets a broken one.
void unescape(QByteArrayView raw, QByteArray &out)
{
    out.clear();
    out.reserve(raw.size());
    const char *p = raw.data();
    const char *end = p + raw.size();
    while (p < end) {
        if (*p != '\\') {
            out += *p++;
            continue;
        }
        ++p;
        switch (*p) {
        case 'b': out += '\b'; ++p; break;
        case 'f': out += '\f'; ++p; break;
        case 'n': out += '\n'; ++p; break;
        case 'r': out += '\r'; ++p; break;
        case 't': out += '\t'; ++p; break;
        case 'u': {
            unsigned cp = readHex4(p + 1);
            p += 5;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                const unsigned low = readHex4(p + 2);
                p += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            break;
        }
        default: out += *p++; break;  // '"', '\\', '/'
        }
    }
}

} // namespace

// Decodes straight from the kept bytes when the span has no escapes; otherwise it unescapes into a
// local buffer first.
QString Document::text(const Node &n) const
{
    if (!n.hasEscapes())
        return QString::fromUtf8(m_bytes.constData() + n.pos, n.len);
    QByteArray scratch;
    unescape(raw(n), scratch);
    return QString::fromUtf8(scratch);
}

// The returned view may point into scratch, so scratch must outlive it and must not be reused
// while the view is in use.
QByteArrayView Document::utf8(const Node &n, QByteArray &scratch) const
{
    if (!n.hasEscapes())
        return raw(n);
    unescape(raw(n), scratch);
    return QByteArrayView(scratch);
}

// Works like utf8, but on the key stored on a member's value node, using its own escape flag.
QByteArrayView Document::key(const Node &member, QByteArray &scratch) const
{
    if (!member.keyHasEscapes())
        return rawKey(member);
    unescape(rawKey(member), scratch);
    return QByteArrayView(scratch);
}

} // namespace tarsel::entity::json
