#pragma once
// Measuring and breaking text in millimetres, the same way for every device: fonts are
// measured unhinted at a high resolution, and the page model keeps the lines as laid
// out here, so a line never wraps differently on screen, paper or PDF.

#include "ReportTypes.h"

#include <QStringList>

#include <memory>

namespace tarsel::report {

struct FontMetricsMm {
    double ascent = 0;
    double descent = 0;
    double height = 0; // ascent + descent
};

FontMetricsMm fontMetricsMm(const FontSpec &font);
double textWidthMm(const QString &text, const FontSpec &font);

// Line breaks as the documents write them (CR, CRLF, LF) become LF; tabs become spaces.
QString normalizeLineBreaks(const QString &text);

// The lines of `text` in a box `width` mm wide: paragraphs at line feeds, each broken at
// word boundaries (or anywhere, for a word wider than the box) when `wrap`; otherwise a
// paragraph is one line, cut at the width when `clip`. An empty text has no lines.
QStringList layoutLines(const QString &text, const FontSpec &font, double width, bool wrap, bool clip);

// While one lives on a thread, the widths measured there are kept by font and text, so a
// value repeated down a report is shaped once; they go with it.
class MeasureScope {
public:
    MeasureScope();
    ~MeasureScope();
    MeasureScope(const MeasureScope &) = delete;
    MeasureScope &operator=(const MeasureScope &) = delete;

    struct Widths;
    Widths &widths() { return *m_widths; }

private:
    MeasureScope *m_outer;
    std::unique_ptr<Widths> m_widths;
};

} // namespace tarsel::report
