#pragma once

// The query string of the newer REST API as a Spring application reads it:
// form decoding ('+' is a blank, %XX decoded once, a broken escape refused),
// "filter=" in an RSQL-like syntax (==, !=, =gt=, =lt=, =ge=, =le=, =sw=,
// =ct=, =ew=; " and "/";" binding tighter than " or "/","; parentheses),
// repeated "sort=prop[,asc|desc]" and "size=".

#include "NewApiError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace standin {

// Throws a 400 refusal (identifier: the parameter) for a malformed escape or bytes that are not UTF-8.
QList<QPair<QString, QString>> newApiDecodeQuery(const QByteArray &rawQuery);

// The values a filter or sort can address in one document ("veiculo.placa" -> "FTK4821").
using FieldValues = QHash<QString, QString>;

class NewApiFilter {
public:
    // Parses the text; unknown properties (not in `fields`, compared exactly) and
    // syntax faults are 400 refusals with the identifier "filter".
    static NewApiFilter parse(const QString &text, const QStringList &fields);

    bool isEmpty() const { return !m_root; }
    bool matches(const FieldValues &values) const;

    struct Node;
private:
    std::shared_ptr<const Node> m_root;
};

struct SortKey {
    QString field;
    bool descending = false;
};

// Every "sort" value: "a", "a,desc", "a,b,asc" (the direction applies to every
// property before it). Unknown properties are 400 refusals with the identifier "sort".
QList<SortKey> newApiParseSort(const QStringList &values, const QStringList &fields);

// Stable order of documents by the keys.
bool newApiLess(const FieldValues &a, const FieldValues &b, const QList<SortKey> &keys);

// "size": missing, not a number or below 1 gives the default 20; at most 2000.
int newApiPageSize(const QStringList &values);

// Comparison folding of =sw=, =ct= and =ew=: without accents, ignoring case.
QString newApiFold(const QString &text);

} // namespace standin
