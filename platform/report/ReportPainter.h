#pragma once
// Paints pages of the model with QPainter, one page at a time, on any device.

#include "ReportPageModel.h"

#include <QImage>
#include <QPageLayout>

class QPainter;

namespace tarsel::report {

// Paints `page` with its top-left corner at `origin` (device pixels) at `dpiX` x `dpiY`
// pixels per inch. Fonts are sized for that resolution whatever the device reports.
void paintPage(QPainter &painter, const PreparedPage &page, double dpiX, double dpiY, QPointF origin = {});

// The page as an image at `dpi`, on a white background (preview, screenshots, tests).
QImage renderPage(const PreparedPage &page, double dpi, const QColor &background = Qt::white);

// Page size and orientation for a device: landscape when wider than tall.
QPageLayout pageLayoutFor(const QSizeF &sizeMm);

} // namespace tarsel::report
