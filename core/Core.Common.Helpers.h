#pragma once
// Variant helpers and the unit's own bin (it exists for the whole run and stays empty).

#include <QString>
#include <QVariant>

class TObjectFactory;

// The variant as text, trimmed, read as a decimal integer; 0 for null, empty or any
// text that is not an integer.
int VariantAsInteger(const QVariant &AValue);
// The variant as text, empty for null: numbers with the Brazilian decimal comma, dates
// as dd/mm/yyyy (with hh:nn:ss when there is a time), Booleans as "True"/"False".
QString VariantAsString(const QVariant &AValue);

TObjectFactory &ObjectFactory();
