#pragma once
// Enumerations in entity JSON travel by name: each enumeration of the domain registers
// its JSON names in value order at start-up (its JsonEnumValues list, or the value names).
// A set of an enumeration is an EnumSet and travels as an array of those names.

#include "EntityErrors.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <type_traits>

namespace tarsel {

// A set of values of an enumeration with at most 64 values numbered from 0.
template<class E>
class EnumSet {
    static_assert(std::is_enum_v<E>, "EnumSet holds values of an enumeration");

public:
    constexpr EnumSet() noexcept = default;
    constexpr EnumSet(std::initializer_list<E> values) noexcept
    {
        for (E v : values)
            m_bits |= bit(v);
    }
    static constexpr EnumSet fromBits(quint64 bits) noexcept
    {
        EnumSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr bool contains(E v) const noexcept { return (m_bits & bit(v)) != 0; }
    constexpr void insert(E v) noexcept { m_bits |= bit(v); }
    constexpr void remove(E v) noexcept { m_bits &= ~bit(v); }
    constexpr bool isEmpty() const noexcept { return m_bits == 0; }
    constexpr quint64 bits() const noexcept { return m_bits; }

    friend constexpr bool operator==(EnumSet a, EnumSet b) noexcept { return a.m_bits == b.m_bits; }

private:
    static constexpr quint64 bit(E v) noexcept
    {
        const auto n = static_cast<unsigned>(v);
        return n < 64 ? (quint64(1) << n) : 0;
    }
    quint64 m_bits = 0;
};

namespace entity {

struct EnumNames {
    QMetaType enumType;
    QMetaType setType;
    QStringList texts;       // JSON names in value order
    QList<QByteArray> utf8;  // the same names as UTF-8
    int valueSize = 0;       // bytes of the enumeration's storage

    // The value whose name is exactly this text, or -1.
    int indexOf(QByteArrayView utf8Name) const;
};

// Registration by the modules of enumerations; a second registration replaces the first.
void registerEnumNames(QMetaType enumType, QMetaType setType, int valueSize, const QStringList &names);
// The names of an enumeration or of a set of it; nullptr when nothing was registered.
const EnumNames *enumNames(QMetaType type);

} // namespace entity

template<class E>
void registerEnumJsonNames(const QStringList &names)
{
    static_assert(std::is_enum_v<E>);
    static_assert(sizeof(EnumSet<E>) == sizeof(quint64));
    entity::registerEnumNames(QMetaType::fromType<E>(), QMetaType::fromType<EnumSet<E>>(),
                              int(sizeof(E)), names);
}

// The JSON name of a value (also its form in query parameters); throws EEntityJsonError
// for an enumeration without names or a value outside them.
template<class E>
QString enumJsonName(E value)
{
    const entity::EnumNames *names = entity::enumNames(QMetaType::fromType<E>());
    const auto index = static_cast<qsizetype>(value);
    if (!names || index < 0 || index >= names->texts.size())
        throw entity::EEntityJsonError(QStringLiteral("Valor %1 sem nome JSON em %2")
                                           .arg(index)
                                           .arg(QString::fromLatin1(QMetaType::fromType<E>().name())));
    return names->texts.at(index);
}

// The value of a JSON name; throws EEntityJsonError for an unknown name.
template<class E>
E enumFromJsonName(const QString &name)
{
    const entity::EnumNames *names = entity::enumNames(QMetaType::fromType<E>());
    const int index = names ? names->indexOf(name.toUtf8()) : -1;
    if (index < 0)
        throw entity::EEntityJsonError(QStringLiteral("Valor desconhecido \"%1\" para %2")
                                           .arg(name, QString::fromLatin1(QMetaType::fromType<E>().name())));
    return static_cast<E>(index);
}

} // namespace tarsel
