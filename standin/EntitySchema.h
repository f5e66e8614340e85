#pragma once

// The entity model the stand-in serves: entity types (each with an entity set
// of the same name), their properties in declaration order, which associations
// are lazy, and the enumerations with their JSON names and database codes.
// The model is data (data/schema.json), so new entities need no code.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace standin {

enum class PropertyKind { Guid, Integer, Float, Money, Text, Boolean, Date, DateTime, Time, Enum, Blob, Entity, List };

struct PropertyDef {
    QString name;
    PropertyKind kind = PropertyKind::Text;
    QString target;        // Entity, List: the associated type
    QString enumName;      // Enum
    QString mappedBy;      // List: the child's association back to the owner; empty: ids stored in the owner
    QString orderBy;       // List: the child's property that orders it
    bool orderDescending = false;
    bool lazy = false;     // Entity, List, Blob: travels as a proxy unless expanded
    bool nullable = false;
    bool excluded = false; // never travels (kept in the store only)
};

struct EnumDef {
    QString name;
    QStringList names;     // JSON names, in value order
    QStringList codes;     // database codes, in value order
};

struct EntityType {
    QString name;                  // also the entity set's name
    QList<PropertyDef> properties; // inherited ones first
    QStringList key;               // "Id", or the associations that make the key
    bool publicAccess = false;     // readable without a token
    QStringList scope;             // path to the company's key; empty: shared by every company

    const PropertyDef *property(const QString &name) const; // ignoring case
};

class EntitySchema {
public:
    bool load(const QJsonObject &document, QString *error);

    const EntityType *type(const QString &name) const; // ignoring case
    const EnumDef *enumDef(const QString &name) const;
    QStringList typeNames() const { return m_order; }

private:
    QHash<QString, EntityType> m_types;   // by lower-case name
    QHash<QString, EnumDef> m_enums;
    QStringList m_order;
};

const char *kindName(PropertyKind kind);

} // namespace standin
