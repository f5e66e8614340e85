/*
 * Maps the font families that templates name to installed families, builds a QFont from a FontSpec
 * using that mapping, and supplies band type names and the three page setup presets.
 * FontSpec::toQFont gets its family from installedFamily, so fonts built this way go through the
 * swap table. drawnAsDesigned tells callers whether a swap keeps the designed text widths.
 */
#include "ReportFonts.h"
#include "ReportTypes.h"

#include <QHash>

namespace tarsel::report {

QString installedFamily(const QString &requested)
{
    // Keys are trimmed and lowercased, so a lookup ignores case and surrounding spaces. The table
    // is built once, on the first call.
    static const QHash<QString, QString> swaps = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("calibri"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("consolas"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
    };
    const QString key = requested.trimmed().toLower();
    // A blank request gets the sans default instead of passing an empty family on to QFont.
    if (key.isEmpty())
        return QStringLiteral("Liberation Sans");
    // Unknown names come back exactly as requested, untrimmed, so "  Foo " stays "  Foo ".
    return swaps.value(key, requested);
}

bool drawnAsDesigned(const QString &requested)
{
    const QString key = requested.trimmed().toLower();
    // Only a blank name or these five count. The narrow and other swaps in the table change
    // widths, so they answer false.
    return key.isEmpty() || key == QLatin1String("arial") || key == QLatin1String("helvetica") ||
           key == QLatin1String("courier new") || key == QLatin1String("courier") ||
           key == QLatin1String("times new roman");
}

QFont FontSpec::toQFont() const
{
    QFont font(installedFamily(family));
    // A zero or negative size falls back to 10 points.
    font.setPointSizeF(pointSize > 0 ? pointSize : 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // The same advances on screen, paper and PDF, so a line laid out once fits everywhere.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Kerning is off as well, so a run's width is just the sum of its glyph advances on every
    // output.
    font.setKerning(false);
    return font;
}

QString bandTypeName(BandType type)
{
    switch (type) {
    case BandType::ReportTitle: return QStringLiteral("ReportTitle");
    case BandType::PageHeader: return QStringLiteral("PageHeader");
    case BandType::ColumnHeader: return QStringLiteral("ColumnHeader");
    case BandType::DataHeader: return QStringLiteral("DataHeader");
    case BandType::MasterData: return QStringLiteral("MasterData");
    case BandType::DataFooter: return QStringLiteral("DataFooter");
    case BandType::GroupHeader: return QStringLiteral("GroupHeader");
    case BandType::GroupFooter: return QStringLiteral("GroupFooter");
    case BandType::Child: return QStringLiteral("Child");
    case BandType::Summary: return QStringLiteral("Summary");
    case BandType::PageFooter: return QStringLiteral("PageFooter");
    }
    // Reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

PageSetup PageSetup::a4(Orientation orientation, double margin)
{
    PageSetup p;
    // Landscape swaps the two A4 sides, and the same margin goes on all four edges.
    p.width = orientation == Orientation::Portrait ? 210.0 : 297.0;
    p.height = orientation == Orientation::Portrait ? 297.0 : 210.0;
    p.margins = QMarginsF(margin, margin, margin, margin);
    return p;
}

PageSetup PageSetup::receipt(double width, double margin)
{
    PageSetup p;
    p.width = width;
    // Height is left at zero and the page is marked endless, so its length is not fixed here.
    p.height = 0;
    p.margins = QMarginsF(margin, margin, margin, margin);
    p.endless = true;
    return p;
}

PageSetup PageSetup::fixed(double width, double height, double margin)
{
    PageSetup p;
    p.width = width;
    p.height = height;
    p.margins = QMarginsF(margin, margin, margin, margin);
    return p;
}

} // namespace tarsel::report
