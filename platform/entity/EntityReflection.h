#pragma once
// Run-time property information of the reflected classes, built once per class from
// Qt's meta-object (see README.md of this folder for how an entity declares itself),
// and the operations on it: property paths for grids and reports, the reachable graph,
// deep copies and cascade destruction.

#include "EntityBlob.h"
#include "EntityFieldType.h"
#include "EntityLazy.h"
#include "EntityList.h"
#include "EntityRegistry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

namespace tarsel::entity {

enum class ValueKind : quint8 {
    Unsupported,
    Bool,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Double,
    Float,
    Money,
    String,
    Bytes,
    Date,
    DateTime,
    Time,
    Guid,
    Enum,
    EnumSet,
    Variant,
};

enum class PropertyKind : quint8 {
    Value,     // a scalar of ValueKind
    Nullable,  // tarsel::Nullable<X>; value is X's kind
    Holder,    // a LazyHolder (Lazy<T> or LazyList<T>)
    Object,    // a plain pointer to a QObject class
    List,      // a pointer to a TList<T> or TObjectList<T>
    Blob,      // a LazyBlob (a large object, possibly still on the server)
};

struct PropertyInfo {
    QByteArray name;                         // as declared
    QByteArray jsonName;                     // the member name in JSON
    int index = -1;                          // absolute property index
    QMetaType type;
    PropertyKind kind = PropertyKind::Value;
    ValueKind value = ValueKind::Unsupported;
    QMetaType valueType;                     // the scalar's type (X of Nullable<X>)
    const QMetaObject *target = nullptr;     // associated class (element class for lists)
    bool holderIsList = false;
    bool writable = false;                   // declared with WRITE
    bool stored = true;                      // STORED (false for computed members with a setter)
    bool carriesField = false;               // carries another property's JSON member (JsonFields)
    bool fieldElsewhere = false;             // its JSON member is carried by another property
    bool computed = false;                   // a read-only member that is not an association
    bool readsJson = false;                  // the reader fills it from its member
    bool writesJson = false;                 // the writer sends it
    TFieldType fieldType = TFieldType::ftUnknown;

    // Direct access to the declaring class's property code.
    QMetaObject::Data::StaticMetacallFunction metacall = nullptr;
    int localIndex = -1;

    void read(QObject *object, void *storage) const;
    void write(QObject *object, void *storage) const;
};

class ClassDescriptor {
public:
    const QMetaObject *metaObject = nullptr;
    std::vector<PropertyInfo> properties;  // base class first, each in declaration order
    bool nonDefault = false;               // default values are left out of its JSON
    bool instanceIds = true;               // "$id"/"$ref" numbering (the main server's documents)
    const PropertyInfo *key = nullptr;     // "Id", for the stubs of references
    QString unsupportedTravel;             // a travelling property without a JSON form
    bool incomplete = false;               // some holder's or list's class is not known yet
    Factory factory = nullptr;             // the registered factory, when there was one

    // The property whose JSON member has exactly this name (only those the reader fills).
    const PropertyInfo *byJsonName(QByteArrayView name) const;
    // The property of this name, ignoring case (property paths).
    const PropertyInfo *byName(QStringView name) const;

    // Builds the lookup tables once the properties are in place.
    void finish();

private:
    std::vector<qint32> m_jsonSlots;  // open addressing: property index + 1, 0 = empty
    quint32 m_jsonMask = 0;
    QHash<QString, qsizetype> m_byLowerName;
};

// The descriptor of a class, built on first use and kept until the program ends.
const ClassDescriptor &describe(const QMetaObject *metaObject);

// Access to one property of an object (the property must be of the matching kind).
LazyHolder *holderOf(QObject *object, const PropertyInfo &property);
QObject *objectOf(QObject *object, const PropertyInfo &property);
TListBase *listOf(QObject *object, const PropertyInfo &property);
LazyBlob *blobOf(QObject *object, const PropertyInfo &property);
void setObject(QObject *object, const PropertyInfo &property, QObject *value);

// How property paths treat unloaded associations: Load reads through them (a request
// each), Peek never loads and gives no value where an association is not loaded yet,
// also inside computed members.
enum class PathMode { Load, Peek };

// The value at a property path of an object ("Passageiro.Pessoa.Nome"); components are
// matched ignoring case. A nullable text reads as its text (empty when null), other
// nullables as no value when null; an association on the way that is nil gives no
// value. Throws tarsel::EArgumentException for a name that is not a property.
QVariant readPath(const QObject *object, QStringView path, PathMode mode);
// The value of one property, in the same forms.
QVariant readProperty(QObject *object, const PropertyInfo &property, PathMode mode);

// A property path split once, each step's property looked up once per class met, for
// code that reads the same path of many objects (a grid's column). Reads as readPath.
// Not for use from several threads at once.
class PropertyPath {
public:
    explicit PropertyPath(QStringView path);
    QVariant read(const QObject *object, PathMode mode) const;
    const QString &text() const { return m_text; }

private:
    struct Step {
        QString name;
        qsizetype offset = 0;                        // where this step starts in the text
        mutable const QMetaObject *cls = nullptr;    // the class last met here
        mutable const PropertyInfo *property = nullptr;
    };
    QString m_text;
    std::vector<Step> m_steps;
};

// TUtils::GetPropType: the field type of a property path of a class, through the
// declared class of each association. Throws tarsel::EArgumentException
// "Property <name> not found in type <class>".
TFieldType fieldTypeOfPath(const QMetaObject &metaObject, const QString &path);

// Every object reachable from root through associations and lists, root first; never
// loads (an unloaded proxy is not followed, an unloaded reference gives its stub).
QList<QObject *> reachableObjects(QObject *root);

// A deep copy of the source's graph, by the source's run-time classes: copies of its
// readable and writable properties, of every associated object and of every list
// element. A shared object is copied once and a cycle ends where it closes. The copies
// that no owning list holds become QObject children of the returned copy, so freeing
// it frees the whole copy. An unloaded association is copied unloaded (it loads through
// the same connection). On failure nothing is left behind and the error is raised again.
QObject *cloneGraph(const QObject *source);

// Frees an object and everything reachable from it through its associations and lists
// (each object once), without loading anything. Only for graphs that no bin owns.
void destroyGraph(QObject *root);

} // namespace tarsel::entity
