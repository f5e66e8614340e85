/*
 * Turns store records into XData-style JSON and reads such JSON back into store records.
 * EntitySerializer writes each entity with a numbered "$id", and an entity met again in the same
 * document becomes a "$ref". Associations are written as nested objects, references or proxy
 * links, depending on the expand level and expand paths. EntityReader is the reverse: beginBody
 * first indexes every "$id" object in the request body so that forward "$ref"s can be resolved.
 * Then read and association resolve nested objects to store keys, creating or merging entities as
 * they go.
 */
#include "EntitySerializer.h"

#include <QDateTime>
#include <QJsonArray>

namespace standin {

EntitySerializer::EntitySerializer(const EntityStore &store, int expandLevel, const QStringList &expandPaths)
    : m_store(store), m_level(expandLevel)
{
    // Every prefix of an expand path is stored in lower case. For example, "Cliente/Endereco" adds
    // "cliente" and "cliente/endereco", so expanding a deep member also expands the members that
    // lead to it.
    for (const QString &path : expandPaths) {
        const QStringList parts = path.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString prefix;
        for (const QString &part : parts) {
            prefix = prefix.isEmpty() ? part.trimmed().toLower() : prefix + QLatin1Char('/') + part.trimmed().toLower();
            m_expand.insert(prefix);
        }
    }
}

bool EntitySerializer::expanded(const QString &path) const
{
    return m_expand.contains(path.toLower());
}

void EntitySerializer::writeEntity(JsonWriter &w, const QString &type, const QString &key)
{
    const EntityType *t = m_store.schema().type(type);
    // An unknown type or a key that is not in the store is written as JSON null rather than
    // failing.
    if (!t || !m_store.find(t->name, key)) {
        w.null();
        return;
    }
    write(w, *t, key, 0, QString());
}

QByteArray EntitySerializer::entityDocument(const QString &type, const QString &key)
{
    JsonWriter w;
    writeEntity(w, type, key);
    return w.take();
}

QByteArray EntitySerializer::listDocument(const QString &type, const QStringList &keys)
{
    JsonWriter w;
    w.beginObject().key(QStringLiteral("value")).beginArray();
    for (const QString &k : keys)
        writeEntity(w, type, k);
    w.endArray().endObject();
    return w.take();
}

void EntitySerializer::writeScalar(JsonWriter &w, const PropertyDef &p, const QJsonValue &v)
{
    // An undefined member defaults only for Boolean, numeric and Text kinds. Every other kind, and
    // every nullable member, falls through to null.
    if (v.isUndefined() && !p.nullable) {
        // A member the data leaves out holds its type's default.
        switch (p.kind) {
        case PropertyKind::Boolean: w.boolean(false); return;
        case PropertyKind::Integer:
        case PropertyKind::Float:
        case PropertyKind::Money: w.integer(0); return;
        case PropertyKind::Text: w.string(QString()); return;
        default: break;
        }
    }
    if (v.isNull() || v.isUndefined()) {
        w.null();
        return;
    }
    switch (p.kind) {
    case PropertyKind::Money:
        w.money(v.toDouble());
        return;
    case PropertyKind::Guid:
        w.string(v.toString().toUpper());
        return;
    default:
        w.value(v);
    }
}

void EntitySerializer::write(JsonWriter &w, const EntityType &type, const QString &key, int depth, const QString &path)
{
    // The same entity is identified by its type name plus key. The $id numbers come from m_next,
    // which is never reset, so they keep growing across the documents this serializer writes.
    const QString identity = type.name + QLatin1Char('|') + key;
    auto seen = m_ids.constFind(identity);
    if (seen != m_ids.constEnd()) {
        w.beginObject().key(QStringLiteral("$ref")).integer(seen.value()).endObject();
        return;
    }
    const int id = m_next++;
    m_ids.insert(identity, id);
    const QJsonObject record = *m_store.find(type.name, key);
    const QString self = m_store.canonicalId(type, key);

    w.beginObject();
    w.key(QStringLiteral("$id")).integer(id);
    w.key(QStringLiteral("@xdata.type")).string(QStringLiteral("XData.Default.") + type.name);
    for (const PropertyDef &p : type.properties) {
        if (p.excluded)
            continue;
        // childPath uses the property's declared name, and expanded() compares in lower case, so
        // expand paths match regardless of case.
        const QString childPath = path.isEmpty() ? p.name : path + QLatin1Char('/') + p.name;
        const QJsonValue v = record.value(p.name);
        switch (p.kind) {
        case PropertyKind::Blob:
            // A blob is inlined only when expanded, as Base64 of the UTF-8 bytes of its stored
            // text. Otherwise it is sent as a proxy link under the entity's canonical id.
            if (v.toString().isEmpty()) {
                w.key(p.name).null();
            } else if (expanded(childPath)) {
                w.key(p.name).string(QString::fromLatin1(v.toString().toUtf8().toBase64()));
            } else {
                w.key(p.name + QStringLiteral("@xdata.proxy")).string(self + QLatin1Char('/') + p.name);
            }
            break;
        case PropertyKind::Entity: {
            const bool force = expanded(childPath);
            if (p.lazy && !force) {
                w.key(p.name + QStringLiteral("@xdata.proxy")).string(self + QLatin1Char('/') + p.name);
                break;
            }
            const QString target = v.toString();
            const EntityType *targetType = m_store.schema().type(p.target);
            if (target.isEmpty() || !targetType || !m_store.find(targetType->name, target)) {
                w.key(p.name).null();
            } else if (force || depth < m_level) {
                w.key(p.name);
                write(w, *targetType, target, depth + 1, childPath);
            } else {
                w.key(p.name + QStringLiteral("@xdata.ref")).string(m_store.canonicalId(*targetType, target));
            }
            break;
        }
        case PropertyKind::List: {
            if (p.lazy && !expanded(childPath)) {
                w.key(p.name + QStringLiteral("@xdata.proxy")).string(self + QLatin1Char('/') + p.name);
                break;
            }
            // The target type is not checked for null here. load rejects any list whose target
            // type is unknown.
            const EntityType *targetType = m_store.schema().type(p.target);
            w.key(p.name).beginArray();
            // List members are always written in full, whatever the depth. Only a "$ref" to an
            // entity already written stops the recursion.
            for (const QString &k : m_store.listMembers(type, key, p))
                write(w, *targetType, k, depth + 1, childPath);
            w.endArray();
            break;
        }
        default:
            w.key(p.name);
            writeScalar(w, p, v);
        }
    }
    w.endObject();
}

} // namespace standin

namespace standin {

namespace {
const QString kZeroGuid = QStringLiteral("00000000-0000-0000-0000-000000000000");
}

bool EntityReader::association(const PropertyDef &p, const QJsonValue &v, QJsonValue *key, QString *error)
{
    const EntityType *target = m_store.schema().type(p.target);
    // A JSON null clears the association. Any other non-object value is rejected.
    if (v.isNull()) {
        *key = QJsonValue::Null;
        return true;
    }
    if (!v.isObject()) {
        *error = QStringLiteral("%1: esperado um objeto %2.").arg(p.name, p.target);
        return false;
    }
    const QJsonObject o = v.toObject();
    if (o.contains(QStringLiteral("$ref"))) {
        const int ref = o.value(QStringLiteral("$ref")).toInt();
        QString k = m_refs.value(ref);
        // This handles a "$ref" that comes before the object defining its "$id". The pending
        // object is read now, through this same method, and taken out of m_pending so it is read
        // only once.
        if (k.isEmpty() && m_pending.contains(ref)) {
            QJsonValue ahead;
            if (!association(p, m_pending.take(ref), &ahead, error))
                return false;
            k = ahead.toString();
        }
        if (k.isEmpty()) {
            *error = QStringLiteral("%1: referência $ref desconhecida.").arg(p.name);
            return false;
        }
        *key = k;
        return true;
    }
    if (o.contains(QStringLiteral("$id"))) {
        const int id = o.value(QStringLiteral("$id")).toInt();
        m_pending.remove(id);
        // The entity was already resolved through an earlier "$ref", so its key is reused and its
        // members are not read a second time.
        if (m_refs.contains(id)) {   // already read where a "$ref" named it first
            *key = m_refs.value(id);
            return true;
        }
        // An existing entity is known by its Id while its own members are read (cycles).
        const QString known = EntityStore::normalizeGuid(o.value(QStringLiteral("Id")).toString(), true);
        // An existing entity is registered before its members are read. That way, a "$ref" back to
        // it from inside its own members resolves instead of failing.
        if (!known.isEmpty() && known != kZeroGuid && m_store.find(target->name, known))
            m_refs.insert(id, known);
    }
    QJsonObject nested;
    if (!readMembers(*target, o, &nested, error))
        return false;
    QString k = m_store.keyOf(*target, nested);
    // For a type keyed by Id, an empty or all-zero Id means a new entity. It gets a fresh GUID
    // and, when the type has an Empresa association the payload left unset, the reader's company.
    if (target->key == QStringList{QStringLiteral("Id")} && (k.isEmpty() || k == kZeroGuid)) {
        k = EntityStore::newGuid();
        nested.insert(QStringLiteral("Id"), k);
        const PropertyDef *empresa = target->property(QStringLiteral("Empresa"));
        if (empresa && empresa->kind == PropertyKind::Entity && !m_empresa.isEmpty() && !nested.value(QStringLiteral("Empresa")).isString())
            nested.insert(QStringLiteral("Empresa"), m_empresa);
        if (!m_store.add(target->name, nested, error))
            return false;
    } else if (!m_store.find(target->name, k)) {
        *error = QStringLiteral("%1: %2(%3) não existe.").arg(p.name, target->name, k);
        return false;
    } else if (m_merge) {
        QJsonObject stored = *m_store.find(target->name, k);
        for (auto it = nested.begin(); it != nested.end(); ++it)
            stored.insert(it.key(), it.value());
        m_store.put(target->name, stored);
    } else if (const auto merge = m_mergeTypes.constFind(target->name.toLower()); merge != m_mergeTypes.constEnd()) {
        QJsonObject stored = *m_store.find(target->name, k);
        const QJsonValue empresa = stored.value(QStringLiteral("Empresa"));
        // A merge-rule entity owned by another company is reported as not existing, and the
        // members named in the rule's fixed list are never overwritten.
        if (!m_empresa.isEmpty() && empresa.isString() && empresa.toString() != m_empresa) {
            *error = QStringLiteral("%1: %2(%3) não existe.").arg(p.name, target->name, k);
            return false;
        }
        for (auto it = nested.begin(); it != nested.end(); ++it)
            if (!merge->contains(it.key(), Qt::CaseInsensitive))
                stored.insert(it.key(), it.value());
        m_store.put(target->name, stored);
    }
    // The "$id" is recorded so that later "$ref"s to this object resolve to the key it ended up
    // with, including a newly generated one.
    if (o.contains(QStringLiteral("$id")))
        m_refs.insert(o.value(QStringLiteral("$id")).toInt(), k);
    *key = k;
    return true;
}

void EntityReader::setMergeNested(const QString &type, const QStringList &fixed)
{
    // Type names are matched in lower case, and the fixed member names are matched ignoring case.
    m_mergeTypes.insert(type.toLower(), fixed);
}

void EntityReader::indexIds(const QJsonValue &v)
{
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            indexIds(e);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    // Nested objects are indexed too, so any object in the body can be the target of a forward
    // "$ref".
    if (o.contains(QStringLiteral("$id")))
        m_pending.insert(o.value(QStringLiteral("$id")).toInt(), o);
    for (auto it = o.begin(); it != o.end(); ++it)
        indexIds(it.value());
}

void EntityReader::beginBody(const QJsonValue &body)
{
    // Indexing happens once per reader, so calling beginBody again with another body has no
    // effect.
    if (m_begun)
        return;
    m_begun = true;
    indexIds(body);
}

bool EntityReader::read(const EntityType &type, const QJsonObject &json, QJsonObject *record, QString *error)
{
    if (json.contains(QStringLiteral("$id"))) {
        const int id = json.value(QStringLiteral("$id")).toInt();
        m_pending.remove(id);
        // A stored parameter may be named by a "$ref" in another member of the body.
        const QString known = EntityStore::normalizeGuid(json.value(QStringLiteral("Id")).toString(), true);
        // Only a stored entity with a real Id is registered here. A new one gets its key after its
        // members are read.
        if (!known.isEmpty() && known != kZeroGuid && m_store.find(type.name, known))
            m_refs.insert(id, known);
    }
    return readMembers(type, json, record, error);
}

bool EntityReader::readMembers(const EntityType &type, const QJsonObject &json, QJsonObject *record, QString *error)
{
    QJsonObject out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        QString name = it.key();
        // Metadata members and proxy links are skipped. A member ending in "@xdata.ref" is read as
        // a reference to an existing entity.
        if (name.startsWith(QLatin1Char('$')) || name.startsWith(QLatin1Char('@')) || name.endsWith(QLatin1String("@xdata.proxy")))
            continue;
        const bool reference = name.endsWith(QLatin1String("@xdata.ref"));
        if (reference)
            name.chop(int(qstrlen("@xdata.ref")));
        const PropertyDef *p = type.property(name);
        if (!p || p->excluded)
            continue;   // computed members the client may echo are not the server's
        const QJsonValue v = it.value();
        if (reference) {
            const QString text = v.toString();
            const qsizetype open = text.indexOf(QLatin1Char('('));
            // The key is the text between the first "(" and the final character, which is assumed
            // to be ")". The target must already exist in the store.
            const QString k = EntityStore::normalizeGuid(text.mid(open + 1, text.size() - open - 2));
            if (open < 0 || k.isEmpty() || !m_store.find(p->target, k)) {
                *error = QStringLiteral("%1: referência \"%2\" desconhecida.").arg(p->name, text);
                return false;
            }
            out.insert(p->name, k);
            continue;
        }
        switch (p->kind) {
        case PropertyKind::Entity: {
            QJsonValue k;
            if (!association(*p, v, &k, error))
                return false;
            out.insert(p->name, k);
            break;
        }
        case PropertyKind::List: {
            // Mapped children are not stored on the owner, so an echoed list of them is ignored.
            if (!p->mappedBy.isEmpty())
                break;   // children carry their owner; they are written on their own
            QJsonArray keys;
            // A value that is not an array reads as an empty list, and each item is resolved to a
            // key the same way as a single association.
            for (const QJsonValue &item : v.toArray()) {
                QJsonValue k;
                if (!association(*p, item, &k, error))
                    return false;
                keys.append(k);
            }
            out.insert(p->name, keys);
            break;
        }
        case PropertyKind::Guid: {
            if (v.isNull()) {
                out.insert(p->name, QJsonValue::Null);
                break;
            }
            const QString g = EntityStore::normalizeGuid(v.toString(), true);
            if (g.isEmpty()) {
                *error = QStringLiteral("%1: GUID inválido.").arg(p->name);
                return false;
            }
            out.insert(p->name, g);
            break;
        }
        case PropertyKind::DateTime: {
            // The client writes milliseconds; the store keeps seconds.
            const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            // A value that does not parse with milliseconds is kept exactly as sent.
            out.insert(p->name, v.isNull() || !dt.isValid() ? QJsonValue(v) : QJsonValue(dt.toString(Qt::ISODate)));
            break;
        }
        case PropertyKind::Money:
        case PropertyKind::Float:
            // Numeric members must arrive as JSON numbers. A quoted number is rejected rather than
            // converted.
            if (v.isString()) {
                *error = QStringLiteral("%1: esperado um número.").arg(p->name);
                return false;
            }
            out.insert(p->name, v);
            break;
        default:
            out.insert(p->name, v);
        }
    }
    if (json.contains(QStringLiteral("$id"))) {
        // The key is computed from the members just read, so a record that carries its own key
        // becomes reachable by its "$id" once it has been read.
        const QString k = m_store.keyOf(type, out);
        if (!k.isEmpty() && k != kZeroGuid)
            m_refs.insert(json.value(QStringLiteral("$id")).toInt(), k);
    }
    *record = out;
    return true;
}

} // namespace standin
