/*
 * Converts variants to text and integers for display, with Brazilian number formatting, fixed date
 * and time patterns and True/False for Booleans, and holds the unit's factory object for the whole
 * run.
 */
#include "Core.Common.Helpers.h"

#include "Core.Common.Factory.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

int VariantAsInteger(const QVariant &AValue)
{
    bool ok = false;
    // The integer comes from the text form, so a double 2.5 becomes "2,5" and gives 0, as does a
    // Boolean, whose text is "True" or "False".
    const int value = VariantAsString(AValue).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString VariantAsString(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    switch (AValue.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 1234.5 becomes "1.234,5" and then "1234,5", because the group separator is removed.
        return brazil.toString(AValue.toDouble(), 'g', QLocale::FloatingPointShortest).remove(brazil.groupSeparator());
    case QMetaType::Bool:
        return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return AValue.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return AValue.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = AValue.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return AValue.toString();
    }
}

TObjectFactory &ObjectFactory()
{
    static TObjectFactory bin;
    return bin;
}
