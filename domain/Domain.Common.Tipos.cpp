/*
 * Turns the shared enumerations into display text and keeps, per enumeration type, a list of
 * database codes looked up by ordinal. RegisterTipos fills in the JSON names and codes of the two
 * shared enumerations once.
 */
#include "Domain.Common.Tipos.h"

#include "EntityEnums.h"
#include "Exception.h"

#include <QHash>

namespace {

QHash<int, QStringList> &dbCodes()
{
    // Filled once at start-up by the modules' registrations, read afterwards.
    static QHash<int, QStringList> codes;
    return codes;
}

} // namespace

QString SituacaoPadraoToStr(TSituacaoPadrao AValue)
{
    switch (AValue) {
    case TSituacaoPadrao::spAtivo:
        return QStringLiteral("ATIVO");
    case TSituacaoPadrao::spCancelado:
        return QStringLiteral("CANCELADO");
    }
    // Reached only for a value outside the enumeration, which then gets a null QString.
    return QString();
}

QString SentidoLocomocaoToStr(TSentidoLocomocao AValue)
{
    switch (AValue) {
    case TSentidoLocomocao::slIda:
        return QStringLiteral("IDA");
    case TSentidoLocomocao::slVolta:
        return QStringLiteral("VOLTA");
    }
    return QString();
}

void RegisterEnumDbCodes(QMetaType AEnumType, const QString &ACodes)
{
    // Keyed by the meta-type id; a second registration of the same type replaces the first. The
    // list is split on commas with no trimming, so "A,C" gives A at ordinal 0 and C at ordinal 1.
    dbCodes().insert(AEnumType.id(), ACodes.split(QLatin1Char(',')));
}

QStringList EnumDbCodes(QMetaType AEnumType)
{
    return dbCodes().value(AEnumType.id());
}

QString EnumDbCode(QMetaType AEnumType, int AOrdinal)
{
    const QStringList codes = EnumDbCodes(AEnumType);
    // An unregistered type has no codes, so every ordinal throws; for TSentidoLocomocao, slVolta
    // is ordinal 1 and yields V.
    if (AOrdinal < 0 || AOrdinal >= codes.size())
        throw tarsel::EArgumentException(QStringLiteral("Valor %1 sem código de banco de dados em %2")
                                             .arg(AOrdinal)
                                             .arg(QString::fromLatin1(AEnumType.name())));
    return codes.at(AOrdinal);
}

void RegisterTipos()
{
    static const bool done = [] {
        tarsel::registerEnumJsonNames<TSituacaoPadrao>({QStringLiteral("Ativo"), QStringLiteral("Cancelado")});
        tarsel::registerEnumJsonNames<TSentidoLocomocao>({QStringLiteral("Ida"), QStringLiteral("Volta")});
        RegisterEnumDbCodes<TSituacaoPadrao>(QStringLiteral("A,C"));
        RegisterEnumDbCodes<TSentidoLocomocao>(QStringLiteral("I,V"));
        return true;
    }();
    (void)done;
}
