#pragma once
// Helpers the output tests share: running poppler's tools and reading zip entries.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "SheetReadBack.h"

namespace reporttest {

// Output of a poppler tool (pdftotext, pdfinfo) on `pdf`; `found` is false when the
// tool is not installed.
QString runPoppler(const QString &tool, const QStringList &arguments, bool *found);

} // namespace reporttest
