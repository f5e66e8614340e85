/*
 * Keeps entity records in memory, one Set per type: a hash from key text to record, plus a key
 * list in the order the records were first stored. load and add run each record through
 * checkRecord, which validates every member against the schema and rewrites GUIDs and list items
 * into upper-case, unbraced text. Both then confirm that each association key names a stored
 * record. Lookups go through the schema's type() and use the schema's own type name as the set
 * name. companyOf follows a type's scope path across associations, and listMembers builds a list
 * property from stored keys or from back-references, sorted when the schema names an order.
 */
#include "EntityStore.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace standin {

// Only the 8-4-4-4-12 hex form passes. With allowBraces, one pair of surrounding braces is
// stripped first. Upper case is the stored form, so keys match however the client cased them.
QString EntityStore::normalizeGuid(const QString &text, bool allowBraces)
{
    static const QRegularExpression bare(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    QString t = text;
    if (allowBraces && t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')))
        t = t.mid(1, t.size() - 2);
    if (!bare.match(t).hasMatch())
        return {};
    return t.toUpper();
}

// Takes the record by reference because Guid, Entity and List members are rewritten in place;
// callers must keep the rewritten record. Stops at the first bad member, with *error set.
bool EntityStore::checkRecord(const EntityType &type, QJsonObject &record, QString *error) const
{
    for (auto it = record.begin(); it != record.end(); ++it) {
        const PropertyDef *p = type.property(it.key());
        if (!p) {
            *error = QStringLiteral("%1: propriedade desconhecida \"%2\".").arg(type.name, it.key());
            return false;
        }
        // property() found a definition although the spelling differs; the record must use the
        // schema's exact name, so the member is refused instead of being stored under a second
        // name.
        if (p->name != it.key()) {
            *error = QStringLiteral("%1: escreva \"%2\" como \"%3\".").arg(type.name, it.key(), p->name);
            return false;
        }
        const QJsonValue v = it.value();
        // Null passes for every kind, so any member may be cleared.
        if (v.isNull())
            continue;
        auto bad = [&](const QString &what) {
            *error = QStringLiteral("%1.%2: %3.").arg(type.name, p->name, what);
            return false;
        };
        switch (p->kind) {
        case PropertyKind::Guid:
        // An Entity member holding a valid GUID is stored normalized. Any other string is taken as
        // composite key text, unchecked here. Whether the target exists is checked later by load
        // and add.
        case PropertyKind::Entity: {
            const QString g = normalizeGuid(v.toString(), true);
            if (p->kind == PropertyKind::Entity && !g.isEmpty()) {
                it.value() = g;
                break;
            }
            if (p->kind == PropertyKind::Entity) {
                // A composite-keyed target is referred to by its key text.
                if (!v.isString())
                    return bad(QStringLiteral("esperada a chave da entidade associada"));
                break;
            }
            if (g.isEmpty())
                return bad(QStringLiteral("GUID inválido"));
            it.value() = g;
            break;
        }
        case PropertyKind::Integer:
            // toInteger returns its default argument when the number is not integral, so two
            // different defaults expose a fraction: 3.0 gives 3 both times, while 3.5 gives -1 and
            // 0 and is refused.
            if (!v.isDouble() || v.toInteger(-1) != v.toInteger(0))
                return bad(QStringLiteral("esperado um número inteiro"));
            break;
        case PropertyKind::Float:
        case PropertyKind::Money:
            if (!v.isDouble())
                return bad(QStringLiteral("esperado um número"));
            break;
        case PropertyKind::Text:
        case PropertyKind::Blob:
            if (!v.isString())
                return bad(QStringLiteral("esperado um texto"));
            break;
        case PropertyKind::Boolean:
            if (!v.isBool())
                return bad(QStringLiteral("esperado true ou false"));
            break;
        case PropertyKind::Date:
            // A non-string value reads as an empty text, which fails to parse, so these checks
            // also refuse numbers and booleans.
            if (!QDate::fromString(v.toString(), Qt::ISODate).isValid())
                return bad(QStringLiteral("esperada uma data aaaa-mm-dd"));
            break;
        case PropertyKind::DateTime:
            if (!QDateTime::fromString(v.toString(), Qt::ISODateWithMs).isValid())
                return bad(QStringLiteral("esperada data e hora aaaa-mm-ddThh:mm:ss"));
            break;
        case PropertyKind::Time:
            if (!QTime::fromString(v.toString(), Qt::ISODate).isValid())
                return bad(QStringLiteral("esperada uma hora hh:mm:ss"));
            break;
        // An enumeration missing from the schema refuses every value, because e is null.
        case PropertyKind::Enum: {
            const EnumDef *e = m_schema.enumDef(p->enumName);
            if (!e || !e->names.contains(v.toString()))
                return bad(QStringLiteral("valor \"%1\" fora da enumeração %2").arg(v.toString(), p->enumName));
            break;
        }
        // Only owner-side lists (no mappedBy) are stored. Each item is normalized like an Entity
        // member, and an item that is not a GUID is kept as text.
        case PropertyKind::List: {
            if (!v.isArray())
                return bad(QStringLiteral("esperada uma lista de chaves"));
            if (!p->mappedBy.isEmpty())
                return bad(QStringLiteral("a lista vem de %1 e não se escreve aqui").arg(p->mappedBy));
            QJsonArray keys;
            for (const QJsonValue &item : v.toArray()) {
                const QString g = normalizeGuid(item.toString(), true);
                keys.append(g.isEmpty() ? item.toString() : g);
            }
            it.value() = keys;
            break;
        }
        }
    }
    return true;
}

// The store is emptied first, and the check is done in two passes. An association may therefore
// name a record of a set read later, or later in the same set.
bool EntityStore::load(const QJsonObject &entities, QString *error)
{
    m_sets.clear();
    for (auto it = entities.begin(); it != entities.end(); ++it) {
        const EntityType *type = m_schema.type(it.key());
        // The set name must be the schema's exact spelling, as member names must.
        if (!type || type->name != it.key()) {
            *error = QStringLiteral("Conjunto de entidades desconhecido: \"%1\".").arg(it.key());
            return false;
        }
        if (!it.value().isArray()) {
            *error = QStringLiteral("%1: esperada uma lista de registros.").arg(type->name);
            return false;
        }
        Set &set = m_sets[type->name];
        for (const QJsonValue &rv : it.value().toArray()) {
            QJsonObject record = rv.toObject();
            if (!checkRecord(*type, record, error))
                return false;
            // An empty key means some key member is missing or empty.
            const QString key = keyOf(*type, record);
            if (key.isEmpty()) {
                *error = QStringLiteral("%1: registro sem chave (%2).").arg(type->name, type->key.join(QLatin1Char(',')));
                return false;
            }
            if (set.byKey.contains(key)) {
                *error = QStringLiteral("%1: chave repetida %2.").arg(type->name, key);
                return false;
            }
            set.byKey.insert(key, record);
            set.order.append(key);
        }
    }

    // Every association must lead to a stored entity.
    for (auto sit = m_sets.cbegin(); sit != m_sets.cend(); ++sit) {
        // Runs only after every set is filled, so forward references resolve.
        const EntityType *type = m_schema.type(sit.key());
        for (const QJsonObject &record : sit.value().byKey) {
            for (const PropertyDef &p : type->properties) {
                const QJsonValue v = record.value(p.name);
                if (p.kind == PropertyKind::Entity && v.isString() && !find(p.target, v.toString())) {
                    *error = QStringLiteral("%1 %2: %3 refere %4(%5), que não existe.")
                                 .arg(type->name, keyOf(*type, record), p.name, p.target, v.toString());
                    return false;
                }
                if (p.kind == PropertyKind::List && v.isArray()) {
                    for (const QJsonValue &k : v.toArray()) {
                        if (!find(p.target, k.toString())) {
                            *error = QStringLiteral("%1 %2: %3 lista %4(%5), que não existe.")
                                         .arg(type->name, keyOf(*type, record), p.name, p.target, k.toString());
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// Returns null when the type is unknown, has no set, or lacks the key. The pointer points into the
// set's hash and can be invalidated by a later put, add, remove or restore.
const QJsonObject *EntityStore::find(const QString &type, const QString &key) const
{
    const EntityType *t = m_schema.type(type);
    if (!t)
        return nullptr;
    auto sit = m_sets.constFind(t->name);
    if (sit == m_sets.constEnd())
        return nullptr;
    auto it = sit->byKey.constFind(key);
    return it == sit->byKey.constEnd() ? nullptr : &it.value();
}

QStringList EntityStore::keys(const QString &type) const
{
    const EntityType *t = m_schema.type(type);
    // A type with no stored records yields an empty list through the default Set.
    return t ? m_sets.value(t->name).order : QStringList();
}

QList<QJsonObject> EntityStore::records(const QString &type) const
{
    QList<QJsonObject> out;
    const EntityType *t = m_schema.type(type);
    if (!t)
        return out;
    auto sit = m_sets.constFind(t->name);
    if (sit == m_sets.constEnd())
        return out;
    for (const QString &k : sit->order)
        out.append(sit->byKey.value(k));
    return out;
}

// Key members are read as text in the schema's key order. For example, values "A" and "B" give
// "A,B". A missing, empty or non-string member gives an empty key.
QString EntityStore::keyOf(const EntityType &type, const QJsonObject &record) const
{
    QStringList parts;
    for (const QString &k : type.key) {
        const QString v = record.value(k).toString();
        if (v.isEmpty())
            return {};
        parts.append(v);
    }
    return parts.join(QLatin1Char(','));
}

// Does the same checks as load for a single record, but duplicates and association targets are
// checked against what is already stored.
bool EntityStore::add(const QString &type, QJsonObject record, QString *error)
{
    const EntityType *t = m_schema.type(type);
    if (!t) {
        *error = QStringLiteral("Conjunto de entidades desconhecido: \"%1\".").arg(type);
        return false;
    }
    if (!checkRecord(*t, record, error))
        return false;
    const QString key = keyOf(*t, record);
    // An empty key and a key already in use share one message; the key is shown as it was
    // computed, possibly empty.
    if (key.isEmpty() || find(t->name, key)) {
        *error = QStringLiteral("%1: chave vazia ou repetida (%2).").arg(t->name, key);
        return false;
    }
    for (const PropertyDef &p : t->properties) {
        const QJsonValue v = record.value(p.name);
        if (p.kind == PropertyKind::Entity && v.isString() && !find(p.target, v.toString())) {
            *error = QStringLiteral("%1 %2: %3 refere %4(%5), que não existe.").arg(t->name, key, p.name, p.target, v.toString());
            return false;
        }
        if (p.kind == PropertyKind::List && v.isArray()) {
            for (const QJsonValue &k : v.toArray()) {
                if (!find(p.target, k.toString())) {
                    *error = QStringLiteral("%1 %2: %3 lista %4(%5), que não existe.").arg(t->name, key, p.name, p.target, k.toString());
                    return false;
                }
            }
        }
    }
    put(t->name, record);
    return true;
}

// Stores without any check. A replaced key keeps its original position in order, so keys() stays
// in first-stored order.
void EntityStore::put(const QString &type, const QJsonObject &record)
{
    const EntityType *t = m_schema.type(type);
    if (!t)
        return;
    const QString key = keyOf(*t, record);
    Set &set = m_sets[t->name];
    if (!set.byKey.contains(key))
        set.order.append(key);
    set.byKey.insert(key, record);
}

// Sets one member as given, with no schema check. Returns false when the type, set or key is not
// found.
bool EntityStore::update(const QString &type, const QString &key, const QString &property, const QJsonValue &value)
{
    const EntityType *t = m_schema.type(type);
    if (!t)
        return false;
    auto sit = m_sets.find(t->name);
    if (sit == m_sets.end())
        return false;
    auto it = sit->byKey.find(key);
    if (it == sit->byKey.end())
        return false;
    it.value().insert(property, value);
    return true;
}

// Records of other types that name this key keep their association values.
void EntityStore::remove(const QString &type, const QString &key)
{
    const EntityType *t = m_schema.type(type);
    if (!t)
        return;
    auto sit = m_sets.find(t->name);
    if (sit == m_sets.end())
        return;
    sit->byKey.remove(key);
    sit->order.removeAll(key);
}

// Walks the scope path one member at a time. With scope ["Unidade","Empresa"] on key k, it reads
// Unidade u from this type's record k, then reads Empresa from Unidade(u) and returns it. "Id" or
// the last step returns that member's value. A missing record, a missing member, or a non-entity
// step gives an empty result.
QString EntityStore::companyOf(const EntityType &type, const QString &key) const
{
    if (type.scope.isEmpty())
        return {};
    const EntityType *current = &type;
    QString currentKey = key;
    for (qsizetype i = 0; i < type.scope.size(); ++i) {
        const QJsonObject *record = find(current->name, currentKey);
        if (!record)
            return {};
        const PropertyDef *p = current->property(type.scope.at(i));
        if (!p)
            return {};
        if (p->name == QLatin1String("Id") || i + 1 == type.scope.size())
            return record->value(p->name).toString();
        const EntityType *next = m_schema.type(p->target);
        if (p->kind != PropertyKind::Entity || !next)
            return {};
        current = next;
        currentKey = record->value(p->name).toString();
    }
    return {};
}

// Unscoped types are visible to every company. A scoped type whose path breaks yields an empty
// company, which matches only an empty empresa.
bool EntityStore::visibleTo(const EntityType &type, const QString &key, const QString &empresa) const
{
    return type.scope.isEmpty() || companyOf(type, key) == empresa;
}

// Produces the same form normalizeGuid returns, so a new key compares equal to a client's copy of
// it.
QString EntityStore::newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// An owner-side list reads the keys stored on the owner. A mappedBy list scans every child in
// stored order for those whose mappedBy member equals ownerKey.
QStringList EntityStore::listMembers(const EntityType &owner, const QString &ownerKey, const PropertyDef &list) const
{
    QStringList members;
    const EntityType *child = m_schema.type(list.target);
    if (!child)
        return members;
    if (list.mappedBy.isEmpty()) {
        const QJsonObject *record = find(owner.name, ownerKey);
        if (record)
            for (const QJsonValue &k : record->value(list.name).toArray())
                members.append(k.toString());
    } else {
        for (const QString &k : keys(child->name)) {
            const QJsonObject *r = find(child->name, k);
            if (r && r->value(list.mappedBy).toString() == ownerKey)
                members.append(k);
        }
    }
    if (list.orderBy.isEmpty())
        return members;

    // An orderBy naming no member of the child leaves the members in the order found.
    const PropertyDef *by = child->property(list.orderBy);
    if (!by)
        return members;
    const EnumDef *e = by->kind == PropertyKind::Enum ? m_schema.enumDef(by->enumName) : nullptr;
    // Enum values compare by their position in the enumeration, so the order follows the
    // enumeration's order, not its text. A name not in the enumeration sorts as -1.
    auto sortValue = [&](const QString &k) -> QJsonValue {
        const QJsonValue v = find(child->name, k)->value(by->name);
        if (e)
            return double(e->names.indexOf(v.toString()));
        return v;
    };
    const bool descending = list.orderDescending;
    // Of equal values the one stored later comes first when newest first is asked.
    if (descending)
        std::reverse(members.begin(), members.end());
    std::stable_sort(members.begin(), members.end(), [&](const QString &a, const QString &b) {
        QJsonValue va = sortValue(a), vb = sortValue(b);
        // Swapping the operands turns less-than into greater-than and keeps a strict weak
        // ordering, as stable_sort requires.
        if (descending)
            std::swap(va, vb);
        // When only one side is a number, both compare as text. A number or null reads as an empty
        // text there and sorts before any text.
        if (va.isDouble() && vb.isDouble())
            return va.toDouble() < vb.toDouble();
        // Text order, as a database orders a text column (so "1.0.10" comes before "1.0.9").
        return va.toString() < vb.toString();
    });
    return members;
}

// The key is split on "," into its parts in key order. Text parts are quoted with inner quotes
// doubled, so a text key O'Brien on Cidade gives "Cidade('O''Brien')". A GUID part stays bare.
QString EntityStore::canonicalId(const EntityType &type, const QString &key) const
{
    QStringList parts;
    const QStringList keyParts = key.split(QLatin1Char(','));
    for (qsizetype i = 0; i < keyParts.size(); ++i) {
        const PropertyDef *p = type.property(type.key.value(i));
        const QString &part = keyParts.at(i);
        if (p && p->kind == PropertyKind::Text)
            parts.append(QLatin1Char('\'') + QString(part).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        else
            parts.append(part);
    }
    return type.name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace standin
