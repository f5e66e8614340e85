#include "ReportPrint.h"
#include "ReportPainter.h"

#include "LazyLibrary.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace tarsel::report {

namespace {

// The print service's functions, opened at the first print.
struct CupsApi {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&cupsGetJobs2) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;
    bool ok = false;
};

// Null when the service's library cannot be opened: then nothing is checked, as when
// the service does not answer.
const CupsApi *cups()
{
    static const CupsApi api = [] {
        CupsApi a;
        LazyLibrary lib("libcups.so.2");
        a.ok = lib.resolve(a.getNamedDest, "cupsGetNamedDest") && lib.resolve(a.getOption, "cupsGetOption")
            && lib.resolve(a.freeDests, "cupsFreeDests") && lib.resolve(a.lastErrorString, "cupsLastErrorString")
            && lib.resolve(a.getJobs, "cupsGetJobs2") && lib.resolve(a.freeJobs, "cupsFreeJobs");
        return a;
    }();
    return api.ok ? &api : nullptr;
}

// Qt hands a job to the print service and drops the answer: a queue that refuses it
// would lose the document with no word. The queue is asked before and after.
class CupsQueue {
public:
    explicit CupsQueue(const QPrinter &APrinter)
    {
        if (APrinter.outputFormat() != QPrinter::NativeFormat || !APrinter.outputFileName().isEmpty())
            return;
        m_name = APrinter.printerName().section(QLatin1Char('/'), 0, 0); // without the instance
        if (m_name.isEmpty())
            return;
        m_lastJob = lastJob();
    }

    // Raises when the queue is known and does not take jobs now.
    void checkAccepting() const
    {
        if (m_lastJob < 0)
            return;
        cups_dest_t *dest = cups()->getNamedDest(CUPS_HTTP_DEFAULT, m_name.toLocal8Bit().constData(), nullptr);
        if (!dest)
            return;
        const char *accepting = cups()->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
        cups()->freeDests(1, dest);
        if (refuses)
            throw ReportException(QStringLiteral("A impressora \"%1\" não está aceitando impressões. "
                                                 "Verifique a impressora e imprima novamente.").arg(m_name));
    }

    // Raises when the job handed over never reached the queue.
    void checkQueued() const
    {
        if (m_lastJob < 0)
            return;
        const QString why = QString::fromUtf8(cups()->lastErrorString());
        if (lastJob() > m_lastJob)
            return;
        throw ReportException(QStringLiteral("A impressora \"%1\" recusou a impressão%2. Verifique a impressora e imprima novamente.")
                                  .arg(m_name, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    }

private:
    // The newest job the queue knows, of any user and state; -1 when the service does
    // not answer (then nothing is checked).
    int lastJob() const
    {
        if (!cups())
            return -1;
        cups_job_t *jobs = nullptr;
        const int count = cups()->getJobs(CUPS_HTTP_DEFAULT, &jobs, m_name.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
        if (count < 0)
            return -1;
        int last = 0;
        for (int i = 0; i < count; ++i)
            last = std::max(last, jobs[i].id);
        cups()->freeJobs(count, jobs);
        return last;
    }

    QString m_name;
    int m_lastJob = -1;
};

} // namespace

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

    const CupsQueue queue(printer);
    queue.checkAccepting();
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
    if (!painter.end())
        throw ReportException(QStringLiteral("A impressão foi interrompida pela impressora."));
    queue.checkQueued();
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
