// Printing through the print service's queues: the preview's "Imprimir" on the queue
// the agent picks, the direct print on the default queue, and a queue that refuses.
// What each queue wrote is read back: pages, page size, texts and bar codes.
#include "PrintQueue.h"
#include "ReportEngine.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReportPrint.h"
#include "ReportSamples.h"

#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

#include <gtest/gtest.h>

using namespace tarsel::report;
using tarsel::report::testing::PrintCapture;
using tarsel::report::testing::PrintDialogAgent;
using tarsel::report::testing::PrintedJob;

namespace {

class PrintQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
        queues = tarsel::report::testing::printQueues();
    }

    static void ClickImprimir(ReportPreview &APreview)
    {
        EXPECT_TRUE(tarsel::report::testing::clickPreviewPrint(&APreview));
    }

    tarsel::report::testing::PrintQueues queues;
};

struct PreviewCase {
    const char *name;
    bool receipt;       // the 79 mm receipt, else the A4 listing
    bool onThermal;     // the queue the agent picks
};

class PreviewPrint : public PrintQueueTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewPrint, WhatTheQueueWroteIsThePreviewedDocument)
{
    SampleReport s = GetParam().receipt ? sampleReceipt() : sampleListing(sampleListingRows(120, 3));
    s.report->title = QStringLiteral("Amostra");
    const PreparedReport prepared = prepare(*s.report);
    const QString printer = GetParam().onThermal ? queues.printer79 : queues.printerA4;

    PrintCapture capture;
    ReportPreview preview(prepared);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    PrintDialogAgent agent(printer);
    ClickImprimir(preview);
    EXPECT_EQ(agent.dialogs, 1);
    EXPECT_EQ(agent.chosen, printer);
    EXPECT_TRUE(agent.messages.isEmpty()) << agent.messages.join(QLatin1Char('\n')).toStdString();

    const PrintedJob job = capture.job(printer);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    EXPECT_EQ(job.pages(), prepared.pageCount());
    // A landscape page comes out on the sheet turned: the sheet's sides are compared.
    const QSizeF expected = prepared.pages.front().size;
    for (const QSizeF &page : job.pagesMm) {
        EXPECT_NEAR(std::min(page.width(), page.height()), std::min(expected.width(), expected.height()), 1.0);
        EXPECT_NEAR(std::max(page.width(), page.height()), std::max(expected.width(), expected.height()), 1.0);
    }
    const QString text = job.text.simplified();
    for (const PreparedPage &page : prepared.pages)
        for (const QString &line : page.lines())
            if (!line.trimmed().isEmpty()) {
                EXPECT_TRUE(text.contains(line.simplified())) << line.toStdString();
            }
    EXPECT_EQ(job.codes, tarsel::report::testing::expectedCodes(prepared));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewPrint,
                         ::testing::Values(PreviewCase{"ReceiptOnThermal", true, true},
                                           PreviewCase{"ListingOnA4", false, false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.name); });

// Straight to the printer: the system's default queue, the thermal one.
TEST_F(PrintQueueTest, DirectPrintGoesToTheDefaultQueue)
{
    SampleReport s = sampleReceipt(8);
    s.report->title = QStringLiteral("Recibo");
    const PreparedReport prepared = prepare(*s.report);
    PrintCapture capture;
    print(*s.report);
    const PrintedJob job = capture.job(queues.printer79);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    ASSERT_EQ(job.pages(), 1);
    EXPECT_NEAR(job.pagesMm.front().width(), 79.0, 1.0);
    EXPECT_NEAR(job.pagesMm.front().height(), prepared.pages.front().size.height(), 1.0);
    EXPECT_EQ(job.codes, tarsel::report::testing::expectedCodes(prepared));
    EXPECT_TRUE(capture.noJob(queues.printerA4));
}

// A queue that takes no jobs: the program says so, and the document stays in the
// preview to be printed again elsewhere.
TEST_F(PrintQueueTest, ARefusingQueueIsReportedAndThePreviewKeepsTheDocument)
{
    SampleReport s = sampleReceipt();
    const PreparedReport prepared = prepare(*s.report);
    PrintCapture capture;
    try {
        printOnPrinter(prepared, queues.refusing);
        ADD_FAILURE() << "a refusing queue must be reported";
    } catch (const ReportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora \"%1\" não está aceitando impressões. "
                                              "Verifique a impressora e imprima novamente.").arg(queues.refusing));
    }

    ReportPreview preview(prepared);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    {
        PrintDialogAgent agent(queues.refusing);
        ClickImprimir(preview);
        EXPECT_EQ(agent.chosen, queues.refusing);
        EXPECT_EQ(agent.messages, QStringList{QStringLiteral("A impressora \"%1\" não está aceitando impressões. "
                                                             "Verifique a impressora e imprima novamente.").arg(queues.refusing)});
    }
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(capture.noJob(queues.refusing));

    PrintDialogAgent agent(queues.printer79);
    ClickImprimir(preview);
    const PrintedJob job = capture.job(queues.printer79);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    EXPECT_EQ(job.pages(), prepared.pageCount());
}

// A print service with no printer at all (one that does not answer): the program says
// so and sends nothing.
TEST_F(PrintQueueTest, WithNoPrinterTheProgramSaysSo)
{
    SampleReport s = sampleReceipt();
    PrintCapture capture;
    QTemporaryDir nowhere;
    cupsSetServer(nowhere.filePath(QStringLiteral("cups.sock")).toLocal8Bit().constData());
    QString message;
    try {
        print(*s.report);
    } catch (const ReportException &e) {
        message = e.message();
    }
    cupsSetServer(nullptr);
    EXPECT_EQ(message, QStringLiteral("Nenhuma impressora está instalada neste computador."));
    EXPECT_TRUE(capture.noJob(queues.printer79));
}

} // namespace
