#pragma once
// A report template written in C++: bands holding objects, in the designer's terms.
//
//   Report r;
//   r.page = PageSetup::a4(Orientation::Landscape);
//   r.reportTitle().addText({0, 0, 277, 8}, "RELATÓRIO").setFont({"Arial", 14, true});
//   DataBand &rows = r.addData(&source, 5);
//   rows.addText({0, 0, 30, 5}, "[Passagem.Localizador]");
//   rows.addText({30, 0, 25, 5}, "[Passagem.Valor]").setFormat(DisplayFormat::money());
//   r.addSum("TOTAL", rows, "Passagem.Valor");
//   r.pageFooter().addText({0, 0, 277, 5}, "Página [Page#] de [TotalPages#]");
//
// Texts hold expressions in brackets, resolved in this order: [Page#], [TotalPages#],
// [Date], [Time], [Line#]; a field of the data band being printed (and of the bands
// around it); "Source.Field" or Source."Field" of a named source (its current row); an
// aggregate; a variable; the value provider. An unknown name stops the preparation with
// a ReportException. Values are inserted as they are: brackets inside data never expand.
// Hooks replace the designer's scripts: they may hide the band, change its objects
// (changes stay, as they did in the designer), set variables and keep counts.

#include "ReportBarcode.h"
#include "ReportData.h"
#include "ReportFormat.h"
#include "ReportTypes.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tarsel::report {

class Band;
class Report;

// What hooks and computed texts see of the report while it is being prepared.
class ReportContext {
public:
    virtual ~ReportContext() = default;

    virtual const Report &report() const = 0;
    // The page being filled (1-based).
    virtual int page() const = 0;
    // The number of the row within its data band (1-based); 0 outside data bands.
    virtual int line() const = 0;
    // A name resolved as in a text: field, source field, aggregate, variable or provider.
    // Raises ReportException when nothing knows it.
    virtual QVariant value(const QString &name) const = 0;
    // A field of the current row of the data band being printed (or around it).
    virtual QVariant field(const QString &name) const = 0;
    virtual QVariant variable(const QString &name) const = 0;
    virtual void setVariable(const QString &name, const QVariant &value) = 0;
    virtual QVariant aggregate(const QString &name) const = 0;
    // Expands the brackets of a text as a text object would.
    virtual QString expand(const QString &text, const DisplayFormat &format = {}) const = 0;
    // When the preparation began; [Date] and [Time] show it.
    virtual QDateTime startedAt() const = 0;
};

using TextFunction = std::function<QString(const ReportContext &)>;
using ValueFunction = std::function<QVariant(const ReportContext &)>;
using Condition = std::function<bool(const ReportContext &)>;

// How an object moves when objects above it grow.
enum class ShiftMode { Always, Never };

class ReportObject {
public:
    enum class Kind { Text, Line, Shape, Picture, Barcode };

    ReportObject(Kind kind, const QRectF &rect) : m_kind(kind), rect(rect) {}
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject &) = delete;
    ReportObject &operator=(const ReportObject &) = delete;

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;

public:
    QString name;
    QRectF rect;          // mm, relative to the band's top-left corner
    bool visible = true;
    Condition visibleWhen; // shown only while it holds (when set)
    ShiftMode shift = ShiftMode::Always;
};

class TextObject : public ReportObject {
public:
    TextObject(const QRectF &rect, QString text) : ReportObject(Kind::Text, rect), text(std::move(text)) {}

    QString text;          // may hold [expressions]
    TextFunction textFn;   // when set, gives the whole text (nothing in it is expanded)
    ValueFunction valueFn; // when set, gives the value printed through `format` (a number
                           // stays a number in a spreadsheet)
    bool expand = true;    // false prints `text` literally
    FontSpec font;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clip = true;      // unwrapped lines are cut at the object's width
    int rotation = 0;      // 0, 90, 180, 270 degrees counter-clockwise
    Frame frame;
    QColor fill;           // invalid: transparent
    bool canGrow = false;
    bool canShrink = false;
    DisplayFormat format;
    QMarginsF padding{0.5, 0.3, 0.5, 0.3};
    double lineSpacing = 0.0; // mm added between lines

    TextObject &setName(const QString &n) { name = n; return *this; }
    TextObject &setFont(const FontSpec &f) { font = f; return *this; }
    TextObject &setBold(bool on = true) { font.bold = on; return *this; }
    TextObject &setFontSize(double points) { font.pointSize = points; return *this; }
    TextObject &setAlign(HAlign h, VAlign v = VAlign::Top) { hAlign = h; vAlign = v; return *this; }
    TextObject &setWordWrap(bool on) { wordWrap = on; return *this; }
    TextObject &setRotation(int degrees) { rotation = degrees; return *this; }
    TextObject &setFrame(const Frame &f) { frame = f; return *this; }
    TextObject &setFill(const QColor &c) { fill = c; return *this; }
    TextObject &setColor(const QColor &c) { color = c; return *this; }
    TextObject &setCanGrow(bool on = true) { canGrow = on; return *this; }
    TextObject &setCanShrink(bool on = true) { canShrink = on; return *this; }
    TextObject &setFormat(const DisplayFormat &f) { format = f; return *this; }
    TextObject &setPadding(const QMarginsF &m) { padding = m; return *this; }
    TextObject &setExpand(bool on) { expand = on; return *this; }
    TextObject &setVisibleWhen(Condition c) { visibleWhen = std::move(c); return *this; }
};

class LineObject : public ReportObject {
public:
    LineObject(const QPointF &from, const QPointF &to)
        : ReportObject(Kind::Line, QRectF(from, to).normalized()), from(from), to(to) {}

    QPointF from; // mm, relative to the band
    QPointF to;
    double width = 0.2;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    LineObject &setWidth(double w) { width = w; return *this; }
    LineObject &setStyle(Qt::PenStyle s) { style = s; return *this; }
    LineObject &setColor(const QColor &c) { color = c; return *this; }
};

class ShapeObject : public ReportObject {
public:
    enum class Shape { Rectangle, RoundedRectangle, Ellipse };

    ShapeObject(const QRectF &rect, Shape shape) : ReportObject(Kind::Shape, rect), shape(shape) {}

    Shape shape;
    double lineWidth = 0.2;
    QColor lineColor = Qt::black; // invalid: no outline
    QColor fill;                  // invalid: transparent
    double radius = 3.0;          // mm, rounded rectangles

    ShapeObject &setFill(const QColor &c) { fill = c; return *this; }
    ShapeObject &setLine(double w, const QColor &c = Qt::black) { lineWidth = w; lineColor = c; return *this; }
    ShapeObject &setRadius(double r) { radius = r; return *this; }
};

class PictureObject : public ReportObject {
public:
    PictureObject(const QRectF &rect, QImage image) : ReportObject(Kind::Picture, rect), image(std::move(image)) {}

    QImage image;
    bool keepAspect = true; // centred in the rectangle
};

class BarcodeObject : public ReportObject {
public:
    BarcodeObject(const QRectF &rect, const BarcodeOptions &options, QString data)
        : ReportObject(Kind::Barcode, rect), options(options), data(std::move(data)) {}

    BarcodeOptions options;
    QString data;         // may hold [expressions]
    TextFunction dataFn;  // when set, gives the data
    // An empty text draws nothing (a document without the code still prints).

    BarcodeObject &setName(const QString &n) { name = n; return *this; }
};

class Band;

// Given to the hooks of a band; clear `visible` to leave the band out this time.
struct BandEvent {
    Band &band;
    ReportContext &context;
    bool visible = true;

    void hide() { visible = false; }
};

using BandHook = std::function<void(BandEvent &)>;

class Band {
public:
    explicit Band(BandType type, double height = 5.0) : m_type(type), height(height) {}
    virtual ~Band() = default;
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandType type() const { return m_type; }

    TextObject &addText(const QRectF &rect, const QString &text);
    TextObject &addText(const QRectF &rect, TextFunction fn);
    // A computed value (a total of totals, a percentage) printed through the object's format.
    TextObject &addValue(const QRectF &rect, ValueFunction fn);
    LineObject &addLine(const QPointF &from, const QPointF &to, double width = 0.2);
    // A horizontal rule across the band at `y`, from `x1` to `x2` (mm).
    LineObject &addHLine(double y, double x1, double x2, double width = 0.2);
    ShapeObject &addShape(const QRectF &rect, ShapeObject::Shape shape = ShapeObject::Shape::Rectangle);
    PictureObject &addPicture(const QRectF &rect, const QImage &image);
    BarcodeObject &addBarcode(const QRectF &rect, const BarcodeOptions &options, const QString &data);

    // The child band printed right after this one (created on first use).
    Band &child();
    Band *childBand() const { return m_child.get(); }

    ReportObject *object(const QString &name) const;
    TextObject *text(const QString &name) const;
    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }

private:
    BandType m_type;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
    std::unique_ptr<Band> m_child;

public:
    QString name;
    double height;            // mm as designed
    bool canGrow = false;     // taller when its objects grow
    bool canShrink = false;   // shorter when its objects end above its height
    bool visible = true;
    Condition visibleWhen;    // printed only while it holds (when set)
    BandHook beforePrint;
    BandHook afterPrint;      // once it is on its page (not when hidden); for a group kept
                              // together, when the group is placed
    QColor fill;              // background of the whole band
    bool startNewPage = false;
    bool allowSplit = false;  // may continue on the next page instead of moving whole
    bool printChildIfInvisible = false;
    bool printOnFirstPage = true; // page headers and footers
    bool reprintOnNewPage = false; // data and group headers: repeated at the top of each page
};

using GroupKey = std::function<QVariant(const DataSource &, int row)>;

// A group over the rows of a data band: a new group starts whenever the key changes
// from one row to the next, in the rows' own order.
class Group {
public:
    Group(QString field, GroupKey key) : field(std::move(field)), key(std::move(key)) {}

    Band &header();
    Band &footer();
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }

    QVariant keyAt(const DataSource &source, int row) const;

    QString field;        // the key's field, when the key is a field
    GroupKey key;         // the key, when computed
    bool keepTogether = false; // header, rows and footer on one page when they fit one

private:
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
};

class DataBand : public Band {
public:
    DataBand(DataSource *source, double height) : Band(BandType::MasterData, height), source(source) {}

    // Before the first row / after the last one; not printed when there are no rows.
    Band &header();
    Band &footer();
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }

    // Groups from the outermost to the innermost.
    Group &addGroup(const QString &field);
    Group &addGroup(GroupKey key);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    DataSource *source;
    int columns = 1;            // rows side by side across the page, then down
    double columnWidth = 0.0;   // mm; 0 divides the printable width by `columns`
    QColor alternateFill;       // background of every second row (2, 4, ...)

private:
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
    std::vector<std::unique_ptr<Group>> m_groups;
};

enum class AggregateKind { Sum, Count, Min, Max, Average };

// A running aggregate over the rows of a data band that print, reset when its group
// begins (or once, at the start of the report). Sums are exact in four decimals.
struct Aggregate {
    QString name;
    AggregateKind kind = AggregateKind::Sum;
    const DataBand *band = nullptr;
    QString field;          // the value summed, when a field
    ValueFunction valueFn;  // the value summed, when computed
    const Group *resetGroup = nullptr;
    bool countHidden = false; // also rows whose band was hidden
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    Band &reportTitle();
    Band &pageHeader();
    Band &columnHeader();
    Band &summary();
    Band &pageFooter();
    Band *band(BandType type) const; // title, headers, summary, page footer when present

    // Data bands print in the order they were added.
    DataBand &addData(DataSource *source, double height, const QString &sourceName = {});
    const std::vector<std::unique_ptr<DataBand>> &dataBands() const { return m_data; }

    // A source whose current row any text can read as [Name.Field] or [Name."Field"].
    void addSource(const QString &name, DataSource *source);
    DataSource *source(const QString &name) const;
    const QHash<QString, DataSource *> &sources() const { return m_sources; }

    void setVariable(const QString &name, const QVariant &value) { m_variables.insert(name, value); }
    QVariant variable(const QString &name) const { return m_variables.value(name); }
    const QVariantHash &variables() const { return m_variables; }
    // Asked for names nothing else knows; an invalid QVariant means "unknown".
    void setValueProvider(std::function<QVariant(const QString &)> provider) { m_provider = std::move(provider); }
    const std::function<QVariant(const QString &)> &valueProvider() const { return m_provider; }

    Aggregate &addSum(const QString &name, const DataBand &band, const QString &field, const Group *resetAt = nullptr);
    Aggregate &addSum(const QString &name, const DataBand &band, ValueFunction value, const Group *resetAt = nullptr);
    Aggregate &addCount(const QString &name, const DataBand &band, const Group *resetAt = nullptr);
    Aggregate &addAggregate(const Aggregate &aggregate);
    const std::deque<Aggregate> &aggregates() const { return m_aggregates; }

    QString title;           // document title (PDF, print job, preview caption)
    PageSetup page;
    int copies = 1;          // printed copies; the preview and the exports show one
    bool titleBeforeHeader = true;

    // Called at the start of the preparation and whenever a page begins.
    std::function<void(ReportContext &)> onReportStart;
    std::function<void(ReportContext &)> onPageStart;

private:
    std::unique_ptr<Band> m_title, m_pageHeader, m_columnHeader, m_summary, m_pageFooter;
    std::vector<std::unique_ptr<DataBand>> m_data;
    QHash<QString, DataSource *> m_sources;
    QVariantHash m_variables;
    std::function<QVariant(const QString &)> m_provider;
    std::deque<Aggregate> m_aggregates;
};

} // namespace tarsel::report
