/*
 * Reads a written .xlsx back in three steps: zipEntry pulls one member out of the archive,
 * styleFormats turns xl/styles.xml into a list of number-format codes indexed the way cells name
 * their style, and readSheet walks xl/worksheets/sheet1.xml cell by cell and gives each the format
 * its style index selects. Both parsers are forward-only QXmlStreamReader loops with a flag for
 * being inside the element of interest. A missing member comes back as empty bytes, so the parsers
 * meet no elements and return empty lists.
 */
#include "SheetReadBack.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

namespace reporttest {

QByteArray zipEntry(const QString &archivePath, const QString &name)
{
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    QByteArray out;
    const QByteArray path = QFile::encodeName(archivePath);
    // When the file is missing or is not a zip archive, opening fails, `out` stays empty, and the
    // reader is still freed below.
    if (archive_read_open_filename(a, path.constData(), 65536) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        // Entries come in archive order; only the first whose path equals `name` is copied, then
        // the loop stops, so a later entry of the same name is never read.
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            if (QString::fromUtf8(archive_entry_pathname(entry)) != name) {
                // Skipping the data of an unwanted entry moves the reader on to the next header.
                archive_read_data_skip(a);
                continue;
            }
            char buffer[65536];
            la_ssize_t n;
            // Copies in 64 KiB chunks until archive_read_data returns 0 at the end of the entry,
            // or a negative value on an error, which ends the copy with what was read so far.
            while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
                out.append(buffer, int(n));
            break;
        }
    }
    archive_read_free(a);
    return out;
}

namespace {

// The format code of each cell style (the index a cell's "s" names).
std::vector<QString> styleFormats(const QByteArray &styles)
{
    // Built-in formats a writer may name without declaring them.
    QHash<int, QString> codes{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                              {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
                              {10, QStringLiteral("0.00%")}};
    std::vector<QString> out;
    QXmlStreamReader xml(styles);
    // Only xf elements inside cellXfs are collected; those inside cellStyleXfs are passed over, so
    // position N in `out` is the style a cell names with s="N".
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A declared numFmt adds to the built-ins or replaces one of the same id; it is known
            // only to the xf elements read after it.
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                out.push_back(codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt(), QStringLiteral("?")));
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return out;
}

} // namespace

std::vector<SheetCell> readSheet(const QString &xlsx)
{
    const std::vector<QString> formats = styleFormats(zipEntry(xlsx, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    std::vector<SheetCell> cells;
    SheetCell cell;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            inCell = true;
            cell = SheetCell();
            cell.ref = xml.attributes().value(QLatin1String("r")).toString();
            // Counts the leading column letters: for "G12" the loop stops at 1, and mid(1) turns
            // "12" into row 12.
            qsizetype digits = 0;
            while (digits < cell.ref.size() && !cell.ref.at(digits).isDigit())
                ++digits;
            cell.row = cell.ref.mid(digits).toInt();
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            // A cell with no t attribute, or with t="n", is a number; any other type counts as
            // text.
            cell.number = type.isEmpty() || type == QLatin1String("n");
            // A missing s reads as 0 and so takes the first cellXfs entry's format; an index past
            // the end of the list falls back to General.
            const size_t style = xml.attributes().value(QLatin1String("s")).toUInt();
            cell.format = style < formats.size() ? formats[style] : QStringLiteral("General");
        } else if (inCell && xml.isStartElement()
                   && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            // The text of every v and t inside the cell is appended, so an inline string split
            // into several t runs comes back as one value.
            cell.value += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            inCell = false;
            // The cell is stored only at its end tag, once every value child has been added to it.
            cells.push_back(cell);
        }
    }
    return cells;
}

} // namespace reporttest
