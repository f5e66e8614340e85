// Printing and the preview window, on the offscreen platform.
#include "ReportEngine.h"
#include "ReportPreview.h"
#include <QScrollBar>
#include <QScrollArea>
#include "ReportPrint.h"
#include "ReportSamples.h"
#include "ReportTestTools.h"
#include "TestToolkit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarsel::report;
using reporttest::runPoppler;

namespace {

// Reads the page count from pdfinfo's "Pages:" line. If that line is missing, the empty capture
// gives 0. The caller uses found to decide whether poppler could be run at all.
int pdfPages(const QString &file, bool *found)
{
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {file}, found);
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(info).captured(1).toInt();
}

} // namespace

TEST(ReportOutput, PrintingSendsEveryCopyCollated)
{
    QTemporaryDir dir;
    SampleReport s = sampleListing(sampleListingRows(80, 2));
    s.report->copies = 2;
    const PreparedReport p = prepare(*s.report);
    // At least two pages are needed so that the first page of the second copy differs from page
    // pageCount + 1 of an uncollated print.
    ASSERT_GE(p.pageCount(), 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("impressao.pdf"));
    printer.setOutputFileName(file);
    printPrepared(p, printer);
    bool found = false;
    const int pages = pdfPages(file, &found);
    if (!found)
        GTEST_SKIP() << "poppler-utils is not installed";
    // Each copy adds the full page count, so two copies give twice the prepared pages.
    EXPECT_EQ(pages, 2 * p.pageCount());
    // Extracts the text of only the first page of the second copy. The trailing "-" sends
    // pdftotext's output to standard output.
    const QString second = runPoppler(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QString::number(p.pageCount() + 1), QStringLiteral("-l"),
                                       QString::number(p.pageCount() + 1), file, QStringLiteral("-")},
                                      &found);
    EXPECT_TRUE(second.contains(QStringLiteral("Página 1 de %1").arg(p.pageCount()))); // the second copy starts over
}

TEST(ReportOutput, AnUnknownPrinterIsNamedInTheMessage)
{
    Report r;
    // Gives the report one text item in its title band so that prepare has something to lay out.
    r.reportTitle().addText({0, 0, 40, 5}, QStringLiteral("X"));
    try {
        printOnPrinter(prepare(r), QStringLiteral("Impressora Inexistente"));
        // Reached only if printOnPrinter returned without throwing.
        FAIL() << "an unknown printer must be reported";
    } catch (const ReportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora \"Impressora Inexistente\" não foi encontrada."));
    }
}

TEST(ReportOutput, PreviewNavigatesZoomsAndExports)
{
    SampleReport s = sampleListing(sampleListingRows(120, 3));
    s.report->title = QStringLiteral("Vendas");
    ReportPreview preview(prepare(*s.report));
    preview.resize(1000, 800);
    const int count = preview.report().pageCount();
    ASSERT_GE(count, 3);
    // The window title is a fixed prefix followed by the report's title.
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização de impressão - Vendas"));
    EXPECT_EQ(preview.currentPage(), 0);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), count - 1);
    preview.nextPage(); // stays on the last page
    EXPECT_EQ(preview.currentPage(), count - 1);
    preview.firstPage();
    // previousPage on the first page leaves it there, just as nextPage does on the last.
    preview.previousPage();
    EXPECT_EQ(preview.currentPage(), 0);

    // Zoom 1.0 is the baseline width that the zoomed images are compared with.
    preview.setZoom(1.0);
    const QSize actual = preview.currentImage().size();
    preview.zoomIn();
    EXPECT_GT(preview.zoom(), 1.0);
    EXPECT_GT(preview.currentImage().width(), actual.width());
    preview.setZoom(0.5);
    // Half the zoom gives half the image width, within 2 pixels to allow for rounding.
    EXPECT_NEAR(preview.currentImage().width(), actual.width() / 2.0, 2.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("v.xlsx"));
    preview.exportPdfTo(pdf);
    preview.exportXlsxTo(xlsx);
    // A size above 1000 bytes shows that each export wrote actual content, not just an empty file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
}

namespace {

// The Tab stops of the window, from the focused one on, until the focus comes back.
QList<QWidget *> tabRound(QWidget *window)
{
    // At most 60 presses, so that a Tab cycle that never returns to a widget already seen still
    // ends. The loop also stops when nothing has focus.
    QList<QWidget *> seen;
    for (int i = 0; i < 60; ++i) {
        QWidget *now = QApplication::focusWidget();
        if (!now || seen.contains(now))
            break;
        seen << now;
        QTest::keyClick(now, Qt::Key_Tab);
        // Lets the focus change from the Tab press take effect before focusWidget is read again.
        QCoreApplication::processEvents();
    }
    Q_UNUSED(window);
    return seen;
}

// Answers the next save dialog as the agent would: the name typed, then Enter.
void answerSaveDialog(const QString &name, QString *startedIn, bool *answered)
{
    // The timer is parented to qApp and polls every 10 ms. It keeps firing inside the modal
    // dialog's own event loop, which is how it can answer a dialog that blocks the key press that
    // opened it.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    // The counter is on the heap because the lambda captures by value and must change it across
    // calls. It allows 500 polls, about five seconds, for the dialog to appear.
    auto *tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Keeps waiting while no file dialog is the active modal widget and tries remain.
        if (!dialog && ++*tries < 500)
            return;
        // Once the dialog is found or time runs out, the timer stops and frees itself and the
        // counter, so it never answers twice.
        timer->stop();
        timer->deleteLater();
        delete tries;
        if (!dialog) {
            ADD_FAILURE() << "no save dialog";
            return;
        }
        *startedIn = dialog->directory().absolutePath();
        // The file name field is looked up by its object name in the widget-based dialog. Without
        // it the dialog is rejected so that the test does not hang.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            ADD_FAILURE() << "no file name field";
            dialog->reject();
            return;
        }
        // Selecting the text first makes the typed name replace any name the dialog proposed.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        *answered = true;
    });
    timer->start();
}

// Returns the first tool button whose text matches exactly, including the & mnemonic marker, or
// nullptr if none does.
QToolButton *buttonNamed(QWidget *window, const QString &text)
{
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// A page taller than the window is read from the keys: the arrows scroll it, Page Down
// scrolls a screen and turns the page at its end, Page Up back, Ctrl+End to the end.
TEST(ReportOutput, PreviewScrollsAndTurnsPagesFromTheKeys)
{
    SampleReport s = sampleListing(sampleListingRows(120, 3));
    ReportPreview preview(prepare(*s.report));
    // A 500-pixel height keeps the page taller than the viewport, which the assertion on the bar's
    // maximum then requires.
    preview.resize(900, 500);
    preview.show();
    preview.activateWindow();
    // Keys go to the focused widget, so the window must be active before any key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    auto *area = preview.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page must be taller than the window";
    // Sends the key to whichever widget holds focus, falling back to the preview itself.
    auto tecla = [&](int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
        QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &preview;
        QTest::keyClick(alvo, Qt::Key(AKey), AMods);
    };

    tecla(Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    tecla(Qt::Key_Up);
    EXPECT_EQ(bar->value(), 0);
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 0) << "the first Page Down scrolls";
    EXPECT_GT(bar->value(), 0);
    // Presses Page Down at most 20 times to reach the bottom. The assertion that follows makes
    // sure the end was reached.
    for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
        tecla(Qt::Key_PageDown);
    ASSERT_EQ(bar->value(), bar->maximum());
    // With the bar already at its maximum, the next Page Down turns to page 1 and resets the
    // scroll to the top.
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 1) << "at the page's end Page Down turns the page";
    EXPECT_EQ(bar->value(), 0);
    // From the top of page 1, Page Up returns to page 0.
    tecla(Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 0);
    tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), preview.report().pageCount() - 1);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(ReportOutput, PreviewIsWorkedFromTheKeysAndSaysWhereTheExportWent)
{
    // A home of its own, whose documents folder does not exist yet.
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are saved before being changed, and the Restore object puts them
    // back when the test leaves scope, even through an early return from a failed ASSERT.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    struct Restore {
        QByteArray home, config;
        ~Restore()
        {
            qputenv("HOME", home);
            // qgetenv gives an empty array for an unset variable, so an empty saved value is
            // restored as unset.
            if (config.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restore{oldHome, oldConfig};

    SampleReport s = sampleListing(sampleListingRows(40, 1));
    s.report->title = QStringLiteral("Vendas");
    ReportPreview preview(prepare(*s.report));
    // Keeps the export from opening the written file afterwards.
    preview.setOpenAfterExport(false);
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));

    // "Fechar" is never pushed behind the tool bar's overflow, even at the narrowest.
    preview.resize(900, 700);
    QCoreApplication::processEvents();
    // The text is matched with its mnemonic marker, which is also what makes Alt+F close the
    // window later.
    QToolButton *fechar = buttonNamed(&preview, QStringLiteral("&Fechar"));
    ASSERT_NE(fechar, nullptr);
    EXPECT_TRUE(fechar->isVisible());
    // The button's rectangle, mapped into the preview's coordinates, must lie wholly inside the
    // window.
    EXPECT_TRUE(preview.rect().contains(QRect(fechar->mapTo(&preview, QPoint(0, 0)), fechar->size())));

    // The tool bar's buttons are in the Tab order.
    QToolButton *imprimir = buttonNamed(&preview, QStringLiteral("&Imprimir"));
    QToolButton *pdf = buttonNamed(&preview, QStringLiteral("Exportar &PDF"));
    QToolButton *planilha = buttonNamed(&preview, QStringLiteral("Exportar p&lanilha"));
    ASSERT_TRUE(imprimir && pdf && planilha);
    // Starts the Tab cycle on Imprimir. The loop below requires all four buttons to be reached
    // before focus returns to one already seen.
    imprimir->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> round = tabRound(&preview);
    for (QWidget *w : {static_cast<QWidget *>(imprimir), static_cast<QWidget *>(pdf),
                       static_cast<QWidget *>(planilha), static_cast<QWidget *>(fechar)})
        EXPECT_TRUE(round.contains(w)) << w->objectName().toStdString() << " " << qobject_cast<QToolButton *>(w)->text().toStdString();

    // Alt+P exports to PDF: the save dialog opens in the user's documents folder, and
    // the preview then says where the file went.
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    QString startedIn;
    bool answered = false;
    // The answerer is armed before the key press, because the modal dialog opened by the press
    // does not return until it is answered.
    answerSaveDialog(QStringLiteral("vendas-dia"), &startedIn, &answered);
    QTest::keyClick(&preview, Qt::Key_P, Qt::AltModifier);
    // A button's Alt key clicks it a moment later.
    EsperarAte([&] { return answered; });
    EXPECT_TRUE(answered) << "Alt+P opened no save dialog";
    // The dialog opens in Documents under the temporary home, even though that folder did not
    // exist beforehand.
    EXPECT_EQ(startedIn.toStdString(), documents.toStdString());
    // The typed name has no extension, so the saved file is expected with ".pdf" appended.
    const QString saved = QDir(documents).filePath(QStringLiteral("vendas-dia.pdf"));
    EXPECT_GT(QFileInfo(saved).size(), 1000);
    EXPECT_EQ(preview.savedToText().toStdString(), (QStringLiteral("Arquivo salvo em ") + saved).toStdString());

    // Alt+L exports the spreadsheet the same way (the offscreen platform gives the
    // preview the keys back only when asked).
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    // The flag is reset so that the wait below cannot pass on the earlier PDF answer.
    answered = false;
    answerSaveDialog(QStringLiteral("vendas-dia"), &startedIn, &answered);
    QTest::keyClick(&preview, Qt::Key_L, Qt::AltModifier);
    EsperarAte([&] { return answered; });
    EXPECT_TRUE(answered) << "Alt+L opened no save dialog";
    // The same typed name is saved with ".xlsx", and the message then reports that path.
    EXPECT_EQ(preview.savedToText().toStdString(), (QStringLiteral("Arquivo salvo em ") + QDir(documents).filePath(QStringLiteral("vendas-dia.xlsx"))).toStdString());

    // Alt+F closes it.
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QTest::keyClick(&preview, Qt::Key_F, Qt::AltModifier);
    // Closing may happen after the key event returns, so the test waits until the window is
    // hidden.
    EsperarAte([&] { return !preview.isVisible(); });
    EXPECT_FALSE(preview.isVisible());
}
