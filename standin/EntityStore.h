#pragma once

// In-memory entities, one set per entity type, keyed by their key text (the
// upper-case GUID of "Id", or the keys of the associations that make a
// composite key, joined by ","). A record holds scalar values in their JSON
// form and associations as the key text of the associated entity.

#include "EntitySchema.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace standin {

class EntityStore {
public:
    explicit EntityStore(const EntitySchema &schema) : m_schema(schema) {}

    // {"Empresa": [ {...}, ... ], "Usuario": [...]}; checks every member against the schema.
    bool load(const QJsonObject &entities, QString *error);

    const QJsonObject *find(const QString &type, const QString &key) const;
    QStringList keys(const QString &type) const;           // in the order they were stored
    QList<QJsonObject> records(const QString &type) const;
    QString keyOf(const EntityType &type, const QJsonObject &record) const;
    void put(const QString &type, const QJsonObject &record); // adds or replaces by key
    // Adds a new record checked as the data file's are (members, forms, associations).
    bool add(const QString &type, QJsonObject record, QString *error);
    bool update(const QString &type, const QString &key, const QString &property, const QJsonValue &value);

    void remove(const QString &type, const QString &key);

    // The company key reached by the type's scope path; empty when the type is shared
    // or the path ends nowhere.
    QString companyOf(const EntityType &type, const QString &key) const;
    bool visibleTo(const EntityType &type, const QString &key, const QString &empresa) const;

    // A fresh key in the wire form.
    static QString newGuid();

    // Members of a list property, in the schema's order when it names one.
    QStringList listMembers(const EntityType &owner, const QString &ownerKey, const PropertyDef &list) const;

    // Canonical id: "Set(key)"; a GUID key is written bare, a text one quoted.
    QString canonicalId(const EntityType &type, const QString &key) const;

    // Normalizes a GUID text to the wire form (upper case, no braces); empty when invalid.
    static QString normalizeGuid(const QString &text, bool allowBraces = false);

    const EntitySchema &schema() const { return m_schema; }

    struct Set {
        QHash<QString, QJsonObject> byKey;
        QStringList order;
    };
    // The whole store, for putting it back when a write is refused half-way (shared until changed).
    using Snapshot = QHash<QString, Set>;
    Snapshot snapshot() const { return m_sets; }
    void restore(const Snapshot &snapshot) { m_sets = snapshot; }

private:
    bool checkRecord(const EntityType &type, QJsonObject &record, QString *error) const;

    const EntitySchema &m_schema;
    QHash<QString, Set> m_sets; // by type name
};

} // namespace standin
