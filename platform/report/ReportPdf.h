#pragma once
// PDF output of a prepared report: one PDF page per page, text kept as text.

#include "ReportPageModel.h"

#include <QString>

namespace tarsel::report {

// The document's information entries. The program's defaults are those of the original
// export; callers give their own where they have them.
struct PdfMetadata {
    QString title;
    QString author = QStringLiteral("Tarsel Kova");
    QString creator = QStringLiteral("Tarsel Kova");
    QString subject = QStringLiteral("Tarsel Kova PDF export");
};

// The PDF bytes of the report (every page once; copies are for the printer).
QByteArray pdfDocument(const PreparedReport &report, const PdfMetadata &metadata = {});

// Writes the PDF through a temporary file that replaces `path` only when complete.
// Raises tarsel::EInOutError with a Portuguese message when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path, const PdfMetadata &metadata = {});

} // namespace tarsel::report
