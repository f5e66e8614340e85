#pragma once
// The dataset field type that suits a property (TUtils::GetPropType); the search
// definitions keep it per field and store its name ("ftString") in their criteria rows.

#include <QString>

enum class TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftDate,
    ftTime,
    ftDateTime,
    ftObject,
    ftVariant,
    ftGuid,
};

// "ftString" and back; an unknown name gives ftUnknown.
QString FieldTypeName(TFieldType AType);
TFieldType FieldTypeByName(const QString &AName);
