#pragma once
// A value that may be absent: optional texts, dates and numbers of the entities.
// Without a value it travels as JSON null; with one, as the plain value.

#include "Exception.h"

#include <QMetaType>
#include <QString>

#include <utility>

namespace tarsel {

template<class T>
class Nullable {
public:
    using value_type = T;

    Nullable() = default;
    Nullable(const T &value) : m_value(value), m_hasValue(true) {}   // NOLINT: implicit on purpose
    Nullable(T &&value) : m_value(std::move(value)), m_hasValue(true) {}

    bool hasValue() const noexcept { return m_hasValue; }
    bool isNull() const noexcept { return !m_hasValue; }

    // Reading a null value is a programming error of the caller.
    const T &value() const
    {
        if (!m_hasValue)
            throw Exception(QStringLiteral("Valor nulo não pode ser lido"));
        return m_value;
    }
    T valueOr(const T &fallback = T()) const { return m_hasValue ? m_value : fallback; }

    void clear()
    {
        m_value = T();
        m_hasValue = false;
    }
    Nullable &operator=(const T &value)
    {
        m_value = value;
        m_hasValue = true;
        return *this;
    }

    friend bool operator==(const Nullable &a, const Nullable &b)
    {
        return a.m_hasValue == b.m_hasValue && (!a.m_hasValue || a.m_value == b.m_value);
    }
    friend bool operator!=(const Nullable &a, const Nullable &b) { return !(a == b); }

private:
    T m_value{};
    bool m_hasValue = false;
};

} // namespace tarsel
