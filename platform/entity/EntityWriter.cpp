/*
 * Turns entity objects into JSON text by appending to one byte buffer. entity() walks a class's
 * described properties in order and writes each member according to its kind, recursing into
 * associated objects and lists. Classes with instance numbering get "$id" the first time an object
 * appears and "$ref" after that; other classes keep a set of objects still being written and throw
 * when one contains itself. The m_first stack holds one flag per open object to decide where
 * commas go. take() hands over the text and resets all of this state, so one writer can build
 * several documents.
 */
#include "EntityWriter.h"

#include "EntityEnums.h"
#include "EntityErrors.h"
#include "EntityKinds.h"
#include "EntityReflection.h"
#include "EntityValues.h"
#include "Money.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <cstring>

namespace tarsel::entity {

namespace {

void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    static const char hexDigits[] = "0123456789abcdef";
    out += '"';
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    const char *run = p;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    out.append(run, end - run);
    out += '"';
}

void appendString(QByteArray &out, const QString &text)
{
    appendEscaped(out, text.toUtf8());
}

// NaN and infinities have no JSON form and throw. to_chars writes the shortest text that reads
// back as the same double, and 32 bytes is enough for it.
void appendDouble(QByteArray &out, double d, const char *what)
{
    if (!std::isfinite(d))
        throw EEntityJsonError(QStringLiteral("Valor numérico inválido em %1").arg(QString::fromLatin1(what)));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}

[[noreturn]] void noName(const char *what, qint64 ordinal)
{
    throw EEntityJsonError(QStringLiteral("Valor %1 sem nome JSON em %2").arg(ordinal).arg(QString::fromLatin1(what)));
}

// A scalar in its JSON form.
void appendScalar(QByteArray &out, ValueKind kind, QMetaType type, const void *v, const char *what)
{
    // what names the property or type in error messages. An enum is written by name, looked up
    // through its ordinal, which is read using the type's byte size.
    switch (kind) {
    case ValueKind::Bool: out += *static_cast<const bool *>(v) ? "true" : "false"; return;
    case ValueKind::Int8: out += QByteArray::number(*static_cast<const qint8 *>(v)); return;
    case ValueKind::UInt8: out += QByteArray::number(*static_cast<const quint8 *>(v)); return;
    case ValueKind::Int16: out += QByteArray::number(*static_cast<const qint16 *>(v)); return;
    case ValueKind::UInt16: out += QByteArray::number(*static_cast<const quint16 *>(v)); return;
    case ValueKind::Int32: out += QByteArray::number(*static_cast<const qint32 *>(v)); return;
    case ValueKind::UInt32: out += QByteArray::number(*static_cast<const quint32 *>(v)); return;
    case ValueKind::Int64: out += QByteArray::number(*static_cast<const qint64 *>(v)); return;
    case ValueKind::UInt64: out += QByteArray::number(*static_cast<const quint64 *>(v)); return;
    case ValueKind::Double: appendDouble(out, *static_cast<const double *>(v), what); return;
    case ValueKind::Float: appendDouble(out, double(*static_cast<const float *>(v)), what); return;
    case ValueKind::Money: out += static_cast<const Money *>(v)->toJsonText(); return;
    case ValueKind::String: appendString(out, *static_cast<const QString *>(v)); return;
    case ValueKind::Bytes: appendEscaped(out, static_cast<const QByteArray *>(v)->toBase64()); return;
    case ValueKind::Date: appendEscaped(out, values::formatDate(*static_cast<const QDate *>(v))); return;
    case ValueKind::DateTime: appendEscaped(out, values::formatDateTime(*static_cast<const QDateTime *>(v))); return;
    case ValueKind::Time: appendEscaped(out, values::formatTime(*static_cast<const QTime *>(v))); return;
    case ValueKind::Guid: appendEscaped(out, values::formatGuid(*static_cast<const QUuid *>(v))); return;
    case ValueKind::Enum: {
        const qint64 ordinal = detail::readOrdinal(v, int(type.sizeOf()));
        const EnumNames *names = enumNames(type);
        if (!names || ordinal < 0 || ordinal >= names->utf8.size())
            noName(what, ordinal);
        appendEscaped(out, names->utf8.at(ordinal));
        return;
    }
    // A set is written as an array of the names of its set bits, from the lowest bit up: bits
    // 0b101 give the names at positions 0 and 2. An empty set writes "[]" even when the type has
    // no names.
    case ValueKind::EnumSet: {
        quint64 bits = 0;
        std::memcpy(&bits, v, sizeof bits);
        const EnumNames *names = enumNames(type);
        if (!names && bits)
            noName(what, 0);
        out += '[';
        bool first = true;
        for (int i = 0; i < 64 && bits; ++i) {
            if (!(bits & (quint64(1) << i)))
                continue;
            bits &= ~(quint64(1) << i);
            if (i >= names->utf8.size())
                noName(what, i);
            if (!first)
                out += ',';
            first = false;
            appendEscaped(out, names->utf8.at(i));
        }
        out += ']';
        return;
    }
    case ValueKind::Variant:
    case ValueKind::Unsupported:
        break;
    }
    throw EReflectionError(QStringLiteral("%1 não tem forma JSON").arg(QString::fromLatin1(what)));
}

// Decides what a nonDefault class leaves out. Besides zero and empty values, the zero date,
// midnight and a null GUID also count as defaults.
bool isDefault(ValueKind kind, QMetaType type, const void *v)
{
    switch (kind) {
    case ValueKind::Bool: return !*static_cast<const bool *>(v);
    case ValueKind::Int8: return *static_cast<const qint8 *>(v) == 0;
    case ValueKind::UInt8: return *static_cast<const quint8 *>(v) == 0;
    case ValueKind::Int16: return *static_cast<const qint16 *>(v) == 0;
    case ValueKind::UInt16: return *static_cast<const quint16 *>(v) == 0;
    case ValueKind::Int32: return *static_cast<const qint32 *>(v) == 0;
    case ValueKind::UInt32: return *static_cast<const quint32 *>(v) == 0;
    case ValueKind::Int64: return *static_cast<const qint64 *>(v) == 0;
    case ValueKind::UInt64: return *static_cast<const quint64 *>(v) == 0;
    case ValueKind::Double: return *static_cast<const double *>(v) == 0;
    case ValueKind::Float: return *static_cast<const float *>(v) == 0;
    case ValueKind::Money: return static_cast<const Money *>(v)->isZero();
    case ValueKind::String: return static_cast<const QString *>(v)->isEmpty();
    case ValueKind::Bytes: return static_cast<const QByteArray *>(v)->isEmpty();
    case ValueKind::Date: {
        const QDate &d = *static_cast<const QDate *>(v);
        return !d.isValid() || d == values::zeroDate();
    }
    case ValueKind::DateTime: {
        const QDateTime &d = *static_cast<const QDateTime *>(v);
        return !d.isValid() || (d.date() == values::zeroDate() && d.time() == QTime(0, 0));
    }
    case ValueKind::Time: {
        const QTime &t = *static_cast<const QTime *>(v);
        return !t.isValid() || t == QTime(0, 0);
    }
    case ValueKind::Guid: return static_cast<const QUuid *>(v)->isNull();
    case ValueKind::Enum: return detail::readOrdinal(v, int(type.sizeOf())) == 0;
    case ValueKind::EnumSet: {
        quint64 bits = 0;
        std::memcpy(&bits, v, sizeof bits);
        return bits == 0;
    }
    case ValueKind::Variant: return !static_cast<const QVariant *>(v)->isValid() || static_cast<const QVariant *>(v)->isNull();
    case ValueKind::Unsupported: break;
    }
    return false;
}

} // namespace

EntityWriter::EntityWriter()
{
    m_out.reserve(1024);
}

// The top flag is true until an object's first member is written, and only the following members
// get a comma. At the top level, with no open object, nothing is written.
void EntityWriter::separator()
{
    if (m_first.isEmpty())
        return;
    if (!m_first.last())
        m_out += ',';
    m_first.last() = false;
}

void EntityWriter::key(QByteArrayView jsonName)
{
    separator();
    appendEscaped(m_out, jsonName);
    m_out += ':';
}

// beginObject, name and endObject let a caller build an object by hand while sharing the comma
// logic with entity().
void EntityWriter::beginObject()
{
    m_out += '{';
    m_first.append(true);
}

void EntityWriter::name(const QString &member)
{
    key(member.toUtf8());
}

void EntityWriter::endObject()
{
    if (!m_first.isEmpty())
        m_first.removeLast();
    m_out += '}';
}

QByteArray EntityWriter::take()
{
    QByteArray out;
    // Clearing m_ids and m_nextId makes the next document number its objects from 1 again.
    out.swap(m_out);
    m_first.clear();
    m_ids.clear();
    m_inProgress.clear();
    m_nextId = 0;
    return out;
}

void EntityWriter::writeObject(const QObject *object)
{
    entity(object);
}

void EntityWriter::writeList(const QList<QObject *> &objects)
{
    // Array elements are separated here and not through m_first, so the flags only describe
    // objects.
    m_out += '[';
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i)
            m_out += ',';
        entity(objects.at(i));
    }
    m_out += ']';
}

void EntityWriter::writeList(const TListBase &list)
{
    writeList(list.Objects());
}

void EntityWriter::writeJsonText(const QByteArray &json)
{
    m_out += json;
}

void EntityWriter::writeValue(const QVariant &value)
{
    // A null QObject pointer is not written here; it goes on to entity(), which writes null.
    if (!value.isValid() || value.isNull()) {
        if (!(value.metaType().flags() & QMetaType::PointerToQObject)) {
            m_out += "null";
            return;
        }
    }
    // The cases are tried in this order: object pointer, pointer to a list, nullable, nested
    // variant (by recursion), then plain scalar.
    const QMetaType type = value.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        entity(*static_cast<QObject *const *>(value.constData()));
        return;
    }
    if (const ListCaster caster = listCaster(type)) {
        void *pointer = *static_cast<void *const *>(value.constData());
        if (!pointer)
            m_out += "null";
        else
            writeList(*caster(pointer));
        return;
    }
    if (const detail::NullableOps *ops = detail::nullableOps(type)) {
        if (!ops->hasValue(value.constData()))
            m_out += "null";
        else
            appendScalar(m_out, ops->inner, ops->innerType, ops->value(value.constData()), type.name());
        return;
    }
    const ValueKind kind = detail::valueKindOf(type);
    if (kind == ValueKind::Variant) {
        writeValue(*static_cast<const QVariant *>(value.constData()));
        return;
    }
    appendScalar(m_out, kind, type, value.constData(), type.name());
}

void EntityWriter::entity(const QObject *object)
{
    if (!object) {
        m_out += "null";
        return;
    }
    QObject *obj = const_cast<QObject *>(object);
    const ClassDescriptor &d = describe(obj->metaObject());
    // A class with a travelling property that has no JSON form is refused before anything is
    // written.
    if (!d.unsupportedTravel.isEmpty())
        throw EReflectionError(QStringLiteral("A propriedade %1.%2 não tem forma JSON")
                                   .arg(QString::fromLatin1(obj->metaObject()->className()), d.unsupportedTravel));
    m_out += '{';
    m_first.append(true);
    if (d.instanceIds) {
        // The lookup comes before any numbering: an object met a second time becomes {"$ref":N},
        // where N is the number its first appearance got; for example {"$id":1,...} and later
        // {"$ref":1}.
        if (const auto it = m_ids.constFind(object); it != m_ids.constEnd()) {
            key("$ref");
            m_out += QByteArray::number(*it);
            endObject();
            return;
        }
        const qint64 id = ++m_nextId;
        m_ids.insert(object, id);
        key("$id");
        m_out += QByteArray::number(id);
    } else {
        // Without numbering there is no way to refer back to an object, so an object met again
        // while it is still being written is a cycle and is refused.
        if (m_inProgress.contains(object))
            throw EEntityJsonError(QStringLiteral("Objeto %1 refere a si mesmo e não pode ser enviado")
                                       .arg(QString::fromLatin1(obj->metaObject()->className())));
        m_inProgress.insert(object);
    }

    for (const PropertyInfo &p : d.properties) {
        // Only the properties the descriptor marks for sending are considered; each kind below may
        // still skip its member.
        if (!p.writesJson)
            continue;
        switch (p.kind) {
        case PropertyKind::Holder: {
            LazyHolder *h = holderOf(obj, p);
            switch (h->state()) {
            case LazyHolder::State::Proxy:
                break;  // never loaded: the server keeps what it has
            case LazyHolder::State::Unknown:
                // Not in the document it came from: only what the agent added goes out.
                if (TListBase *list = h->peekList(); list && !list->IsEmpty()) {
                    key(p.jsonName);
                    writeList(*list);
                }
                break;
            case LazyHolder::State::Reference: {
                QByteArray member = p.jsonName;
                member += "@xdata.ref";
                key(member);
                appendString(m_out, h->pendingUrl());
                break;
            }
            case LazyHolder::State::Loaded:
                // A loaded holder has either a list or an object, and nonDefault classes skip an
                // empty list or a nil object.
                if (TListBase *list = h->peekList()) {
                    if (d.nonDefault && list->IsEmpty())
                        break;
                    key(p.jsonName);
                    writeList(*list);
                } else {
                    QObject *value = h->peekObject();
                    if (d.nonDefault && !value)
                        break;
                    key(p.jsonName);
                    entity(value);
                }
                break;
            }
            break;
        }
        case PropertyKind::Blob: {
            // Never loaded or not mentioned: the server keeps what it has.
            const LazyBlob *blob = blobOf(obj, p);
            if (blob->state() != LazyBlob::State::Loaded)
                break;
            const QByteArray bytes = blob->Peek();
            // A loaded but empty blob is written as null unless the class leaves defaults out.
            // Base64 text needs no escaping, so it is quoted directly.
            if (bytes.isEmpty()) {
                if (!d.nonDefault) {
                    key(p.jsonName);
                    m_out += "null";
                }
                break;
            }
            key(p.jsonName);
            m_out += '"';
            m_out += bytes.toBase64();
            m_out += '"';
            break;
        }
        case PropertyKind::Object: {
            QObject *value = objectOf(obj, p);
            if (d.nonDefault && !value)
                break;
            key(p.jsonName);
            entity(value);
            break;
        }
        case PropertyKind::List: {
            TListBase *list = listOf(obj, p);
            if (d.nonDefault && (!list || list->IsEmpty()))
                break;
            key(p.jsonName);
            // A missing list is written as an empty array.
            if (list)
                writeList(*list);
            else
                m_out += "[]";
            break;
        }
        case PropertyKind::Value:
        case PropertyKind::Nullable: {
            // A default value of the property's type is created, and read fills it through the
            // declaring class's property code.
            QVariant storage(p.type);
            if (p.computed) {
                // An output member may read associations: never load for it.
                NoLoadScope noLoads;
                try {
                    p.read(obj, storage.data());
                } catch (const ENotLoaded &) {
                    break;
                }
            } else {
                p.read(obj, storage.data());
            }
            if (p.kind == PropertyKind::Nullable) {
                const detail::NullableOps *ops = detail::nullableOps(p.type);
                // A null nullable is written as null, or left out for nonDefault classes; when it
                // has a value, its inner value is judged and written by the inner kind.
                if (!ops->hasValue(storage.constData())) {
                    if (!d.nonDefault) {
                        key(p.jsonName);
                        m_out += "null";
                    }
                    break;
                }
                const void *inner = ops->value(storage.constData());
                if (d.nonDefault && isDefault(p.value, p.valueType, inner))
                    break;
                key(p.jsonName);
                appendScalar(m_out, p.value, p.valueType, inner, p.name.constData());
                break;
            }
            if (p.value == ValueKind::Variant) {
                const QVariant &inner = *static_cast<const QVariant *>(storage.constData());
                // The default test is made on the QVariant itself (invalid or null), and the inner
                // value is then written by its own type through writeValue.
                if (d.nonDefault && isDefault(p.value, p.type, storage.constData()))
                    break;
                key(p.jsonName);
                writeValue(inner);
                break;
            }
            if (d.nonDefault && isDefault(p.value, p.type, storage.constData()))
                break;
            key(p.jsonName);
            appendScalar(m_out, p.value, p.type, storage.constData(), p.name.constData());
            break;
        }
        }
    }
    if (!d.instanceIds)
        m_inProgress.remove(object);
    endObject();
}

QByteArray EntityWriter::toJson(const QObject *object)
{
    EntityWriter w;
    w.writeObject(object);
    return w.take();
}

QByteArray EntityWriter::toJson(const QList<QObject *> &objects)
{
    EntityWriter w;
    w.writeList(objects);
    return w.take();
}

QJsonObject EntityWriter::toJsonObject(const QObject *object)
{
    // The text is parsed back into a document. A null object gives "null", which is not an object,
    // so the result is then an empty QJsonObject.
    return QJsonDocument::fromJson(toJson(object)).object();
}

} // namespace tarsel::entity
