// The spreadsheet opens as a zip holding one sheet with the report's rows.
#include "ReportEngine.h"
#include "ReportSamples.h"
#include "ReportTestTools.h"
#include "ReportXlsx.h"
#include "Exception.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarsel::report;
using reporttest::zipEntry;

namespace {

// Collects, in document order, the text of each inline-string cell. Entities such as &amp; stay
// undecoded, and text holding markup is not matched.
QStringList inlineStrings(const QString &xml)
{
    QStringList out;
    const QRegularExpression re(QStringLiteral("<is><t[^>]*>([^<]*)</t></is>"));
    for (auto it = re.globalMatch(xml); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace

TEST(ReportXlsx, SheetHoldsTheRowsWithoutPageHeadersAndFooters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QVariantMap> rows = sampleListingRows(300, 4);
    SampleReport s = sampleListing(rows);
    const PreparedReport p = prepare(*s.report);
    // More than three pages, so any page header or footer carried into the sheet would show up
    // several times.
    ASSERT_GT(p.pageCount(), 3);
    const QString file = dir.filePath(QStringLiteral("vendas.xlsx"));
    writeXlsx(p, file);

    // The content-types entry names the spreadsheetml namespace, which marks the zip as a
    // spreadsheet.
    EXPECT_TRUE(zipEntry(file, QStringLiteral("[Content_Types].xml")).contains("spreadsheetml"));
    const QString sheet = QString::fromUtf8(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    const QStringList strings = inlineStrings(sheet);
    EXPECT_EQ(strings.count(QStringLiteral("PASSAGEIRO")), 1); // column titles once, not per page
    EXPECT_FALSE(sheet.contains(QStringLiteral("Página")));   // page footers left out
    EXPECT_FALSE(sheet.contains(QStringLiteral("Emitido em")));
    EXPECT_EQ(strings.count(QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS")), 1);
    EXPECT_TRUE(strings.contains(QStringLiteral("TOTAL DE PASSAGENS: 300")));

    // One sheet row per report row: the first data row has the first sale's cells in order.
    const QString first = rows.front().value(QStringLiteral("Passageiro")).toString();
    // ".*?" stops at the first "</row>". Without DotAll, "." does not cross a newline, so each row
    // must sit on one line of the XML.
    const QRegularExpression rowRe(QStringLiteral("<row r=\"(\\d+)\"[^>]*>(.*?)</row>"));
    int dataRows = 0;
    bool firstChecked = false;
    for (auto it = rowRe.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const QStringList cells = inlineStrings(m.captured(2));
        // Data rows are those with at least five strings, one of them a status word. Headings and
        // total rows fail this test.
        if (cells.size() >= 5 && (cells.contains(QStringLiteral("VENDIDA")) || cells.contains(QStringLiteral("CANCELADA"))
                                  || cells.contains(QStringLiteral("EMBARCADA")))) {
            ++dataRows;
            if (!firstChecked) {
                firstChecked = true;
                // Index 0 is the row's first string, not column A, because number cells are not
                // strings.
                EXPECT_EQ(cells[0], QStringLiteral("40000000")); // codes stay text
                EXPECT_EQ(cells[2], first);
                // The amount is a number cell.
                EXPECT_TRUE(m.captured(2).contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>\\d+\\.?\\d*</v></c>"))));
            }
        }
    }
    // Every one of the 300 sample rows becomes exactly one sheet row.
    EXPECT_EQ(dataRows, 300);
}

TEST(ReportXlsx, AmountsShareTheirColumnWithTheirTotals)
{
    SampleReport s = sampleListing(sampleListingRows(20, 2));
    const SheetLayout layout = sheetLayout(prepare(*s.report));
    int valueColumn = -1;
    int totalsSeen = 0;
    for (const auto &row : layout.rows) {
        for (const auto &cell : row) {
            // The "VALOR" heading comes before the data, so valueColumn is set before any number
            // is checked. A number met first would compare against -1 and fail.
            if (cell.text == QStringLiteral("VALOR"))
                valueColumn = cell.column;
            if (cell.number.isValid()) {
                EXPECT_EQ(cell.column, valueColumn) << cell.text.toStdString();
                ++totalsSeen;
            }
            if (cell.text.startsWith(QStringLiteral("TOTAL GERAL"))) {
                EXPECT_EQ(cell.column, valueColumn);
            }
        }
    }
    EXPECT_GE(valueColumn, 0);
    // Twenty row amounts plus two service totals, every one of them in the VALOR column.
    EXPECT_EQ(totalsSeen, 20 + 2); // the rows and the two service totals
}

TEST(ReportXlsx, AFailedWriteSaysWhere)
{
    Report r;
    r.reportTitle().addText({0, 0, 40, 5}, QStringLiteral("X"));
    try {
        writeXlsx(prepare(r), QStringLiteral("/nao/existe/planilha.xlsx"));
        FAIL() << "writing into a missing folder must fail";
    } catch (const tarsel::EInOutError &e) {
        // The message quotes the exact path it could not write.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar a planilha \"/nao/existe/planilha.xlsx\"")));
    }
}

class ReportXlsxOnAFullDisk : public ::testing::TestWithParam<FullDisk::Kind> {};

TEST_P(ReportXlsxOnAFullDisk, FailsAndKeepsThePreviousFile)
{
    SampleReport s = sampleListing(sampleListingRows(2000, 4));
    const PreparedReport p = prepare(*s.report);
    {
        // Writes first to a folder with no limit, to prove the file exceeds 8192 bytes. The folder
        // is removed when this block ends.
        QTemporaryDir free;
        writeXlsx(p, free.filePath(QStringLiteral("x.xlsx")));
        ASSERT_GT(QFileInfo(free.filePath(QStringLiteral("x.xlsx"))).size(), 8192) << "it must not fit on the disk";
    }

    FullDisk disk(GetParam(), 8192);
    if (!disk.ready())
        GTEST_SKIP() << disk.why().toStdString();
    const QString target = disk.filePath(QStringLiteral("vendas.xlsx"));
    disk.suspend();
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    disk.resume();

    // The same data that fit on a free disk must now raise an input/output error.
    EXPECT_THROW(writeXlsx(p, target), tarsel::EInOutError);

    disk.suspend();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("anterior"));
    // Only the previous file remains, with no hidden or partial file beside it.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vendas.xlsx")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportXlsxOnAFullDisk, ::testing::Values(FullDisk::Tmpfs, FullDisk::SizeLimit),
                         [](const auto &info) { return std::string(FullDisk::name(info.param)); });
