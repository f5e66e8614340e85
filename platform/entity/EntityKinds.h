#pragma once
// Internal to the entity layer: how the reflection stores each kind of value.

#include "EntityReflection.h"

#include <QMetaType>

namespace tarsel::entity::detail {

// The scalar kind of a type; Unsupported for anything else.
ValueKind valueKindOf(QMetaType type);

// The operations on a tarsel::Nullable<X> held in untyped storage.
struct NullableOps {
    ValueKind inner = ValueKind::Unsupported;
    QMetaType innerType;
    bool (*hasValue)(const void *nullable) = nullptr;
    const void *(*value)(const void *nullable) = nullptr;   // only when hasValue
    void (*assign)(void *nullable, const void *innerValue) = nullptr;
    void (*clear)(void *nullable) = nullptr;
};
// nullptr when the type is not one of the supported Nullable<X>.
const NullableOps *nullableOps(QMetaType type);

// Ordinal of an enumeration held in storage of valueSize bytes, and back.
qint64 readOrdinal(const void *storage, int valueSize);
void writeOrdinal(void *storage, int valueSize, qint64 ordinal);

bool isEnumSetType(QMetaType type);

} // namespace tarsel::entity::detail
