#include "ReportXlsx.h"
#include "ReportFormat.h"
#include "ReportTextLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarsel::report {

namespace {

struct Entry {
    double top;
    double left;
    double height;
    double width;
    const TextRun *run;
};

bool leftOut(const TextRun &run)
{
    return run.band == BandType::PageHeader || run.band == BandType::PageFooter || run.reprint;
}

// Codes (integers shown without a numeric format) stay text: a spreadsheet would show
// a locator in scientific notation and lose the digits of a 64-bit dispatch number.
bool asNumber(const TextRun &run)
{
    if (!run.value.isValid() || !isNumeric(run.value))
        return false;
    const int type = run.value.metaType().id();
    const bool integral = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort
        || type == QMetaType::Long || type == QMetaType::ULong;
    return !integral || (!run.numberFormat.isEmpty() && run.numberFormat != QLatin1String("General"));
}

double edgeKey(double mm)
{
    return std::round(mm * 2.0) / 2.0;
}

} // namespace

SheetLayout sheetLayout(const PreparedReport &report)
{
    std::vector<Entry> entries;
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
        rightAnchor[key] = std::max(rightAnchor.value(key, e.left), e.left);
    }
    for (Entry &e : entries)
        if (e.run->align == HAlign::Right)
            e.left = rightAnchor.value(edgeKey(e.run->rect.right()), e.left);

    // Columns: the left edges of the runs, those closer than 1 mm taken as one.
    std::vector<double> lefts;
    for (const Entry &e : entries)
        lefts.push_back(e.left);
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    for (double l : lefts)
        if (columns.empty() || l - columns.back() > 1.0)
            columns.push_back(l);
    auto columnOf = [&](double left) {
        auto it = std::upper_bound(columns.begin(), columns.end(), left + 1.0);
        return std::max(0, int(it - columns.begin()) - 1);
    };

    SheetLayout layout;
    layout.columnWidths.assign(columns.size(), 10.0);
    for (size_t c = 0; c + 1 < columns.size(); ++c)
        layout.columnWidths[c] = columns[c + 1] - columns[c];

    size_t i = 0;
    while (i < entries.size()) {
        const double rowTop = entries[i].top;
        double rowHeight = entries[i].height;
        size_t j = i;
        std::vector<Entry> row;
        while (j < entries.size() && entries[j].top < rowTop + 0.5 * std::min(rowHeight, entries[j].height)) {
            rowHeight = std::min(rowHeight, entries[j].height);
            row.push_back(entries[j]);
            ++j;
        }
        std::stable_sort(row.begin(), row.end(), [](const Entry &a, const Entry &b) { return a.left < b.left; });
        std::vector<SheetLayout::Cell> cells;
        for (const Entry &e : row) {
            const int col = columnOf(e.left);
            if (!cells.empty() && cells.back().column == col) {
                cells.back().text += QLatin1Char(' ') + e.run->text;
                cells.back().number = QVariant();
                continue;
            }
            SheetLayout::Cell cell;
            cell.column = col;
            cell.text = e.run->text;
            cell.bold = e.run->font.bold;
            if (asNumber(*e.run)) {
                cell.number = e.run->value;
                cell.numberFormat = e.run->numberFormat;
            }
            const size_t c = size_t(col);
            if (c + 1 == layout.columnWidths.size())
                layout.columnWidths[c] = std::max(layout.columnWidths[c], e.width + 2.0);
            cells.push_back(std::move(cell));
        }
        layout.rows.push_back(std::move(cells));
        i = j;
    }
    return layout;
}

void writeXlsx(const PreparedReport &report, const QString &path, const QString &sheetName)
{
    const SheetLayout layout = sheetLayout(report);
    const QFileInfo target(path);
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray tempName = QFile::encodeName(temp);

    auto fail = [&](const QString &why) {
        QFile::remove(temp);
        throw tarsel::EInOutError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(path, why));
    };

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(tempName.constData(), &options);
    if (!workbook)
        fail(QStringLiteral("o arquivo não pôde ser criado."));
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString name = sheetName;
    for (const QChar bad : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('/'), QLatin1Char('\\')})
        name.replace(bad, QLatin1Char(' '));
    name = name.left(31).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Planilha1");
    const QByteArray sheetUtf8 = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetUtf8.constData());
    if (!sheet) {
        workbook_close(workbook);
        fail(QStringLiteral("a planilha não pôde ser criada."));
    }

    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](bool bold, const QString &numberFormat) -> lxw_format * {
        if (!bold && numberFormat.isEmpty())
            return nullptr;
        const QString key = QString(bold ? QStringLiteral("b|") : QStringLiteral("-|")) + numberFormat;
        auto it = formats.find(key);
        if (it != formats.end())
            return *it;
        lxw_format *f = workbook_add_format(workbook);
        if (bold)
            format_set_bold(f);
        if (!numberFormat.isEmpty() && numberFormat != QLatin1String("General"))
            format_set_num_format(f, numberFormat.toUtf8().constData());
        formats.insert(key, f);
        return f;
    };

    // Column widths go before the first row in constant-memory mode.
    for (size_t c = 0; c < layout.columnWidths.size(); ++c) {
        const double chars = std::clamp(layout.columnWidths[c] / 1.9, 2.0, 120.0);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), chars, nullptr);
    }
    lxw_error error = LXW_NO_ERROR;
    for (size_t r = 0; r < layout.rows.size() && error == LXW_NO_ERROR; ++r) {
        if (r >= LXW_ROW_MAX)
            break;
        for (const SheetLayout::Cell &cell : layout.rows[r]) {
            lxw_format *f = formatFor(cell.bold, cell.number.isValid() ? cell.numberFormat : QString());
            if (cell.number.isValid()) {
                const auto d = toMoney(cell.number);
                const double v = d ? d->toDouble() : cell.number.toDouble();
                error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.column), v, f);
            } else {
                const QByteArray utf8 = cell.text.toUtf8();
                error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.column), utf8.constData(), f);
            }
            if (error != LXW_NO_ERROR)
                break;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
    if (closed != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(closed)));
    // rename() replaces an existing file in one step.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace tarsel::report
