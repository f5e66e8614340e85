/*
 * A modal preview dialog over a prepared report: a tool bar for printing, exporting, page
 * navigation and zoom, above a scroll area holding a ReportPageView that shows one page rendered
 * by renderPage at screen dpi times zoom times device pixel ratio. Each change of page, zoom mode
 * or window size goes through refresh, which syncs the controls and re-renders only the current
 * page. Exports go through writePdf and writeXlsx and then show where the file went; a
 * tarsel::Exception raised by printing or exporting appears in a warning box. showPreview builds
 * the dialog, sets its PDF metadata and runs it.
 */
#include "ReportPreview.h"
#include "ReportPainter.h"
#include "ReportPrint.h"
#include "ReportXlsx.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tarsel::report {

// Shows one rendered page on a grey desk, with a thin shadow.
class ReportPageView : public QWidget {
public:
    explicit ReportPageView(QWidget *parent) : QWidget(parent) {}

    void setImage(const QImage &image)
    {
        m_image = image;
        // Logical size is pixel size over the device pixel ratio: 1588 pixels at ratio 2 take 794
        // logical pixels, and the widget adds 12 of desk on each side, 818 in all.
        const QSizeF logical = QSizeF(image.size()) / std::max(1.0, image.devicePixelRatio());
        setFixedSize(int(std::ceil(logical.width())) + 2 * kDesk, int(std::ceil(logical.height())) + 2 * kDesk);
        update();
    }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (m_image.isNull())
            return;
        const QSizeF logical = QSizeF(m_image.size()) / std::max(1.0, m_image.devicePixelRatio());
        const QRectF page(kDesk, kDesk, logical.width(), logical.height());
        // The shadow is the page rectangle moved 3 pixels right and down, drawn first so only its
        // edge shows beside the page.
        p.fillRect(page.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.drawImage(page, m_image);
    }

private:
    static constexpr int kDesk = 12;
    QImage m_image;
};

namespace {

// Fixed factors shown in the zoom box and stepped through by zoomIn and zoomOut; their ascending
// order is what those searches rely on.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    // The report title, when there is one, follows the fixed caption.
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Visualização de impressão")
                                            : QStringLiteral("Visualização de impressão - ") + m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool bar, and beside it "Fechar", which no narrow window may push behind the
    // tool bar's overflow button.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 4, 0);
    header->setSpacing(0);
    layout->addLayout(header);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->addWidget(m_toolbar, 1);

    // The underlined letter of a button's caption is its Alt key.
    QAction *printAction = m_toolbar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::print);
    printAction->setIconText(QStringLiteral("&Imprimir"));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *pdfAction = m_toolbar->addAction(QStringLiteral("Exportar PDF"), this, &ReportPreview::exportPdf);
    pdfAction->setIconText(QStringLiteral("Exportar &PDF"));
    QAction *xlsxAction = m_toolbar->addAction(QStringLiteral("Exportar planilha"), this, &ReportPreview::exportXlsx);
    xlsxAction->setIconText(QStringLiteral("Exportar p&lanilha"));
    m_toolbar->addSeparator();
    m_first = m_toolbar->addAction(QStringLiteral("Primeira"), this, &ReportPreview::firstPage);
    m_first->setToolTip(QStringLiteral("Primeira página"));
    m_prev = m_toolbar->addAction(QStringLiteral("Anterior"), this, &ReportPreview::previousPage);
    m_prev->setToolTip(QStringLiteral("Página anterior"));

    auto *pageWidget = new QWidget(m_toolbar);
    auto *pageLayout = new QHBoxLayout(pageWidget);
    pageLayout->setContentsMargins(4, 0, 4, 0);
    pageLayout->addWidget(new QLabel(QStringLiteral("Página"), pageWidget));
    m_pageBox = new QSpinBox(pageWidget);
    // The spin box range and the page count label show at least one page, even for an empty
    // report.
    m_pageBox->setRange(1, std::max(1, m_report.pageCount()));
    m_pageBox->setAccelerated(true);
    pageLayout->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral("de %1").arg(std::max(1, m_report.pageCount())), pageWidget);
    pageLayout->addWidget(m_pageCount);
    m_toolbar->addWidget(pageWidget);
    // The spin box counts from 1, pages from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });

    m_next = m_toolbar->addAction(QStringLiteral("Próxima"), this, &ReportPreview::nextPage);
    m_next->setToolTip(QStringLiteral("Próxima página"));
    m_last = m_toolbar->addAction(QStringLiteral("Última"), this, &ReportPreview::lastPage);
    m_last->setToolTip(QStringLiteral("Última página"));
    m_toolbar->addSeparator();

    QAction *out = m_toolbar->addAction(QStringLiteral("-"), this, &ReportPreview::zoomOut);
    out->setToolTip(QStringLiteral("Diminuir zoom"));
    m_zoomBox = new QComboBox(m_toolbar);
    m_zoomBox->addItem(QStringLiteral("Largura da página"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"));
    // Each step's item carries its factor as data, 0.75 showing as 75%; items 0 and 1 are the
    // fitted modes, which the activated handler picks by index.
    for (double z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(int(std::lround(z * 100))), z);
    m_toolbar->addWidget(m_zoomBox);
    // activated fires only on the user's choice, so refresh's own setCurrentIndex calls do not
    // come back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoomMode(ZoomMode::PageWidth);
        else if (index == 1)
            setZoomMode(ZoomMode::WholePage);
        else
            setZoom(m_zoomBox->itemData(index).toDouble());
    });
    QAction *in = m_toolbar->addAction(QStringLiteral("+"), this, &ReportPreview::zoomIn);
    in->setToolTip(QStringLiteral("Aumentar zoom"));
    // A tool bar's buttons take no focus by themselves: they are in the Tab order here.
    for (QAction *action : m_toolbar->actions()) {
        if (QWidget *button = m_toolbar->widgetForAction(action); button && !action->isSeparator())
            button->setFocusPolicy(Qt::TabFocus);
    }

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("BtnFechar"));
    m_close->setText(QStringLiteral("&Fechar"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::TabFocus);
    connect(m_close, &QToolButton::clicked, this, &QDialog::close);
    header->addWidget(m_close);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The filter sees wheel events on the viewport before the scroll area scrolls, so Ctrl+wheel
    // can zoom.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    // Where the last export went.
    m_savedTo = new QLabel(this);
    m_savedTo->setObjectName(QStringLiteral("LblArquivoSalvo"));
    m_savedTo->setContentsMargins(6, 3, 6, 3);
    m_savedTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_savedTo->hide();
    layout->addWidget(m_savedTo);

    // Wide enough for the whole tool bar where the screen allows.
    int width = 900;
    if (const QScreen *screen = this->screen())
        width = std::clamp(m_toolbar->sizeHint().width() + m_close->sizeHint().width() + 8, width,
                           screen->availableGeometry().width());
    resize(width, 700);
    // First render, with the page view already in the scroll area.
    refresh();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setCurrentPage(int page)
{
    // Clamped to the page range, so previous on the first page or next on the last keeps the page;
    // with no pages the index is 0.
    const int clamped = std::clamp(page, 0, std::max(0, m_report.pageCount() - 1));
    // The same page is not rendered again unless nothing is shown yet.
    if (clamped == m_page && !m_view->image().isNull())
        return;
    m_page = clamped;
    refresh();
    // A newly shown page starts scrolled to its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double factor)
{
    m_mode = ZoomMode::Factor;
    // Factors are kept between 10% and 800%.
    m_zoom = std::clamp(factor, 0.1, 8.0);
    refresh();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    refresh();
}

double ReportPreview::effectiveZoom() const
{
    // The fitted modes compute the zoom from the current page at screen dpi; factor mode, or a
    // report with no pages, returns the stored factor.
    if (m_mode == ZoomMode::Factor || m_report.pages.empty())
        return m_zoom;
    const QSizeF size = m_report.pages[size_t(m_page)].size;
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const double pageW = size.width() / 25.4 * screenDpi;
    const double pageH = size.height() / 25.4 * screenDpi;
    // Leave room for the desk around the page and for the scroll bar the page may need.
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The area loses 12 pixels of desk on each side, 8 more and a scroll bar: a 210 mm page at 96
    // dpi is 793.7 pixels wide, and a 1000-pixel area with a 16-pixel bar leaves 952, so page
    // width gives about 1.2.
    const QSize area = m_scroll->size() - QSize(2 * 12 + 8 + bar, 2 * 12 + 8 + bar);
    if (pageW <= 0 || pageH <= 0 || area.width() <= 0 || area.height() <= 0)
        return 1.0;
    double z = area.width() / pageW;
    if (m_mode == ZoomMode::WholePage)
        z = std::min(z, area.height() / pageH);
    return std::clamp(z, 0.1, 8.0);
}

void ReportPreview::refresh()
{
    const int count = m_report.pageCount();
    // Signals are blocked so setting the spin box does not call setCurrentPage again.
    m_pageBox->blockSignals(true);
    m_pageBox->setValue(m_page + 1);
    m_pageBox->blockSignals(false);
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    if (m_mode == ZoomMode::PageWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_mode == ZoomMode::WholePage)
        m_zoomBox->setCurrentIndex(1);
    else {
        // findData compares exactly, so only a step factor selects an item; another factor, such
        // as 1.1 from setZoom, goes to setEditText.
        const int idx = m_zoomBox->findData(m_zoom);
        if (idx >= 0)
            m_zoomBox->setCurrentIndex(idx);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(int(std::lround(m_zoom * 100))));
    }
    if (count == 0) {
        m_view->setImage(QImage());
        return;
    }
    const double dpr = devicePixelRatioF();
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // Fitted modes recompute and store the factor on each refresh, so a resize gives a new fit.
    m_zoom = m_mode == ZoomMode::Factor ? m_zoom : effectiveZoom();
    // Rendered in device pixels: 96 dpi, zoom 1.5 and ratio 2 render at 288 dpi, and the ratio set
    // next makes the image take 1.5 times its 96 dpi size in logical pixels.
    QImage image = renderPage(m_report.pages[size_t(m_page)], screenDpi * m_zoom * dpr);
    image.setDevicePixelRatio(dpr);
    m_view->setImage(image);
}

QImage ReportPreview::currentImage() const
{
    return m_view->image();
}

void ReportPreview::firstPage() { setCurrentPage(0); }
void ReportPreview::previousPage() { setCurrentPage(m_page - 1); }
void ReportPreview::nextPage() { setCurrentPage(m_page + 1); }
void ReportPreview::lastPage() { setCurrentPage(m_report.pageCount() - 1); }

void ReportPreview::zoomIn()
{
    // Steps from the zoom shown, so a fitted 1.2 goes in to 1.25 and out to 1.0; the 0.01 margin
    // stops a zoom equal to a step from picking that same step.
    const double z = effectiveZoom();
    for (double step : kZoomSteps)
        if (step > z + 0.01) {
            setZoom(step);
            return;
        }
    // When no step is larger, the largest step is set.
    setZoom(kZoomSteps[std::size(kZoomSteps) - 1]);
}

void ReportPreview::zoomOut()
{
    const double z = effectiveZoom();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < z - 0.01) {
            setZoom(*it);
            return;
        }
    // When no step is smaller, the smallest step is set.
    setZoom(kZoomSteps[0]);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // The arrows scroll the page; Page Down and Up scroll a screen, and turn the page at
    // its end (a long receipt is one tall page).
    QScrollBar *bar = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_PageDown:
        if (bar->value() < bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        else
            nextPage();
        return;
    case Qt::Key_PageUp:
        if (bar->value() > bar->minimum())
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        else
            previousPage();
        return;
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End go to the first or last page and to its top or bottom; without
        // Ctrl these keys fall through to the dialog.
        if (event->modifiers() & Qt::ControlModifier) { firstPage(); bar->setValue(bar->minimum()); return; }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) { lastPage(); bar->setValue(bar->maximum()); return; }
        break;
    case Qt::Key_Plus:
        if (event->modifiers() & Qt::ControlModifier) { zoomIn(); return; }
        break;
    case Qt::Key_Minus:
        if (event->modifiers() & Qt::ControlModifier) { zoomOut(); return; }
        break;
    default:
        break;
    }
    // Keys not handled above go to QDialog, where Escape closes the dialog.
    QDialog::keyPressEvent(event);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fitted zooms depend on the scroll area's size, so they re-render after every resize; a
    // fixed factor does not.
    if (m_mode != ZoomMode::Factor)
        refresh();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Ctrl+wheel zooms one step per event in the wheel's direction and is consumed; other
        // wheel events scroll as usual.
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                zoomIn();
            else if (wheel->angleDelta().y() < 0)
                zoomOut();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::print()
{
    // Nothing to print in a report with no pages.
    if (m_report.pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The print dialog starts at the report's copy count, and the count the user leaves there goes
    // to printPrepared.
    printer.setCopyCount(std::max(1, m_report.copies));
    printer.setDocName(m_report.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // A print failure raised as tarsel::Exception shows in a warning box and the preview stays
        // open.
        printPrepared(m_report, printer, printer.copyCount());
    } catch (const tarsel::Exception &e) {
        showFailure(e.message());
    }
}

QString ReportPreview::suggestedName(const QString &suffix) const
{
    // Characters not allowed in Windows file names become underscores: a title "Vendas 01/02"
    // suggests "Vendas 01_02.pdf".
    QString base = m_report.title.isEmpty() ? QStringLiteral("relatorio") : m_report.title;
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
        base.replace(bad, QLatin1Char('_'));
    // The user's documents folder, made when it does not exist yet, so the file dialog
    // never falls back to the program's own folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when there is no documents location or it cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    return QDir(folder).filePath(base + suffix);
}

void ReportPreview::exportPdfTo(const QString &path) const
{
    writePdf(m_report, path, m_pdfMetadata);
}

void ReportPreview::exportXlsxTo(const QString &path) const
{
    writeXlsx(m_report, path);
}

void ReportPreview::exportPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para PDF"), suggestedName(QStringLiteral(".pdf")),
                                                QStringLiteral("Documento PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The extension is added when the chosen name lacks it, compared without regard to case.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        exportPdfTo(path);
        afterExport(path);
    } catch (const tarsel::Exception &e) {
        showFailure(e.message());
    }
}

void ReportPreview::exportXlsx()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para planilha"),
                                                suggestedName(QStringLiteral(".xlsx")),
                                                QStringLiteral("Planilha do Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    try {
        exportXlsxTo(path);
        afterExport(path);
    } catch (const tarsel::Exception &e) {
        showFailure(e.message());
    }
}

// Empty until an export has succeeded.
QString ReportPreview::savedToText() const
{
    return m_savedTo->isHidden() ? QString() : m_savedTo->text();
}

void ReportPreview::afterExport(const QString &path)
{
    m_savedTo->setText(QStringLiteral("Arquivo salvo em %1").arg(QDir::toNativeSeparators(path)));
    m_savedTo->show();
    // Opening the file in the system's default application happens only when m_openAfterExport is
    // set.
    if (m_openAfterExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ReportPreview::showFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"), message, QMessageBox::Ok, this);
    // Plain text, so a message with angle brackets, as a path may hold, is not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showPreview(PreparedReport report, QWidget *parent, const PdfMetadata &metadata)
{
    // The dialog lives on the stack and exec returns only once it is closed.
    ReportPreview preview(std::move(report), parent);
    preview.setPdfMetadata(metadata);
    preview.exec();
}

} // namespace tarsel::report
