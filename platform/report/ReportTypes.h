#pragma once
// Basic vocabulary of the report layer. Every length is in millimetres, every font
// size in points; the painters convert to the resolution of the device they draw on.

#include "Exception.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace tarsel::report {

// A template or its data cannot be turned into pages (unknown name, bad bar code data...).
class ReportException : public tarsel::Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "ReportException"; }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    DataHeader,
    MasterData,
    DataFooter,
    GroupHeader,
    GroupFooter,
    Child,
    Summary,
    PageFooter,
};

QString bandTypeName(BandType type);

// A font as a template names it. Windows families are swapped for installed ones
// when the font is resolved (see ReportFonts.h); the size stays.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    FontSpec() = default;
    FontSpec(QString family, double pointSize, bool bold = false)
        : family(std::move(family)), pointSize(pointSize), bold(bold) {}

    FontSpec withBold(bool on = true) const { FontSpec f = *this; f.bold = on; return f; }
    FontSpec withItalic(bool on = true) const { FontSpec f = *this; f.italic = on; return f; }
    FontSpec withSize(double points) const { FontSpec f = *this; f.pointSize = points; return f; }

    // The Qt font with the installed family; its point size is resolved by the device.
    QFont toQFont() const;

    bool operator==(const FontSpec &) const = default;
};

// Border of a text object or shape; each side can be drawn on its own.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool any() const { return left || top || right || bottom; }
    static Frame all(double width = 0.2) { Frame f; f.left = f.top = f.right = f.bottom = true; f.width = width; return f; }
    static Frame bottomLine(double width = 0.2) { Frame f; f.bottom = true; f.width = width; return f; }
    static Frame topLine(double width = 0.2) { Frame f; f.top = true; f.width = width; return f; }

    bool operator==(const Frame &) const = default;
};

enum class Orientation { Portrait, Landscape };

// Paper of a report. An endless page is as tall as its content (receipts).
struct PageSetup {
    double width = 210.0;   // mm, as printed (after orientation)
    double height = 297.0;  // mm; ignored while endless
    QMarginsF margins{10, 10, 10, 10};
    bool endless = false;

    double printableWidth() const { return width - margins.left() - margins.right(); }
    QSizeF size() const { return {width, height}; }

    static PageSetup a4(Orientation orientation = Orientation::Portrait, double margin = 10.0);
    // A receipt roll: the page grows with the content.
    static PageSetup receipt(double width = 79.0, double margin = 2.0);
    // A receipt of fixed size; content beyond its height goes to a further page.
    static PageSetup fixed(double width, double height, double margin = 0.0);
    // A thermal label without margins.
    static PageSetup label(double width = 100.0, double height = 65.0) { return fixed(width, height, 0.0); }
};

} // namespace tarsel::report
