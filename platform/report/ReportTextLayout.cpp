/*
 * Measures fonts and text widths in millimetres against one fixed 720 dpi image, and breaks text
 * into lines for a box of a given width. measured() builds a Measured record once for each
 * distinct FontSpec and keeps it for the life of the process, with a shortcut for a repeated spec.
 * measuredWidth() adds a per-thread width cache while a MeasureScope is alive; nested scopes form
 * a stack through t_scope and m_outer. layoutLines() splits the text into paragraphs and skips
 * shaping for lines that surely fit. Otherwise it hands wrapping to QTextLayout on the same
 * device, so breaks and widths always agree.
 */
#include "ReportTextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tarsel::report {

namespace {

constexpr double kMeasureDpi = 720.0; // 10 device pixels per point
// Millimetres per device pixel, 25.4 / 720, about 0.0353. Dividing millimetres by it gives pixels:
// 30 mm is about 850 px.
constexpr double kMmPerPixel = 25.4 / kMeasureDpi;

QPaintDevice *measureDevice()
{
    // Never destroyed: fonts must not outlive the application object's font database.
    static QImage *device = [] {
        auto *img = new QImage(1, 1, QImage::Format_ARGB32);
        // Dots per metre, rounded to the nearest integer: 720 / 0.0254 = 28346.46..., so 28346.
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

struct FontSpecHash {
    size_t operator()(const FontSpec &f) const noexcept
    {
        // The hash covers the same five fields that operator== compares, so equal specs always
        // hash equally.
        return qHashMulti(0, f.family, f.pointSize, f.bold, f.italic, f.underline);
    }
};

struct Measured {
    // Index of this record in the fonts vector, also used as the font part of width cache keys.
    int id = 0;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    FontMetricsMm mm;
    // The widest advance of the printable Latin-1 characters, in device pixels: a line of
    // n of them is at most n times as wide, so a line that fits even so needs no shaping.
    double maxLatinAdvance = 0;
};

bool printableLatin1(char16_t u)
{
    // Space through tilde, and 0xa0 through 0xff; C0 controls, DEL and the C1 range 0x7f–0x9f are
    // excluded.
    return u >= 0x20 && u < 0x100 && (u < 0x7f || u >= 0xa0);
}

const Measured &measured(const FontSpec &wanted)
{
    // See measureDevice() for why these are never destroyed.
    static auto *ids = new std::unordered_map<FontSpec, int, FontSpecHash>();
    static auto *fonts = new std::vector<std::unique_ptr<Measured>>();
    static const Measured *last = nullptr;
    static FontSpec lastSpec;
    // A repeat of the previous spec skips hashing. last points at a heap object owned by a
    // unique_ptr, so it stays valid when the vector reallocates.
    if (last && wanted == lastSpec) // texts mostly come in runs of one font
        return *last;
    auto it = ids->find(wanted);
    if (it == ids->end()) {
        auto m = std::make_unique<Measured>();
        m->id = int(fonts->size());
        // Binding the font to the measuring device resolves its point size at 720 dpi, so 10 pt
        // becomes 100 device pixels.
        m->font = QFont(wanted.toQFont(), measureDevice());
        m->metrics = std::make_unique<QFontMetricsF>(m->font, measureDevice());
        // Pixel metrics become millimetres here: an ascent of 100 px gives 100 × 25.4 / 720 ≈ 3.53
        // mm.
        m->mm.ascent = m->metrics->ascent() * kMmPerPixel;
        m->mm.descent = m->metrics->descent() * kMmPerPixel;
        m->mm.height = m->mm.ascent + m->mm.descent;
        for (char16_t c = 0x20; c < 0x100; ++c)
            if (printableLatin1(c))
                m->maxLatinAdvance = std::max(m->maxLatinAdvance, m->metrics->horizontalAdvance(QChar(c)));
        // id was taken as the vector size before push_back, so (*fonts)[id] is exactly this
        // record.
        it = ids->emplace(wanted, m->id).first;
        fonts->push_back(std::move(m));
    }
    last = (*fonts)[size_t(it->second)].get();
    lastSpec = wanted;
    return *last;
}

struct WidthKey {
    int font;
    QString text;
    bool operator==(const WidthKey &) const = default;
};
size_t qHash(const WidthKey &k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.font, k.text);
}

// Innermost live MeasureScope on this thread, or null when none exists.
thread_local MeasureScope *t_scope = nullptr;

} // namespace

struct MeasureScope::Widths {
    QHash<WidthKey, double> byText;
};

// Pushes this scope and saves the enclosing one for the destructor. Scopes on a thread must
// therefore be destroyed in reverse order of creation.
MeasureScope::MeasureScope() : m_outer(t_scope), m_widths(std::make_unique<Widths>())
{
    t_scope = this;
}

MeasureScope::~MeasureScope()
{
    t_scope = m_outer;
}

namespace {

double measuredWidth(const Measured &m, const QString &text)
{
    // With no scope, every call shapes the text again.
    if (!t_scope)
        return m.metrics->horizontalAdvance(text);
    // Only the innermost scope's cache is consulted. Its entries disappear with that scope and
    // never reach an outer one.
    QHash<WidthKey, double> &widths = t_scope->widths().byText;
    WidthKey key{m.id, text};
    auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    const double w = m.metrics->horizontalAdvance(text);
    widths.insert(std::move(key), w);
    return w;
}

// Whether `text` fits in `widthPx` on one line, shaping it only when it could overflow.
bool fitsWidth(const Measured &m, const QString &text, double widthPx)
{
    // Cheap bound first: 20 characters with a widest advance of 80 px need 1601 px or less to pass
    // without shaping. The all_of check keeps the bound valid, because other characters may be
    // wider.
    if ((double(text.size()) * m.maxLatinAdvance + 1.0 <= widthPx)
        && std::all_of(text.begin(), text.end(), [](QChar c) { return printableLatin1(c.unicode()); }))
        return true;
    // Otherwise the real shaped width decides, cached when a scope is active.
    return measuredWidth(m, text) <= widthPx;
}

QString cutToWidth(const QString &line, const Measured &m, double widthPx)
{
    if (fitsWidth(m, line, widthPx))
        return line;
    const QFontMetricsF &fm = *m.metrics;
    int lo = 0;
    int hi = int(line.size());
    // Binary search keeps the rule that a prefix of length lo fits and anything longer than hi
    // does not. Rounding mid up makes lo = mid always progress: lo 3, hi 4 probes 4. Probes use
    // the metrics directly, so they do not fill the width cache.
    while (lo < hi) { // longest prefix that fits
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(line.left(mid)) <= widthPx)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Can be empty when even the first character is wider than the box.
    return line.left(lo);
}

} // namespace

FontMetricsMm fontMetricsMm(const FontSpec &font)
{
    return measured(font).mm;
}

double textWidthMm(const QString &text, const FontSpec &font)
{
    // The width comes back in device pixels and is converted to millimetres.
    return measuredWidth(measured(font), text) * kMmPerPixel;
}

QString normalizeLineBreaks(const QString &text)
{
    QString out = text;
    // CRLF must go first so that the pair becomes one line feed rather than two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

QStringList layoutLines(const QString &text, const FontSpec &font, double width, bool wrap, bool clip)
{
    if (text.isEmpty())
        return {}; // no line at all, so an empty text can shrink away
    const Measured &m = measured(font);
    // A negative width is treated as zero, and the result is converted to device pixels.
    const double widthPx = std::max(0.0, width) / kMmPerPixel;
    const bool oneParagraph = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
    });
    // With no break characters and neither wrapping nor clipping, the text is returned without
    // being measured.
    if (oneParagraph && !wrap && !clip)
        return {text}; // one line as it is: nothing to measure
    const QStringList paragraphs = oneParagraph ? QStringList{text} : normalizeLineBreaks(text).split(QLatin1Char('\n'));
    QStringList lines;
    for (const QString &para : paragraphs) {
        // A paragraph stays whole when wrapping is off or it fits. An empty one stays too, so a
        // blank line between paragraphs survives.
        if (!wrap || para.isEmpty() || fitsWidth(m, para, widthPx)) {
            // Clipping applies only when wrapping is off; a wrapped paragraph that fits is kept as
            // it is.
            lines.append(!wrap && clip ? cutToWidth(para, m, widthPx) : para);
            continue;
        }
        // Wrapping on the measuring device gives break positions that agree with the widths
        // measured above.
        QTextLayout layout(para, m.font, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Every line gets the full box width; textStart and textLength give its slice of the
            // paragraph.
            line.setLineWidth(widthPx);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Spaces left at a break stay at the end of the line QTextLayout gives, and are
            // removed here.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace tarsel::report
