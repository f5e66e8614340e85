/*
 * Turns Qt meta-objects into cached class descriptors that say, for each property, what kind of
 * member it is, whether it travels in JSON and under which member name. The descriptors are then
 * used for property access, dotted paths, graph walks, deep copies and graph deletion. build reads
 * the class info keys XDataExcludeProperty, JsonOutput, JsonNames, JsonFields, JsonNaming and
 * JsonInclude. It then indexes the properties two ways: by JSON name in an open-addressing slot
 * table, and by lower-cased property name. Every public helper goes through describe, which shares
 * one descriptor per meta-object under a read-write lock and never frees one, so references it
 * hands out stay valid for the whole run. Property reads and writes go straight to the declaring
 * class's static metacall on raw storage.
 */
#include "EntityReflection.h"

#include "EntityEnums.h"
#include "EntityKinds.h"
#include "EntityRegistry.h"
#include "Money.h"
#include "Nullable.h"

#include <QDate>
#include <QDateTime>
#include <QMetaProperty>
#include <QReadWriteLock>
#include <QSet>
#include <QTime>
#include <QUuid>

#include <cstring>
#include <memory>

namespace tarsel::entity {

// --- Kinds ------------------------------------------------------------------------

namespace detail {

// Built-in meta-type ids are matched first. Money, enumerations and EnumSet instantiations have no
// fixed id, so they are tested after the switch. Anything else is Unsupported, which build uses to
// keep such a property out of JSON.
ValueKind valueKindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool: return ValueKind::Bool;
    case QMetaType::SChar: return ValueKind::Int8;
    case QMetaType::UChar: return ValueKind::UInt8;
    case QMetaType::Short: return ValueKind::Int16;
    case QMetaType::UShort: return ValueKind::UInt16;
    case QMetaType::Int: return ValueKind::Int32;
    case QMetaType::UInt: return ValueKind::UInt32;
    case QMetaType::LongLong: return ValueKind::Int64;
    case QMetaType::ULongLong: return ValueKind::UInt64;
    case QMetaType::Double: return ValueKind::Double;
    case QMetaType::Float: return ValueKind::Float;
    case QMetaType::QString: return ValueKind::String;
    case QMetaType::QByteArray: return ValueKind::Bytes;
    case QMetaType::QDate: return ValueKind::Date;
    case QMetaType::QDateTime: return ValueKind::DateTime;
    case QMetaType::QTime: return ValueKind::Time;
    case QMetaType::QUuid: return ValueKind::Guid;
    case QMetaType::QVariant: return ValueKind::Variant;
    default: break;
    }
    if (type == QMetaType::fromType<tarsel::Money>())
        return ValueKind::Money;
    if (type.flags() & QMetaType::IsEnumeration)
        return ValueKind::Enum;
    if (isEnumSetType(type))
        return ValueKind::EnumSet;
    return ValueKind::Unsupported;
}

// The 16 compared characters are exactly "tarsel::EnumSet<". The size test also requires 64-bit
// storage, so a set type of another size counts as Unsupported.
bool isEnumSetType(QMetaType type)
{
    const char *name = type.name();
    return name && std::strncmp(name, "tarsel::EnumSet<", 16) == 0 && type.sizeOf() == sizeof(quint64);
}

namespace {

// Type-erased operations on a Nullable<T> reached through void pointers. The inner kind comes from
// valueKindOf(T), so a Nullable<QString> is read and written as a String.
template<class T>
NullableOps makeOps()
{
    NullableOps ops;
    ops.innerType = QMetaType::fromType<T>();
    ops.inner = valueKindOf(ops.innerType);
    ops.hasValue = [](const void *n) { return static_cast<const Nullable<T> *>(n)->hasValue(); };
    // unwrapNullable calls this only after hasValue has answered true.
    ops.value = [](const void *n) -> const void * { return &static_cast<const Nullable<T> *>(n)->value(); };
    ops.assign = [](void *n, const void *v) { *static_cast<Nullable<T> *>(n) = *static_cast<const T *>(v); };
    ops.clear = [](void *n) { static_cast<Nullable<T> *>(n)->clear(); };
    return ops;
}

// Keyed by the meta-type id of Nullable<T>, not of T. Only these ten inner types are recognised; a
// Nullable of any other type is not found here and build classifies it as a plain Value.
struct NullableTable {
    QHash<int, NullableOps> byType;
    template<class T>
    void add() { byType.insert(QMetaType::fromType<Nullable<T>>().id(), makeOps<T>()); }
    NullableTable()
    {
        add<QString>();
        add<bool>();
        add<int>();
        add<qint64>();
        add<double>();
        add<tarsel::Money>();
        add<QDate>();
        add<QDateTime>();
        add<QTime>();
        add<QUuid>();
    }
};

} // namespace

const NullableOps *nullableOps(QMetaType type)
{
    // A function-local static, so the table is built once, on first use, with the thread-safe
    // initialisation of C++ statics.
    static const NullableTable table;
    const auto it = table.byType.constFind(type.id());
    return it == table.byType.constEnd() ? nullptr : &*it;
}

// Reads an enumeration's storage of 1, 2 or 4 bytes as a signed integer and widens it; any other
// size reads 8 bytes. memcpy avoids alignment assumptions about the storage. Example: a single
// byte 0xFF reads as -1.
qint64 readOrdinal(const void *storage, int valueSize)
{
    switch (valueSize) {
    case 1: { qint8 v; std::memcpy(&v, storage, 1); return v; }
    case 2: { qint16 v; std::memcpy(&v, storage, 2); return v; }
    case 4: { qint32 v; std::memcpy(&v, storage, 4); return v; }
    default: { qint64 v; std::memcpy(&v, storage, 8); return v; }
    }
}

// Truncates the ordinal to the storage width. Example: 300 written into a 1-byte enumeration
// stores qint8(300) = 44.
void writeOrdinal(void *storage, int valueSize, qint64 ordinal)
{
    switch (valueSize) {
    case 1: { const auto v = qint8(ordinal); std::memcpy(storage, &v, 1); return; }
    case 2: { const auto v = qint16(ordinal); std::memcpy(storage, &v, 2); return; }
    case 4: { const auto v = qint32(ordinal); std::memcpy(storage, &v, 4); return; }
    default: std::memcpy(storage, &ordinal, 8); return;
    }
}

} // namespace detail

// --- Property access ----------------------------------------------------------------

void PropertyInfo::read(QObject *object, void *storage) const
{
    // The argv layout follows Qt's ReadProperty convention: storage in slot 0, then an unused
    // slot, then the status. With a static metacall, the declaring class is called with its local
    // index; otherwise the dynamic QMetaObject::metacall is used with the absolute index.
    int status = -1;
    void *argv[] = {storage, nullptr, &status};
    if (metacall)
        metacall(object, QMetaObject::ReadProperty, localIndex, argv);
    else
        QMetaObject::metacall(object, QMetaObject::ReadProperty, index, argv);
}

void PropertyInfo::write(QObject *object, void *storage) const
{
    int status = -1;
    // WriteProperty takes an extra flags slot after the status.
    int flags = 0;
    void *argv[] = {storage, nullptr, &status, &flags};
    if (metacall)
        metacall(object, QMetaObject::WriteProperty, localIndex, argv);
    else
        QMetaObject::metacall(object, QMetaObject::WriteProperty, index, argv);
}

// Throws rather than returning null, so every caller can dereference the holder directly.
LazyHolder *holderOf(QObject *object, const PropertyInfo &property)
{
    LazyHolder *holder = nullptr;
    property.read(object, &holder);
    if (!holder)
        throw EReflectionError(QStringLiteral("A associação %1 de %2 não tem portador")
                                   .arg(QString::fromLatin1(property.name), QString::fromLatin1(object->metaObject()->className())));
    return holder;
}

QObject *objectOf(QObject *object, const PropertyInfo &property)
{
    // The storage has the property's exact pointer type, which may be a subclass pointer, and its
    // bytes are then read as a QObject pointer.
    QVariant storage(property.type);
    property.read(object, storage.data());
    return *static_cast<QObject *const *>(storage.constData());
}

LazyBlob *blobOf(QObject *object, const PropertyInfo &property)
{
    LazyBlob *blob = nullptr;
    property.read(object, &blob);
    if (!blob)
        throw EReflectionError(QStringLiteral("O membro %1 de %2 não tem portador")
                                   .arg(QString::fromLatin1(property.name), QString::fromLatin1(object->metaObject()->className())));
    return blob;
}

TListBase *listOf(QObject *object, const PropertyInfo &property)
{
    // Answers nullptr both for a type without a registered list caster and for a list property
    // that currently holds no list.
    const ListCaster caster = listCaster(property.type);
    if (!caster)
        return nullptr;
    void *pointer = nullptr;
    property.read(object, &pointer);
    return pointer ? caster(pointer) : nullptr;
}

void setObject(QObject *object, const PropertyInfo &property, QObject *value)
{
    // A non-null value must inherit the property's target class when one is known. A null value
    // skips the check and clears the member.
    if (value && property.target && !value->metaObject()->inherits(property.target))
        throw EReflectionError(QStringLiteral("Objeto da classe %1 não serve para %2")
                                   .arg(QString::fromLatin1(value->metaObject()->className()), QString::fromLatin1(property.name)));
    void *pointer = value;
    property.write(object, &pointer);
}

// --- Descriptors -------------------------------------------------------------------

namespace {

// A 32-bit multiplicative byte hash (xor each byte, then multiply, wrapping). It is used only to
// pick a starting slot in the JSON-name table; collisions are resolved by probing.
quint32 hashName(QByteArrayView name)
{
    quint32 h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Comma-separated names, trimmed, with empty entries dropped: "Id, ,Name" gives {Id, Name}.
QSet<QByteArray> nameList(const QByteArray &value)
{
    QSet<QByteArray> out;
    for (const QByteArray &part : value.split(',')) {
        const QByteArray t = part.trimmed();
        if (!t.isEmpty())
            out.insert(t);
    }
    return out;
}

// "Total = Valor, Extra" gives {Total: Valor}. An entry without '=' or starting with '=' is
// skipped.
QHash<QByteArray, QByteArray> pairList(const QByteArray &value)
{
    QHash<QByteArray, QByteArray> out;
    for (const QByteArray &part : value.split(',')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0)
            out.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    return out;
}

// Association, object and list properties report ftObject and blobs ftUnknown. Scalars map by
// value kind; Bool, Bytes, Enum and EnumSet fall to the default and report ftUnknown.
TFieldType fieldTypeOf(PropertyKind kind, ValueKind value)
{
    switch (kind) {
    case PropertyKind::Holder:
    case PropertyKind::Object:
    case PropertyKind::List:
        return TFieldType::ftObject;
    case PropertyKind::Blob:
        return TFieldType::ftUnknown;
    case PropertyKind::Value:
    case PropertyKind::Nullable:
        break;
    }
    switch (value) {
    case ValueKind::Int8: case ValueKind::UInt8: case ValueKind::Int16: case ValueKind::UInt16:
    case ValueKind::Int32: case ValueKind::UInt32: case ValueKind::Int64: case ValueKind::UInt64:
        return TFieldType::ftInteger;
    case ValueKind::String:
        return TFieldType::ftString;
    case ValueKind::Double: case ValueKind::Float: case ValueKind::Money:
        return TFieldType::ftFloat;
    case ValueKind::Date: return TFieldType::ftDate;
    case ValueKind::DateTime: return TFieldType::ftDateTime;
    case ValueKind::Time: return TFieldType::ftTime;
    case ValueKind::Guid: return TFieldType::ftGuid;
    case ValueKind::Variant: return TFieldType::ftVariant;
    default: return TFieldType::ftUnknown;
    }
}

// Walks from the most derived class toward QObject and returns the first class whose property
// offset is at or below the index. Example: derived offset 10, base offset 1: index 12 belongs to
// the derived class, index 5 to the base.
const QMetaObject *declaringClass(const QMetaObject *mo, int index)
{
    for (const QMetaObject *m = mo; m; m = m->superClass()) {
        if (index >= m->propertyOffset())
            return m;
    }
    return mo;
}

ClassDescriptor *build(const QMetaObject *mo)
{
    // Owned by unique_ptr until the end, so an exception while building frees the partly built
    // descriptor.
    auto d = std::make_unique<ClassDescriptor>();
    d->metaObject = mo;

    QSet<QByteArray> excluded;
    QSet<QByteArray> outputs;
    QHash<QByteArray, QByteArray> explicitNames;
    QHash<QByteArray, QByteArray> fields;  // JSON member -> property that carries it
    bool camelCase = false;
    // Keys may repeat: name lists and pairs accumulate across entries, while JsonNaming and
    // JsonInclude keep the last value seen.
    for (int i = 0; i < mo->classInfoCount(); ++i) {
        const QMetaClassInfo info = mo->classInfo(i);
        const QByteArray key(info.name());
        const QByteArray value(info.value());
        if (key == "XDataExcludeProperty")
            excluded.unite(nameList(value));
        else if (key == "JsonOutput")
            outputs.unite(nameList(value));
        else if (key == "JsonNames")
            explicitNames.insert(pairList(value));
        else if (key == "JsonFields")
            fields.insert(pairList(value));
        else if (key == "JsonNaming")
            camelCase = value.trimmed().compare("CamelCase", Qt::CaseInsensitive) == 0;
        else if (key == "JsonInclude") {
            // "NonDefault" leaves defaults out, "Always" writes every member; both are
            // documents of the newer API, which has no instance numbering.
            d->nonDefault = value.trimmed().compare("NonDefault", Qt::CaseInsensitive) == 0;
            // "NonDefault" sets nonDefault and clears instanceIds; "Always" clears both; any other
            // JsonInclude value turns instanceIds on. A class without JsonInclude keeps the
            // descriptor's defaults.
            d->instanceIds = !d->nonDefault && value.trimmed().compare("Always", Qt::CaseInsensitive) != 0;
        }
    }
    QHash<QByteArray, QByteArray> carriedBy;  // property -> JSON member it carries
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        carriedBy.insert(it.value(), it.key());
    // An explicit JsonNames entry wins. Otherwise, under CamelCase, only a leading ASCII capital
    // is lowered: "CustomerName" becomes "customerName", and "URL" becomes "uRL".
    auto jsonNameOf = [&](const QByteArray &prop) {
        if (const auto it = explicitNames.constFind(prop); it != explicitNames.constEnd())
            return *it;
        QByteArray n = prop;
        if (camelCase && !n.isEmpty() && n[0] >= 'A' && n[0] <= 'Z')
            n[0] = char(n[0] - 'A' + 'a');
        return n;
    };

    d->factory = factoryOf(mo);
    // A prototype tells the classes behind the association holders and lists.
    std::unique_ptr<QObject> prototype;
    // A prototype is made only when the class can be created. A constructor throwing
    // std::exception leaves no prototype, so holders and lists get no target and the descriptor is
    // marked incomplete, which lets describe rebuild it later.
    if (canCreate(mo)) {
        try {
            prototype.reset(createInstance(mo));
        } catch (const std::exception &) {
            prototype.reset();
        }
    }

    const QMetaType holderType = QMetaType::fromType<LazyHolder *>();
    const QMetaType blobType = QMetaType::fromType<LazyBlob *>();
    // Starts past QObject's own properties, so objectName is never described. It covers every
    // inherited level of the class.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (!mp.isReadable())
            continue;
        PropertyInfo p;
        p.name = QByteArray(mp.name());
        p.index = i;
        p.type = mp.metaType();
        p.writable = mp.isWritable();
        p.stored = mp.isStored();
        // The declaring class's static metacall and the index local to that class let read and
        // write skip dynamic dispatch.
        const QMetaObject *owner = declaringClass(mo, i);
        p.metacall = owner->d.static_metacall;
        p.localIndex = i - owner->propertyOffset();

        // The first matching test decides the kind, so holder, blob and list types are recognised
        // before the generic QObject-pointer test and the Nullable table.
        if (p.type == holderType) {
            p.kind = PropertyKind::Holder;
            // A holder's target class and whether it is a list are known only from the prototype's
            // holder instance; without a prototype they stay unset.
            if (prototype) {
                LazyHolder *h = nullptr;
                p.read(prototype.get(), &h);
                if (h) {
                    p.target = h->targetClass();
                    p.holderIsList = h->isList();
                }
            }
        } else if (p.type == blobType) {
            p.kind = PropertyKind::Blob;
        } else if (const ListCaster caster = listCaster(p.type)) {
            p.kind = PropertyKind::List;
            if (prototype) {
                void *ptr = nullptr;
                p.read(prototype.get(), &ptr);
                if (ptr)
                    p.target = caster(ptr)->elementClass();
            }
        } else if (p.type.flags() & QMetaType::PointerToQObject) {
            p.kind = PropertyKind::Object;
            // A plain object pointer takes its target from the static meta type, with no prototype
            // needed.
            p.target = p.type.metaObject();
        } else if (const detail::NullableOps *ops = detail::nullableOps(p.type)) {
            p.kind = PropertyKind::Nullable;
            p.value = ops->inner;
            p.valueType = ops->innerType;
        } else {
            p.kind = PropertyKind::Value;
            p.value = detail::valueKindOf(p.type);
            p.valueType = p.type;
        }
        p.computed = (p.kind == PropertyKind::Value || p.kind == PropertyKind::Nullable || p.kind == PropertyKind::Object)
                     && !p.writable;
        p.fieldType = fieldTypeOf(p.kind, p.value);

        // Which properties travel, and under which member name.
        p.jsonName = jsonNameOf(p.name);
        bool travels = false;
        bool outputOnly = false;
        // JsonFields maps a JSON member to the property that carries it. Example:
        // "Card=CardDigits" keeps Card out of JSON, while CardDigits travels under
        // jsonNameOf("Card"), such as "card" under CamelCase. The tests below run in order, and
        // the first that matches decides.
        p.fieldElsewhere = fields.contains(p.name);
        if (excluded.contains(p.name) || p.fieldElsewhere) {
            travels = false;
        } else if (const auto it = carriedBy.constFind(p.name); it != carriedBy.constEnd()) {
            p.carriesField = true;
            p.jsonName = jsonNameOf(*it);
            travels = p.writable || p.kind == PropertyKind::Holder || p.kind == PropertyKind::List || p.kind == PropertyKind::Blob;
        } else if (!mp.isStored()) {
            travels = false;
        } else if (p.kind == PropertyKind::Holder || p.kind == PropertyKind::List || p.kind == PropertyKind::Blob) {
            travels = true;
        } else if (p.writable) {
            travels = true;
        } else if (outputs.contains(p.name)) {
            // A read-only, stored property listed in JsonOutput is written to JSON but never read
            // from it.
            outputOnly = true;
        }
        // A travelling scalar of an unsupported type is dropped from JSON in both directions. Its
        // name is recorded in unsupportedTravel, where the last such property wins.
        if ((travels || outputOnly) && (p.kind == PropertyKind::Value || p.kind == PropertyKind::Nullable)
            && p.value == ValueKind::Unsupported) {
            d->unsupportedTravel = QString::fromLatin1(p.name);
            travels = outputOnly = false;
        }
        p.readsJson = travels;
        p.writesJson = travels || outputOnly;
        d->properties.push_back(std::move(p));
    }

    // finish must run before the Id lookup, because byName relies on the name index that finish
    // builds.
    d->finish();
    for (const PropertyInfo &p : d->properties) {
        if ((p.kind == PropertyKind::Holder || p.kind == PropertyKind::List) && !p.target)
            d->incomplete = true;
    }
    // Becomes the key only if the property is named Id in any letter case, is a plain writable
    // value, and is a GUID or a 32- or 64-bit integer; otherwise the descriptor has no key.
    if (const PropertyInfo *id = d->byName(u"Id");
        id && id->kind == PropertyKind::Value && id->writable
        && (id->value == ValueKind::Guid || id->value == ValueKind::Int32 || id->value == ValueKind::Int64))
        d->key = id;
    return d.release();
}

} // namespace

// Capacity is a power of two, at least 8 and at least 2n+2, so the table is at most about half
// full and always keeps an empty slot, which ends every probe. Example: 5 properties need 12
// slots, giving 16 and mask 15; 3 properties stay at 8. A slot holds a property index plus one,
// and 0 means empty.
void ClassDescriptor::finish()
{
    quint32 capacity = 8;
    while (capacity < properties.size() * 2 + 2)
        capacity *= 2;
    m_jsonSlots.assign(capacity, 0);
    m_jsonMask = capacity - 1;
    for (size_t i = 0; i < properties.size(); ++i) {
        const PropertyInfo &p = properties[i];
        // Every property enters the name index, but only those read from JSON enter the slot
        // table. For equal lower-cased names, the later property (the more derived one in Qt's
        // order) replaces the earlier.
        m_byLowerName.insert(QString::fromLatin1(p.name).toLower(), qsizetype(i));
        if (!p.readsJson)
            continue;
        quint32 slot = hashName(p.jsonName) & m_jsonMask;
        bool duplicate = false;
        // Linear probing. A property whose JSON name is already present takes over that slot
        // instead of occupying a second one.
        while (m_jsonSlots[slot] != 0) {
            if (properties[size_t(m_jsonSlots[slot] - 1)].jsonName == p.jsonName) {
                m_jsonSlots[slot] = qint32(i + 1);  // a redeclared property wins
                duplicate = true;
                break;
            }
            slot = (slot + 1) & m_jsonMask;
        }
        if (!duplicate)
            m_jsonSlots[slot] = qint32(i + 1);
    }
}

// Probes exactly as finish does. It stops at the first empty slot, answering nullptr for a member
// the class does not read.
const PropertyInfo *ClassDescriptor::byJsonName(QByteArrayView name) const
{
    quint32 slot = hashName(name) & m_jsonMask;
    for (;;) {
        const qint32 v = m_jsonSlots[slot];
        if (v == 0)
            return nullptr;
        const PropertyInfo &p = properties[size_t(v - 1)];
        if (QByteArrayView(p.jsonName) == name)
            return &p;
        slot = (slot + 1) & m_jsonMask;
    }
}

const PropertyInfo *ClassDescriptor::byName(QStringView name) const
{
    // Both sides are lower-cased, so "customername" finds CustomerName.
    const auto it = m_byLowerName.constFind(name.toString().toLower());
    return it == m_byLowerName.constEnd() ? nullptr : &properties[size_t(*it)];
}

const ClassDescriptor &describe(const QMetaObject *metaObject)
{
    // Kept for the whole run and never destroyed: descriptors are handed out by reference.
    static QReadWriteLock &lock = *new QReadWriteLock;
    static auto &cache = *new QHash<const QMetaObject *, const ClassDescriptor *>;
    // Descriptors replaced by a complete one stay alive: callers may still hold them.
    static auto &replaced = *new QList<const ClassDescriptor *>;
    {
        QReadLocker locker(&lock);
        // A cached descriptor is returned unless it is incomplete and the class can now be
        // created. In that case it is rebuilt to learn its holder and list targets.
        if (const ClassDescriptor *d = cache.value(metaObject, nullptr)) {
            // Built before the class could be created (no factory registered yet), it
            // does not know the classes behind its holders: try again once it can.
            if (!d->incomplete || !canCreate(metaObject))
                return *d;
        }
    }
    // The build runs without holding the lock, so two threads may build the same class at once;
    // the write section below decides which result stays.
    std::unique_ptr<ClassDescriptor> built(build(metaObject));
    QWriteLocker locker(&lock);
    if (const ClassDescriptor *d = cache.value(metaObject, nullptr)) {
        // A complete cached descriptor, or a new one that is still incomplete, keeps the cached
        // entry, and unique_ptr frees the new build. Otherwise the old one moves to replaced and
        // stays alive for existing holders of its reference.
        if (!d->incomplete || built->incomplete)
            return *d;
        replaced.append(d);
    }
    cache.insert(metaObject, built.get());
    return *built.release();
}

// --- Property paths ----------------------------------------------------------------

namespace {

[[noreturn]] void propertyNotFound(QStringView path, const QMetaObject *mo)
{
    throw tarsel::EArgumentException(QStringLiteral("Property %1 not found in type %2")
                                         .arg(path.toString(), QString::fromLatin1(mo->className())));
}

// A null Nullable gives a null QString for string members and an invalid QVariant for the others.
// A set value is copied into a QVariant of the inner type, so callers never see the Nullable
// wrapper.
QVariant unwrapNullable(const PropertyInfo &property, const QVariant &raw)
{
    const detail::NullableOps *ops = detail::nullableOps(property.type);
    if (!ops->hasValue(raw.constData()))
        return property.value == ValueKind::String ? QVariant(QString()) : QVariant();
    return QVariant(ops->innerType, ops->value(raw.constData()));
}

QVariant readScalar(QObject *object, const PropertyInfo &property)
{
    QVariant raw(property.type);
    property.read(object, raw.data());
    if (property.kind == PropertyKind::Nullable)
        return unwrapNullable(property, raw);
    return raw;
}

} // namespace

QVariant readProperty(QObject *object, const PropertyInfo &property, PathMode mode)
{
    // Peek mode forbids loading for its whole duration. Holders are only peeked, and any
    // ENotLoaded raised meanwhile turns into an invalid QVariant instead of propagating.
    if (mode == PathMode::Peek) {
        NoLoadScope noLoads;
        try {
            switch (property.kind) {
            case PropertyKind::Holder: {
                LazyHolder *h = holderOf(object, property);
                if (h->isList())
                    return QVariant::fromValue(h->peekList());
                return QVariant::fromValue(h->peekObject());
            }
            case PropertyKind::Object:
                return QVariant::fromValue(objectOf(object, property));
            case PropertyKind::List:
                return QVariant::fromValue(listOf(object, property));
            case PropertyKind::Blob:
                return QVariant(blobOf(object, property)->Get());
            default:
                return readScalar(object, property);
            }
        } catch (const ENotLoaded &) {
            return QVariant();
        }
    }
    // Outside Peek mode, getList and getObject are used; these may load the association through
    // its loader.
    switch (property.kind) {
    case PropertyKind::Holder: {
        LazyHolder *h = holderOf(object, property);
        if (h->isList())
            return QVariant::fromValue(h->getList());
        return QVariant::fromValue(h->getObject());
    }
    case PropertyKind::Object:
        return QVariant::fromValue(objectOf(object, property));
    case PropertyKind::List:
        return QVariant::fromValue(listOf(object, property));
    case PropertyKind::Blob:
        return QVariant(blobOf(object, property)->Get());
    default:
        return readScalar(object, property);
    }
}

// Each step is looked up, case-insensitively, on the runtime class of the current object. Every
// step but the last must be a single-object holder or an object pointer. A null object part-way
// ends the walk with an invalid QVariant. Example: "Customer.Address.City" reads City from the
// object held by Address of Customer.
QVariant readPath(const QObject *object, QStringView path, PathMode mode)
{
    QObject *current = const_cast<QObject *>(object);
    QStringView rest = path;
    while (current) {
        const ClassDescriptor &d = describe(current->metaObject());
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QStringView name = dot < 0 ? rest : rest.left(dot);
        const PropertyInfo *p = d.byName(name);
        if (dot < 0) {
            if (!p)
                propertyNotFound(rest, current->metaObject());
            return readProperty(current, *p, mode);
        }
        const bool single = p && ((p->kind == PropertyKind::Holder && !p->holderIsList) || p->kind == PropertyKind::Object);
        if (!single)
            propertyNotFound(rest, current->metaObject());
        current = qvariant_cast<QObject *>(readProperty(current, *p, mode));
        rest = rest.mid(dot + 1);
    }
    return QVariant();
}

// Splits once at construction. "a.b" gives steps "a" at offset 0 and "b" at offset 2; an empty
// text gives one empty step, and "a..b" gives an empty middle step, which then fails the lookup.
PropertyPath::PropertyPath(QStringView path) : m_text(path.toString())
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = m_text.indexOf(QLatin1Char('.'), start);
        Step step;
        step.offset = start;
        step.name = m_text.mid(start, dot < 0 ? -1 : dot - start);
        m_steps.push_back(std::move(step));
        if (dot < 0)
            break;
        start = dot + 1;
    }
}

QVariant PropertyPath::read(const QObject *object, PathMode mode) const
{
    QObject *current = const_cast<QObject *>(object);
    for (size_t i = 0; current && i < m_steps.size(); ++i) {
        const Step &step = m_steps[i];
        const QMetaObject *mo = current->metaObject();
        // Each step caches its property lookup per runtime class, so repeated reads on objects of
        // the same class skip describe and byName. A change of class redoes the lookup.
        if (step.cls != mo) {
            step.property = describe(mo).byName(step.name);
            step.cls = mo;
        }
        const PropertyInfo *p = step.property;
        const QStringView rest = QStringView(m_text).mid(step.offset);
        if (i + 1 == m_steps.size()) {
            if (!p)
                propertyNotFound(rest, mo);
            return readProperty(current, *p, mode);
        }
        const bool single = p && ((p->kind == PropertyKind::Holder && !p->holderIsList) || p->kind == PropertyKind::Object);
        if (!single)
            propertyNotFound(rest, mo);
        current = qvariant_cast<QObject *>(readProperty(current, *p, mode));
    }
    return QVariant();
}

// Resolves a path on classes alone, with no instance: each intermediate step moves to the
// property's target class. A single association whose target is unknown fails the same way as a
// missing property.
TFieldType fieldTypeOfPath(const QMetaObject &metaObject, const QString &path)
{
    const QMetaObject *current = &metaObject;
    QStringView rest(path);
    for (;;) {
        const ClassDescriptor &d = describe(current);
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const PropertyInfo *p = d.byName(dot < 0 ? rest : rest.left(dot));
        if (dot < 0) {
            if (!p)
                propertyNotFound(rest, current);
            return p->fieldType;
        }
        const bool single = p && ((p->kind == PropertyKind::Holder && !p->holderIsList) || p->kind == PropertyKind::Object);
        if (!single || !p->target)
            propertyNotFound(rest, current);
        current = p->target;
        rest = rest.mid(dot + 1);
    }
}

// --- Graph walks -------------------------------------------------------------------

namespace {

// Objects directly reachable from one object, without loading.
void neighbours(QObject *object, QList<QObject *> &out)
{
    const ClassDescriptor &d = describe(object->metaObject());
    // Only peeks, so walking a graph never triggers a load; unloaded associations contribute
    // nothing.
    NoLoadScope noLoads;
    for (const PropertyInfo &p : d.properties) {
        switch (p.kind) {
        case PropertyKind::Holder: {
            LazyHolder *h = holderOf(object, p);
            if (TListBase *list = h->peekList()) {
                out.append(list->Objects());
            } else if (QObject *o = h->peekObject()) {
                out.append(o);
            }
            break;
        }
        case PropertyKind::Object:
            // Read-only object properties are skipped as computed values, not links of the graph.
            if (p.writable) {
                if (QObject *o = objectOf(object, p))
                    out.append(o);
            }
            break;
        case PropertyKind::List:
            if (TListBase *list = listOf(object, p))
                out.append(list->Objects());
            break;
        default:
            break;
        }
    }
}

} // namespace

// Depth-first with an explicit stack. Neighbours are pushed in reverse so the first one is visited
// first, giving a preorder that starts at the root and skips null pointers and repeats. Example: A
// links B then C, and B links D, which gives A, B, D, C.
QList<QObject *> reachableObjects(QObject *root)
{
    QList<QObject *> order;
    if (!root)
        return order;
    QSet<QObject *> seen;
    QList<QObject *> pending{root};
    while (!pending.isEmpty()) {
        QObject *o = pending.takeLast();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        order.append(o);
        QList<QObject *> next;
        neighbours(o, next);
        for (auto it = next.crbegin(); it != next.crend(); ++it) {
            if (*it && !seen.contains(*it))
                pending.append(*it);
        }
    }
    return order;
}

namespace {

// m_map pairs each source object with its copy, so shared instances stay shared and cycles end.
// m_created owns copies that no owning list has taken, until run reparents them.
class Cloner {
public:
    QObject *run(const QObject *source)
    {
        QObject *root = clone(source, nullptr);
        // Each remaining copy other than the root becomes a QObject child of the root, so deleting
        // the root deletes them. If clone throws first, the unique_ptrs delete these copies when
        // the Cloner is destroyed.
        for (auto &owned : m_created) {
            QObject *o = owned.release();
            if (o != root)
                o->setParent(root);
        }
        m_created.clear();
        return root;
    }

private:
    // owningList: the copy goes into that owning list (which then owns it).
    QObject *clone(const QObject *source, TListBase *owningList)
    {
        if (!source)
            return nullptr;
        // An element bound for an owning list always gets a fresh copy, even if it was copied
        // already. Its entry in m_map is then overwritten with this new copy.
        if (!owningList) {
            if (QObject *done = m_map.value(source, nullptr))
                return done;
        }
        QObject *src = const_cast<QObject *>(source);
        const QMetaObject *mo = src->metaObject();
        // Held by unique_ptr until an owner is settled; if the owning list refuses the copy, the
        // copy is deleted as the exception leaves.
        std::unique_ptr<QObject> copy(create(src));
        QObject *c = copy.get();
        if (owningList) {
            if (!owningList->AppendObject(c))
                throw EReflectionError(QStringLiteral("Cópia da classe %1 não serve para a lista")
                                           .arg(QString::fromLatin1(mo->className())));
            copy.release();
        } else {
            m_created.push_back(std::move(copy));
        }
        // Registered before any property is copied, so a path that leads back to this source
        // reuses c instead of recursing forever.
        m_map.insert(source, c);

        const ClassDescriptor &d = describe(mo);
        // The class's own properties first, then each ancestor's.
        for (const QMetaObject *m = mo; m && m != &QObject::staticMetaObject; m = m->superClass()) {
            // The index range [propertyOffset, propertyCount) of each level selects exactly that
            // level's own properties among the descriptor's list.
            for (const PropertyInfo &p : d.properties) {
                if (p.index >= m->propertyOffset() && p.index < m->propertyCount())
                    copyProperty(src, c, p);
            }
        }
        return c;
    }

    // Tries the constructors in order. The first parameterless one goes through createInstance. A
    // one-argument constructor whose QObject-pointer parameter accepts the source's parent is
    // invoked with that parent, so the copy shares the source's parent. If none of these applies,
    // it falls back to createInstance.
    static QObject *create(QObject *src)
    {
        const QMetaObject *mo = src->metaObject();
        for (int i = 0; i < mo->constructorCount(); ++i) {
            const QMetaMethod ctor = mo->constructor(i);
            if (ctor.parameterCount() == 0)
                return createInstance(mo);
            if (ctor.parameterCount() == 1 && src->parent()
                && (ctor.parameterMetaType(0).flags() & QMetaType::PointerToQObject)
                && src->parent()->metaObject()->inherits(ctor.parameterMetaType(0).metaObject())) {
                QObject *created = nullptr;
                QObject *parent = src->parent();
                void *argv[] = {&created, &parent};
                mo->static_metacall(QMetaObject::CreateInstance, i, argv);
                if (created)
                    return created;
            }
        }
        return createInstance(mo);
    }

    void copyProperty(QObject *src, QObject *dst, const PropertyInfo &p)
    {
        switch (p.kind) {
        case PropertyKind::Value:
        case PropertyKind::Nullable: {
            // Stored members; of a masked pair, the stored digits rather than the mask.
            if (!p.writable || p.fieldElsewhere || !(p.stored || p.carriesField))
                return;
            // Copies raw storage of the exact property type, so enumerations, sets and Nullables
            // keep their bits with no conversion.
            QVariant storage(p.type);
            p.read(src, storage.data());
            p.write(dst, storage.data());
            return;
        }
        case PropertyKind::Object: {
            if (!p.writable)
                return;
            // Goes through the map, so two members pointing at one object end up pointing at one
            // copy.
            if (QObject *copy = clone(objectOf(src, p), nullptr))
                setObject(dst, p, copy);
            return;
        }
        case PropertyKind::List: {
            TListBase *from = listOf(src, p);
            TListBase *to = listOf(dst, p);
            if (!from || !to)
                return;
            for (QObject *element : from->Objects()) {
                // An owning target list takes a fresh copy of each element; a non-owning one gets
                // the shared copy from the map, and a refused append throws.
                if (to->ownsElements()) {
                    clone(element, to);
                } else if (!to->AppendObject(clone(element, nullptr))) {
                    throw EReflectionError(QStringLiteral("Cópia não serve para a lista %1").arg(QString::fromLatin1(p.name)));
                }
            }
            return;
        }
        case PropertyKind::Holder:
            copyHolder(holderOf(src, p), holderOf(dst, p));
            return;
        case PropertyKind::Blob: {
            const LazyBlob *from = blobOf(src, p);
            LazyBlob *to = blobOf(dst, p);
            // A proxy keeps its pending URL and loader, an unknown blob stays unknown, and a
            // loaded blob copies its contents through Peek, so no load occurs.
            switch (from->state()) {
            case LazyBlob::State::Proxy:
                to->setProxy(from->pendingUrl(), from->loader());
                return;
            case LazyBlob::State::Unknown:
                to->markUnknown();
                return;
            case LazyBlob::State::Loaded:
                to->Set(from->Peek());
                return;
            }
            return;
        }
        }
    }

    void copyHolder(LazyHolder *from, LazyHolder *to)
    {
        // An Unknown holder whose peeked list is not empty breaks out and is copied like a loaded
        // one; an empty or absent list marks the copy Unknown.
        switch (from->state()) {
        case LazyHolder::State::Proxy:
            to->setProxy(from->pendingUrl(), from->loader());
            return;
        case LazyHolder::State::Unknown:
            if (from->peekList() && !from->peekList()->IsEmpty())
                break;
            to->markUnknown();
            return;
        case LazyHolder::State::Reference: {
            const auto &shared = from->stubState();
            // A new StubState with its own cloned stub, so the copy's later load fills its own
            // stub rather than the source's.
            auto stub = std::make_shared<StubState>();
            stub->url = shared->url;
            stub->loader = shared->loader;
            stub->stub = clone(shared->stub, nullptr);
            to->setReference(stub);
            return;
        }
        case LazyHolder::State::Loaded:
            break;
        }
        if (TListBase *list = from->peekList()) {
            TListBase *target = to->peekList();
            // The copy's list is emptied before the cloned elements are appended, then marked
            // loaded, so the copy holds exactly the source's elements.
            target->Clear();
            for (QObject *element : list->Objects()) {
                if (!target->AppendObject(clone(element, nullptr)))
                    throw EReflectionError(QStringLiteral("Cópia não serve para a lista"));
            }
            to->markLoaded();
        } else {
            to->setObject(clone(from->peekObject(), nullptr));
        }
    }

    QHash<const QObject *, QObject *> m_map;
    std::vector<std::unique_ptr<QObject>> m_created;
};

} // namespace

// A null source gives nullptr. Otherwise the returned root owns, as QObject children, every copy
// not taken by an owning list.
QObject *cloneGraph(const QObject *source)
{
    if (!source)
        return nullptr;
    Cloner cloner;
    return cloner.run(source);
}

void destroyGraph(QObject *root)
{
    if (!root)
        return;
    // Found without loading, root included.
    const QList<QObject *> all = reachableObjects(root);
    const QSet<QObject *> members(all.cbegin(), all.cend());
    // Left to their owners: what a holder loaded, what an owning list holds, and QObject
    // children of another member.
    QSet<const void *> ownedElsewhere;
    // Objects held by an owning list, and every pointer of a holder's loaded graph, are left for
    // their owners to delete.
    for (QObject *o : all) {
        const ClassDescriptor &d = describe(o->metaObject());
        for (const PropertyInfo &p : d.properties) {
            if (p.kind == PropertyKind::List) {
                if (TListBase *list = listOf(o, p); list && list->ownsElements()) {
                    for (QObject *e : list->Objects())
                        ownedElsewhere.insert(e);
                }
            } else if (p.kind == PropertyKind::Holder) {
                if (const EntityGraph *loaded = holderOf(o, p)->loadedGraph()) {
                    for (const void *owned : loaded->pointers())
                        ownedElsewhere.insert(owned);
                }
            }
        }
    }
    QList<QObject *> toDelete;
    for (QObject *o : all) {
        if (ownedElsewhere.contains(o))
            continue;
        bool childOfMember = false;
        // The whole ancestor chain is checked, so a grandchild of a member is skipped too;
        // deleting that member takes it along through Qt's parent ownership.
        for (QObject *parent = o->parent(); parent; parent = parent->parent()) {
            if (members.contains(parent)) {
                childOfMember = true;
                break;
            }
        }
        if (!childOfMember)
            toDelete.append(o);
    }
    // Only the objects that nothing else in the graph owns are deleted here; QObject children go
    // with their parents.
    qDeleteAll(toDelete);
}

} // namespace tarsel::entity
