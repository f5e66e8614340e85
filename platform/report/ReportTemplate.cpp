/*
 * Builds report templates in memory. Each band owns its objects through unique_ptr in a vector, so
 * every add method appends one object and returns a typed reference that stays valid as the vector
 * grows. Child bands, group and data headers and footers, and the report's five fixed bands are
 * created 5 mm tall on first access; until then the matching *Band() accessors return null. The
 * Report keeps named sources in a hash and aggregates in a deque, and the deque keeps earlier
 * references valid as more aggregates are added.
 */
#include "ReportTemplate.h"

namespace tarsel::report {

TextObject &Band::addText(const QRectF &rect, const QString &text)
{
    m_objects.push_back(std::make_unique<TextObject>(rect, text));
    // The cast is sound because the element just pushed was made as a TextObject.
    return static_cast<TextObject &>(*m_objects.back());
}

TextObject &Band::addText(const QRectF &rect, TextFunction fn)
{
    // The text stays empty because the function set next supplies the whole text; addValue below
    // works the same way with a value function.
    TextObject &t = addText(rect, QString());
    t.textFn = std::move(fn);
    return t;
}

TextObject &Band::addValue(const QRectF &rect, ValueFunction fn)
{
    TextObject &t = addText(rect, QString());
    t.valueFn = std::move(fn);
    return t;
}

LineObject &Band::addLine(const QPointF &from, const QPointF &to, double width)
{
    // The constructor derives the object's rect from the two points, normalized, so a line drawn
    // right to left still gets a positive box.
    m_objects.push_back(std::make_unique<LineObject>(from, to));
    auto &line = static_cast<LineObject &>(*m_objects.back());
    line.width = width;
    return line;
}

LineObject &Band::addHLine(double y, double x1, double x2, double width)
{
    return addLine(QPointF(x1, y), QPointF(x2, y), width);
}

ShapeObject &Band::addShape(const QRectF &rect, ShapeObject::Shape shape)
{
    m_objects.push_back(std::make_unique<ShapeObject>(rect, shape));
    return static_cast<ShapeObject &>(*m_objects.back());
}

PictureObject &Band::addPicture(const QRectF &rect, const QImage &image)
{
    m_objects.push_back(std::make_unique<PictureObject>(rect, image));
    return static_cast<PictureObject &>(*m_objects.back());
}

BarcodeObject &Band::addBarcode(const QRectF &rect, const BarcodeOptions &options, const QString &data)
{
    m_objects.push_back(std::make_unique<BarcodeObject>(rect, options, data));
    return static_cast<BarcodeObject &>(*m_objects.back());
}

Band &Band::child()
{
    // Repeated calls return the same child; 5.0 matches the Band constructor's default height.
    if (!m_child)
        m_child = std::make_unique<Band>(BandType::Child, 5.0);
    return *m_child;
}

ReportObject *Band::object(const QString &name) const
{
    // A linear search where the first match wins, so a later object with a duplicate name is never
    // found; an empty name finds the first unnamed object.
    for (const auto &o : m_objects)
        if (o->name == name)
            return o.get();
    return nullptr;
}

TextObject *Band::text(const QString &name) const
{
    ReportObject *o = object(name);
    // Null both when nothing has the name and when the named object is not a text, so callers
    // cannot tell these cases apart.
    return o && o->kind() == ReportObject::Kind::Text ? static_cast<TextObject *>(o) : nullptr;
}

Band &Group::header()
{
    if (!m_header)
        m_header = std::make_unique<Band>(BandType::GroupHeader, 5.0);
    return *m_header;
}

Band &Group::footer()
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(BandType::GroupFooter, 5.0);
    return *m_footer;
}

QVariant Group::keyAt(const DataSource &source, int row) const
{
    // A computed key takes precedence; `field` is used only when no key function is set.
    if (key)
        return key(source, row);
    return source.value(row, field);
}

Band &DataBand::header()
{
    if (!m_header)
        m_header = std::make_unique<Band>(BandType::DataHeader, 5.0);
    return *m_header;
}

Band &DataBand::footer()
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(BandType::DataFooter, 5.0);
    return *m_footer;
}

Group &DataBand::addGroup(const QString &field)
{
    // Each call appends, so groups added later sit inside the earlier ones.
    m_groups.push_back(std::make_unique<Group>(field, GroupKey()));
    return *m_groups.back();
}

Group &DataBand::addGroup(GroupKey key)
{
    m_groups.push_back(std::make_unique<Group>(QString(), std::move(key)));
    return *m_groups.back();
}

Report::Report() = default;
Report::~Report() = default;

namespace {
// Shared by the five fixed-band accessors below: fills the slot once, then returns the same band.
Band &lazyBand(std::unique_ptr<Band> &slot, BandType type)
{
    if (!slot)
        slot = std::make_unique<Band>(type, 5.0);
    return *slot;
}
} // namespace

Band &Report::reportTitle() { return lazyBand(m_title, BandType::ReportTitle); }
Band &Report::pageHeader() { return lazyBand(m_pageHeader, BandType::PageHeader); }
Band &Report::columnHeader() { return lazyBand(m_columnHeader, BandType::ColumnHeader); }
Band &Report::summary() { return lazyBand(m_summary, BandType::Summary); }
Band &Report::pageFooter() { return lazyBand(m_pageFooter, BandType::PageFooter); }

Band *Report::band(BandType type) const
{
    switch (type) {
    case BandType::ReportTitle: return m_title.get();
    case BandType::PageHeader: return m_pageHeader.get();
    case BandType::ColumnHeader: return m_columnHeader.get();
    case BandType::Summary: return m_summary.get();
    case BandType::PageFooter: return m_pageFooter.get();
    // Data, group and child bands are not kept in these slots, so any other type gives null.
    default: return nullptr;
    }
}

DataBand &Report::addData(DataSource *source, double height, const QString &sourceName)
{
    m_data.push_back(std::make_unique<DataBand>(source, height));
    // The name is registered only when both the name and the source are given; QHash::insert
    // replaces a source registered earlier under the same name.
    if (!sourceName.isEmpty() && source)
        m_sources.insert(sourceName, source);
    return *m_data.back();
}

void Report::addSource(const QString &name, DataSource *source)
{
    m_sources.insert(name, source);
}

DataSource *Report::source(const QString &name) const
{
    return m_sources.value(name, nullptr);
}

Aggregate &Report::addSum(const QString &name, const DataBand &band, const QString &field, const Group *resetAt)
{
    Aggregate a;
    a.name = name;
    a.kind = AggregateKind::Sum;
    a.band = &band;
    a.field = field;
    a.resetGroup = resetAt;
    return addAggregate(a);
}

Aggregate &Report::addSum(const QString &name, const DataBand &band, ValueFunction value, const Group *resetAt)
{
    Aggregate a;
    a.name = name;
    a.kind = AggregateKind::Sum;
    a.band = &band;
    a.valueFn = std::move(value);
    a.resetGroup = resetAt;
    return addAggregate(a);
}

Aggregate &Report::addCount(const QString &name, const DataBand &band, const Group *resetAt)
{
    Aggregate a;
    a.name = name;
    a.kind = AggregateKind::Count;
    a.band = &band;
    a.resetGroup = resetAt;
    return addAggregate(a);
}

// The aggregate is copied in, and the deque keeps earlier references valid, so callers may hold
// the returned reference while adding more aggregates.
Aggregate &Report::addAggregate(const Aggregate &aggregate)
{
    m_aggregates.push_back(aggregate);
    return m_aggregates.back();
}

} // namespace tarsel::report
