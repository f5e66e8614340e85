/*
 * Loads the entity model from a JSON document and answers lookups on it. The document's "enums"
 * are read first, then its "types" in order, so a base type must come before the types built on
 * it. Associations and company scopes are checked only after every type is stored, so they may
 * name types declared later. The kKinds table is used both to parse a kind from the document and
 * to turn a kind back into its name with kindName. A failed load returns false with a Portuguese
 * message.
 */
#include "EntitySchema.h"

#include <QJsonArray>

namespace standin {

namespace {

// One entry of the table that maps schema kind strings to PropertyKind values.
struct KindName {
    const char *name;
    PropertyKind kind;
};

constexpr KindName kKinds[] = {
    {"guid", PropertyKind::Guid},       {"integer", PropertyKind::Integer}, {"float", PropertyKind::Float},
    {"money", PropertyKind::Money},     {"text", PropertyKind::Text},       {"boolean", PropertyKind::Boolean},
    {"date", PropertyKind::Date},       {"datetime", PropertyKind::DateTime}, {"time", PropertyKind::Time},
    {"enum", PropertyKind::Enum},       {"blob", PropertyKind::Blob},       {"entity", PropertyKind::Entity},
    {"list", PropertyKind::List},
};

// A value that is not an array gives an empty list, and an item that is not a string becomes an
// empty string.
QStringList toStringList(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out.append(item.toString());
    return out;
}

} // namespace

const char *kindName(PropertyKind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return k.name;
    // Only a kind missing from kKinds reaches here.
    return "?";
}

// This is a linear scan that returns the first match. Inherited properties are copied in first, so
// an inherited property wins over a later one with the same name in another case.
const PropertyDef *EntityType::property(const QString &name) const
{
    for (const PropertyDef &p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool EntitySchema::load(const QJsonObject &document, QString *error)
{
    // All three containers are cleared, so a second load replaces the model instead of adding to
    // it.
    m_types.clear();
    m_enums.clear();
    m_order.clear();

    const QJsonObject enums = document.value(QStringLiteral("enums")).toObject();
    for (auto it = enums.begin(); it != enums.end(); ++it) {
        EnumDef e;
        e.name = it.key();
        e.names = toStringList(it.value().toObject().value(QStringLiteral("names")));
        e.codes = toStringList(it.value().toObject().value(QStringLiteral("codes")));
        // Every enum needs at least one name and exactly one code per name, because a value's
        // position links its JSON name to its database code.
        if (e.names.isEmpty() || e.names.size() != e.codes.size()) {
            *error = QStringLiteral("Enumeração %1: nomes e códigos não correspondem.").arg(e.name);
            return false;
        }
        m_enums.insert(e.name, e);
    }

    for (const QJsonValue &tv : document.value(QStringLiteral("types")).toArray()) {
        const QJsonObject t = tv.toObject();
        EntityType type;
        type.name = t.value(QStringLiteral("name")).toString();
        if (type.name.isEmpty()) {
            *error = QStringLiteral("Tipo de entidade sem nome no esquema.");
            return false;
        }
        const QString base = t.value(QStringLiteral("base")).toString();
        if (!base.isEmpty()) {
            // The base is looked up in types stored so far, so it must appear earlier in "types".
            const EntityType *parent = this->type(base);
            if (!parent) {
                *error = QStringLiteral("Tipo %1: base %2 desconhecida (declare a base antes).").arg(type.name, base);
                return false;
            }
            // The derived type starts with the base's properties and key. Its own properties are
            // appended after them, and a "key" of its own replaces the inherited one.
            type.properties = parent->properties;
            type.key = parent->key;
        }
        type.publicAccess = t.value(QStringLiteral("public")).toBool();
        if (t.contains(QStringLiteral("scope")))
            type.scope = t.value(QStringLiteral("scope")).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (t.contains(QStringLiteral("key")))
            type.key = toStringList(t.value(QStringLiteral("key")));
        if (type.key.isEmpty())
            type.key = QStringList{QStringLiteral("Id")};

        for (const QJsonValue &pv : t.value(QStringLiteral("properties")).toArray()) {
            const QJsonObject p = pv.toObject();
            PropertyDef def;
            def.name = p.value(QStringLiteral("name")).toString();
            const QString kind = p.value(QStringLiteral("kind")).toString();
            bool known = false;
            for (const KindName &k : kKinds) {
                if (kind == QLatin1String(k.name)) {
                    def.kind = k.kind;
                    known = true;
                }
            }
            if (def.name.isEmpty() || !known) {
                *error = QStringLiteral("Tipo %1: propriedade \"%2\" com tipo \"%3\" inválido.").arg(type.name, def.name, kind);
                return false;
            }
            def.target = p.value(QStringLiteral("target")).toString();
            def.enumName = p.value(QStringLiteral("enum")).toString();
            def.mappedBy = p.value(QStringLiteral("mappedBy")).toString();
            // "orderBy" holds the child property and an optional direction. For example, "Numero
            // desc" gives orderBy "Numero" and descending true, while "Numero" alone leaves
            // descending false.
            const QStringList order = p.value(QStringLiteral("orderBy")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            def.orderBy = order.value(0);
            def.orderDescending = order.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            def.lazy = p.value(QStringLiteral("lazy")).toBool();
            def.nullable = p.value(QStringLiteral("nullable")).toBool();
            def.excluded = p.value(QStringLiteral("excluded")).toBool();
            // Enums are all loaded before any type, so an enum may appear anywhere in the
            // document.
            if (def.kind == PropertyKind::Enum && !m_enums.contains(def.enumName)) {
                *error = QStringLiteral("Tipo %1: enumeração \"%2\" desconhecida.").arg(type.name, def.enumName);
                return false;
            }
            type.properties.append(def);
        }
        // Each key name must resolve, ignoring case, to a property of the type, including
        // inherited ones.
        for (const QString &k : type.key) {
            if (!type.property(k)) {
                *error = QStringLiteral("Tipo %1: chave \"%2\" não é propriedade.").arg(type.name, k);
                return false;
            }
        }
        m_order.append(type.name);
        // Types are stored under the lower-case name so that type() can ignore case, while m_order
        // keeps declaration order for typeNames().
        m_types.insert(type.name.toLower(), type);
    }

    // Associations may name types declared later: check them once all are known.
    for (const EntityType &type : std::as_const(m_types)) {
        for (const PropertyDef &p : type.properties) {
            if (p.kind != PropertyKind::Entity && p.kind != PropertyKind::List)
                continue;
            const EntityType *target = this->type(p.target);
            if (!target) {
                *error = QStringLiteral("Tipo %1: propriedade %2 refere o tipo desconhecido \"%3\".").arg(type.name, p.name, p.target);
                return false;
            }
            // A mapped list must name a property that really exists on the child type, because the
            // child's association back to the owner is what finds its members.
            if (p.kind == PropertyKind::List && !p.mappedBy.isEmpty() && !target->property(p.mappedBy)) {
                *error = QStringLiteral("Tipo %1: lista %2 mapeada por %3, que %4 não tem.").arg(type.name, p.name, p.mappedBy, target->name);
                return false;
            }
        }
        // The scope must end at a company, or a misspelt path would hide every record.
        const EntityType *current = &type;
        // Each step of the scope must be an Entity association, and the walk follows it to its
        // target type. The last step must be an association to Empresa, or "Id" when the current
        // type is Empresa itself. For example, "Pedido/Empresa" on a type passes if Pedido is an
        // association and Pedido's Empresa targets Empresa.
        for (qsizetype i = 0; i < type.scope.size(); ++i) {
            const PropertyDef *p = current->property(type.scope.at(i));
            const bool last = i + 1 == type.scope.size();
            const bool ok = p && (last ? (p->name == QLatin1String("Id") ? current->name == QLatin1String("Empresa")
                                                                          : p->kind == PropertyKind::Entity && p->target == QLatin1String("Empresa"))
                                       : p->kind == PropertyKind::Entity);
            if (!ok) {
                *error = QStringLiteral("Tipo %1: escopo \"%2\" não leva à empresa.").arg(type.name, type.scope.join(QLatin1Char('/')));
                return false;
            }
            current = this->type(p->target);
        }
    }
    return true;
}

const EntityType *EntitySchema::type(const QString &name) const
{
    // The lookup ignores case because names are stored in lower case, unlike enumDef, which needs
    // the exact name.
    auto it = m_types.constFind(name.toLower());
    return it == m_types.constEnd() ? nullptr : &it.value();
}

const EnumDef *EntitySchema::enumDef(const QString &name) const
{
    auto it = m_enums.constFind(name);
    return it == m_enums.constEnd() ? nullptr : &it.value();
}

} // namespace standin
