/*
 * Converts between field types and their names through one fixed table of ten pairs, searched
 * linearly in both directions. A type or name that is not found falls back to ftUnknown.
 */
#include "EntityFieldType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TFieldType, const char *>, 10> names{{
    {TFieldType::ftUnknown, "ftUnknown"},
    {TFieldType::ftString, "ftString"},
    {TFieldType::ftInteger, "ftInteger"},
    {TFieldType::ftFloat, "ftFloat"},
    {TFieldType::ftDate, "ftDate"},
    {TFieldType::ftTime, "ftTime"},
    {TFieldType::ftDateTime, "ftDateTime"},
    {TFieldType::ftObject, "ftObject"},
    {TFieldType::ftVariant, "ftVariant"},
    {TFieldType::ftGuid, "ftGuid"},
}};

} // namespace

QString FieldTypeName(TFieldType AType)
{
    for (const auto &[type, name] : names) {
        if (type == AType)
            return QString::fromLatin1(name);
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("ftUnknown");
}

TFieldType FieldTypeByName(const QString &AName)
{
    for (const auto &[type, name] : names) {
        if (AName == QLatin1StringView(name))
            return type;
    }
    // Names are compared case-sensitively, so "ftstring" gives ftUnknown.
    return TFieldType::ftUnknown;
}
