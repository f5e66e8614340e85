#pragma once
// A compact, read-only JSON tree over the bytes of one document. Unlike QJsonDocument
// it keeps member order and the text of every number (amounts are read exactly from
// their decimal text, 64-bit codes never pass through double), and its nodes are
// plain indices into one array, which keeps decoding large lists cheap.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace tarsel::entity::json {

enum class Type : quint8 { Null, False, True, Number, String, Array, Object };

// One value; a member of an object carries its name in the same node.
struct Node {
    quint32 pos = 0;     // String, Number: first byte of the text (after the quote); Array, Object: children
    quint32 len = 0;     // String, Number: bytes of text; Array, Object: index of the first node after it
    quint32 keyPos = 0;  // member of an object: first byte of its name, after the quote
    quint32 meta = 0;    // bits 0-2 type, 3 escapes in text, 4 whole number, 5 escapes in name, 8-31 name length

    Type type() const { return Type(meta & 7); }
    bool hasEscapes() const { return meta & 8; }
    bool isInteger() const { return meta & 16; }
    bool keyHasEscapes() const { return meta & 32; }
    quint32 keyLen() const { return meta >> 8; }
    bool isContainer() const { return type() == Type::Array || type() == Type::Object; }
    quint32 count() const { return pos; }
};

// Objects one document may hold, against the bytes it came in. Each object becomes a
// QObject of some hundred bytes or more, and each array element a node of the tree, so
// a flood of "{}" or of "0," under an answer's byte cap would take gigabytes; elements
// that are not objects count as objects do. Real answers run far sparser (the parcel
// manager's list some 230 bytes an object, ticket lists with their "$ref" stubs near
// 60), so only a document with far more objects than its bytes can hold is refused.
constexpr quint32 kBytesPerObject = 16;
// Small documents are never refused for their count.
constexpr quint32 kMinObjects = 65536;
// The objects a document of this many bytes may hold.
quint32 objectsAllowed(qsizetype bytes);

class Document {
public:
    // Throws EEntityJsonError for anything that is not one complete JSON value, for
    // invalid UTF-8 and for nesting deeper than maxDepth arrays and objects;
    // EEntityTooManyObjects as soon as more than maxObjects objects (and array elements
    // that are not objects) have been seen; 0 takes objectsAllowed(bytes.size()).
    static Document parse(const QByteArray &bytes, int maxDepth, quint32 maxObjects = 0);

    const Node &node(quint32 index) const { return m_nodes[index]; }
    quint32 size() const { return static_cast<quint32>(m_nodes.size()); }
    quint32 indexOf(const Node &n) const { return static_cast<quint32>(&n - m_nodes.data()); }

    // The raw text of a string (without quotes, escapes kept) or of a number.
    QByteArrayView raw(const Node &n) const { return QByteArrayView(m_bytes.constData() + n.pos, n.len); }
    // A string's value.
    QString text(const Node &n) const;
    // A string's value as UTF-8: the raw bytes when it has no escapes, else decoded into scratch.
    QByteArrayView utf8(const Node &n, QByteArray &scratch) const;
    // The name of an object's member, as UTF-8 (decoded into scratch when it has escapes).
    QByteArrayView key(const Node &member, QByteArray &scratch) const;
    // The name without undoing escapes (a quick look before key()).
    QByteArrayView rawKey(const Node &member) const
    {
        return QByteArrayView(m_bytes.constData() + member.keyPos, member.keyLen());
    }

    // Children: the first is index + 1, each next one follows the previous subtree.
    static quint32 firstChild(quint32 index) { return index + 1; }
    quint32 next(quint32 index) const
    {
        const Node &n = m_nodes[index];
        return n.isContainer() ? n.len : index + 1;
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::vector<Node> m_nodes;
    friend class Parser;
};

} // namespace tarsel::entity::json
