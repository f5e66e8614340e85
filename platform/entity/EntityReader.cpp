#include "EntityReader.h"

#include "EntityEnums.h"
#include "EntityErrors.h"
#include "EntityJsonDom.h"
#include "EntityKinds.h"
#include "EntityReflection.h"
#include "EntityRegistry.h"
#include "EntityValues.h"
#include "Money.h"

#include <QHash>
#include <QJsonDocument>
#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace tarsel::entity {

namespace {

using json::Document;
using json::Node;
using json::Type;

// Decoding problems in this file end here as EEntityJsonError; a class property without JSON form
// raises EReflectionError in create() instead.
[[noreturn]] void fail(const QString &detail)
{
    throw EEntityJsonError(QStringLiteral("Resposta do servidor em formato inesperado: %1").arg(detail));
}

QString classOf(const QMetaObject *mo)
{
    return mo ? QString::fromLatin1(mo->className()) : QStringLiteral("?");
}

// Both boolean node types share one word; the names appear only in error texts.
const char *typeName(Type t)
{
    switch (t) {
    case Type::Null: return "null";
    case Type::False:
    case Type::True: return "lógico";
    case Type::Number: return "número";
    case Type::String: return "texto";
    case Type::Array: return "lista";
    case Type::Object: return "objeto";
    }
    return "?";
}

// One Decoder serves one document: its id tables, stub table and caches hold node indices and
// views into m_doc, so each parse gets a new Decoder.
class Decoder {
public:
    // The node index lets object() tell a second visit of the same node, after a forward "$ref",
    // from a second object claiming the same id.
    struct Known {
        QObject *object = nullptr;
        quint32 node = 0;
    };

    Decoder(const Document &doc, EntityGraph *graph, QObject *parent, const ReadOptions &options)
        : m_doc(doc), m_graph(graph), m_parent(parent), m_loader(options.loader), m_maxDepth(options.maxDepth)
    {
    }

    QObject *object(quint32 index, const QMetaObject *declared, int depth, TListBase *owningList = nullptr);
    void fill(QObject *object, const ClassDescriptor &cd, quint32 index, int depth);
    // Example: with an empty dense array and a document of 500 nodes, id 1 passes all three tests
    // and resizes the array to min(1*2+16, 501) = 18 slots; id 5000 fails the node bound and goes
    // to the hash, and so would any id at least 4096 beyond the current size.
    void registerId(qint64 id, QObject *object, quint32 index)
    {
        // The server numbers its instances 1, 2, 3...: a plain array serves those.
        // No document has more objects than nodes, which bounds the array.
        if (id > 0 && id <= qint64(m_doc.size()) && id < qint64(m_dense.size()) + 4096) {
            if (id >= qint64(m_dense.size()))
                m_dense.resize(qMin(size_t(id) * 2 + 16, size_t(m_doc.size()) + 1));
            m_dense[size_t(id)] = Known{object, index};
        } else {
            m_byId.insert(id, Known{object, index});
        }
    }
    // An id inside the dense array's range is answered from it alone; ids outside it go to the
    // hash.
    const Known *known(qint64 id) const
    {
        if (id > 0 && id < qint64(m_dense.size()))
            return m_dense[size_t(id)].object ? &m_dense[size_t(id)] : nullptr;
        const auto it = m_byId.constFind(id);
        return it == m_byId.constEnd() ? nullptr : &*it;
    }

    // The members of an object that steer decoding rather than fill properties, gathered by meta()
    // before anything is created.
    struct Meta {
        bool hasRef = false;
        qint64 ref = 0;
        bool hasId = false;
        qint64 id = 0;
        QByteArrayView type;  // into the document, or into the decoder when it had escapes
    };
    Meta meta(quint32 index);
    const QMetaObject *resolveType(QByteArrayView typeText, const QMetaObject *declared);

private:

    // Look-up order: the class of the previous call, then a 16-slot table indexed by address, then
    // the hash, where describe() runs once per class and document.
    const ClassDescriptor &descriptor(const QMetaObject *mo)
    {
        if (mo == m_lastClass)
            return *m_lastDescriptor;
        // A document's few classes alternate (ticket, operation, payment...): a small
        // table by address keeps them without a hash look-up per object.
        auto &slot = m_descriptorSlots[(quintptr(mo) >> 4) % m_descriptorSlots.size()];
        if (slot.first != mo) {
            const ClassDescriptor *&d = m_descriptors[mo];
            if (!d)
                d = &describe(mo);
            slot = {mo, d};
        }
        m_lastClass = mo;
        m_lastDescriptor = slot.second;
        return *slot.second;
    }

    const QMetaObject *resolveTypeOnce(QByteArrayView typeText, const QMetaObject *declared) const;
    QObject *create(const QMetaObject *cls, TListBase *owningList);
    QObject *resolveRef(qint64 id, const QMetaObject *declared, int depth);
    void buildIndex();
    qint64 integerOf(quint32 valueIndex, const char *member);

    void property(QObject *object, const PropertyInfo &p, quint32 valueIndex, int depth);
    void fillList(quint32 valueIndex, TListBase *list, const QMetaObject *elementClass, int depth, const PropertyInfo &p);
    void reference(QObject *object, LazyHolder *holder, quint32 valueIndex, const PropertyInfo &p);
    void scalar(QObject *object, const PropertyInfo &p, const Node &n);
    void parseScalar(QObject *object, const PropertyInfo &p, ValueKind kind, QMetaType type, const Node &n, void *storage);

    // Names the class, the property, the expected form and the node type that came, then throws.
    [[noreturn]] void wrongType(QObject *object, const PropertyInfo &p, const char *expected, const Node &n) const
    {
        fail(QStringLiteral("%1.%2: esperado %3, veio %4")
                 .arg(classOf(object->metaObject()), QString::fromLatin1(p.name), QString::fromUtf8(expected),
                      QString::fromUtf8(typeName(n.type()))));
    }
    // Quotes at most 80 bytes of the raw text so a huge value does not swell the message.
    [[noreturn]] void badValue(QObject *object, const PropertyInfo &p, const Node &n, const char *what) const
    {
        const QByteArrayView raw = m_doc.raw(n);
        fail(QStringLiteral("%1.%2: %3 \"%4\"")
                 .arg(classOf(object->metaObject()), QString::fromLatin1(p.name), QString::fromUtf8(what),
                      QString::fromUtf8(raw.data(), qMin<qsizetype>(raw.size(), 80))));
    }

    const Document &m_doc;
    EntityGraph *m_graph;
    QObject *m_parent;
    std::weak_ptr<IEntityLoader> m_loader;
    int m_maxDepth;
    QHash<qint64, Known> m_byId;
    std::vector<Known> m_dense;
    // Object node index of each "$id" in the whole document, filled only by buildIndex() when a
    // reference points ahead.
    QHash<qint64, quint32> m_idNodes;
    bool m_indexed = false;
    QHash<QByteArray, std::shared_ptr<StubState>> m_stubs;
    QHash<const QMetaObject *, const ClassDescriptor *> m_descriptors;
    // Address-indexed slots in front of m_descriptors; a collision only costs a hash look-up.
    std::array<std::pair<const QMetaObject *, const ClassDescriptor *>, 16> m_descriptorSlots{};
    const QMetaObject *m_lastClass = nullptr;
    const ClassDescriptor *m_lastDescriptor = nullptr;
    // Decoded member names land here; a view into it lasts only until the next name is decoded.
    QByteArray m_scratch;
    // Kept apart from m_scratch so Meta::type stays valid while meta() goes on decoding the names
    // of later members.
    QByteArray m_typeScratch;
    // One-entry cache for resolveType(): the declared class, the type text and the class it
    // resolved to.
    const QMetaObject *m_lastTypeDeclared = nullptr;
    QByteArray m_lastTypeText;
    const QMetaObject *m_lastTypeResolved = nullptr;

    // Each local date-time costs a look-up of the time zone in the C library. A list
    // repeats the same few texts (a service's departure, midnight of a day), so each
    // text is converted once per document; the same text always means the same instant
    // while the document is read, whatever daylight saving time does around it.
    struct DateTimeSlot {
        char text[32];
        // -1 marks an unused slot, a size no raw text can have.
        qsizetype length = -1;
        QDateTime value;
    };
    // Texts longer than the 32-byte slot bypass the cache and go to m_dateTimeScratch. Shorter
    // ones are hashed with FNV-1a into one of 64 direct-mapped slots; a different text landing in
    // the same slot replaces it. The returned pointer stays valid only until a later call reuses
    // that slot or the scratch. Null means the text is not a date-time.
    const QDateTime *dateTime(QByteArrayView raw)
    {
        if (raw.size() > qsizetype(sizeof(DateTimeSlot::text))) {
            const auto parsed = values::parseDateTime(raw);
            if (!parsed)
                return nullptr;
            m_dateTimeScratch = *parsed;
            return &m_dateTimeScratch;
        }
        quint32 h = 2166136261u;
        for (const char c : raw)
            h = (h ^ quint8(c)) * 16777619u;
        DateTimeSlot &slot = m_dateTimes[(h ^ (h >> 16)) % m_dateTimes.size()];
        if (slot.length == raw.size() && std::memcmp(slot.text, raw.data(), size_t(raw.size())) == 0)
            return &slot.value;
        const auto parsed = values::parseDateTime(raw);
        if (!parsed)
            return nullptr;
        std::memcpy(slot.text, raw.data(), size_t(raw.size()));
        slot.length = raw.size();
        slot.value = *parsed;
        return &slot.value;
    }
    std::array<DateTimeSlot, 64> m_dateTimes;
    QDateTime m_dateTimeScratch;
    // What a JSON null writes into a date-time property: a default-constructed, invalid QDateTime.
    const QDateTime m_nullDateTime;
};

// Used for "$id" and "$ref": only a whole Number that parseInt64 accepts passes; a fraction, a
// string or a value beyond qint64 fails with the member's name.
qint64 Decoder::integerOf(quint32 valueIndex, const char *member)
{
    const Node &v = m_doc.node(valueIndex);
    if (v.type() == Type::Number && v.isInteger()) {
        if (const auto id = values::parseInt64(m_doc.raw(v)))
            return *id;
    }
    fail(QStringLiteral("\"%1\" deve ser um número inteiro").arg(QString::fromLatin1(member)));
}

// Only names whose raw text starts with '$' or '@', or that contain escapes, are decoded, since an
// escaped name may decode to one of the three names looked for; when a name repeats, the last
// occurrence wins.
Decoder::Meta Decoder::meta(quint32 index)
{
    Meta m;
    const Node &obj = m_doc.node(index);
    quint32 v = Document::firstChild(index);
    for (quint32 i = 0; i < obj.count(); ++i, v = m_doc.next(v)) {
        const Node &member = m_doc.node(v);
        const QByteArrayView raw = m_doc.rawKey(member);
        if (!raw.isEmpty() && (raw.front() == '$' || raw.front() == '@' || member.keyHasEscapes())) {
            const QByteArrayView name = m_doc.key(member, m_scratch);
            if (name == "$ref") {
                m.hasRef = true;
                m.ref = integerOf(v, "$ref");
            } else if (name == "$id") {
                m.hasId = true;
                m.id = integerOf(v, "$id");
            } else if (name == "@xdata.type") {
                if (member.type() != Type::String)
                    fail(QStringLiteral("\"@xdata.type\" deve ser um texto"));
                m.type = m_doc.utf8(member, m_typeScratch);
            }
        }
    }
    return m;
}

// The text is copied because typeText may point into m_typeScratch, which the next meta() call
// overwrites.
const QMetaObject *Decoder::resolveType(QByteArrayView typeText, const QMetaObject *declared)
{
    // A list names the same type on each of its elements.
    if (declared == m_lastTypeDeclared && typeText == m_lastTypeText)
        return m_lastTypeResolved;
    const QMetaObject *cls = resolveTypeOnce(typeText, declared);
    m_lastTypeDeclared = declared;
    m_lastTypeText = typeText.toByteArray();
    m_lastTypeResolved = cls;
    return cls;
}

// Only the part after the last dot counts, so "Model.Ticket" is looked up as "Ticket"; the
// declared class's own name is answered without the registry, and any other class must inherit the
// declared one.
const QMetaObject *Decoder::resolveTypeOnce(QByteArrayView typeText, const QMetaObject *declared) const
{
    const qsizetype dot = typeText.lastIndexOf('.');
    const QString entityType = QString::fromUtf8(dot < 0 ? typeText : typeText.sliced(dot + 1));
    if (entityType == entityTypeName(declared))
        return declared;
    const QMetaObject *cls = classByEntityType(entityType);
    if (!cls)
        fail(QStringLiteral("tipo de entidade desconhecido \"%1\"").arg(entityType));
    if (!cls->inherits(declared))
        fail(QStringLiteral("o tipo \"%1\" não é um %2").arg(entityType, classOf(declared)));
    return cls;
}

// Ownership goes to the owning list when there is one, else to the parent given to the decoder
// (readInto's target), else to the graph; an element the list refuses is deleted before the
// failure.
QObject *Decoder::create(const QMetaObject *cls, TListBase *owningList)
{
    const ClassDescriptor &cd = descriptor(cls);
    // A class with a property that has no JSON form is refused before any instance is made.
    if (!cd.unsupportedTravel.isEmpty())
        throw EReflectionError(QStringLiteral("A propriedade %1.%2 não tem forma JSON")
                                   .arg(classOf(cls), cd.unsupportedTravel));
    QObject *o = cd.factory ? cd.factory() : createInstance(cls);
    if (owningList) {
        if (!owningList->AppendObject(o)) {
            delete o;
            fail(QStringLiteral("objeto %1 não serve para a lista").arg(classOf(cls)));
        }
    } else if (m_parent) {
        o->setParent(m_parent);
    } else {
        m_graph->adopt(o);
    }
    return o;
}

// Runs at most once per document, on the first "$ref" not yet known; it scans every object node,
// decoding every member name, and finds duplicate ids anywhere in the document, also in parts not
// yet read.
void Decoder::buildIndex()
{
    m_indexed = true;
    QByteArray scratch;
    for (quint32 i = 0; i < m_doc.size(); ++i) {
        const Node &obj = m_doc.node(i);
        if (obj.type() != Type::Object)
            continue;
        quint32 v = Document::firstChild(i);
        for (quint32 m = 0; m < obj.count(); ++m, v = m_doc.next(v)) {
            if (m_doc.key(m_doc.node(v), scratch) == "$id") {
                const qint64 id = integerOf(v, "$id");
                if (m_idNodes.contains(id))
                    fail(QStringLiteral("\"$id\" %1 repetido").arg(id));
                m_idNodes.insert(id, i);
            }
        }
    }
}

// A reference ahead of its target decodes the target now, one level deeper, through object(),
// which registers it; when the walk later reaches that node, object() finds it known at the same
// node and returns the same object.
QObject *Decoder::resolveRef(qint64 id, const QMetaObject *declared, int depth)
{
    QObject *found = nullptr;
    if (const Known *k = known(id)) {
        found = k->object;
    } else {
        if (!m_indexed)
            buildIndex();
        const auto node = m_idNodes.constFind(id);
        if (node == m_idNodes.constEnd())
            fail(QStringLiteral("\"$ref\" %1 não se refere a nenhum objeto").arg(id));
        found = object(*node, declared, depth + 1);
    }
    if (found && !found->metaObject()->inherits(declared))
        fail(QStringLiteral("\"$ref\" %1 é um %2, esperado %3").arg(id).arg(classOf(found->metaObject()), classOf(declared)));
    return found;
}

// Returns nullptr for a JSON null and fails for any other non-object. The depth check stops
// runaway nesting, including chains of forward references.
QObject *Decoder::object(quint32 index, const QMetaObject *declared, int depth, TListBase *owningList)
{
    const Node &n = m_doc.node(index);
    if (n.type() == Type::Null)
        return nullptr;
    if (n.type() != Type::Object)
        fail(QStringLiteral("esperado objeto %1, veio %2").arg(classOf(declared), QString::fromUtf8(typeName(n.type()))));
    if (depth > m_maxDepth)
        fail(QStringLiteral("objetos aninhados demais"));
    const Meta m = meta(index);
    // An object carrying "$ref" is only a pointer: its other members are ignored.
    if (m.hasRef) {
        // An owning list would free an object that its "$id" owner or other references also hold.
        if (owningList)
            fail(QStringLiteral("objeto compartilhado (\"$ref\" %1) numa lista que possui seus elementos").arg(m.ref));
        return resolveRef(m.ref, declared, depth);
    }
    const QMetaObject *cls = m.type.isEmpty() ? declared : resolveType(m.type, declared);
    if (m.hasId) {
        // Reached when a forward "$ref" already decoded this very node; any other node with the
        // same id is a duplicate.
        if (const Known *it = known(m.id)) {
            if (it->node != index)
                fail(QStringLiteral("\"$id\" %1 repetido").arg(m.id));
            // Already read through an earlier "$ref" to it.
            if (owningList)
                fail(QStringLiteral("objeto compartilhado (\"$id\" %1) numa lista que possui seus elementos").arg(m.id));
            if (!it->object->metaObject()->inherits(declared))
                fail(QStringLiteral("\"$id\" %1 é um %2, esperado %3").arg(m.id).arg(classOf(it->object->metaObject()), classOf(declared)));
            return it->object;
        }
    }
    QObject *o = create(cls, owningList);
    // The id is registered before fill() so a "$ref" among the object's own members, a cycle back
    // to it, finds it.
    if (m.hasId)
        registerId(m.id, o, index);
    fill(o, descriptor(cls), index, depth);
    return o;
}

void Decoder::fill(QObject *object, const ClassDescriptor &cd, quint32 index, int depth)
{
    const Node &obj = m_doc.node(index);
    // Associations the document does not mention are not sent back (see State::Unknown);
    // the newer API's style reads a missing member as its default instead.
    QVarLengthArray<bool, 48> mentioned(qsizetype(cd.properties.size()), false);
    auto mention = [&](const PropertyInfo *p) { mentioned[p - cd.properties.data()] = true; };
    quint32 next = Document::firstChild(index);
    for (quint32 i = 0; i < obj.count(); ++i) {
        const quint32 v = next;
        next = m_doc.next(v);
        // The view lives in m_scratch, so it is used up before property() decodes nested objects
        // and their names into the same buffer.
        const QByteArrayView key = m_doc.key(m_doc.node(v), m_scratch);
        // "$id", "$ref" and the other '$' members were already handled by meta().
        if (key.isEmpty() || key.front() == '$')
            continue;
        const auto *atChar = static_cast<const char *>(std::memchr(key.data(), '@', size_t(key.size())));
        const qsizetype at = atChar ? atChar - key.data() : -1;
        // A name starting with '@' annotates the object itself, as "@xdata.type" does.
        if (at == 0)
            continue;
        if (at > 0) {
            const PropertyInfo *p = cd.byJsonName(key.first(at));
            if (!p || (p->kind != PropertyKind::Holder && p->kind != PropertyKind::Blob) || !p->readsJson)
                continue;
            const QByteArrayView annotation = key.sliced(at + 1);
            // A blob takes only the proxy annotation and is marked mentioned only then.
            if (p->kind == PropertyKind::Blob) {
                if (annotation == "xdata.proxy") {
                    mention(p);
                    const Node &val = m_doc.node(v);
                    if (val.type() != Type::String)
                        wrongType(object, *p, "texto (proxy)", val);
                    blobOf(object, *p)->setProxy(m_doc.text(val), m_loader);
                }
                continue;
            }
            // A holder counts as mentioned for any annotation, even one it ignores, so it is not
            // marked Unknown.
            mention(p);
            if (annotation == "xdata.proxy") {
                const Node &val = m_doc.node(v);
                if (val.type() != Type::String)
                    wrongType(object, *p, "texto (proxy)", val);
                holderOf(object, *p)->setProxy(m_doc.text(val), m_loader);
            } else if (annotation == "xdata.ref") {
                reference(object, holderOf(object, *p), v, *p);
            }
            continue;
        }
        const PropertyInfo *p = cd.byJsonName(key);
        if (p) {
            mention(p);
            property(object, *p, v, depth);
        }
    }
    // Only descriptors with instanceIds mark unmentioned holders and blobs Unknown; elsewhere they
    // keep their defaults.
    if (!cd.instanceIds)
        return;   // the newer API's documents know no proxies: a member left out is empty
    for (const PropertyInfo &p : cd.properties) {
        if (!p.readsJson || mentioned[&p - cd.properties.data()])
            continue;
        if (p.kind == PropertyKind::Holder)
            holderOf(object, p)->markUnknown();
        else if (p.kind == PropertyKind::Blob)
            blobOf(object, p)->markUnknown();
    }
}

void Decoder::property(QObject *object, const PropertyInfo &p, quint32 valueIndex, int depth)
{
    switch (p.kind) {
    case PropertyKind::Holder: {
        LazyHolder *h = holderOf(object, p);
        // An inline list is the association's whole content, so the holder is marked loaded after
        // filling it.
        if (TListBase *list = h->peekList()) {
            fillList(valueIndex, list, h->targetClass(), depth, p);
            h->markLoaded();
        } else {
            const Node &n = m_doc.node(valueIndex);
            if (n.type() != Type::Object && n.type() != Type::Null)
                wrongType(object, p, "objeto", n);
            // setObject refuses an object of another class with EReflectionError.
            h->setObject(this->object(valueIndex, h->targetClass(), depth + 1));
        }
        return;
    }
    case PropertyKind::Object: {
        const Node &n = m_doc.node(valueIndex);
        if (n.type() != Type::Object && n.type() != Type::Null)
            wrongType(object, p, "objeto", n);
        setObject(object, p, this->object(valueIndex, p.target, depth + 1));
        return;
    }
    case PropertyKind::List: {
        TListBase *list = listOf(object, p);
        // The reader fills lists in place and never creates one.
        if (!list)
            fail(QStringLiteral("%1.%2: lista não criada pelo construtor").arg(classOf(object->metaObject()), QString::fromLatin1(p.name)));
        fillList(valueIndex, list, list->elementClass(), depth, p);
        return;
    }
    case PropertyKind::Blob: {
        // Inline: base64, null for an empty value.
        const Node &n = m_doc.node(valueIndex);
        QByteArray bytes;
        if (n.type() == Type::String) {
            QByteArray scratch;
            // Escapes are undone before base64 decoding, and any invalid character refuses the
            // whole value.
            auto decoded = QByteArray::fromBase64Encoding(m_doc.utf8(n, scratch).toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                badValue(object, p, n, "base64 inválido");
            bytes = *decoded;
        } else if (n.type() != Type::Null) {
            wrongType(object, p, "texto (base64)", n);
        }
        blobOf(object, p)->Set(bytes);
        return;
    }
    case PropertyKind::Value:
    case PropertyKind::Nullable:
        scalar(object, p, m_doc.node(valueIndex));
        return;
    }
}

// Clear() runs first, so the list holds only this document's content, and an owning list frees
// what it held. Null elements are skipped. Elements of an owning list are appended by create();
// others are appended here, so a non-owning list may receive a shared object reached through
// "$ref".
void Decoder::fillList(quint32 valueIndex, TListBase *list, const QMetaObject *elementClass, int depth, const PropertyInfo &p)
{
    const Node &n = m_doc.node(valueIndex);
    list->Clear();
    if (n.type() == Type::Null)
        return;
    if (n.type() != Type::Array)
        fail(QStringLiteral("%1: esperada lista, veio %2").arg(QString::fromLatin1(p.name), QString::fromUtf8(typeName(n.type()))));
    TListBase *owning = list->ownsElements() ? list : nullptr;
    quint32 e = Document::firstChild(valueIndex);
    for (quint32 i = 0; i < n.count(); ++i, e = m_doc.next(e)) {
        if (m_doc.node(e).type() == Type::Null)
            continue;
        QObject *element = object(e, elementClass, depth + 1, owning);
        if (!owning && !list->AppendObject(element))
            fail(QStringLiteral("%1: elemento %2 não serve para a lista").arg(QString::fromLatin1(p.name), classOf(element->metaObject())));
    }
}

// Example: "Estado(12)" gives open = 6 and close = 9, so the literal is "12" and the stub's key
// becomes 12. Quotes around the literal are stripped for GUID keys. A key that does not parse
// leaves the stub's key at its default. The stub is created without an owning list, so it belongs
// to the parent or the graph.
void Decoder::reference(QObject *object, LazyHolder *holder, quint32 valueIndex, const PropertyInfo &p)
{
    const Node &val = m_doc.node(valueIndex);
    if (val.type() != Type::String)
        wrongType(object, p, "texto (referência)", val);
    QByteArray scratch;
    const QByteArray url = m_doc.utf8(val, scratch).toByteArray();
    std::shared_ptr<StubState> &state = m_stubs[url];
    if (!state) {
        auto created = std::make_shared<StubState>();
        created->url = QString::fromUtf8(url);
        created->loader = m_loader;
        created->stub = create(holder->targetClass(), nullptr);
        // The key sits between the parentheses of the canonical id: "Estado(<key>)".
        const qsizetype open = url.indexOf('(');
        const qsizetype close = url.lastIndexOf(')');
        const ClassDescriptor &cd = descriptor(holder->targetClass());
        // open > 0 requires a name before the parenthesis.
        if (cd.key && open > 0 && close > open) {
            QByteArray literal = url.mid(open + 1, close - open - 1);
            if (literal.size() >= 2 && literal.front() == '\'' && literal.back() == '\'')
                literal = literal.mid(1, literal.size() - 2);
            if (cd.key->value == ValueKind::Guid) {
                if (auto guid = values::parseGuid(literal))
                    cd.key->write(created->stub, &*guid);
            } else if (auto number = values::parseInt64(literal)) {
                if (cd.key->value == ValueKind::Int64) {
                    qint64 v = *number;
                    cd.key->write(created->stub, &v);
                } else if (*number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max()) {
                    int v = int(*number);
                    cd.key->write(created->stub, &v);
                }
            }
        }
        state = created;
    }
    // Every holder naming the same URL receives the same shared state.
    holder->setReference(state);
}

template<class T>
bool inRange(qint64 v)
{
    return v >= qint64(std::numeric_limits<T>::min()) && v <= qint64(std::numeric_limits<T>::max());
}

// A JSON null writes the kind's empty value (false, zero, empty text, invalid date, null GUID,
// first enum ordinal, empty set) instead of failing. Each kind checks the node type, then the
// text, and throws before scalar() writes the property, so a refused value never reaches the
// object.
void Decoder::parseScalar(QObject *object, const PropertyInfo &p, ValueKind kind, QMetaType type, const Node &n, void *storage)
{
    const bool isNull = n.type() == Type::Null;
    switch (kind) {
    case ValueKind::Bool:
        if (isNull || n.type() == Type::False)
            *static_cast<bool *>(storage) = false;
        else if (n.type() == Type::True)
            *static_cast<bool *>(storage) = true;
        else
            wrongType(object, p, "lógico", n);
        return;
    case ValueKind::Int8: case ValueKind::UInt8: case ValueKind::Int16: case ValueKind::UInt16:
    // The text is parsed at full width, then narrowed; for "300" into Int8, v = 300 fails
    // inRange<qint8> and badValue throws after the wrapped byte is stored in the temporary, so the
    // property is untouched.
    case ValueKind::Int32: case ValueKind::UInt32: case ValueKind::Int64: case ValueKind::UInt64: {
        qint64 v = 0;
        quint64 u = 0;
        if (!isNull) {
            if (n.type() != Type::Number)
                wrongType(object, p, "número inteiro", n);
            if (!n.isInteger())
                badValue(object, p, n, "número não inteiro");
            // Parsed unsigned so values above the qint64 maximum still fit.
            if (kind == ValueKind::UInt64) {
                const auto parsed = values::parseUInt64(m_doc.raw(n));
                if (!parsed)
                    badValue(object, p, n, "número fora do limite");
                u = *parsed;
            } else {
                const auto parsed = values::parseInt64(m_doc.raw(n));
                if (!parsed)
                    badValue(object, p, n, "número fora do limite");
                v = *parsed;
            }
        }
        bool ok = true;
        switch (kind) {
        case ValueKind::Int8: ok = inRange<qint8>(v); *static_cast<qint8 *>(storage) = qint8(v); break;
        case ValueKind::UInt8: ok = inRange<quint8>(v); *static_cast<quint8 *>(storage) = quint8(v); break;
        case ValueKind::Int16: ok = inRange<qint16>(v); *static_cast<qint16 *>(storage) = qint16(v); break;
        case ValueKind::UInt16: ok = inRange<quint16>(v); *static_cast<quint16 *>(storage) = quint16(v); break;
        case ValueKind::Int32: ok = inRange<qint32>(v); *static_cast<qint32 *>(storage) = qint32(v); break;
        case ValueKind::UInt32: ok = inRange<quint32>(v); *static_cast<quint32 *>(storage) = quint32(v); break;
        case ValueKind::Int64: *static_cast<qint64 *>(storage) = v; break;
        default: *static_cast<quint64 *>(storage) = u; break;
        }
        if (!ok)
            badValue(object, p, n, "número fora do limite");
        return;
    }
    // Infinite results are refused, and a float also refuses magnitudes above its maximum, such as
    // 1e39, which a double holds.
    case ValueKind::Double:
    case ValueKind::Float: {
        double d = 0;
        if (!isNull) {
            if (n.type() != Type::Number)
                wrongType(object, p, "número", n);
            const QByteArrayView raw = m_doc.raw(n);
            const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), d);
            if (r.ec != std::errc() || !std::isfinite(d))
                badValue(object, p, n, "número fora do limite");
        }
        if (kind == ValueKind::Float) {
            if (std::fabs(d) > double(std::numeric_limits<float>::max()))
                badValue(object, p, n, "número fora do limite");
            *static_cast<float *>(storage) = float(d);
        } else {
            *static_cast<double *>(storage) = d;
        }
        return;
    }
    // The amount comes from the decimal text itself, never through a double.
    case ValueKind::Money: {
        Money v;
        if (!isNull) {
            if (n.type() != Type::Number)
                wrongType(object, p, "número", n);
            const auto parsed = Money::tryParse(m_doc.raw(n));
            if (!parsed)
                badValue(object, p, n, "valor monetário fora do limite");
            v = *parsed;
        }
        *static_cast<Money *>(storage) = v;
        return;
    }
    case ValueKind::String:
        if (isNull)
            *static_cast<QString *>(storage) = QString();
        else if (n.type() == Type::String)
            *static_cast<QString *>(storage) = m_doc.text(n);
        else
            wrongType(object, p, "texto", n);
        return;
    // The raw text is decoded with its escapes kept, unlike an inline blob, whose escapes are
    // undone first.
    case ValueKind::Bytes: {
        QByteArray bytes;
        if (!isNull) {
            if (n.type() != Type::String)
                wrongType(object, p, "texto (base64)", n);
            auto decoded = QByteArray::fromBase64Encoding(m_doc.raw(n).toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                badValue(object, p, n, "base64 inválido");
            bytes = *decoded;
        }
        *static_cast<QByteArray *>(storage) = bytes;
        return;
    }
    // Date-times go through the per-document cache; dates and times are parsed each time.
    case ValueKind::Date:
    case ValueKind::DateTime:
    case ValueKind::Time: {
        if (!isNull && n.type() != Type::String)
            wrongType(object, p, "data em texto", n);
        const QByteArrayView raw = isNull ? QByteArrayView() : m_doc.raw(n);
        if (kind == ValueKind::Date) {
            const auto d = isNull ? std::optional<QDate>(QDate()) : values::parseDate(raw);
            if (!d)
                badValue(object, p, n, "data inválida");
            *static_cast<QDate *>(storage) = *d;
        } else if (kind == ValueKind::DateTime) {
            const QDateTime *d = isNull ? &m_nullDateTime : dateTime(raw);
            if (!d)
                badValue(object, p, n, "data e hora inválidas");
            *static_cast<QDateTime *>(storage) = *d;
        } else {
            const auto t = isNull ? std::optional<QTime>(QTime()) : values::parseTime(raw);
            if (!t)
                badValue(object, p, n, "hora inválida");
            *static_cast<QTime *>(storage) = *t;
        }
        return;
    }
    case ValueKind::Guid: {
        QUuid g;
        if (!isNull) {
            if (n.type() != Type::String)
                wrongType(object, p, "GUID em texto", n);
            const auto parsed = values::parseGuid(m_doc.raw(n));
            if (!parsed)
                badValue(object, p, n, "GUID inválido");
            g = *parsed;
        }
        *static_cast<QUuid *>(storage) = g;
        return;
    }
    // The name's index among the enumeration's JSON names is its ordinal, written at the byte size
    // of the enum type.
    case ValueKind::Enum: {
        const EnumNames *names = enumNames(type);
        qint64 ordinal = 0;
        if (!isNull) {
            if (n.type() != Type::String)
                wrongType(object, p, "nome de enumeração", n);
            if (!names)
                fail(QStringLiteral("%1.%2: a enumeração %3 não tem nomes JSON")
                         .arg(classOf(object->metaObject()), QString::fromLatin1(p.name), QString::fromLatin1(type.name())));
            QByteArray scratch;
            ordinal = names->indexOf(m_doc.utf8(n, scratch));
            if (ordinal < 0)
                badValue(object, p, n, "valor desconhecido");
        }
        detail::writeOrdinal(storage, int(type.sizeOf()), ordinal);
        return;
    }
    // Each name sets the bit of its ordinal: names with ordinals 0 and 2 give 0b101 = 5; an
    // ordinal of 64 or more has no bit and is refused.
    case ValueKind::EnumSet: {
        const EnumNames *names = enumNames(type);
        quint64 bits = 0;
        if (!isNull) {
            if (n.type() != Type::Array)
                wrongType(object, p, "lista de nomes", n);
            if (!names)
                fail(QStringLiteral("%1.%2: o conjunto não tem nomes JSON").arg(classOf(object->metaObject()), QString::fromLatin1(p.name)));
            quint32 e = Document::firstChild(m_doc.indexOf(n));
            QByteArray scratch;
            for (quint32 i = 0; i < n.count(); ++i, e = m_doc.next(e)) {
                const Node &el = m_doc.node(e);
                if (el.type() != Type::String)
                    wrongType(object, p, "nome de enumeração", el);
                const int ordinal = names->indexOf(m_doc.utf8(el, scratch));
                if (ordinal < 0 || ordinal >= 64)
                    badValue(object, p, el, "valor desconhecido");
                bits |= quint64(1) << ordinal;
            }
        }
        std::memcpy(storage, &bits, sizeof bits);
        return;
    }
    // A whole number becomes a qint64 when parseInt64 accepts it, any other number a double;
    // arrays and objects are refused.
    case ValueKind::Variant: {
        QVariant v;
        switch (n.type()) {
        case Type::Null: break;
        case Type::False: v = false; break;
        case Type::True: v = true; break;
        case Type::String: v = m_doc.text(n); break;
        case Type::Number:
            if (n.isInteger()) {
                if (const auto i = values::parseInt64(m_doc.raw(n))) {
                    v = *i;
                    break;
                }
            }
            {
                double d = 0;
                const QByteArrayView raw = m_doc.raw(n);
                std::from_chars(raw.data(), raw.data() + raw.size(), d);
                v = d;
            }
            break;
        default:
            wrongType(object, p, "valor simples", n);
        }
        *static_cast<QVariant *>(storage) = v;
        return;
    }
    case ValueKind::Unsupported:
        break;
    }
    // Reached only for an unsupported kind.
    fail(QStringLiteral("%1.%2: tipo sem forma JSON").arg(classOf(object->metaObject()), QString::fromLatin1(p.name)));
}

// Nullable properties are filled through a QVariant of the Nullable type, whose default holds no
// value, so a JSON null leaves it empty. The common kinds parse into typed locals without building
// a QVariant for each value; the rest use a QVariant of the property type as storage.
void Decoder::scalar(QObject *object, const PropertyInfo &p, const Node &n)
{
    if (p.kind == PropertyKind::Nullable) {
        const detail::NullableOps *ops = detail::nullableOps(p.type);
        QVariant outer(p.type);
        if (n.type() != Type::Null) {
            QVariant inner(p.valueType);
            parseScalar(object, p, p.value, p.valueType, n, inner.data());
            ops->assign(outer.data(), inner.constData());
        }
        p.write(object, outer.data());
        return;
    }
    switch (p.value) {
    case ValueKind::String: {
        QString v;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::Int32: {
        qint32 v = 0;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::Int64: {
        qint64 v = 0;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::Bool: {
        bool v = false;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::Money: {
        Money v;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::Guid: {
        QUuid v;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    case ValueKind::DateTime: {
        QDateTime v;
        parseScalar(object, p, p.value, p.type, n, &v);
        p.write(object, &v);
        return;
    }
    default: {
        QVariant storage(p.type);
        parseScalar(object, p, p.value, p.type, n, storage.data());
        p.write(object, storage.data());
        return;
    }
    }
}

// {"value": X} stands for X when the class has no member of that name.
quint32 unwrapValue(const Document &doc, quint32 root, const QMetaObject *cls)
{
    const Node &n = doc.node(root);
    if (n.type() != Type::Object || n.count() != 1)
        return root;
    QByteArray scratch;
    if (doc.key(doc.node(Document::firstChild(root)), scratch) != "value")
        return root;
    // readList passes no class, so there any lone "value" member is unwrapped.
    if (cls && describe(cls).byJsonName("value"))
        return root;
    return Document::firstChild(root);
}

// An empty body, such as a 204 answer, and a body of spaces, tabs and line breaks mean no value;
// anything else goes to the parser.
bool blank(const QByteArray &json)
{
    for (char c : json) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

EntityReader::EntityReader(ReadOptions options) : m_options(std::move(options)) {}

// The root is decoded at depth 1; a null root gives a graph without roots.
EntityGraph EntityReader::readObject(const QByteArray &json, const QMetaObject &cls) const
{
    EntityGraph graph;
    if (blank(json))
        return graph;
    const Document doc = Document::parse(json, m_options.maxDepth, m_options.maxObjects);
    const quint32 node = unwrapValue(doc, 0, &cls);
    Decoder decoder(doc, &graph, nullptr, m_options);
    if (QObject *root = decoder.object(node, &cls, 1))
        graph.addRoot(root);
    return graph;
}

// Elements start at depth 2, inside the array. isNull tells a blank or null answer from an empty
// array, which leaves it false.
EntityGraph EntityReader::readList(const QByteArray &json, const QMetaObject &elementClass, bool *isNull) const
{
    if (isNull)
        *isNull = false;
    EntityGraph graph;
    if (blank(json)) {
        if (isNull)
            *isNull = true;
        return graph;
    }
    const Document doc = Document::parse(json, m_options.maxDepth, m_options.maxObjects);
    const quint32 node = unwrapValue(doc, 0, nullptr);
    const Node &n = doc.node(node);
    if (n.type() == Type::Null) {
        if (isNull)
            *isNull = true;
        return graph;
    }
    if (n.type() != Type::Array)
        fail(QStringLiteral("esperada lista de %1, veio %2").arg(classOf(&elementClass), QString::fromUtf8(typeName(n.type()))));
    Decoder decoder(doc, &graph, nullptr, m_options);
    quint32 e = Document::firstChild(node);
    for (quint32 i = 0; i < n.count(); ++i, e = doc.next(e)) {
        // Null elements add no root.
        if (QObject *o = decoder.object(e, &elementClass, 2))
            graph.addRoot(o);
    }
    return graph;
}

// The JSON object is serialized compactly and read through the byte path, so both forms decode
// alike.
EntityGraph EntityReader::readObject(const QJsonObject &json, const QMetaObject &cls) const
{
    return readObject(QJsonDocument(json).toJson(QJsonDocument::Compact), cls);
}

EntityGraph EntityReader::readList(const QJsonArray &json, const QMetaObject &elementClass) const
{
    return readList(QJsonDocument(json).toJson(QJsonDocument::Compact), elementClass);
}

// Fills target in place, as a reference load does with its stub. When "@xdata.type" names another
// class, a new object of that class is decoded instead, as a child of target, and returned with
// target untouched. The root's "$id" is registered to target so references back to it resolve to
// target. A blank or null body answers nullptr.
QObject *EntityReader::readInto(QObject *target, const QByteArray &json) const
{
    if (blank(json))
        return nullptr;
    const Document doc = Document::parse(json, m_options.maxDepth, m_options.maxObjects);
    const QMetaObject *cls = target->metaObject();
    const quint32 node = unwrapValue(doc, 0, cls);
    const Node &n = doc.node(node);
    if (n.type() == Type::Null)
        return nullptr;
    if (n.type() != Type::Object)
        fail(QStringLiteral("esperado objeto %1, veio %2").arg(classOf(cls), QString::fromUtf8(typeName(n.type()))));
    Decoder decoder(doc, nullptr, target, m_options);
    const Decoder::Meta m = decoder.meta(node);
    // A root "$ref" has no object in the document to point to.
    if (m.hasRef)
        fail(QStringLiteral("\"$ref\" na raiz do documento"));
    if (!m.type.isEmpty() && decoder.resolveType(m.type, cls) != cls)
        return decoder.object(node, cls, 1);
    if (m.hasId)
        decoder.registerId(m.id, target, node);
    decoder.fill(target, describe(cls), node, 1);
    return target;
}

} // namespace tarsel::entity
