#include "ReportPrint.h"
#include "ReportPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarsel::report {

void printPrepared(const PreparedReport &report, QPrinter &printer, int copies)
{
    if (report.pages.empty())
        return;
    int count = copies < 0 ? std::max(1, report.copies) : std::max(1, copies);
    printer.setFullPage(true);
    if (!report.title.isEmpty() && printer.docName().isEmpty())
        printer.setDocName(report.title);
    printer.setCollateCopies(true);
    int passes = count;
    printer.setCopyCount(count);
    if (printer.supportsMultipleCopies() && printer.copyCount() == count)
        passes = 1; // the driver makes the copies
    else
        printer.setCopyCount(1);
    printer.setPageLayout(pageLayoutFor(report.pages.front().size));

    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
        throw ReportException(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(name));
    }
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (const PreparedPage &page : report.pages) {
            if (!first) {
                printer.setPageLayout(pageLayoutFor(page.size));
                if (!printer.newPage()) {
                    painter.end();
                    throw ReportException(QStringLiteral("A impressão foi interrompida pela impressora."));
                }
            }
            first = false;
            paintPage(painter, page, printer.logicalDpiX(), printer.logicalDpiY());
        }
    }
    painter.end();
}

void printOnPrinter(const PreparedReport &report, const QString &printerName)
{
    QPrinterInfo info;
    if (printerName.isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (!all.isEmpty())
                info = all.front();
        }
        if (info.isNull())
            throw ReportException(QStringLiteral("Nenhuma impressora está instalada neste computador."));
    } else {
        info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull())
            throw ReportException(QStringLiteral("A impressora \"%1\" não foi encontrada.").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printPrepared(report, printer);
}

} // namespace tarsel::report
