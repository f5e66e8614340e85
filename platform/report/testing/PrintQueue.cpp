/*
 * Test helpers that send report output through CUPS print queues, whose jobs land as PDF files in
 * a shared folder, and then read those files back. Queue names and the folder come from
 * environment variables, and printQueuesMissing tells a test why it should skip. A PrintCapture
 * notes each queue's last job id when built; job() then waits for the next job, finds its PDF and
 * extracts page sizes, text and barcodes with the poppler tools and ZXing, for comparison with
 * expectedCodes. PrintDialogAgent and PreviewPrintAgent poll every 20 ms for modal windows and
 * answer each one once, so a test can drive printing without a user.
 */
#include "PrintQueue.h"
#include "ReportPageModel.h"
#include "ReportPreview.h"
#include "TestToolkit.h"

#include <ZXing/ReadBarcode.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cups/cups.h>


namespace tarsel::report::testing {

namespace {

// An empty variable counts as unset and yields the default.
QString env(const char *AName, const char *ADefault = "")
{
    const QString v = qEnvironmentVariable(AName);
    return v.isEmpty() ? QString::fromLatin1(ADefault) : v;
}

bool queueExists(const QString &AName)
{
    // Only whether the destination exists matters, so the returned record is freed at once.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, AName.toLocal8Bit().constData(), nullptr);
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

// Returns the program's standard output, or a null string when it doesn't finish within 120 s,
// crashes or exits non-zero. In that case AError, if given, gets the program name and its standard
// error.
QString run(const QString &AProgram, const QStringList &AArgs, QString *AError = nullptr)
{
    QProcess p;
    p.start(AProgram, AArgs);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (AError)
            *AError = AProgram + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}


} // namespace

PrintQueues printQueues()
{
    return {env("TARSEL_PRINT_OUT"), env("TARSEL_PRINTER_79", "tarsel79"), env("TARSEL_PRINTER_A4", "tarsela4"),
            env("TARSEL_PRINTER_REFUSING", "tarselrecusa")};
}

QString printQueuesMissing()
{
    const PrintQueues q = printQueues();
    // Returns an empty string when everything is in place, otherwise the first missing piece. The
    // checks run in this order: environment, output folder, the three queues, the poppler tools.
    if (q.out.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return QStringLiteral("no print queues: CUPS_SERVER and TARSEL_PRINT_OUT are not set "
                              "(the test command starts them with scripts/printers.sh)");
    if (!QFileInfo(q.out).isDir())
        return QStringLiteral("no print output folder %1").arg(q.out);
    for (const QString &name : {q.printer79, q.printerA4, q.refusing})
        if (!queueExists(name))
            return QStringLiteral("print queue %1 not found on %2").arg(name, qEnvironmentVariable("CUPS_SERVER"));
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 (poppler-utils) is not installed").arg(QString::fromLatin1(tool));
    return {};
}

QList<QStringList> decodePdfPageCodes(const QString &APdf)
{
    QTemporaryDir dir;
    QList<QStringList> pages;
    // Renders each page at 300 dpi in grey. It gives up only when the run failed and left no
    // images, so pages written before a failure are still decoded.
    if (run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), APdf,
                                         dir.filePath(QStringLiteral("pagina"))})
            .isNull()
        && QDir(dir.path()).isEmpty())
        return pages;
    // pdftoppm pads page numbers to equal width, so name order is page order and the outer list
    // has one entry per page.
    for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name)) {
        const QImage cinza = QImage(dir.filePath(png)).convertToFormat(QImage::Format_Grayscale8);
        // The row stride comes from bytesPerLine because QImage pads each row; using the width as
        // stride would misread the image.
        ZXing::ImageView view(cinza.constBits(), cinza.width(), cinza.height(), ZXing::ImageFormat::Lum, int(cinza.bytesPerLine()));
        QStringList codes;
        for (const ZXing::Result &r : ZXing::ReadBarcodes(view, ZXing::DecodeHints()))
            codes << QString::fromUtf8(ZXing::ToString(r.format())) + QStringLiteral(": ") + QString::fromStdString(r.text());
        // Each page's codes are sorted, so comparisons don't depend on the order ZXing finds them.
        codes.sort();
        pages << codes;
    }
    return pages;
}

QStringList decodePdfCodes(const QString &APdf)
{
    QStringList out;
    for (const QStringList &page : decodePdfPageCodes(APdf))
        out += page;
    out.sort();
    return out;
}

// Builds one "Type: data" string per barcode on any page, in the form decodePdfCodes produces;
// types other than QR code and PDF417 are labelled Code93. Sorting lets the two lists be compared
// directly.
QStringList expectedCodes(const PreparedReport &AReport)
{
    QStringList out;
    for (const PreparedPage &page : AReport.pages)
        for (const BarcodeItem *b : page.barcodes())
            out << QStringLiteral("%1: %2").arg(b->type == BarcodeType::QRCode  ? QStringLiteral("QRCode")
                                                : b->type == BarcodeType::PDF417 ? QStringLiteral("PDF417")
                                                                                 : QStringLiteral("Code93"),
                                                b->data);
    out.sort();
    return out;
}

PrintCapture::PrintCapture()
{
    // The lock file in the output folder serialises captures between processes sharing that
    // folder, and it is held until this object is destroyed. A stale lock time of 0 means
    // QLockFile never treats the file as stale.
    const PrintQueues q = printQueues();
    if (!q.out.isEmpty()) {
        m_lock = std::make_unique<QLockFile>(QDir(q.out).filePath(QStringLiteral(".printing.lock")));
        m_lock->setStaleLockTime(0);
        m_lock->lock();
    }
    m_printers = {q.printer79, q.printerA4, q.refusing};
    // m_lastJobs runs parallel to m_printers and holds each queue's baseline job id.
    for (const QString &p : std::as_const(m_printers))
        m_lastJobs << lastJob(p);
}

PrintCapture::~PrintCapture() = default;

int PrintCapture::lastJob(const QString &APrinter) const
{
    cups_job_t *jobs = nullptr;
    // Looks at jobs of every state, completed ones included, and returns the highest id, or 0 for
    // an empty queue.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, APrinter.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i)
        last = std::max(last, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return last;
}

bool PrintCapture::noJob(const QString &APrinter) const
{
    const qsizetype i = m_printers.indexOf(APrinter);
    // Returns false for a queue this capture doesn't watch.
    return i >= 0 && lastJob(APrinter) == m_lastJobs[i];
}

PrintedJob PrintCapture::job(const QString &APrinter, int ATimeoutMs)
{
    PrintedJob r;
    const qsizetype index = m_printers.indexOf(APrinter);
    if (index < 0) {
        r.error = QStringLiteral("unknown queue ") + APrinter;
        return r;
    }
    const int after = m_lastJobs[index];
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    // The print service is asked every 50 ms.
    EsperarAte(
        [&] {
            cups_job_t *jobs = nullptr;
            const int count =
                cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, APrinter.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
            id = 0;
            for (int i = 0; i < count; ++i)
                if (jobs[i].id > after && (id == 0 || jobs[i].id < id)) {
                    id = jobs[i].id;
                    state = jobs[i].state;
                }
            cupsFreeJobs(count, jobs);
            // Stops once that job is stopped, canceled, aborted or completed, the states at or
            // above IPP_JSTATE_STOPPED.
            return id != 0 && state >= IPP_JSTATE_STOPPED;
        },
        ATimeoutMs, nullptr, 50);
    if (id == 0) {
        r.error = QStringLiteral("no job reached queue ") + APrinter;
        return r;
    }
    // The baseline moves past this job even if it then fails, so the next call looks only at later
    // jobs. A timeout with the job still pending or processing ends in the not-completed error
    // below.
    m_lastJobs[index] = id;
    if (state != IPP_JSTATE_COMPLETED) {
        r.error = QStringLiteral("job %1 on %2 did not complete (state %3)").arg(id).arg(APrinter).arg(int(state));
        return r;
    }
    // The PDF printer names each file after the job's title and number.
    const QRegularExpression name(QStringLiteral("(^|-)job_%1\\.pdf$").arg(id));
    const QDir out(printQueues().out);
    for (const QString &f : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        if (name.match(f).hasMatch())
            r.file = out.filePath(f);
    if (r.file.isEmpty()) {
        r.error = QStringLiteral("job %1 wrote no file in %2").arg(id).arg(out.path());
        return r;
    }
    QString error;
    // Given a page range, pdfinfo prints one size line per page, hence pages 1 to 100000.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("100000"), r.file}, &error);
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // Converts points to millimetres: 595.28 × 25.4 / 72 gives 210.0 mm.
        r.pagesMm << QSizeF(m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0);
    }
    r.text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), r.file, QStringLiteral("-")}, &error);
    r.codes = decodePdfCodes(r.file);
    // Only missing page sizes count as failure; error then holds the message of the last tool that
    // failed, if any.
    if (r.pagesMm.isEmpty())
        r.error = QStringLiteral("unreadable output %1: %2").arg(r.file, error);
    return r;
}

PrintDialogAgent::PrintDialogAgent(QString APrinter) : m_printer(std::move(APrinter))
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
    m_timer.start();
}

void PrintDialogAgent::answer()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Each modal window is answered once; m_answered stops the next timer tick from clicking it
    // again.
    if (!modal || !modal->isVisible() || modal == m_answered)
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_answered = box;
        // Message texts are kept for the test, then the box is closed with OK or, if it has none,
        // rejected.
        messages << box->text();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
        return;
    }
    auto *dialog = qobject_cast<QPrintDialog *>(modal);
    if (!dialog)
        return;
    m_answered = dialog;
    ++dialogs;
    QComboBox *lista = nullptr;
    // The printer list is the last combo box that offers the queue name; the name is typed into it
    // and the resulting choice is stored in chosen.
    for (QComboBox *c : dialog->findChildren<QComboBox *>())
        if (c->findText(m_printer) >= 0)
            lista = c;
    if (lista) {
        lista->setFocus();
        QTest::keyClicks(lista, m_printer);
        chosen = lista->currentText();
    }
    QPushButton *imprimir = nullptr;
    if (auto *botoes = dialog->findChild<QDialogButtonBox *>())
        imprimir = botoes->button(QDialogButtonBox::Ok);
    // Prints through the dialog's OK button, or rejects the dialog if no button box offers one.
    if (imprimir)
        QTest::mouseClick(imprimir, Qt::LeftButton);
    else
        dialog->reject();
}

// Clicks the toolbar button whose action text is exactly Imprimir; returns false when the preview
// has none.
bool clickPreviewPrint(QWidget *APreview)
{
    for (QToolBar *bar : APreview->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->text() == QStringLiteral("Imprimir"))
                if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
    return false;
}

// dialogs is a PrintDialogAgent on the same printer that answers print dialogs and message boxes,
// while this agent handles the preview itself.
PreviewPrintAgent::PreviewPrintAgent(const QString &APrinter) : dialogs(APrinter)
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
    m_timer.start();
}

PreviewPrintAgent::~PreviewPrintAgent() = default;

void PreviewPrintAgent::answer()
{
    auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
    if (!preview || !preview->isVisible() || preview == m_answered)
        return;
    m_answered = preview;
    if (!QTest::qWaitForWindowActive(preview, 5000))
        qWarning("preview never active");
    // The preview's report is recorded before printing; afterwards Escape goes to the focused
    // widget, or to the preview if nothing has focus.
    printed.push_back(preview->report());
    clickPreviewPrint(preview);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview, Qt::Key_Escape);
}

} // namespace tarsel::report::testing
