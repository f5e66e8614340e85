#pragma once
// Printing a prepared report on a printer, without dialogs.

#include "ReportPageModel.h"

#include <QString>

class QPrinter;

namespace tarsel::report {

// Prints every page `copies` times (the report's own count when negative), collated.
// The printer's own copy count is used when its driver makes copies; otherwise the
// pages are sent again. Each page goes on paper of its own size.
void printPrepared(const PreparedReport &report, QPrinter &printer, int copies = -1);

// Prints on the printer of that name, or on the system's default printer when the name
// is empty. Raises ReportException with a Portuguese message when there is no such
// printer or the job cannot start.
void printOnPrinter(const PreparedReport &report, const QString &printerName = {});

} // namespace tarsel::report
