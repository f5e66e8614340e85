#pragma once
// Enumerations shared by several modules, and the database codes of enumerations.

#include <QMetaType>
#include <QString>
#include <QStringList>

enum class TSituacaoPadrao : quint8 { spAtivo, spCancelado };
enum class TSentidoLocomocao : quint8 { slIda, slVolta };

QString SituacaoPadraoToStr(TSituacaoPadrao AValue);
QString SentidoLocomocaoToStr(TSentidoLocomocao AValue);

// Database codes: the mapping's code list of an enumeration ("A,C"), in value order.
// The codes are what the server's entity queries compare an enumerated property with.
void RegisterEnumDbCodes(QMetaType AEnumType, const QString &ACodes);
// The codes of a registered enumeration, empty when none were registered.
QStringList EnumDbCodes(QMetaType AEnumType);
// The code of one value; throws tarsel::EArgumentException for an enumeration without
// codes or a value outside them.
QString EnumDbCode(QMetaType AEnumType, int AOrdinal);

template<class E>
void RegisterEnumDbCodes(const QString &ACodes)
{
    RegisterEnumDbCodes(QMetaType::fromType<E>(), ACodes);
}

template<class E>
QString EnumDbCode(E AValue)
{
    return EnumDbCode(QMetaType::fromType<E>(), static_cast<int>(AValue));
}

// JSON names and database codes of the enumerations above (idempotent).
void RegisterTipos();
