#pragma once
// The outputs of a template, for the view service: each prepares the report afresh
// (so its data sources are read as they are now) and sends it on.

#include "ReportEngine.h"
#include "ReportPdf.h"
#include "ReportTemplate.h"

#include <QString>

class QWidget;

namespace tarsel::report {

// The preview window, modal over `parent`; the user may print or export from it.
void preview(Report &report, QWidget *parent = nullptr, const PdfMetadata &metadata = {});
// Straight to the printer of that name, or to the default printer, with no dialog.
void print(Report &report, const QString &printerName = {});
void exportPdf(Report &report, const QString &path, const PdfMetadata &metadata = {});
void exportXlsx(Report &report, const QString &path);

} // namespace tarsel::report
