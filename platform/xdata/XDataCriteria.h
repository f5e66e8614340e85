#pragma once
// TCriteriaResult: one projection row computed by the server, a set of named values in
// the order the server sent them ({"Poltrona": 4, "Nome": "JOSE", "Valor": 150.5}).
// Grids and reports bind to the values by name. Numbers keep their text, so amounts
// read exactly (AsMoney) and 64-bit codes never pass through double.

#include "Money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace tarsel::xdata {

class TCriteriaResult {
public:
    struct Item {
        QString name;
        QVariant value;      // null, bool, qint64 (whole numbers), double, QString
        QByteArray number;   // a number's text as sent
    };

    const QList<Item> &Values() const { return m_items; }
    QStringList Names() const;
    bool Has(const QString &AName) const { return find(AName) != nullptr; }
    // Names are compared ignoring case (the server's aliases); a missing name gives null.
    QVariant Value(const QString &AName) const;
    QString AsString(const QString &AName) const;
    qint64 AsInteger(const QString &AName) const;     // EConvertError when not a whole number
    tarsel::Money AsMoney(const QString &AName) const; // exact from the number's text; null is 0

    void Add(const QString &AName, const QVariant &AValue, const QByteArray &ANumberText = QByteArray());

    // The rows of {"value": [...]} or [...]; an empty body or null gives none. Raises
    // tarsel::Exception with the reason when the document is not a list of flat objects.
    static QList<TCriteriaResult> ReadList(const QByteArray &AJson);

private:
    const Item *find(const QString &AName) const;
    QList<Item> m_items;
};

} // namespace tarsel::xdata
