/*
 * Lays a report definition out onto prepared pages. prepare builds an Engine whose run opens the
 * first page and prints each data band row by row, opening and closing groups and collecting
 * multi-column lines. It then prints the summary, finishes the last page and fills in page-number
 * texts. Each band renders to a BandOutput positioned relative to the band; send either places it
 * or collects it into a keep-together block, and placement translates it to page coordinates and
 * runs afterPrint hooks. Engine is also the ReportContext through which templates, hooks and value
 * functions read fields, variables and aggregates.
 */
#include "ReportEngine.h"
#include "ReportFonts.h"
#include "ReportTextLayout.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarsel::report {

namespace {

// Texts cut at their box's width: off unless a test run asks for it.
Q_LOGGING_CATEGORY(lcFit, "tarsel.fit", QtWarningMsg)

constexpr double kEps = 0.01; // mm
// Stand-ins for the page numbers until the page count is known (private-use characters,
// removed from any data value before it is inserted).
const QChar kPageMark(0xE000);
const QChar kTotalMark(0xE001);

// A text object's layout settings copied by value, so a pending text is laid out at the end with
// the style it had when its band printed.
struct TextStyle {
    FontSpec font;
    QColor color;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    bool clip = true;
    int rotation = 0;
    QMarginsF padding;
    double lineSpacing = 0;
};

int normalizedRotation(int degrees)
{
    // `%` keeps the sign in C++, so -90 becomes (-90 + 360) % 360 = 270. Angles then round down to
    // quarter turns: 135 gives 90.
    int r = ((degrees % 360) + 360) % 360;
    return (r / 90) * 90; // only quarter turns
}

// The width lines wrap to. For sideways text this is the box's height, less the left and right
// padding.
double localWidth(const QRectF &box, const TextStyle &st)
{
    const int rot = normalizedRotation(st.rotation);
    const double w = (rot == 90 || rot == 270) ? box.height() : box.width();
    return w - st.padding.left() - st.padding.right();
}

// Maps a line's box in the text's own (unrotated) frame onto the page.
QRectF mapRotated(const QRectF &box, const QRectF &local, int rot)
{
    // `local` is measured along the reading direction (x) and down the lines (y). Example at 90:
    // box (10, 20, 30 × 50) and local (0, 0, 50 × 5) map to (10, 20, 5 × 50), so the first line
    // runs up the box's left edge.
    switch (rot) {
    case 90: // reads bottom to top; local origin at the box's bottom-left
        return QRectF(box.left() + local.top(), box.bottom() - local.left() - local.width(), local.height(), local.width());
    case 180:
        return QRectF(box.right() - local.left() - local.width(), box.bottom() - local.top() - local.height(),
                      local.width(), local.height());
    case 270: // reads top to bottom; local origin at the box's top-right
        return QRectF(box.right() - local.top() - local.height(), box.top() + local.left(), local.height(), local.width());
    default:
        return local.translated(box.topLeft());
    }
}

double contentHeight(int lineCount, const TextStyle &st)
{
    const FontMetricsMm fm = fontMetricsMm(st.font);
    const double pitch = fm.height + st.lineSpacing;
    // Spacing falls only between lines: 3 lines of height 4 with spacing 1 need 3 × 5 − 1 = 14,
    // plus padding. No lines leave only the padding.
    const double block = lineCount > 0 ? lineCount * pitch - st.lineSpacing : 0;
    return block + st.padding.top() + st.padding.bottom();
}

// Gives one TextRun per line, each laid out in the text's own frame and then mapped onto the page
// with mapRotated.
std::vector<TextRun> placeLines(const QRectF &box, const QStringList &lines, const TextStyle &st,
                                const ItemOrigin &origin, const QString &object, const QVariant &value,
                                const QString &numberFormat)
{
    std::vector<TextRun> runs;
    if (lines.isEmpty())
        return runs;
    const int rot = normalizedRotation(st.rotation);
    const bool sideways = rot == 90 || rot == 270;
    const double lw = sideways ? box.height() : box.width();
    const double lh = sideways ? box.width() : box.height();
    const FontMetricsMm fm = fontMetricsMm(st.font);
    const double pitch = fm.height + st.lineSpacing;
    const double innerTop = st.padding.top();
    const double innerH = lh - st.padding.top() - st.padding.bottom();
    int count = int(lines.size());
    double block = count * pitch - st.lineSpacing;
    // Example: inner height 10, pitch 5, spacing 1 gives (10 + 1 + 0.01) / 5 = 2.2, so 2 lines are
    // kept with a block of 9. A line taller than the box still keeps one line.
    if (block > innerH + kEps) {
        // Lines beyond the box are cut, as the designer clipped them; the first stays.
        count = std::max(1, int((innerH + st.lineSpacing + kEps) / pitch));
        block = count * pitch - st.lineSpacing;
    }
    double y = innerTop;
    // Alignment applies only while the block leaves room; a single line taller than the box stays
    // at the top.
    if (block < innerH) {
        if (st.vAlign == VAlign::Center)
            y = innerTop + (innerH - block) / 2;
        else if (st.vAlign == VAlign::Bottom)
            y = innerTop + innerH - block;
    }
    const double x = st.padding.left();
    const double w = std::max(0.0, lw - st.padding.left() - st.padding.right());
    runs.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        TextRun run;
        static_cast<ItemOrigin &>(run) = origin;
        run.rect = mapRotated(box, QRectF(x, y + i * pitch, w, fm.height), rot);
        run.text = lines[i];
        run.font = st.font;
        run.color = st.color;
        run.align = st.hAlign;
        run.rotation = rot;
        run.object = object;
        // The raw value and its spreadsheet format ride only on a one-line run, so a wrapped or
        // cut text carries no number.
        if (count == 1) {
            run.value = value;
            run.numberFormat = numberFormat;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

struct PendingText : ItemOrigin {
    QRectF box;
    QString text;
    TextStyle style;
    QString object;
    // Index into the prepared pages, set by placeRaw; -1 until the text is placed.
    int page = -1;
};

// A rendered band, or a composed line of columns, before placement. All positions are relative to
// its own top-left corner.
struct BandOutput {
    // Final height after object growth and band grow/shrink; place compares it with the room left
    // on the page.
    double height = 0;
    bool startNewPage = false;
    bool allowSplit = false;
    std::vector<PageItem> items;      // relative to the band's top-left corner
    std::vector<PendingText> pending; // texts waiting for the page numbers
    std::vector<Band *> placedHooks;  // bands whose afterPrint runs once this is on its page
};
using OutputPtr = std::shared_ptr<BandOutput>;

// A bar code moves both its symbol area and the box it was fitted in; a line moves both ends.
void translateItem(PageItem &item, double dx, double dy)
{
    std::visit([dx, dy](auto &it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, LineItem>) {
            it.from += QPointF(dx, dy);
            it.to += QPointF(dx, dy);
        } else if constexpr (std::is_same_v<T, BarcodeItem>) {
            it.rect.translate(dx, dy);
            it.box.translate(dx, dy);
        } else {
            it.rect.translate(dx, dy);
        }
    }, item);
}

// A line's endpoints may run in either direction, so its bounds are normalised. placeSplit uses
// these bounds to decide which side of a cut an item falls on.
QRectF itemBounds(const PageItem &item)
{
    return std::visit([](const auto &it) -> QRectF {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, LineItem>)
            return QRectF(it.from, it.to).normalized();
        else
            return it.rect;
    }, item);
}

// Marks an item as a repeated header copy on a later page.
void setReprint(PageItem &item)
{
    std::visit([](auto &it) { it.reprint = true; }, item);
}

struct Block;
// One recorded step of a keep-together block: outputs to place, a push or pop of the reprint
// stack, or an inner block. They are replayed in order by placeBlock.
struct Piece {
    enum Kind { Output, PushReprint, PopReprint, Nested } kind = Output;
    std::vector<OutputPtr> outputs; // Output: one; PushReprint: the header chain
    std::shared_ptr<Block> block;
};
// The height counts outputs and inner blocks only. Reprint pushes and pops take no room, and
// headers repeated on a new page are not counted.
struct Block {
    std::vector<Piece> pieces;
    double height() const
    {
        double h = 0;
        for (const Piece &p : pieces) {
            if (p.kind == Piece::Output)
                for (const OutputPtr &o : p.outputs)
                    h += o->height;
            else if (p.kind == Piece::Nested)
                h += p.block->height();
        }
        return h;
    }
};

// Running totals of one aggregate. Sum, min and max are kept as Money.
struct AggregateState {
    explicit AggregateState(const Aggregate *definition) : def(definition) {}
    const Aggregate *def = nullptr;
    tarsel::Money sum;
    qint64 count = 0;
    // `count` counts every accumulated row, non-numeric ones included; `numericCount` counts only
    // rows whose value converted, and is the divisor for Average.
    qint64 numericCount = 0;
    std::optional<tarsel::Money> min;
    std::optional<tarsel::Money> max;
    // The field's handle in the source it was last read from (see DataSource::fieldHandle).
    const DataSource *source = nullptr;
    int handle = -1;

    // Clears the totals but keeps the cached source and handle, so a group reset does not look the
    // field up again.
    void reset()
    {
        AggregateState fresh(def);
        fresh.source = source;
        fresh.handle = handle;
        *this = fresh;
    }
};

struct Segment {
    enum Kind { Literal, Expression, Page, TotalPages } kind = Literal;
    QString text;
};
using Parsed = std::vector<Segment>;

// Splits a template into literals and bracketed expressions, with Page# and TotalPages# as their
// own kinds. Example: "Total: [Sum] of [TotalPages#]" gives Literal "Total: ", Expression "Sum",
// Literal " of ", TotalPages.
Parsed parseTemplate(const QString &text)
{
    Parsed out;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            // "[]" and a "[" with no "]" after it stay literal text. Only the first "]" closes, so
            // "[a[b]" is the expression "a[b".
            if (close > i + 1) {
                if (!literal.isEmpty()) {
                    out.push_back({Segment::Literal, literal});
                    literal.clear();
                }
                // Trimmed, so "[ Page# ]" is still a page number.
                const QString expr = text.mid(i + 1, close - i - 1).trimmed();
                if (expr == QLatin1String("Page#"))
                    out.push_back({Segment::Page, {}});
                else if (expr == QLatin1String("TotalPages#"))
                    out.push_back({Segment::TotalPages, {}});
                else
                    out.push_back({Segment::Expression, expr});
                i = close + 1;
                continue;
            }
        }
        literal.append(c);
        ++i;
    }
    if (!literal.isEmpty())
        out.push_back({Segment::Literal, literal});
    return out;
}

// Applied to data values so that text coming from the data cannot carry marks that resolvePending
// would turn into page numbers.
QString stripMarks(QString s)
{
    if (s.contains(kPageMark) || s.contains(kTotalMark)) {
        s.remove(kPageMark);
        s.remove(kTotalMark);
    }
    return s;
}

// One Engine serves one prepare call. Its members hold the state of the page being filled, the
// active data bands and the collected blocks.
class Engine final : public ReportContext {
public:
    // The start time is fixed for the whole run, so Date and Time read the same on every page.
    Engine(Report &report, const PrepareOptions &options)
        : m_report(report), m_now(options.now.isValid() ? options.now : QDateTime::currentDateTime())
    {
        // A copy of the report's variables: setVariable changes only this run's values.
        m_vars = report.variables();
        for (const Aggregate &a : report.aggregates())
            m_aggs.push_back(AggregateState(&a));
    }

    PreparedReport run();

    // ReportContext
    const Report &report() const override { return m_report; }
    // The number of pages opened so far, at least 1 even before the first page exists.
    int page() const override { return std::max(1, int(m_out.pages.size())); }
    int line() const override { return m_line; }
    QVariant value(const QString &name) const override;
    QVariant field(const QString &name) const override;
    QVariant variable(const QString &name) const override { return m_vars.value(name); }
    void setVariable(const QString &name, const QVariant &value) override { m_vars.insert(name, value); }
    QVariant aggregate(const QString &name) const override;
    QString expand(const QString &text, const DisplayFormat &format) const override;
    QDateTime startedAt() const override { return m_now; }

private:
    bool resolve(const QString &name, QVariant &out) const;
    const Parsed &parsed(const QString &text) const;
    // The spreadsheet format of a text object's numbers, made once per object.
    const QString &sheetFormat(const TextObject &t);
    // Expands with the page numbers left as marks; `single` gets the value of a text that
    // is one expression alone.
    QString expandMarked(const QString &text, const DisplayFormat &format, QVariant *single, bool *marked) const;
    // The same for a text object: its template parsed once, and each field it reads from a
    // data band found once while the same bands print, then read by the source's handle.
    QString expandObject(const TextObject &t, QVariant *single, bool *marked);
    // Where an expression's value comes from while the same data bands print: a field of
    // an active source (then `source` is set), or anything else (read by name).
    struct FieldRef {
        quint64 generation = 0;
        const DataSource *source = nullptr;
        int handle = -1;
    };
    struct ObjectParse {
        QString text; // the template these segments were parsed from
        Parsed segments;
        std::vector<FieldRef> fields; // one per segment
    };
    QVariant expressionValue(const Segment &segment, FieldRef &ref) const;
    QString expandSegments(const Parsed &segments, std::vector<FieldRef> *refs, const DisplayFormat &format,
                           QVariant *single, bool *marked) const;

    OutputPtr renderBand(Band &band, BandType origin, double width, const QColor &rowFill, const DataBand *rowsOf);
    std::vector<OutputPtr> renderChain(Band &band, BandType origin, double width = -1, const QColor &rowFill = {},
                                       const DataBand *rowsOf = nullptr);
    void renderText(TextObject &t, const QRectF &rect, const ItemOrigin &origin, BandOutput &out,
                    double *grownHeight, bool measureOnly);

    void accumulate(const DataBand &band, bool printed);
    void resetAggregates(const Group *group);

    void printDataBand(DataBand &db);
    void openGroup(DataBand &db, int g);
    void closeGroup(DataBand &db, int g);
    void flushColumns();

    void send(const std::vector<OutputPtr> &outputs);
    void emitPush(const std::vector<OutputPtr> &outputs);
    void emitPop();

    void ensurePage();
    void startPage();
    void finishPage();
    void breakPage();
    void place(const OutputPtr &out);
    // `reprint`: a header repeated from the stack (its hooks already ran).
    void placeRaw(const BandOutput &out, bool reprint = false, bool repeated = false);
    void placeSplit(OutputPtr out);
    void placeBlock(const Block &block);
    void resolvePending();

    double printableWidth() const { return m_report.page.printableWidth(); }

    Report &m_report;
    QDateTime m_now;
    PreparedReport m_out;
    QVariantHash m_vars;
    std::vector<AggregateState> m_aggs;
    // Parsed templates keyed by their text; mutable so const expansion can fill the cache.
    mutable QHash<QString, Parsed> m_parsed;
    // Parsed templates keyed by text object, each with one FieldRef per segment that is reused
    // from row to row.
    QHash<const TextObject *, ObjectParse> m_objectParses;
    // Changes whenever a data band starts or ends printing: field places found before are
    // looked for again.
    quint64 m_activeGeneration = 1;
    // Keyed by object address, so one entry is built per text object.
    QHash<const TextObject *, QString> m_sheetFormats;

    std::vector<const DataBand *> m_active; // data bands being printed, outermost first
    // Row number within the current group or data band, starting at 1. It is reset when a group
    // opens and when a data band starts or ends.
    int m_line = 0;

    // Multi-column rows waiting for their line to fill.
    std::vector<OutputPtr> m_columnCells;
    // The data band whose cells are in m_columnCells; flushColumns reads its column settings.
    const DataBand *m_columnBand = nullptr;

    // Keep-together blocks being collected, outermost first.
    std::vector<std::shared_ptr<Block>> m_blocks;

    // Page being filled.
    bool m_pageOpen = false;
    // Whether body content has been placed on this page. A page break on a fresh page is skipped
    // while this is false; the report title sets it.
    bool m_contentOnPage = false;
    bool m_titleDone = false;
    // Top of the next band, in page units including the top margin.
    double m_y = 0;
    // Lowest y the body may reach, above the page footer's designed height; infinite on endless
    // pages.
    double m_bodyBottom = 0;
    // y after the page header, title, column header and repeated headers. placeBlock uses it as
    // the room a fresh page offers.
    double m_headerBottom = 0;
    // A stack of header chains placed again at the top of every new page, innermost last.
    std::vector<std::vector<OutputPtr>> m_reprints;
    std::vector<PendingText> m_pending;
};

// Parses each distinct template text once for the whole run.
const Parsed &Engine::parsed(const QString &text) const
{
    auto it = m_parsed.find(text);
    if (it == m_parsed.end())
        it = m_parsed.insert(text, parseTemplate(text));
    return *it;
}

// Built on first use for each object and kept for the rest of the run.
const QString &Engine::sheetFormat(const TextObject &t)
{
    auto it = m_sheetFormats.find(&t);
    if (it == m_sheetFormats.end())
        it = m_sheetFormats.insert(&t, t.format.spreadsheetFormat());
    return *it;
}

// Lookup order: built-in names, the innermost active data source, "Source.Field" of a named
// source, aggregates, variables, then the report's value provider. The first match wins; false
// means the name is unknown.
bool Engine::resolve(const QString &name, QVariant &out) const
{
    if (name == QLatin1String("Page#")) {
        out = page();
        return true;
    }
    if (name == QLatin1String("TotalPages#")) {
        out = int(m_out.pages.size());
        return true;
    }
    if (name == QLatin1String("Date")) {
        out = m_now.date();
        return true;
    }
    if (name == QLatin1String("Time")) {
        out = m_now.time();
        return true;
    }
    if (name == QLatin1String("Line#")) {
        out = m_line;
        return true;
    }
    // Innermost band first, so a field of a nested band hides an outer field with the same name.
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
        const DataSource *src = (*it)->source;
        if (src && src->hasField(name)) {
            out = src->value(name);
            return true;
        }
    }
    // Source.Field or Source."Field"
    const auto &sources = m_report.sources();
    if (!sources.isEmpty()) {
        // Each dot is tried from the left. For "Cli.Nome.Curto" the source "Cli" with field
        // "Nome.Curto" is tried before the source "Cli.Nome" with field "Curto".
        for (int dot = int(name.indexOf(QLatin1Char('.'))); dot > 0; dot = int(name.indexOf(QLatin1Char('.'), dot + 1))) {
            const DataSource *src = sources.value(name.left(dot), nullptr);
            if (!src)
                continue;
            QString fieldName = name.mid(dot + 1);
            if (fieldName.size() >= 2 && fieldName.startsWith(QLatin1Char('"')) && fieldName.endsWith(QLatin1Char('"')))
                fieldName = fieldName.mid(1, fieldName.size() - 2);
            // An empty source accepts any field name and returns an invalid value, so a template
            // over an empty table does not fail.
            if (src->hasField(fieldName) || src->isEmpty()) {
                out = src->value(fieldName);
                return true;
            }
        }
    }
    // Aggregates are matched before variables, so an aggregate hides a variable of the same name.
    for (const AggregateState &a : m_aggs) {
        if (a.def->name == name) {
            out = aggregate(name);
            return true;
        }
    }
    auto v = m_vars.constFind(name);
    if (v != m_vars.constEnd()) {
        out = v.value();
        return true;
    }
    // An invalid value from the provider counts as not found.
    if (const auto &provider = m_report.valueProvider()) {
        QVariant given = provider(name);
        if (given.isValid()) {
            out = given;
            return true;
        }
    }
    return false;
}

// An unknown name throws, so a misspelt template field stops preparation instead of printing
// blank.
QVariant Engine::value(const QString &name) const
{
    QVariant v;
    if (!resolve(name, v))
        throw ReportException(QStringLiteral("O relatório usa \"%1\", que não é campo, variável nem total conhecido.").arg(name));
    return v;
}

// Unlike value(), this reads only the active data sources and returns an invalid value instead of
// throwing.
QVariant Engine::field(const QString &name) const
{
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
        const DataSource *src = (*it)->source;
        if (src && src->hasField(name))
            return src->value(name);
    }
    return {};
}

// An unknown name gives an invalid value.
QVariant Engine::aggregate(const QString &name) const
{
    for (const AggregateState &a : m_aggs) {
        if (a.def->name != name)
            continue;
        switch (a.def->kind) {
        case AggregateKind::Sum: return QVariant::fromValue(a.sum);
        case AggregateKind::Count: return QVariant(qlonglong(a.count));
        case AggregateKind::Average:
            // Average divides by the rows that had numbers: a sum of 30 over 4 numeric rows gives
            // 7.5. With none it gives 0.0, and Min and Max stay invalid until a number arrives.
            return a.numericCount ? QVariant(a.sum.toDouble() / double(a.numericCount)) : QVariant(0.0);
        case AggregateKind::Min: return a.min ? QVariant::fromValue(*a.min) : QVariant();
        case AggregateKind::Max: return a.max ? QVariant::fromValue(*a.max) : QVariant();
        }
    }
    return {};
}

QString Engine::expandMarked(const QString &text, const DisplayFormat &format, QVariant *single, bool *marked) const
{
    return expandSegments(parsed(text), nullptr, format, single, marked);
}

// The cached parse is rebuilt when the object's text no longer shares its data and size with the
// text it was parsed from, which also clears the field places.
QString Engine::expandObject(const TextObject &t, QVariant *single, bool *marked)
{
    auto it = m_objectParses.find(&t);
    // The same shared text is the same template; a hook that changed it gave it new data.
    if (it == m_objectParses.end() || it->text.constData() != t.text.constData() || it->text.size() != t.text.size()) {
        ObjectParse p{t.text, parsed(t.text), {}};
        p.fields.resize(p.segments.size());
        it = m_objectParses.insert(&t, std::move(p));
    }
    return expandSegments(it->segments, &it->fields, t.format, single, marked);
}

// Where a segment's value comes from is looked up again whenever the generation has changed. The
// built-in names are never bound to a source.
QVariant Engine::expressionValue(const Segment &segment, FieldRef &ref) const
{
    if (ref.generation != m_activeGeneration) {
        ref = FieldRef{m_activeGeneration, nullptr, -1};
        const QString &name = segment.text;
        const bool own = name == QLatin1String("Page#") || name == QLatin1String("TotalPages#")
            || name == QLatin1String("Date") || name == QLatin1String("Time") || name == QLatin1String("Line#");
        // The innermost source that has the field is chosen, and its handle is kept so later rows
        // skip the name lookup.
        for (auto a = m_active.rbegin(); !own && a != m_active.rend(); ++a) {
            const DataSource *src = (*a)->source;
            if (src && src->hasField(name)) {
                ref.source = src;
                ref.handle = src->fieldHandle(name);
                break;
            }
        }
    }
    // A name no active source holds goes through value() on every row, so it may throw.
    if (!ref.source)
        return value(segment.text);
    return ref.handle >= 0 ? ref.source->valueAt(ref.source->currentRow(), ref.handle) : ref.source->value(segment.text);
}

// Builds the text from its segments. Page numbers become marks and `marked` is set; every
// expression's value is formatted and stripped of marks.
QString Engine::expandSegments(const Parsed &segments, std::vector<FieldRef> *refs, const DisplayFormat &format,
                               QVariant *single, bool *marked) const
{
    QString out;
    int expressions = 0;
    bool onlyExpression = true;
    QVariant last;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment &s = segments[i];
        switch (s.kind) {
        case Segment::Literal:
            out += s.text;
            onlyExpression = false;
            break;
        case Segment::Page:
            out += kPageMark;
            onlyExpression = false;
            if (marked)
                *marked = true;
            break;
        case Segment::TotalPages:
            out += kTotalMark;
            onlyExpression = false;
            if (marked)
                *marked = true;
            break;
        case Segment::Expression: {
            last = refs ? expressionValue(s, (*refs)[i]) : value(s.text);
            ++expressions;
            out += stripMarks(format.apply(last));
            break;
        }
        }
    }
    // `single` is set only when the whole text is one expression. "[Total]" yields the value of
    // Total, while "R$ [Total]" or "[Page#]" yields nothing.
    if (single && onlyExpression && expressions == 1)
        *single = last;
    return out;
}

QString Engine::expand(const QString &text, const DisplayFormat &format) const
{
    QString s = expandMarked(text, format, nullptr, nullptr);
    s.replace(kPageMark, QString::number(page()));
    // Filled in at once with the current page and the count of pages opened so far, not the final
    // total.
    s.replace(kTotalMark, QString::number(m_out.pages.size()));
    return s;
}

// Renders one text object into `out`, or only measures it when measureOnly is set. In that case it
// returns right after storing the needed height in grownHeight.
void Engine::renderText(TextObject &t, const QRectF &rect, const ItemOrigin &origin, BandOutput &out,
                        double *grownHeight, bool measureOnly)
{
    TextStyle st{t.font, t.color, t.hAlign, t.vAlign, t.wordWrap, t.clip, t.rotation, t.padding, t.lineSpacing};
    QVariant single;
    bool marked = false;
    QString text;
    // Text sources in order of precedence: value function (formatted, and kept as the single
    // value), text function, template expansion, fixed text.
    if (t.valueFn) {
        single = t.valueFn(*this);
        text = t.format.apply(single);
    } else if (t.textFn)
        text = stripMarks(t.textFn(*this));
    else if (t.expand)
        text = expandObject(t, &single, &marked);
    else
        text = stripMarks(t.text);

    // Page numbers are measured as three digits until they are known.
    const QString measured = marked ? QString(text).replace(kPageMark, QStringLiteral("999")).replace(kTotalMark, QStringLiteral("999"))
                                    : text;
    const QStringList lines = layoutLines(measured, st.font, localWidth(rect, st), st.wrap, st.clip);
    // Told for a fixed text, and for any text whose family is drawn wider than designed: a
    // field the design itself let run past its box is not the font's doing.
    const bool fixedText = !t.textFn && !t.valueFn && (!t.expand || !t.text.contains(QLatin1Char('[')));
    // Only when the fit category's debug output is on, which is off by default at warning level.
    if (!measureOnly && !st.wrap && st.clip && lcFit().isDebugEnabled() &&
        (fixedText || !drawnAsDesigned(st.font.family))) {
        const double width = localWidth(rect, st);
        for (const QString &para : normalizeLineBreaks(measured).split(QLatin1Char('\n'))) {
            const double needs = textWidthMm(para, st.font);
            if (needs > width + 0.05)
                qCDebug(lcFit).noquote() << QStringLiteral("%1: \"%2\" needs %3 mm, has %4")
                                                .arg(t.name.isEmpty() ? QStringLiteral("text") : t.name, para)
                                                .arg(needs, 0, 'f', 1)
                                                .arg(width, 0, 'f', 1);
        }
    }
    if (grownHeight) {
        const int rot = normalizedRotation(st.rotation);
        double h = rect.height();
        // Only unrotated and upside-down text changes height; sideways text keeps the designed
        // height. Example: a box 10 high that needs 14 grows to 14 with canGrow, and one that
        // needs 6 shrinks to 6 with canShrink.
        if (rot == 0 || rot == 180) {
            const double need = contentHeight(int(lines.size()), st);
            if (t.canGrow && need > h)
                h = need;
            if (t.canShrink && need < h)
                h = need;
        }
        *grownHeight = h;
    }
    if (measureOnly)
        return;

    // The fill and frame come before the text's runs, so they sit beneath the lines in item order.
    if (t.fill.isValid() || t.frame.any()) {
        BoxItem box;
        static_cast<ItemOrigin &>(box) = origin;
        box.rect = rect;
        box.fill = t.fill;
        box.frame = t.frame;
        out.items.emplace_back(std::move(box));
    }
    // A text with page marks gets no runs now. resolvePending lays it out once the page count is
    // known, although its fill and frame were already added above.
    if (marked) {
        PendingText p;
        static_cast<ItemOrigin &>(p) = origin;
        p.box = rect;
        p.text = text;
        p.style = st;
        p.object = t.name;
        out.pending.push_back(std::move(p));
        return;
    }
    // Only a numeric single value reaches the runs, together with the object's spreadsheet format.
    const bool numeric = single.isValid() && isNumeric(single);
    for (TextRun &run : placeLines(rect, lines, st, origin, t.name, numeric ? single : QVariant(),
                                   numeric ? sheetFormat(t) : QString()))
        out.items.emplace_back(std::move(run));
}

// Renders one band, or returns null when it is hidden. Aggregates still see the row, marked as not
// printed, when the band is hidden by visibility, visibleWhen or beforePrint.
OutputPtr Engine::renderBand(Band &band, BandType origin, double width, const QColor &rowFill, const DataBand *rowsOf)
{
    if (!band.visible || (band.visibleWhen && !band.visibleWhen(*this))) {
        if (rowsOf)
            accumulate(*rowsOf, false);
        return nullptr;
    }
    // beforePrint runs before any measuring, so it can hide the band or change objects that are
    // rendered after it.
    BandEvent event{band, *this, true};
    if (band.beforePrint)
        band.beforePrint(event);
    if (!event.visible) {
        if (rowsOf)
            accumulate(*rowsOf, false);
        return nullptr;
    }
    if (rowsOf)
        accumulate(*rowsOf, true);

    auto out = std::make_shared<BandOutput>();
    // Mostly one item per object, two for a framed text: grown once.
    out->items.reserve(band.objects().size() + band.objects().size() / 2 + 1);
    out->startNewPage = band.startNewPage;
    out->allowSplit = band.allowSplit;
    ItemOrigin itemOrigin{origin, false};

    struct Laid {
        ReportObject *object;
        QRectF rect;     // final, relative to the band
        double growth;   // final height minus designed height
    };
    std::vector<Laid> laid;
    laid.reserve(band.objects().size());
    // First pass: each visible object's final height. Only texts that may grow or shrink are
    // measured, into a scratch output that is thrown away.
    for (const auto &o : band.objects()) {
        if (!o->visible || (o->visibleWhen && !o->visibleWhen(*this)))
            continue;
        double h = o->rect.height();
        if (o->kind() == ReportObject::Kind::Text) {
            auto &t = static_cast<TextObject &>(*o);
            if (t.canGrow || t.canShrink) {
                BandOutput scratch;
                renderText(t, o->rect, itemOrigin, scratch, &h, true);
            }
        }
        laid.push_back({o.get(), QRectF(o->rect.left(), o->rect.top(), o->rect.width(), h), h - o->rect.height()});
    }

    // Objects below a grown object move down with it (when they overlap it horizontally).
    bool anyGrowth = false;
    for (const Laid &l : laid)
        anyGrowth = anyGrowth || std::fabs(l.growth) > kEps;
    if (anyGrowth) {
        std::vector<size_t> order(laid.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorted by designed top, with equal tops kept in design order, so every object's shift is
        // known before the objects below it.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return laid[a].object->rect.top() < laid[b].object->rect.top();
        });
        std::vector<double> shift(laid.size(), 0.0);
        // Each object moves down by the largest shift-plus-growth among objects wholly above it
        // that overlap it horizontally. Example: A grows by 3, so B below A moves 3, and C below B
        // moves B's 3 + 0. Objects set to ShiftMode::Never stay put.
        for (size_t oi = 0; oi < order.size(); ++oi) {
            const size_t i = order[oi];
            const QRectF &design = laid[i].object->rect;
            if (laid[i].object->shift == ShiftMode::Never)
                continue;
            // The shift starts at 0, so a shrunken object above never pulls lower objects up.
            double s = 0;
            for (size_t oj = 0; oj < oi; ++oj) {
                const size_t j = order[oj];
                const QRectF &above = laid[j].object->rect;
                if (above.bottom() > design.top() + kEps)
                    continue;
                if (above.right() <= design.left() + kEps || above.left() >= design.right() - kEps)
                    continue;
                s = std::max(s, shift[j] + laid[j].growth);
            }
            shift[i] = s;
            laid[i].rect.translate(0, s);
        }
    }

    // The band follows the lowest laid-out bottom, growing with canGrow and shrinking with
    // canShrink. A band with no visible objects and canShrink ends at height 0.
    double height = band.height;
    if (band.canGrow || band.canShrink) {
        double bottom = 0;
        for (const Laid &l : laid)
            bottom = std::max(bottom, l.rect.bottom());
        if (band.canGrow && bottom > height)
            height = bottom;
        if (band.canShrink && bottom < height)
            height = bottom;
    }
    out->height = height;
    const double bandWidth = width >= 0 ? width : printableWidth();

    // An alternate row colour replaces the band's own fill, and the background spans the full band
    // or column width.
    const QColor background = rowFill.isValid() ? rowFill : band.fill;
    if (background.isValid()) {
        BoxItem box;
        static_cast<ItemOrigin &>(box) = itemOrigin;
        box.rect = QRectF(0, 0, bandWidth, height);
        box.fill = background;
        out->items.emplace_back(std::move(box));
    }

    for (const Laid &l : laid) {
        ReportObject *o = l.object;
        switch (o->kind()) {
        case ReportObject::Kind::Text:
            renderText(static_cast<TextObject &>(*o), l.rect, itemOrigin, *out, nullptr, false);
            break;
        case ReportObject::Kind::Line: {
            auto &line = static_cast<LineObject &>(*o);
            LineItem item;
            static_cast<ItemOrigin &>(item) = itemOrigin;
            // A line moves with its object's shift but keeps its length; growth does not stretch
            // it.
            const QPointF offset(0, l.rect.top() - o->rect.top());
            item.from = line.from + offset;
            item.to = line.to + offset;
            item.width = line.width;
            item.color = line.color;
            item.style = line.style;
            out->items.emplace_back(std::move(item));
            break;
        }
        case ReportObject::Kind::Shape: {
            auto &shape = static_cast<ShapeObject &>(*o);
            BoxItem item;
            static_cast<ItemOrigin &>(item) = itemOrigin;
            item.rect = l.rect;
            item.fill = shape.fill;
            item.ellipse = shape.shape == ShapeObject::Shape::Ellipse;
            item.radius = shape.shape == ShapeObject::Shape::RoundedRectangle ? shape.radius : 0.0;
            item.lineWidth = shape.lineColor.isValid() ? shape.lineWidth : 0.0;
            item.lineColor = shape.lineColor;
            out->items.emplace_back(std::move(item));
            break;
        }
        case ReportObject::Kind::Picture: {
            auto &pic = static_cast<PictureObject &>(*o);
            if (pic.image.isNull())
                break;
            PictureItem item;
            static_cast<ItemOrigin &>(item) = itemOrigin;
            QRectF r = l.rect;
            // The image is fitted and centred. Example: 200 × 100 pixels into 40 × 40 gives scale
            // 0.2, so 40 × 20 placed 10 down.
            if (pic.keepAspect && pic.image.width() > 0 && pic.image.height() > 0) {
                const double scale = std::min(r.width() / pic.image.width(), r.height() / pic.image.height());
                const QSizeF size(pic.image.width() * scale, pic.image.height() * scale);
                r = QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(), size.height());
            }
            item.rect = r;
            item.image = pic.image;
            out->items.emplace_back(std::move(item));
            break;
        }
        case ReportObject::Kind::Barcode: {
            auto &code = static_cast<BarcodeObject &>(*o);
            // Empty data skips the object silently. Encoding errors raise ReportException through
            // encodeBarcode.
            QString data = code.dataFn ? code.dataFn(*this) : expand(code.data, DisplayFormat());
            if (data.isEmpty())
                break;
            BarcodeItem item;
            static_cast<ItemOrigin &>(item) = itemOrigin;
            item.type = code.options.type;
            item.data = data;
            item.box = l.rect;
            // The symbol is fitted to the grown rectangle and then placed in it by barcodeArea;
            // both rectangles are kept on the item.
            item.symbol = encodeBarcode(data, code.options, l.rect.width(), l.rect.height());
            item.rect = barcodeArea(*item.symbol, l.rect, code.options.moduleSize);
            out->items.emplace_back(std::move(item));
            break;
        }
        }
    }
    // afterPrint is deferred until the output is placed on its page (see placeRaw).
    if (band.afterPrint)
        out->placedHooks.push_back(&band);
    return out;
}

// Only the first band gets the row fill and counts the row for aggregates. Each child renders with
// no fill.
std::vector<OutputPtr> Engine::renderChain(Band &band, BandType origin, double width, const QColor &rowFill,
                                           const DataBand *rowsOf)
{
    std::vector<OutputPtr> outs;
    OutputPtr first = renderBand(band, origin, width, rowFill, rowsOf);
    if (first)
        outs.push_back(first);
    Band *parentBand = &band;
    bool parentShown = bool(first);
    // The chain stops after a band that did not print unless that band has printChildIfInvisible
    // set.
    while (Band *child = parentBand->childBand()) {
        if (!parentShown && !parentBand->printChildIfInvisible)
            break;
        OutputPtr o = renderBand(*child, origin, width, QColor(), nullptr);
        if (o)
            outs.push_back(o);
        parentShown = bool(o);
        parentBand = child;
    }
    return outs;
}

// Adds the current row of `band` to every aggregate bound to it. Hidden rows count only where
// countHidden is set.
void Engine::accumulate(const DataBand &band, bool printed)
{
    for (AggregateState &a : m_aggs) {
        if (a.def->band != &band || (!printed && !a.def->countHidden))
            continue;
        // The count rises before the value is read, so Count includes rows whose value is not a
        // number.
        ++a.count;
        if (a.def->kind == AggregateKind::Count)
            continue;
        QVariant v;
        if (a.def->valueFn)
            v = a.def->valueFn(*this);
        else if (const DataSource *src = band.source) {
            // The handle is looked up again only when the band's source changes.
            if (a.source != src) {
                a.source = src;
                a.handle = src->fieldHandle(a.def->field);
            }
            v = a.handle >= 0 ? src->valueAt(src->currentRow(), a.handle) : src->value(a.def->field);
        }
        // Values that do not convert to Money are skipped by sum, min, max and Average.
        const auto f = toMoney(v);
        if (!f)
            continue;
        ++a.numericCount;
        a.sum += *f;
        if (!a.min || *f < *a.min)
            a.min = *f;
        if (!a.max || *f > *a.max)
            a.max = *f;
    }
}

// Clears only the aggregates whose reset group is `group`.
void Engine::resetAggregates(const Group *group)
{
    for (AggregateState &a : m_aggs)
        if (a.def->resetGroup == group)
            a.reset();
}

// While a keep-together block is open, outputs are recorded in the innermost block instead of
// being placed.
void Engine::send(const std::vector<OutputPtr> &outputs)
{
    for (const OutputPtr &o : outputs) {
        if (!m_blocks.empty()) {
            Piece p;
            p.kind = Piece::Output;
            p.outputs = {o};
            m_blocks.back()->pieces.push_back(std::move(p));
        } else {
            place(o);
        }
    }
}

// Inside a block the push is recorded, so it happens when the block is replayed in placeBlock, in
// step with the outputs.
void Engine::emitPush(const std::vector<OutputPtr> &outputs)
{
    if (!m_blocks.empty()) {
        Piece p;
        p.kind = Piece::PushReprint;
        p.outputs = outputs;
        m_blocks.back()->pieces.push_back(std::move(p));
    } else {
        m_reprints.push_back(outputs);
    }
}

// Outside a block, a pop with an empty stack is ignored.
void Engine::emitPop()
{
    if (!m_blocks.empty()) {
        Piece p;
        p.kind = Piece::PopReprint;
        m_blocks.back()->pieces.push_back(std::move(p));
    } else if (!m_reprints.empty()) {
        m_reprints.pop_back();
    }
}

// Joins the waiting cells into one output, cell k moved k × column width to the right, with the
// line's height set by its tallest cell. Example: 3 columns of 60 mm put cell 2 at 120 mm.
void Engine::flushColumns()
{
    if (m_columnCells.empty())
        return;
    const DataBand &db = *m_columnBand;
    // With no column width set, the printable width is shared evenly, and a column count of 0 or
    // less counts as 1.
    const double colW = db.columnWidth > 0 ? db.columnWidth : printableWidth() / std::max(1, db.columns);
    auto line = std::make_shared<BandOutput>();
    for (size_t k = 0; k < m_columnCells.size(); ++k) {
        const BandOutput &cell = *m_columnCells[k];
        line->height = std::max(line->height, cell.height);
        for (PageItem item : cell.items) {
            // Items are copied and moved, so the cell outputs themselves stay unchanged.
            translateItem(item, double(k) * colW, 0);
            line->items.push_back(std::move(item));
        }
        for (PendingText p : cell.pending) {
            p.box.translate(double(k) * colW, 0);
            line->pending.push_back(std::move(p));
        }
        line->placedHooks.insert(line->placedHooks.end(), cell.placedHooks.begin(), cell.placedHooks.end());
    }
    m_columnCells.clear();
    send({line});
}

// A half-filled line of columns is printed before the group header so it does not end up below it.
void Engine::openGroup(DataBand &db, int g)
{
    flushColumns();
    Group &group = *db.groups()[size_t(g)];
    resetAggregates(&group);
    // Line numbering restarts in each group.
    m_line = 0;
    if (group.keepTogether)
        m_blocks.push_back(std::make_shared<Block>());
    if (Band *header = group.headerBand()) {
        std::vector<OutputPtr> outs = renderChain(*header, BandType::GroupHeader);
        send(outs);
        if (header->reprintOnNewPage)
            emitPush(outs);
    }
}

// Footer, then the header's reprint pop, then the block. The pop must come before the block is
// closed so that it is recorded inside the block.
void Engine::closeGroup(DataBand &db, int g)
{
    flushColumns();
    Group &group = *db.groups()[size_t(g)];
    if (Band *footer = group.footerBand())
        send(renderChain(*footer, BandType::GroupFooter));
    if (Band *header = group.headerBand(); header && header->reprintOnNewPage)
        emitPop();
    // An inner block becomes one piece of its outer block, and only the outermost block is placed.
    if (group.keepTogether && !m_blocks.empty()) {
        std::shared_ptr<Block> block = m_blocks.back();
        m_blocks.pop_back();
        if (!m_blocks.empty()) {
            Piece p;
            p.kind = Piece::Nested;
            p.block = block;
            m_blocks.back()->pieces.push_back(std::move(p));
        } else {
            placeBlock(*block);
        }
    }
}

// Prints every row of the band with its groups, headers and footers. A band without a source or
// rows prints nothing at all, not even its header or footer.
void Engine::printDataBand(DataBand &db)
{
    DataSource *src = db.source;
    if (!src)
        return;
    const int n = src->rowCount();
    if (n <= 0)
        return;
    m_active.push_back(&db);
    // A new generation makes every cached field place be looked up again now that this band's
    // source is active.
    ++m_activeGeneration;
    const int groups = int(db.groups().size());
    // Returns the outermost group whose key differs between rows a and b, or the group count when
    // none differs. Example with groups Country, City: Brazil/Rio then Brazil/SP gives 1, so only
    // City closes and reopens.
    auto changedLevel = [&](int a, int b) {
        for (int g = 0; g < groups; ++g)
            if (db.groups()[size_t(g)]->keyAt(*src, a) != db.groups()[size_t(g)]->keyAt(*src, b))
                return g;
        return groups;
    };

    src->setCurrentRow(0);
    m_line = 0;
    Band *header = db.headerBand();
    if (header) {
        std::vector<OutputPtr> outs = renderChain(*header, BandType::DataHeader);
        send(outs);
        if (header->reprintOnNewPage)
            emitPush(outs);
    }
    // -1 for a single column, so renderBand uses the printable width.
    const double colW = db.columns > 1 ? (db.columnWidth > 0 ? db.columnWidth : printableWidth() / db.columns) : -1;
    for (int i = 0; i < n; ++i) {
        src->setCurrentRow(i);
        const int level = i == 0 ? 0 : changedLevel(i - 1, i);
        for (int g = level; g < groups; ++g)
            openGroup(db, g);
        ++m_line;
        // m_line starts at 1, so the alternate fill falls on the 2nd, 4th, and following even
        // rows.
        const QColor rowFill = db.alternateFill.isValid() && m_line % 2 == 0 ? db.alternateFill : QColor();
        std::vector<OutputPtr> outs = renderChain(db, BandType::MasterData, colW, rowFill, &db);
        if (db.columns > 1) {
            if (!outs.empty()) {
                // A row with its children makes one cell of the line.
                auto cell = outs.front();
                // Child outputs are stacked below the row in a copy, so the row and its children
                // form one cell.
                if (outs.size() > 1) {
                    cell = std::make_shared<BandOutput>(*outs.front());
                    for (size_t k = 1; k < outs.size(); ++k) {
                        for (PageItem item : outs[k]->items) {
                            translateItem(item, 0, cell->height);
                            cell->items.push_back(std::move(item));
                        }
                        for (PendingText p : outs[k]->pending) {
                            p.box.translate(0, cell->height);
                            cell->pending.push_back(std::move(p));
                        }
                        cell->placedHooks.insert(cell->placedHooks.end(), outs[k]->placedHooks.begin(),
                                                 outs[k]->placedHooks.end());
                        cell->height += outs[k]->height;
                    }
                }
                m_columnBand = &db;
                m_columnCells.push_back(cell);
                // The line is printed as soon as it holds `columns` cells.
                if (int(m_columnCells.size()) >= db.columns)
                    flushColumns();
            }
        } else {
            send(outs);
        }
        // For the last row `next` is 0, so every group closes.
        const int next = i == n - 1 ? 0 : changedLevel(i, i + 1);
        for (int g = groups - 1; g >= next; --g)
            closeGroup(db, g);
    }
    // A last line with fewer cells than columns is printed here.
    flushColumns();
    if (header && header->reprintOnNewPage)
        emitPop();
    if (Band *footer = db.footerBand())
        send(renderChain(*footer, BandType::DataFooter));
    m_active.pop_back();
    ++m_activeGeneration;
    m_line = 0;
}

void Engine::ensurePage()
{
    if (!m_pageOpen)
        startPage();
}

// Opens a page in a fixed order: the page entry, then the body limits, onPageStart, title and page
// header in the configured order, the column header (marked as a reprint after the first page),
// and finally the stacked repeated headers.
void Engine::startPage()
{
    const PageSetup &ps = m_report.page;
    PreparedPage page;
    // An endless page gets height 0 here; finishPage sets it from the content.
    page.size = QSizeF(ps.width, ps.endless ? 0.0 : ps.height);
    // Pages of one report hold about as many items each: grown once, not moved again and again.
    if (!m_out.pages.empty())
        page.items.reserve(m_out.pages.back().items.size() + 16);
    m_out.pages.push_back(std::move(page));
    m_pageOpen = true;
    m_contentOnPage = false;
    m_y = ps.margins.top();
    const Band *footer = m_report.band(BandType::PageFooter);
    // The room kept for the footer uses its designed height, even though the rendered footer may
    // grow.
    const double footerH = footer && footer->visible ? footer->height : 0.0;
    m_bodyBottom = ps.endless ? std::numeric_limits<double>::infinity() : ps.height - ps.margins.bottom() - footerH;
    const bool first = m_out.pages.size() == 1;

    if (m_report.onPageStart)
        m_report.onPageStart(*this);

    auto printTitle = [&] {
        if (m_titleDone)
            return;
        m_titleDone = true;
        if (Band *title = m_report.band(BandType::ReportTitle)) {
            for (const OutputPtr &o : renderChain(*title, BandType::ReportTitle)) {
                placeRaw(*o);
                m_contentOnPage = true;
            }
        }
    };
    if (first && m_report.titleBeforeHeader)
        printTitle();
    if (Band *header = m_report.band(BandType::PageHeader); header && (!first || header->printOnFirstPage))
        for (const OutputPtr &o : renderChain(*header, BandType::PageHeader))
            placeRaw(*o);
    if (first && !m_report.titleBeforeHeader)
        printTitle();
    // A repeated column header is placed with its hooks run again, because `repeated` is left
    // false.
    if (Band *columns = m_report.band(BandType::ColumnHeader))
        for (const OutputPtr &o : renderChain(*columns, BandType::ColumnHeader))
            placeRaw(*o, !first);
    // Repeated header chains are placed with `repeated` set, so their afterPrint hooks do not run
    // again.
    for (const auto &chain : m_reprints)
        for (const OutputPtr &o : chain)
            placeRaw(*o, true, true);
    // Everything above this point is header, so a fresh page leaves m_bodyBottom − m_headerBottom
    // for content.
    m_headerBottom = m_y;
}

// Places the page footer and closes the page. Calling it with no page open does nothing.
void Engine::finishPage()
{
    if (!m_pageOpen)
        return;
    const PageSetup &ps = m_report.page;
    const bool first = m_out.pages.size() == 1;
    if (Band *footer = m_report.band(BandType::PageFooter); footer && (!first || footer->printOnFirstPage)) {
        std::vector<OutputPtr> outs = renderChain(*footer, BandType::PageFooter);
        double h = 0;
        for (const OutputPtr &o : outs)
            h += o->height;
        // The footer sits at the page's bottom margin, or just below the content if the content
        // already passed that point.
        if (!ps.endless)
            m_y = std::max(m_y, ps.height - ps.margins.bottom() - h);
        for (const OutputPtr &o : outs)
            placeRaw(*o);
    }
    // An endless page is as tall as its content plus the bottom margin.
    if (ps.endless)
        m_out.pages.back().size.setHeight(m_y + ps.margins.bottom());
    m_pageOpen = false;
}

void Engine::breakPage()
{
    finishPage();
    startPage();
}

// Copies the output onto the current page at the left margin and m_y, then advances m_y by the
// output's height.
void Engine::placeRaw(const BandOutput &out, bool reprint, bool repeated)
{
    PreparedPage &page = m_out.pages.back();
    const double dx = m_report.page.margins.left();
    const double dy = m_y;
    for (PageItem item : out.items) {
        translateItem(item, dx, dy);
        if (reprint)
            setReprint(item);
        page.items.push_back(std::move(item));
    }
    for (PendingText p : out.pending) {
        p.box.translate(dx, dy);
        // Pending texts remember their page, so resolvePending can add their runs to that page.
        p.page = int(m_out.pages.size()) - 1;
        p.reprint = p.reprint || reprint;
        m_pending.push_back(std::move(p));
    }
    m_y += out.height;
    // Hooks run once, when the output is first placed, and not for the copies repeated on later
    // pages.
    if (!repeated) {
        for (Band *band : out.placedHooks) {
            BandEvent after{*band, *this, true};
            band->afterPrint(after);
        }
    }
}

// Places a band output on the current page, breaking pages or splitting the output as needed.
void Engine::place(const OutputPtr &out)
{
    ensurePage();
    // A requested page break is skipped on a page that has no content yet.
    if (out->startNewPage && m_contentOnPage)
        breakPage();
    // A splittable output that does not fit is split at once. Otherwise a new page is tried, and
    // the output is split only if it is still taller than that fresh page.
    if (out->height > m_bodyBottom - m_y + kEps) {
        if (out->allowSplit) {
            placeSplit(out);
            return;
        }
        if (m_contentOnPage)
            breakPage();
        if (out->height > m_bodyBottom - m_y + kEps) {
            placeSplit(out); // taller than a whole page
            return;
        }
    }
    placeRaw(*out);
    m_contentOnPage = true;
}

// Places a band over as many pages as it needs, cutting between its items.
void Engine::placeSplit(OutputPtr out)
{
    // At most 10000 passes, each one placing a part and breaking the page.
    for (int guard = 0; guard < 10000; ++guard) {
        ensurePage();
        const double avail = m_bodyBottom - m_y;
        if (out->height <= avail + kEps) {
            placeRaw(*out);
            m_contentOnPage = true;
            return;
        }
        // The lowest cut at or above `avail` that crosses no text, picture or bar code.
        double cut = avail;
        // The cut climbs until no text, picture, bar code or pending text straddles it. Example:
        // room 50 with a text at 45–55 gives a cut at 45; a second text at 40–47 then gives 40.
        // Boxes and lines may be cut.
        for (bool moved = true; moved;) {
            moved = false;
            for (const PageItem &item : out->items) {
                if (std::holds_alternative<BoxItem>(item) || std::holds_alternative<LineItem>(item))
                    continue;
                const QRectF r = itemBounds(item);
                if (r.top() < cut - kEps && r.bottom() > cut + kEps) {
                    cut = r.top();
                    moved = true;
                }
            }
            for (const PendingText &p : out->pending) {
                if (p.box.top() < cut - kEps && p.box.bottom() > cut + kEps) {
                    cut = p.box.top();
                    moved = true;
                }
            }
        }
        // A cut at the very top means the first item itself straddles the cut. The page is broken
        // if it has content; on an empty page the item is cut at the room left.
        if (cut <= kEps) {
            if (m_contentOnPage) {
                breakPage();
                continue;
            }
            cut = avail; // a single item taller than the page: it goes over the edge
            if (cut <= kEps) {
                placeRaw(*out);
                m_contentOnPage = true;
                return;
            }
        }
        // The head keeps items above the cut; the rest gets items below it, moved up by the cut.
        BandOutput head;
        head.placedHooks = out->placedHooks; // once, with the first part
        auto rest = std::make_shared<BandOutput>();
        head.height = cut;
        rest->height = out->height - cut;
        // The remainder may be split again on the next pass.
        rest->allowSplit = true;
        for (const PageItem &item : out->items) {
            const QRectF r = itemBounds(item);
            if (r.bottom() <= cut + kEps) {
                head.items.push_back(item);
            } else if (r.top() >= cut - kEps) {
                PageItem moved = item;
                translateItem(moved, 0, -cut);
                rest->items.push_back(std::move(moved));
            } else if (const auto *box = std::get_if<BoxItem>(&item)) {
                // Frames and shading continue on the next page.
                BoxItem top = *box;
                top.rect.setBottom(cut);
                top.frame.bottom = false;
                BoxItem bottom = *box;
                bottom.rect.setTop(cut);
                bottom.rect.translate(0, -cut);
                bottom.frame.top = false;
                head.items.emplace_back(std::move(top));
                rest->items.emplace_back(std::move(bottom));
            } else if (std::holds_alternative<LineItem>(item)) {
                head.items.push_back(item); // vertical rules stay whole on the first page
            } else {
                head.items.push_back(item); // over the edge (taller than a page)
            }
        }
        // Pending texts are never cut: each goes wholly to the part that holds its top.
        for (const PendingText &p : out->pending) {
            if (p.box.top() >= cut - kEps) {
                PendingText moved = p;
                moved.box.translate(0, -cut);
                rest->pending.push_back(std::move(moved));
            } else {
                head.pending.push_back(p);
            }
        }
        placeRaw(head);
        m_contentOnPage = true;
        // Each part ends its page, so the remainder starts on a fresh one.
        breakPage();
        out = rest;
    }
}

// Places a collected block. It breaks the page first only when the block does not fit the room
// left, would fit a fresh page, and the page already has content. A block taller than a fresh page
// starts where it stands.
void Engine::placeBlock(const Block &block)
{
    ensurePage();
    const double h = block.height();
    const double avail = m_bodyBottom - m_y;
    const double fresh = m_bodyBottom - m_headerBottom;
    // The pieces then replay in recorded order through place, so outputs inside a block can still
    // break or split.
    if (h > avail + kEps && h <= fresh + kEps && m_contentOnPage)
        breakPage();
    for (const Piece &p : block.pieces) {
        switch (p.kind) {
        case Piece::Output:
            for (const OutputPtr &o : p.outputs)
                place(o);
            break;
        case Piece::PushReprint:
            m_reprints.push_back(p.outputs);
            break;
        case Piece::PopReprint:
            if (!m_reprints.empty())
                m_reprints.pop_back();
            break;
        case Piece::Nested:
            placeBlock(*p.block);
            break;
        }
    }
}

// Lays out every text with page marks once the final page count is known. The page numbers are
// 1-based.
void Engine::resolvePending()
{
    const QString total = QString::number(m_out.pages.size());
    for (const PendingText &p : m_pending) {
        QString text = p.text;
        // The real numbers replace the three-digit placeholders used for measuring, so lines are
        // laid out again and may wrap differently.
        text.replace(kPageMark, QString::number(p.page + 1));
        text.replace(kTotalMark, total);
        const QStringList lines = layoutLines(text, p.style.font, localWidth(p.box, p.style), p.style.wrap, p.style.clip);
        PreparedPage &page = m_out.pages[size_t(p.page)];
        for (TextRun &run : placeLines(p.box, lines, p.style, p, p.object, QVariant(), QString()))
            page.items.emplace_back(std::move(run));
    }
    m_pending.clear();
}

// Runs the whole preparation. Aggregates are reset and onReportStart runs before the first page
// opens, so the first page's header already sees both.
PreparedReport Engine::run()
{
    m_out.title = m_report.title;
    // At least one copy is always asked for.
    m_out.copies = std::max(1, m_report.copies);
    for (AggregateState &a : m_aggs)
        a.reset();
    if (m_report.onReportStart)
        m_report.onReportStart(*this);
    startPage();
    // Data bands print one after another in the report's order, each to its end before the next.
    for (const auto &db : m_report.dataBands())
        printDataBand(*db);
    if (Band *summary = m_report.band(BandType::Summary))
        send(renderChain(*summary, BandType::Summary));
    // A keep-together group left open cannot happen (groups close with their data),
    // but nothing collected may be lost.
    while (!m_blocks.empty()) {
        std::shared_ptr<Block> b = m_blocks.back();
        m_blocks.pop_back();
        placeBlock(*b);
    }
    finishPage();
    resolvePending();
    return std::move(m_out);
}

} // namespace

// Each call builds a new Engine, so nothing carries over from one preparation to the next.
PreparedReport prepare(Report &report, const PrepareOptions &options)
{
    const MeasureScope measuring; // the values repeated down the report are measured once
    Engine engine(report, options);
    return engine.run();
}

} // namespace tarsel::report
