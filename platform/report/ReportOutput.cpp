/*
 * Each entry point calls prepare on the report first, so every preview, print or export reads its
 * data sources afresh, then passes the prepared pages to the matching writer.
 */
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReportPrint.h"
#include "ReportXlsx.h"

namespace tarsel::report {

void preview(Report &report, QWidget *parent, const PdfMetadata &metadata)
{
    showPreview(prepare(report), parent, metadata);
}

void print(Report &report, const QString &printerName)
{
    printOnPrinter(prepare(report), printerName);
}

void exportPdf(Report &report, const QString &path, const PdfMetadata &metadata)
{
    writePdf(prepare(report), path, metadata);
}

void exportXlsx(Report &report, const QString &path)
{
    writeXlsx(prepare(report), path);
}

} // namespace tarsel::report
