#include "EntitySerializer.h"

#include <QJsonArray>

namespace standin {

EntitySerializer::EntitySerializer(const EntityStore &store, int expandLevel, const QStringList &expandPaths)
    : m_store(store), m_level(expandLevel)
{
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
        const QString childPath = path.isEmpty() ? p.name : path + QLatin1Char('/') + p.name;
        const QJsonValue v = record.value(p.name);
        switch (p.kind) {
        case PropertyKind::Blob:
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
            const EntityType *targetType = m_store.schema().type(p.target);
            w.key(p.name).beginArray();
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
