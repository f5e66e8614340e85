#pragma once
// The preview window: one page at a time with zoom and page navigation, printing and
// the exports to PDF and to spreadsheet.

#include "ReportPageModel.h"
#include "ReportPdf.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;
class QAction;

namespace tarsel::report {

class ReportPageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport &report() const { return m_report; }

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }     // 1.0 = actual size
    ZoomMode zoomMode() const { return m_mode; }
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);

    void setPdfMetadata(const PdfMetadata &metadata) { m_pdfMetadata = metadata; }
    // Open the file with the system's viewer after an export (on by default).
    void setOpenAfterExport(bool on) { m_openAfterExport = on; }

    // The exports behind the buttons, without the file dialog; they raise on failure.
    void exportPdfTo(const QString &path) const;
    void exportXlsxTo(const QString &path) const;

    // The image of the current page as shown.
    QImage currentImage() const;
    // What the preview says of the last export ("Arquivo salvo em ..."); empty before one.
    QString savedToText() const;

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void print();
    void exportPdf();
    void exportXlsx();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Scrolling and page keys; true when the key was one.
    bool pageKey(const QKeyEvent *event);
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    double effectiveZoom() const;
    void afterExport(const QString &path);
    void showFailure(const QString &message);
    QString suggestedName(const QString &suffix) const;

    PreparedReport m_report;
    PdfMetadata m_pdfMetadata;
    bool m_openAfterExport = true;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::PageWidth;

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_savedTo = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportPageView *m_view = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prev = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};

// Shows the report in the preview window (modal) and returns when it closes.
void showPreview(PreparedReport report, QWidget *parent = nullptr, const PdfMetadata &metadata = {});

} // namespace tarsel::report
