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

namespace standin {

// Entities as the client sends them in a body: scalars in their JSON forms,
// associations inline (with "$id"/"$ref" for shared instances) or as
// "X@xdata.ref"; "X@xdata.proxy" members leave the association alone. The
// result holds only the members sent, in store form (associations as keys), so
// it can be merged onto a stored record. An inline association without an Id
// (or with the all-zero one) is a new entity and is added to the store.
class EntityReader {
public:
    explicit EntityReader(EntityStore &store) : m_store(store) {}

    // Sent members of an inline association that exists are written onto it
    // (the server's merge cascade), as a register's save expects.
    void setMergeNested(bool merge) { m_merge = merge; }
    // The same for the inline entities of one type only, leaving alone the members
    // named (columns the server never updates). An entity of another company is not
    // changed: it reads as one that does not exist.
    void setMergeNested(const QString &type, const QStringList &fixed);
    // New entities with a company association left out belong to this company.
    void setCompany(const QString &empresa) { m_empresa = empresa; }

    // The request body is one document: its "$id" numbering is shared by all its
    // members, so a "$ref" in one names an object of another. Called with the whole
    // body before its first member is read; later calls with the same reader keep the
    // index (every member of one call is read through one reader).
    void beginBody(const QJsonValue &body);
    // False with a Portuguese message when a member does not fit its property.
    bool read(const EntityType &type, const QJsonObject &json, QJsonObject *record, QString *error);

private:
    bool association(const PropertyDef &p, const QJsonValue &v, QJsonValue *key, QString *error);
    bool readMembers(const EntityType &type, const QJsonObject &json, QJsonObject *record, QString *error);
    void indexIds(const QJsonValue &v);

    EntityStore &m_store;
    QHash<int, QString> m_refs;   // "$id" -> key of the entity read for it
    // Every "$id" object of the document: members arrive in key order, so a "$ref"
    // may come before the object it names; that object is then read at the "$ref".
    QHash<int, QJsonObject> m_pending;
    bool m_merge = false;
    QHash<QString, QStringList> m_mergeTypes;   // lower-case type -> members left alone
    bool m_begun = false;
    QString m_empresa;
};

} // namespace standin
