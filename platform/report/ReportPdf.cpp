/*
 * Builds a prepared report's PDF in memory. QPdfWriter at 1200 dpi paints each page through
 * paintPage, and the page layout is changed before each new page so mixed sizes and orientations
 * are kept. The finished bytes then get an incremental update carrying a full information
 * dictionary. writePdf stores them through LocalFileWriter, which must open, take every byte and
 * commit, or an EInOutError is raised.
 */
#include "ReportPdf.h"
#include "ReportPainter.h"

#include "Exception.h"
#include "LocalFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace tarsel::report {

namespace {

// Resolution set on the PDF writer; paintPage scales millimetres to this density.
constexpr int kResolution = 1200;

QByteArray pdfString(const QString &text)
{
    // UTF-16BE with its byte-order mark, written as a hex string: any text is safe in it.
    QByteArray out = "<FEFF";
    for (const QChar c : text) {
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    out += '>';
    return out;
}

// Qt's writer sets only the title and the creator; the author and the subject go in a
// new information dictionary appended as an incremental update (the file's own
// mechanism for changing a finished document).
QByteArray withInformation(const QByteArray &pdf, const PdfMetadata &meta)
{
    // The last trailer and startxref are used; if either is missing or the trailer comes after
    // startxref, or Size, Root or the previous xref offset cannot be read, the document is
    // returned unchanged.
    const int startxref = int(pdf.lastIndexOf("startxref"));
    const int trailer = int(pdf.lastIndexOf("trailer"));
    if (startxref < 0 || trailer < 0 || trailer > startxref)
        return pdf;
    const QByteArray trailerText = pdf.mid(trailer, startxref - trailer);
    const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R"));
    const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString tt = QString::fromLatin1(trailerText);
    const auto sizeM = sizeRe.match(tt);
    const auto rootM = rootRe.match(tt);
    const auto xrefM = xrefRe.match(QString::fromLatin1(pdf.mid(startxref)));
    if (!sizeM.hasMatch() || !rootM.hasMatch() || !xrefM.hasMatch())
        return pdf;
    // The new object takes number Size, the first unused one, and the trailer's Size grows by one:
    // with /Size 12 the dictionary is object 12 and the new Size is 13.
    const int size = sizeM.captured(1).toInt();
    const QByteArray root = rootM.captured(1).toLatin1();
    const QByteArray prevXref = xrefM.captured(1).toLatin1();

    QByteArray out = pdf;
    // Keeps the new object from starting on the same line as the original end-of-file marker.
    if (!out.endsWith('\n'))
        out += '\n';
    // Byte offset of the new object, which its cross-reference entry records.
    const qint64 objOffset = out.size();
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    out += QByteArray::number(size) + " 0 obj\n<<\n";
    if (!meta.title.isEmpty())
        out += "/Title " + pdfString(meta.title) + "\n";
    // Author, subject, creator and producer are always written, even when empty; the title only
    // when given.
    out += "/Author " + pdfString(meta.author) + "\n";
    out += "/Subject " + pdfString(meta.subject) + "\n";
    out += "/Creator " + pdfString(meta.creator) + "\n";
    out += "/Producer " + pdfString(QStringLiteral("Qt " QT_VERSION_STR)) + "\n";
    out += "/CreationDate (D:" + date + "Z)\n";
    out += ">>\nendobj\n";
    const qint64 xrefOffset = out.size();
    // A one-entry cross-reference section: a ten-digit offset, generation 00000 and n, with the
    // space and newline that make each entry twenty bytes.
    out += "xref\n" + QByteArray::number(size) + " 1\n";
    out += QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev chains to the original cross-reference so earlier objects are still found, and /Info
    // points at the new dictionary.
    out += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + root + " R\n/Info "
        + QByteArray::number(size) + " 0 R\n/Prev " + prevXref + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return out;
}

} // namespace

QByteArray pdfDocument(const PreparedReport &report, const PdfMetadata &metadata)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(metadata.creator);
        writer.setTitle(metadata.title.isEmpty() ? report.title : metadata.title);
        // An empty report still gets an A4 layout, 210 x 297 mm.
        const QSizeF firstSize = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
        writer.setPageLayout(pageLayoutFor(firstSize));
        QPainter painter;
        if (!painter.begin(&writer))
            throw tarsel::EInOutError(QStringLiteral("Não foi possível gerar o documento PDF."));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage &page = report.pages[i];
            // The first page uses the layout set before painting began; later pages set theirs
            // before newPage so it applies to the page being started.
            if (i > 0) {
                writer.setPageLayout(pageLayoutFor(page.size));
                writer.newPage();
            }
            paintPage(painter, page, kResolution, kResolution);
        }
        painter.end();
    }
    // The report title is used when the metadata has none, both for the writer and for the
    // information dictionary.
    PdfMetadata meta = metadata;
    if (meta.title.isEmpty())
        meta.title = report.title;
    return withInformation(bytes, meta);
}

void writePdf(const PreparedReport &report, const QString &path, const PdfMetadata &metadata)
{
    const QByteArray bytes = pdfDocument(report, metadata);
    tarsel::files::LocalFileWriter file(path);
    // A short write or a failed commit raise the error too, with the file's own error text.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.commit())
        throw tarsel::EInOutError(
            QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": %2").arg(path, file.errorString()));
}

} // namespace tarsel::report
