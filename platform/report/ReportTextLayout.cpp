#include "ReportTextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <memory>

namespace tarsel::report {

namespace {

constexpr double kMeasureDpi = 720.0; // 10 device pixels per point
constexpr double kMmPerPixel = 25.4 / kMeasureDpi;

QPaintDevice *measureDevice()
{
    // Never destroyed: fonts must not outlive the application object's font database.
    static QImage *device = [] {
        auto *img = new QImage(1, 1, QImage::Format_ARGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

QString fontKey(const FontSpec &f)
{
    return f.family + QLatin1Char('|') + QString::number(f.pointSize) + QLatin1Char('|')
        + QLatin1Char(f.bold ? 'b' : '-') + QLatin1Char(f.italic ? 'i' : '-') + QLatin1Char(f.underline ? 'u' : '-');
}

struct Measured {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
};

const Measured &measured(const FontSpec &wanted)
{
    static auto *cache = new QHash<QString, std::shared_ptr<Measured>>(); // see measureDevice()
    const QString key = fontKey(wanted);
    auto it = cache->find(key);
    if (it == cache->end()) {
        auto m = std::make_shared<Measured>();
        m->font = QFont(wanted.toQFont(), measureDevice());
        m->metrics = std::make_unique<QFontMetricsF>(m->font, measureDevice());
        it = cache->insert(key, m);
    }
    return **it;
}

QString cutToWidth(const QString &line, const QFontMetricsF &fm, double widthPx)
{
    if (fm.horizontalAdvance(line) <= widthPx)
        return line;
    int lo = 0;
    int hi = int(line.size());
    while (lo < hi) { // longest prefix that fits
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(line.left(mid)) <= widthPx)
            lo = mid;
        else
            hi = mid - 1;
    }
    return line.left(lo);
}

} // namespace

FontMetricsMm fontMetricsMm(const FontSpec &font)
{
    const QFontMetricsF &fm = *measured(font).metrics;
    FontMetricsMm m;
    m.ascent = fm.ascent() * kMmPerPixel;
    m.descent = fm.descent() * kMmPerPixel;
    m.height = m.ascent + m.descent;
    return m;
}

double textWidthMm(const QString &text, const FontSpec &font)
{
    return measured(font).metrics->horizontalAdvance(text) * kMmPerPixel;
}

QString normalizeLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

QStringList layoutLines(const QString &text, const FontSpec &font, double width, bool wrap, bool clip)
{
    if (text.isEmpty())
        return {}; // no line at all, so an empty text can shrink away
    const QStringList paragraphs = normalizeLineBreaks(text).split(QLatin1Char('\n'));
    const Measured &m = measured(font);
    const double widthPx = std::max(0.0, width) / kMmPerPixel;
    QStringList lines;
    for (const QString &para : paragraphs) {
        if (!wrap || para.isEmpty() || m.metrics->horizontalAdvance(para) <= widthPx) {
            lines.append(!wrap && clip ? cutToWidth(para, *m.metrics, widthPx) : para);
            continue;
        }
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
            line.setLineWidth(widthPx);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace tarsel::report
