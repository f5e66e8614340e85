#pragma once

// Entity JSON as the XData server writes it: "$id" on every object and "$ref"
// when the same entity comes again in one document; non-lazy associations
// inlined down to the expand level and written as "X@xdata.ref" beyond it;
// lazy associations and blobs as "X@xdata.proxy" unless $expand names them.

#include "EntityStore.h"
#include "JsonWriter.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace standin {

class EntitySerializer {
public:
    // expandPaths: "$expand" items, "/" between levels ("Versoes", "Unidade/Empresa").
    EntitySerializer(const EntityStore &store, int expandLevel, const QStringList &expandPaths = {});

    void writeEntity(JsonWriter &w, const QString &type, const QString &key);

    // A whole answer: the entity itself, or {"value": [...]} with ids shared across the list.
    QByteArray entityDocument(const QString &type, const QString &key);
    QByteArray listDocument(const QString &type, const QStringList &keys);

private:
    void write(JsonWriter &w, const EntityType &type, const QString &key, int depth, const QString &path);
    void writeScalar(JsonWriter &w, const PropertyDef &p, const QJsonValue &v);
    bool expanded(const QString &path) const;

    const EntityStore &m_store;
    int m_level;
    QSet<QString> m_expand;       // lower-case paths and all their prefixes
    QHash<QString, int> m_ids;    // "Type|key" -> $id
    int m_next = 1;
};

} // namespace standin
