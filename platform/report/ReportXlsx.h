#pragma once
// Spreadsheet output of a prepared report: one sheet holding the text runs laid out
// by rows and columns, as the original's export did: page headers and footers left out,
// bands repeated at the top of a page kept once, numbers as numbers.

#include "ReportPageModel.h"

#include <QString>

namespace tarsel::report {

// Writes an .xlsx with libxlsxwriter in its constant-memory mode, through a temporary
// file that replaces `path` only when complete. Raises tarsel::EInOutError with a
// Portuguese message on failure.
void writeXlsx(const PreparedReport &report, const QString &path, const QString &sheetName = QStringLiteral("Relatório"));

// The cells the spreadsheet gets, row by row (empty strings for empty cells); the
// writer and the tests share it.
struct SheetLayout {
    struct Cell {
        int column = 0;
        QString text;
        QVariant number; // set when the cell is a number
        QString numberFormat;
        bool bold = false;
    };
    std::vector<std::vector<Cell>> rows;
    std::vector<double> columnWidths; // mm
};
SheetLayout sheetLayout(const PreparedReport &report);

} // namespace tarsel::report
