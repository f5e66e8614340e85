/*
 * Turns a prepared report into a one-sheet spreadsheet. sheetLayout() stacks every page's text
 * runs into one vertical strip and aligns right-aligned runs that share an edge. It then derives
 * columns from clustered left edges and groups runs into rows by their tops, giving cells that
 * hold text or a numeric value. writeXlsx() loads the spreadsheet library on first use and writes
 * those cells into a workbook in a temporary folder. It then has zipPartsComplete() inflate every
 * XML part and check that each ends with its root element. Only after that does copyWholeZip()
 * copy the file to the target; any failure throws EInOutError naming the target path.
 */
#include "ReportXlsx.h"
#include "ReportFormat.h"
#include "ReportTextLayout.h"

#include "Exception.h"
#include "LazyLibrary.h"
#include "LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarsel::report {

namespace {

// One run placed on the stacked strip. width is the measured width of its text in mm, not the
// width of its box.
struct Entry {
    double top;
    double left;
    double height;
    double width;
    const TextRun *run;
};

bool leftOut(const TextRun &run)
{
    // Page headers, page footers and reprinted runs are dropped, so content repeated on every page
    // appears once.
    return run.band == BandType::PageHeader || run.band == BandType::PageFooter || run.reprint;
}

// Codes (integers shown without a numeric format) stay text: a spreadsheet would show
// a locator in scientific notation and lose the digits of a 64-bit dispatch number.
bool asNumber(const TextRun &run)
{
    // Invalid or non-numeric values stay text.
    if (!run.value.isValid() || !isNumeric(run.value))
        return false;
    const int type = run.value.metaType().id();
    const bool integral = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort
        || type == QMetaType::Long || type == QMetaType::ULong;
    // Non-integral numbers are always written as numbers. An integer becomes one only with a
    // format other than empty or "General": int 1234 with "#,##0" is a number, with no format it
    // stays text.
    return !integral || (!run.numberFormat.isEmpty() && run.numberFormat != QLatin1String("General"));
}

double edgeKey(double mm)
{
    // Rounds to the nearest half millimetre, so right edges at 120.1 and 120.2 share key 120.0,
    // while 120.3 gives 120.5.
    return std::round(mm * 2.0) / 2.0;
}

} // namespace

SheetLayout sheetLayout(const PreparedReport &report)
{
    std::vector<Entry> entries;
    // Pages are stacked end to end: a run 10 mm down page 2 of a 297 mm page sits at 307 mm.
    double offset = 0;
    for (const PreparedPage &page : report.pages) {
        for (const TextRun *run : page.textRuns()) {
            if (leftOut(*run) || run->text.trimmed().isEmpty())
                continue;
            entries.push_back({offset + run->rect.top(), run->rect.left(), run->rect.height(),
                               textWidthMm(run->text, run->font), run});
        }
        offset += page.size.height();
    }
    // Tops within 0.01 mm count as equal and are then ordered by left edge. The stable sort keeps
    // page order for exact ties.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (std::fabs(a.top - b.top) > 0.01)
            return a.top < b.top;
        return a.left < b.left;
    });

    // Right-aligned runs sharing a right edge (a money column, its header and its
    // totals) share the column of the narrowest of them.
    QHash<double, double> rightAnchor;
    for (const Entry &e : entries) {
        if (e.run->align != HAlign::Right)
            continue;
        const double key = edgeKey(e.run->rect.right());
        // Runs sharing a right edge have their largest left edge on the narrowest run. value(key,
        // e.left) seeds a new key with this run's own left.
        rightAnchor[key] = std::max(rightAnchor.value(key, e.left), e.left);
    }
    // Each right-aligned run takes its group's anchor: lefts 150, 160 and 165 at one edge all
    // become 165.
    for (Entry &e : entries)
        if (e.run->align == HAlign::Right)
            e.left = rightAnchor.value(edgeKey(e.run->rect.right()), e.left);

    // Columns: the left edges of the runs, those closer than 1 mm taken as one.
    std::vector<double> lefts;
    for (const Entry &e : entries)
        lefts.push_back(e.left);
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    // A new column starts only when a left edge lies more than 1 mm past the previous column
    // start, not past the previous left. So 10, 10.8 and 11.5 give columns 10 and 11.5.
    for (double l : lefts)
        if (columns.empty() || l - columns.back() > 1.0)
            columns.push_back(l);
    // Picks the last column starting at or before left + 1 mm; lefts before the first column go to
    // column 0. With columns {10, 40}, left 39.2 lands in column 1.
    auto columnOf = [&](double left) {
        auto it = std::upper_bound(columns.begin(), columns.end(), left + 1.0);
        return std::max(0, int(it - columns.begin()) - 1);
    };

    SheetLayout layout;
    // Each column is as wide as the gap to the next start. The last column defaults to 10 mm and
    // grows below to its widest text plus 2 mm.
    layout.columnWidths.assign(columns.size(), 10.0);
    for (size_t c = 0; c + 1 < columns.size(); ++c)
        layout.columnWidths[c] = columns[c + 1] - columns[c];

    size_t i = 0;
    while (i < entries.size()) {
        const double rowTop = entries[i].top;
        double rowHeight = entries[i].height;
        size_t j = i;
        std::vector<Entry> row;
        // An entry joins the row while its top is below rowTop plus half the smaller of the two
        // heights, and the row height shrinks to the smallest seen. With rowTop 100 and heights of
        // 5, a top of 102.4 joins and 102.6 starts a new row.
        while (j < entries.size() && entries[j].top < rowTop + 0.5 * std::min(rowHeight, entries[j].height)) {
            rowHeight = std::min(rowHeight, entries[j].height);
            row.push_back(entries[j]);
            ++j;
        }
        // Tops inside a row may differ slightly, so cells are ordered again by left edge alone.
        std::stable_sort(row.begin(), row.end(), [](const Entry &a, const Entry &b) { return a.left < b.left; });
        std::vector<SheetLayout::Cell> cells;
        for (const Entry &e : row) {
            const int col = columnOf(e.left);
            // Runs landing in the same column are joined with a space, and the cell loses its
            // numeric value so it is written as text.
            if (!cells.empty() && cells.back().column == col) {
                cells.back().text += QLatin1Char(' ') + e.run->text;
                cells.back().number = QVariant();
                continue;
            }
            SheetLayout::Cell cell;
            cell.column = col;
            cell.text = e.run->text;
            cell.bold = e.run->font.bold;
            // Bold and the number come from the first run of the cell only.
            if (asNumber(*e.run)) {
                cell.number = e.run->value;
                cell.numberFormat = e.run->numberFormat;
                // A percentage format shows the cell's value times a hundred.
                if (cell.numberFormat.endsWith(QLatin1Char('%'))) {
                    const auto m = toMoney(cell.number);
                    // Money goes through toMoney before the division: a value of 12.5 with format
                    // "0.0%" is stored as 0.125 and shows 12.5%.
                    cell.number = (m ? m->toDouble() : cell.number.toDouble()) / 100.0;
                }
            }
            const size_t c = size_t(col);
            // Only the last column grows with content; the others keep the gap between column
            // starts.
            if (c + 1 == layout.columnWidths.size())
                layout.columnWidths[c] = std::max(layout.columnWidths[c], e.width + 2.0);
            cells.push_back(std::move(cell));
        }
        layout.rows.push_back(std::move(cells));
        // The next row starts at the first entry this row did not take.
        i = j;
    }
    return layout;
}

namespace {

quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    // Reads an unsigned little-endian value of 1 to 4 bytes: bytes 0x34, 0x12 give 0x1234. at +
    // bytes must lie within b.
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The root element's name of an XML text ("worksheet" for "<?xml ...?><worksheet ...>").
QByteArray rootName(const QByteArray &head)
{
    qsizetype p = 0;
    while ((p = head.indexOf('<', p)) >= 0) {
        // Skips <? declarations and <! comments or doctypes; the first other tag gives the name,
        // which ends at a space, >, /, CR or LF.
        if (p + 1 < head.size() && head.at(p + 1) != '?' && head.at(p + 1) != '!') {
            qsizetype e = p + 1;
            while (e < head.size() && head.at(e) != ' ' && head.at(e) != '>' && head.at(e) != '/' && head.at(e) != '\r'
                   && head.at(e) != '\n')
                ++e;
            return head.mid(p + 1, e - p - 1);
        }
        ++p;
    }
    return {};
}

// Every XML part of the zip inflates whole and closes its root element. The library
// does not check the writes of its own temporary files: a full temporary folder gives
// a well-formed zip whose parts are cut, which only their content shows.
bool zipPartsComplete(QFile &in)
{
    const qint64 size = in.size();
    constexpr qint64 kEndRecord = 22; // without a comment, as the library writes it
    if (size < kEndRecord || !in.seek(size - kEndRecord))
        return false;
    const QByteArray end = in.read(kEndRecord);
    if (end.size() != kEndRecord || !end.startsWith(QByteArray("PK\x05\x06", 4)))
        return false;
    // Fields of the zip end record: entry count at offset 10, central directory size at 12, and
    // its offset at 16.
    const quint32 entries = le(end, 10, 2);
    const qint64 cdSize = le(end, 12, 4);
    const qint64 cdOffset = le(end, 16, 4);
    // The central directory must lie wholly before the end record.
    if (cdOffset + cdSize > size - kEndRecord || !in.seek(cdOffset))
        return false;
    const QByteArray cd = in.read(cdSize);
    if (cd.size() != cdSize)
        return false;
    qsizetype p = 0;
    for (quint32 n = 0; n < entries; ++n) {
        // Each central entry has 46 fixed bytes followed by its name, extra field and comment.
        if (p + 46 > cd.size() || !cd.mid(p, 4).startsWith(QByteArray("PK\x01\x02", 4)))
            return false;
        const quint32 method = le(cd, p + 10, 2);
        const qint64 packed = le(cd, p + 20, 4);
        const qint64 unpacked = le(cd, p + 24, 4);
        const int nameLen = int(le(cd, p + 28, 2));
        const int extraLen = int(le(cd, p + 30, 2));
        const int commentLen = int(le(cd, p + 32, 2));
        const qint64 local = le(cd, p + 42, 4);
        const QByteArray name = cd.mid(p + 46, nameLen);
        // p moves on before any continue, so skipped entries still step to the next record.
        p += 46 + nameLen + extraLen + commentLen;
        if (!in.seek(local))
            return false;
        const QByteArray header = in.read(30);
        // A local header is 30 bytes followed by its own name and extra lengths, which can differ
        // from the central ones. The seek lands on the data.
        if (header.size() != 30 || !header.startsWith(QByteArray("PK\x03\x04", 4)) || !in.seek(local + 30 + le(header, 26, 2) + le(header, 28, 2)))
            return false;
        // Only XML and relationship parts have their content checked; other parts only need a
        // readable local header.
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        // Only stored (0) and deflated (8) data can be checked.
        if (method != 0 && method != 8)
            return false;

        QByteArray head;
        QByteArray tail;
        qint64 total = 0;
        // Keeps the first 1 KiB for rootName(), the last 256 bytes for the closing tag, and the
        // count of all bytes.
        auto take = [&](const char *data, qint64 n) {
            if (head.size() < 1024)
                head += QByteArray(data, qMin<qint64>(n, 1024 - head.size()));
            tail += QByteArray(data, n);
            if (tail.size() > 256)
                tail = tail.right(256);
            total += n;
        };
        qint64 left = packed;
        if (method == 0) {
            while (left > 0) {
                const QByteArray chunk = in.read(qMin<qint64>(left, 1 << 16));
                if (chunk.isEmpty())
                    return false;
                take(chunk.constData(), chunk.size());
                left -= chunk.size();
            }
        } else {
            z_stream z{};
            // Negative window bits select raw deflate, the form zip stores without a zlib header.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return false;
            char out[1 << 16];
            int rc = Z_OK;
            while (rc != Z_STREAM_END) {
                QByteArray chunk;
                // Input is refilled only once zlib has used all of it. The inner loop drains the
                // chunk before it goes out of scope, unless the stream has ended.
                if (z.avail_in == 0) {
                    if (left <= 0)
                        break;
                    chunk = in.read(qMin<qint64>(left, 1 << 16));
                    // Running out of packed bytes or a failed read leaves rc short of
                    // Z_STREAM_END, which the check below rejects.
                    if (chunk.isEmpty())
                        break;
                    left -= chunk.size();
                    z.next_in = reinterpret_cast<Bytef *>(chunk.data());
                    z.avail_in = uInt(chunk.size());
                }
                while (z.avail_in > 0 && rc != Z_STREAM_END) {
                    z.next_out = reinterpret_cast<Bytef *>(out);
                    z.avail_out = sizeof out;
                    rc = inflate(&z, Z_NO_FLUSH);
                    if (rc != Z_OK && rc != Z_STREAM_END) {
                        inflateEnd(&z);
                        return false;
                    }
                    // Each inflate call writes out afresh; the bytes produced are sizeof out minus
                    // what is left free.
                    take(out, qint64(sizeof out - z.avail_out));
                }
            }
            inflateEnd(&z);
            if (rc != Z_STREAM_END)
                return false;
        }
        // The inflated size must equal the size recorded in the central directory.
        if (total != unpacked)
            return false;
        const QByteArray root = rootName(head);
        // The last non-blank text must close the root: a root named "worksheet" needs the tail to
        // end with "</worksheet>".
        if (root.isEmpty() || !tail.trimmed().endsWith("</" + root + ">"))
            return false;
    }
    return true;
}

// Copies the library's output to the target once it reads as a whole workbook.
template<class Fail>
void copyWholeZip(const QString &produced, const QString &target, const Fail &fail)
{
    // fail must not return: every step after a call assumes the previous one succeeded.
    QFile in(produced);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("a planilha gerada não pôde ser lida."));
    if (!zipPartsComplete(in))
        fail(QStringLiteral("a planilha gerada ficou incompleta (falta espaço em disco para os arquivos temporários?)."));
    // zipPartsComplete() leaves the position anywhere in the file, so copying restarts at the
    // beginning.
    in.seek(0);
    tarsel::files::LocalFileWriter out(target);
    if (!out.open())
        fail(out.errorString());
    QByteArray chunk;
    // Copies in 1 MiB chunks; a short write throws with the writer's message.
    while (!(chunk = in.read(1024 * 1024)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            fail(out.errorString());
    }
    // A read error also ends the loop, so it is told apart from end of file here.
    if (in.error() != QFileDevice::NoError)
        fail(QStringLiteral("a planilha gerada não pôde ser lida."));
    if (!out.commit())
        fail(out.errorString());
}

// The spreadsheet writer's functions, opened at the first export.
struct XlsxApi {
    // Each pointer has the type of the header's own declaration, so a resolved symbol is called
    // with its declared signature.
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    bool ok = false;
    QString error;
};

const XlsxApi *xlsx()
{
    // Built once on first use; a failed load is kept, and later exports fail with the same error
    // without retrying.
    static const XlsxApi api = [] {
        XlsxApi a;
        LazyLibrary lib("libxlsxwriter.so.4");
        // The && chain stops at the first unresolved symbol, leaving ok false.
        a.ok = lib.resolve(a.workbook_new_opt, "workbook_new_opt")
            && lib.resolve(a.workbook_add_worksheet, "workbook_add_worksheet")
            && lib.resolve(a.workbook_close, "workbook_close")
            && lib.resolve(a.workbook_add_format, "workbook_add_format")
            && lib.resolve(a.format_set_bold, "format_set_bold")
            && lib.resolve(a.format_set_num_format, "format_set_num_format")
            && lib.resolve(a.worksheet_set_column, "worksheet_set_column")
            && lib.resolve(a.worksheet_write_number, "worksheet_write_number")
            && lib.resolve(a.worksheet_write_string, "worksheet_write_string")
            && lib.resolve(a.lxw_strerror, "lxw_strerror");
        a.error = lib.errorString();
        return a;
    }();
    return &api;
}

} // namespace

void writeXlsx(const PreparedReport &report, const QString &path, const QString &sheetName)
{
    // The layout is built before any file is touched.
    const SheetLayout layout = sheetLayout(report);
    // The library writes to a file name and does not notice every failed write (a size
    // limit cuts its file silently): it writes into a work folder, the result is
    // checked to be a whole zip, and only then goes to the target through the writer of
    // every local file.
    QTemporaryDir work;
    // Throws every time, so no call to fail returns.
    auto fail = [&](const QString &why) {
        throw tarsel::EInOutError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(path, why));
    };
    if (!work.isValid())
        fail(QStringLiteral("a pasta temporária não pôde ser criada."));
    const QString temp = work.filePath(QStringLiteral("planilha.xlsx"));
    const QByteArray tempName = QFile::encodeName(temp);
    const XlsxApi *x = xlsx();
    if (!x->ok)
        fail(x->error);

    lxw_workbook_options options{};
    // Constant-memory mode needs rows written in increasing order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = x->workbook_new_opt(tempName.constData(), &options);
    if (!workbook)
        fail(QStringLiteral("o arquivo não pôde ser criado."));
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString name = sheetName;
    for (const QChar bad : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('/'), QLatin1Char('\\')})
        name.replace(bad, QLatin1Char(' '));
    // Cut to 31 characters, then trimmed; a name made only of forbidden characters becomes blank
    // and takes the default name.
    name = name.left(31).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Planilha1");
    const QByteArray sheetUtf8 = name.toUtf8();
    lxw_worksheet *sheet = x->workbook_add_worksheet(workbook, sheetUtf8.constData());
    if (!sheet) {
        // The workbook is closed before throwing.
        x->workbook_close(workbook);
        fail(QStringLiteral("a planilha não pôde ser criada."));
    }

    QHash<QString, lxw_format *> formats;
    // Formats are cached by bold flag and number format, such as "b|#,##0.00", so each combination
    // is added once. A plain cell gets null, the default format.
    auto formatFor = [&](bool bold, const QString &numberFormat) -> lxw_format * {
        if (!bold && numberFormat.isEmpty())
            return nullptr;
        const QString key = QString(bold ? QStringLiteral("b|") : QStringLiteral("-|")) + numberFormat;
        auto it = formats.find(key);
        if (it != formats.end())
            return *it;
        lxw_format *f = x->workbook_add_format(workbook);
        if (bold)
            x->format_set_bold(f);
        // "General" or an empty format gives a format carrying only the bold flag.
        if (!numberFormat.isEmpty() && numberFormat != QLatin1String("General"))
            x->format_set_num_format(f, numberFormat.toUtf8().constData());
        formats.insert(key, f);
        return f;
    };

    // Column widths go before the first row in constant-memory mode.
    for (size_t c = 0; c < layout.columnWidths.size(); ++c) {
        // Millimetres become character widths at 1.9 mm each, clamped to 2..120: 38 mm gives 20
        // characters.
        const double chars = std::clamp(layout.columnWidths[c] / 1.9, 2.0, 120.0);
        x->worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), chars, nullptr);
    }
    lxw_error error = LXW_NO_ERROR;
    // Writing stops at the first error, and rows past LXW_ROW_MAX are dropped.
    for (size_t r = 0; r < layout.rows.size() && error == LXW_NO_ERROR; ++r) {
        if (r >= LXW_ROW_MAX)
            break;
        for (const SheetLayout::Cell &cell : layout.rows[r]) {
            // A number format applies only to a cell that keeps a numeric value.
            lxw_format *f = formatFor(cell.bold, cell.number.isValid() ? cell.numberFormat : QString());
            if (cell.number.isValid()) {
                const auto d = toMoney(cell.number);
                const double v = d ? d->toDouble() : cell.number.toDouble();
                error = x->worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.column), v, f);
            } else {
                const QByteArray utf8 = cell.text.toUtf8();
                error = x->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.column), utf8.constData(), f);
            }
            if (error != LXW_NO_ERROR)
                break;
        }
    }
    // The workbook is closed even after a write error. A write error is reported in preference to
    // a close error.
    const lxw_error closed = x->workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(x->lxw_strerror(error)));
    if (closed != LXW_NO_ERROR)
        fail(QString::fromUtf8(x->lxw_strerror(closed)));
    // The file is copied only after both the writes and the close have succeeded.
    copyWholeZip(temp, path, fail);
}

} // namespace tarsel::report
