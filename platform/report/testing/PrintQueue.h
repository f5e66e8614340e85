#pragma once
// The print queues of the test run, and what they wrote read back: the test command
// starts a private print service with a 79 mm queue and an A4 queue whose PDF printer
// writes every job into one folder (CUPS_SERVER and TARSEL_PRINT_OUT tell where).

#include "ReportPageModel.h"

#include <QList>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarsel::report::testing {

struct PrintQueues {
    QString out;        // the folder the PDF printer writes to
    QString printer79;  // the thermal queue (the system's default printer)
    QString printerA4;
    QString refusing;   // a queue that takes no jobs
};

// Why the queues cannot be used here (for the skip message), empty when they can.
QString printQueuesMissing();
PrintQueues printQueues();

// What one job came out as.
struct PrintedJob {
    QString file;
    QList<QSizeF> pagesMm;  // each page's size in millimetres, in order
    QString text;           // every page's text, in reading layout
    QStringList codes;      // every bar code of every page as "FORMAT: text", sorted
    QString error;          // why nothing was read, empty when the job came out

    int pages() const { return int(pagesMm.size()); }
    bool ok() const { return error.isEmpty(); }
};

// The bar codes on each page of a PDF, as "FORMAT: text", sorted (pages rasterized by
// poppler at 300 dpi, decoded by ZXing); no pages when poppler could not read it.
QList<QStringList> decodePdfPageCodes(const QString &APdf);
// Those of every page together, sorted.
QStringList decodePdfCodes(const QString &APdf);
// The bar codes the prepared pages carry, in the same form.
QStringList expectedCodes(const PreparedReport &AReport);

// One print in a test: taken while no other test program prints (a lock beside the
// output folder), with the queues' jobs as they stood; `job` waits for the first job
// on that queue after then and reads what it wrote.
class PrintCapture {
public:
    PrintCapture();
    ~PrintCapture();
    PrintCapture(const PrintCapture &) = delete;
    PrintCapture &operator=(const PrintCapture &) = delete;

    // Waits (serving events) for the queue's next job to complete and reads its file.
    PrintedJob job(const QString &APrinter, int ATimeoutMs = 120000);
    // True when the queue received no job since the capture began.
    bool noJob(const QString &APrinter) const;

private:
    int lastJob(const QString &APrinter) const;

    std::unique_ptr<QLockFile> m_lock;
    QStringList m_printers;
    QList<int> m_lastJobs;
};

// Answers the print dialogs that open while it lives, as an agent would: picks the
// queue in the printer list by typing its name, then clicks the dialog's print button.
// A message box that opens over the preview is read and closed with its OK button.
class PrintDialogAgent {
public:
    explicit PrintDialogAgent(QString APrinter);

    int dialogs = 0;      // print dialogs answered
    QString chosen;       // the printer the list showed when printing was pressed
    QStringList messages; // texts of the message boxes closed

private:
    void answer();

    QString m_printer;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

// Prints every preview that opens while it lives, as an agent would: clicks its
// "Imprimir", picks the queue in the print dialog, then closes the preview with Esc.
// Each previewed document is kept, to compare with what the queue wrote.
class PreviewPrintAgent {
public:
    explicit PreviewPrintAgent(const QString &APrinter);
    ~PreviewPrintAgent();

    std::vector<PreparedReport> printed;  // the documents of the previews, in order
    PrintDialogAgent dialogs;             // the print dialogs and messages answered

private:
    void answer();

    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

// Clicks the "Imprimir" of a preview's tool bar as the agent would; false without one.
bool clickPreviewPrint(QWidget *APreview);

} // namespace tarsel::report::testing

// Skips the running test, saying why, where the print queues cannot be used.
#define TARSEL_SKIP_WITHOUT_PRINT_QUEUES()                                                  \
    do {                                                                                  \
        const QString tarselFilasFaltam = ::tarsel::report::testing::printQueuesMissing(); \
        if (!tarselFilasFaltam.isEmpty())                                                 \
            GTEST_SKIP() << tarselFilasFaltam.toStdString();                              \
    } while (false)
