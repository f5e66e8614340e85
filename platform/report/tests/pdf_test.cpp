// The PDF output opens in poppler with the right text, pages, sizes and information.

#include "ReportEngine.h"
#include "ReportPdf.h"
#include "ReportSamples.h"
#include "ReportTestTools.h"
#include "FullDisk.h"
#include "Exception.h"
#include "PrintQueue.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarsel::report;
using reporttest::runPoppler;

namespace {

// Pins the preparation time, so the "Emitido em" line in the header comes out the same on every
// run and can be matched word for word.
PrepareOptions fixedClock()
{
    PrepareOptions o;
    o.now = QDateTime(QDate(2025, 3, 15), QTime(8, 5, 30));
    return o;
}

// "842 x 595 pts (A4)" -> (842, 595)
QSizeF pageSize(const QString &info)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s*([\\d.]+) x ([\\d.]+)")).match(info);
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

bool samePoints(const QSizeF &a, const QSizeF &b)
{
    // Allows less than one point on each side, because millimetre sizes turn into fractional
    // points (A4 is 595.28 wide) and pdfinfo prints its own rounding.
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

QString infoField(const QString &info, const QString &field)
{
    // MultilineOption anchors the pattern to each line, so a field only matches a line that starts
    // with "Name:". The name goes into the pattern unescaped, so callers pass plain words. A
    // missing field gives an empty string, and "Pages" then reads as 0.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// Gives each test its own temporary folder, which is removed with the fixture, and runs poppler
// through runPoppler.
class ReportPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bool found = false;
        // Runs pdfinfo only to learn whether it is on the path and ignores its output. When it is
        // absent, the test is skipped rather than failed.
        runPoppler(QStringLiteral("pdfinfo"), {QStringLiteral("-v")}, &found);
        if (!found)
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Extra options are placed before the file name. "-" sends the text to standard output, which
    // runPoppler returns. "-layout" keeps each table row on one line, so the row pattern below can
    // match a whole row.
    QString text(const QString &pdf, QStringList extra = {}) const
    {
        bool found = false;
        extra << QStringLiteral("-layout") << pdf << QStringLiteral("-");
        return runPoppler(QStringLiteral("pdftotext"), extra, &found);
    }
    // Returns the raw pdfinfo output, which pageSize and infoField then pick apart.
    QString info(const QString &pdf) const
    {
        bool found = false;
        return runPoppler(QStringLiteral("pdfinfo"), {pdf}, &found);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportPdf, ListingOpensWithItsTextPagesAndInformation)
{
    SampleReport s = sampleListing(sampleListingRows(500, 8));
    const PreparedReport p = prepare(*s.report, fixedClock());
    const QString file = path(QStringLiteral("vendas.pdf"));
    // Only the title is set, so author, creator and subject must fall back to the writer's
    // defaults checked below.
    PdfMetadata meta;
    meta.title = QStringLiteral("Vendas de março");
    writePdf(p, file, meta);

    const QString i = info(file);
    // The PDF has exactly as many pages as the prepared report.
    EXPECT_EQ(infoField(i, QStringLiteral("Pages")).toInt(), p.pageCount());
    EXPECT_EQ(infoField(i, QStringLiteral("Author")), QStringLiteral("Tarsel Kova"));
    EXPECT_EQ(infoField(i, QStringLiteral("Creator")), QStringLiteral("Tarsel Kova"));
    EXPECT_EQ(infoField(i, QStringLiteral("Subject")), QStringLiteral("Tarsel Kova PDF export"));
    EXPECT_EQ(infoField(i, QStringLiteral("Title")), QStringLiteral("Vendas de março"));
    // Width is greater than height, so the listing comes out as landscape A4.
    EXPECT_TRUE(samePoints(pageSize(i), QSizeF(841.89, 595.28))) << i.toStdString();

    const QString all = text(file);
    EXPECT_TRUE(all.contains(QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS")));
    EXPECT_TRUE(all.contains(QStringLiteral("Emitido em: 15/03/2025 às 08:05:30")));
    EXPECT_TRUE(all.contains(QStringLiteral("TOTAL DE PASSAGENS: 500")));
    // Exactly one "Página " per page means the footer is printed once on every page, and nowhere
    // else.
    EXPECT_EQ(all.count(QStringLiteral("Página ")), p.pageCount());
    // "-f 2 -l 2" limits extraction to the second page, which checks the "N de M" numbering and
    // that headings appear past the first page.
    const QString second = text(file, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2")});
    EXPECT_TRUE(second.contains(QStringLiteral("Página 2 de %1").arg(p.pageCount())));
    EXPECT_TRUE(second.contains(QStringLiteral("PASSAGEIRO"))); // column titles repeat
    // Every row is there once, with its amount formatted.
    const QRegularExpression row(QStringLiteral("^\\s*400\\d{5}\\s+5\\d{5}\\s"), QRegularExpression::MultilineOption);
    // A count of exactly 500 means no row was dropped or printed twice around a page break.
    EXPECT_EQ(int(all.count(row)), 500);
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("R\\$ \\d{1,3},\\d\\d"))));
}

TEST_F(ReportPdf, CallerInformationReplacesTheDefaults)
{
    SampleReport s = sampleReceipt(3);
    const QString file = path(QStringLiteral("bpe.pdf"));
    // This is aggregate initialisation, so the order is title, author, creator, subject, matching
    // the checks that follow.
    writePdf(prepare(*s.report, fixedClock()), file,
             {QStringLiteral("DABPE"), QStringLiteral("Agência 12"), QStringLiteral("Kova (Linux)"),
              QStringLiteral("Documento auxiliar")});
    const QString i = info(file);
    EXPECT_EQ(infoField(i, QStringLiteral("Title")), QStringLiteral("DABPE"));
    EXPECT_EQ(infoField(i, QStringLiteral("Author")), QStringLiteral("Agência 12"));
    EXPECT_EQ(infoField(i, QStringLiteral("Creator")), QStringLiteral("Kova (Linux)"));
    EXPECT_EQ(infoField(i, QStringLiteral("Subject")), QStringLiteral("Documento auxiliar"));
}

TEST_F(ReportPdf, PageSizesFollowTheReport)
{
    // Expected sizes are millimetres times 72/25.4. For example, 100 mm gives 283.46 points, 65 mm
    // gives 184.25, 79 mm gives 223.94 and 180 mm gives 510.24.
    struct Case {
        const char *what;
        PageSetup page;
        QSizeF points;
    } cases[] = {
        {"A4 portrait", PageSetup::a4(), {595.28, 841.89}},
        {"thermal label", PageSetup::label(100, 65), {283.46, 184.25}},
        {"receipt 79 x 180", PageSetup::fixed(79, 180, 2), {223.94, 510.24}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh report with a single text, so prepare yields one page in the
        // chosen setup.
        Report r;
        r.page = c.page;
        r.reportTitle().addText({0, 0, 40, 5}, QStringLiteral("X"));
        // The same name is reused: each writePdf overwrites the file before pdfinfo reads it.
        const QString file = path(QStringLiteral("size.pdf"));
        writePdf(prepare(r), file);
        const QSizeF got = pageSize(info(file));
        EXPECT_TRUE(samePoints(got, c.points)) << c.what << ": " << got.width() << " x " << got.height();
    }
}

TEST_F(ReportPdf, BarCodesAreVectorsThatStillRead)
{
    SampleReport s = sampleReceipt(3);
    const QString file = path(QStringLiteral("recibo.pdf"));
    writePdf(prepare(*s.report, fixedClock()), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the raw file bytes looking for an image object anywhere in the document.
    EXPECT_FALSE(f.readAll().contains("/Subtype /Image")); // drawn as rectangles, no bitmap

    // One page, with the receipt's two codes.
    const QList<QStringList> codes{QStringList{
        QStringLiteral("PDF417: 00012345MARIA APARECIDA DOS SANTOS|23|20250315083000"),
        QStringLiteral("QRCode: https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe="
                       "50250312345678000190630010000012341000012345&tpAmb=2"),
    }};
    // The result holds one list per page of "format: text" entries. A single list means one page
    // carrying exactly these two codes, in this order.
    EXPECT_EQ(tarsel::report::testing::decodePdfPageCodes(file), codes);
}

TEST_F(ReportPdf, AFailedWriteSaysWhere)
{
    Report r;
    r.reportTitle().addText({0, 0, 40, 5}, QStringLiteral("X"));
    const PreparedReport p = prepare(r);
    // The subfolders are never created inside the temporary folder, so opening the file must fail.
    const QString missing = path(QStringLiteral("nao/existe/saida.pdf"));
    try {
        writePdf(p, missing);
        FAIL() << "writing into a missing folder must fail";
    } catch (const tarsel::EInOutError &e) {
        // The message names the failure and, on the next check, carries the full target path.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo PDF")));
        EXPECT_TRUE(e.message().contains(missing));
    }
}

// Runs once for each FullDisk kind, and each instance is named by FullDisk::name.
class ReportPdfOnAFullDisk : public ::testing::TestWithParam<FullDisk::Kind> {};

TEST_P(ReportPdfOnAFullDisk, FailsAndKeepsThePreviousFile)
{
    FullDisk disk(GetParam(), 4096);
    // When the limited filesystem cannot be set up, the test is skipped rather than failed.
    if (!disk.ready())
        GTEST_SKIP() << disk.why().toStdString();
    const QString target = disk.filePath(QStringLiteral("relatorio.pdf"));
    // The previous file is written between suspend and resume, and read back only after suspending
    // again.
    disk.suspend();
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 anterior");
    }
    disk.resume();

    Report r;
    // Forty lines spaced 6 mm apart make the document larger than the 4096-byte disk.
    for (int i = 0; i < 40; ++i)
        r.reportTitle().addText({0, double(i) * 6, 180, 5}, QStringLiteral("Linha %1 do relatório de teste").arg(i));
    const PreparedReport p = prepare(r);
    // Builds the document in memory first, so the failure that follows is known to come from the
    // disk being full.
    ASSERT_GT(pdfDocument(p, {}).size(), 4096) << "the document must not fit on the disk";
    EXPECT_THROW(writePdf(p, target), tarsel::EInOutError);

    disk.suspend();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("%PDF-1.4 anterior"));
    // Listing hidden files too proves the failed write left no temporary or partial file next to
    // the target.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportPdfOnAFullDisk, ::testing::Values(FullDisk::Tmpfs, FullDisk::SizeLimit),
                         [](const auto &info) { return std::string(FullDisk::name(info.param)); });
