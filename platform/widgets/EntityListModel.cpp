/*
 * Shows a list of QObject rows as a table, with one column per property path, and reads every cell
 * in peek mode so that broken paths show empty instead of failing. addColumn keeps m_columns and
 * m_paths at the same index, and m_paths holds a PropertyPath built from each column's path.
 * setObjects and replaceObjects load the rows, and sortRows keeps them ordered through
 * compareValues. data and multiData turn a peeked value into text through displayText or the
 * column's formatter, right-align numbers and ask the style provider for colours and a font.
 * setData writes back through writePath, then refreshes the whole row.
 */
#include "EntityListModel.h"

#include "EntityEnums.h"
#include "EntityLazy.h"
#include "EntityReflection.h"
#include "Exception.h"
#include "Money.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaProperty>
#include <QSize>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace tarsel::widgets {

namespace {

bool isNull(const QVariant &v)
{
    // Both an invalid variant and a null one, such as a null QString, count as empty.
    return !v.isValid() || v.isNull();
}

template<class T>
int threeWay(const T &a, const T &b)
{
    // Needs only operator<, and gives -1, 0 or 1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Groups metatypes so that compareValues, displayText and alignmentOf can each switch on one
// value.
enum class Kind { Null, Text, Signed, Unsigned, Real, Money, Date, DateTime, Time, Boolean, Guid, Enum, Other };

Kind kindOf(const QVariant &v)
{
    if (isNull(v))
        return Kind::Null;
    const QMetaType type = v.metaType();
    // Enumerations and Money are checked before the id switch, because their ids do not appear in
    // it.
    if (type.flags().testFlag(QMetaType::IsEnumeration))
        return Kind::Enum;
    if (type == QMetaType::fromType<Money>())
        return Kind::Money;
    switch (type.id()) {
    case QMetaType::QString: return Kind::Text;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: return Kind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Kind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::QTime: return Kind::Time;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::QUuid: return Kind::Guid;
    default: return Kind::Other;
    }
}

// An enumeration's ordinal, read from its storage (the entities' enumerations are
// plain enumerations of 1 to 8 bytes).
qint64 enumOrdinal(const QVariant &v)
{
    // The storage is read as a signed integer of the type's size; any other size falls back to
    // toLongLong.
    const void *p = v.constData();
    switch (v.metaType().sizeOf()) {
    case 1: return *static_cast<const qint8 *>(p);
    case 2: return *static_cast<const qint16 *>(p);
    case 4: return *static_cast<const qint32 *>(p);
    case 8: return *static_cast<const qint64 *>(p);
    default: return v.toLongLong();
    }
}

// The component after the last dot, and what comes before it.
std::pair<QString, QString> splitLast(const QString &path)
{
    // "customer.city.name" gives {"customer.city", "name"}; a path with no dot gives an empty
    // owner and the whole path.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return {QString(), path};
    return {path.left(dot), path.mid(dot + 1)};
}

QVariant peek(const QObject *object, const entity::PropertyPath &path)
{
    try {
        return path.read(object, entity::PathMode::Peek);
    } catch (const tarsel::Exception &) {
        // A path that does not fit this row's class paints empty; the grid must go on.
        return QVariant();
    }
}

QVariant peek(const QObject *object, QStringView path)
{
    try {
        return entity::readPath(object, path, entity::PathMode::Peek);
    } catch (const tarsel::Exception &) {
        // A path that does not fit this row's class paints empty; the grid must go on.
        return QVariant();
    }
}

} // namespace

// --- Values ---------------------------------------------------------------------------

int EntityListModel::compareValues(const QVariant &a, const QVariant &b)
{
    // An empty value sorts before any value, and two empty values compare equal.
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    if (ka == Kind::Null || kb == Kind::Null)
        return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka != kb) {
        // Mixed numbers compare by value; anything else by kind, then by text.
        const auto numeric = [](Kind k) { return k == Kind::Signed || k == Kind::Unsigned || k == Kind::Real; };
        if (numeric(ka) && numeric(kb))
            return threeWay(a.toDouble(), b.toDouble());
        return MemTableModel::compare(FieldType::Text, displayText(a), displayText(b));
    }
    switch (ka) {
    case Kind::Text: return MemTableModel::compare(FieldType::Text, a, b);
    case Kind::Signed: return threeWay(a.toLongLong(), b.toLongLong());
    case Kind::Unsigned: return threeWay(a.toULongLong(), b.toULongLong());
    case Kind::Real: return threeWay(a.toDouble(), b.toDouble());
    // Money compares by its raw value, and an enumeration by its ordinal rather than by its
    // displayed name.
    case Kind::Money: return threeWay(a.value<Money>().raw(), b.value<Money>().raw());
    case Kind::Date: return threeWay(a.toDate(), b.toDate());
    case Kind::DateTime: return threeWay(a.toDateTime(), b.toDateTime());
    case Kind::Time: return threeWay(a.toTime(), b.toTime());
    case Kind::Boolean: return threeWay(int(a.toBool()), int(b.toBool()));
    case Kind::Guid: return threeWay(a.toUuid(), b.toUuid());
    case Kind::Enum: return threeWay(enumOrdinal(a), enumOrdinal(b));
    case Kind::Null:
    case Kind::Other: break;
    }
    // Kinds with no comparison of their own fall back to their displayed text.
    return MemTableModel::compare(FieldType::Text, displayText(a), displayText(b));
}

QString EntityListModel::displayText(const QVariant &value, Format format)
{
    const Kind kind = kindOf(value);
    // An empty value gives empty text, whatever the format.
    if (kind == Kind::Null)
        return QString();
    switch (format) {
    case Format::Text: return value.toString();
    case Format::Money:
        if (kind == Kind::Money)
            return formatMoney(value.value<Money>());
        if (kind == Kind::Real || kind == Kind::Signed || kind == Kind::Unsigned)
            return formatMoney(Money::roundCents(static_cast<long double>(value.toDouble()), Rounding::HalfEven));
        return value.toString();
    case Format::Date: {
        // A date-time shown as a date keeps only its date; a date shown as a date-time starts at
        // midnight.
        const QDate d = kind == Kind::DateTime ? value.toDateTime().date() : value.toDate();
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    case Format::DateTime: {
        const QDateTime dt = kind == Kind::Date ? value.toDate().startOfDay() : value.toDateTime();
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    case Format::Auto: break;
    }
    switch (kind) {
    case Kind::Money: return formatMoney(value.value<Money>());
    case Kind::Date: return MemTableModel::displayText(FieldType::Date, value);
    case Kind::DateTime: return MemTableModel::displayText(FieldType::DateTime, value);
    case Kind::Time: return value.toTime().toString(QStringLiteral("HH:mm"));
    case Kind::Boolean: return MemTableModel::displayText(FieldType::Boolean, value);
    case Kind::Real: return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value.toDouble(), 'g', 15);
    case Kind::Guid: return value.toUuid().toString();
    case Kind::Enum: {
        const qint64 ordinal = enumOrdinal(value);
        // The ordinal indexes the registered names; a type with no names, or a negative or
        // out-of-range ordinal, shows the number instead.
        if (const entity::EnumNames *names = entity::enumNames(value.metaType());
            names && ordinal >= 0 && ordinal < names->texts.size())
            return names->texts.at(ordinal);
        return QString::number(ordinal);
    }
    default: return value.toString();
    }
}

// --- Construction and columns ---------------------------------------------------------

EntityListModel::EntityListModel(QObject *parent) : QAbstractTableModel(parent) {}

EntityListModel::~EntityListModel() = default;

int EntityListModel::checkedColumn(int column) const
{
    // Throws for a column out of range, and returns the column so that it can be used inside an
    // expression.
    if (column < 0 || column >= m_columns.size())
        throw EArgumentException(QStringLiteral("Coluna %1 inexistente").arg(column));
    return column;
}

int EntityListModel::addColumn(const Column &column)
{
    // A blank path is refused before any insertion is signalled.
    if (column.path.trimmed().isEmpty())
        throw EArgumentException(QStringLiteral("Coluna sem caminho de propriedade"));
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    // m_paths is appended in the same step as m_columns, so both always share indexes.
    m_paths.emplace_back(column.path);
    // With no caption, the last path component is used: "customer.name" gets the caption "name".
    if (m_columns.last().caption.isEmpty())
        m_columns.last().caption = splitLast(column.path).second;
    endInsertColumns();
    return at;
}

int EntityListModel::addColumn(const QString &path, const QString &caption, int width, Format format)
{
    // Fields not given here keep their defaults, such as editable and the formatter.
    Column c;
    c.path = path;
    c.caption = caption;
    c.width = width;
    c.format = format;
    return addColumn(c);
}

const EntityListModel::Column &EntityListModel::column(int column) const
{
    return m_columns.at(checkedColumn(column));
}

int EntityListModel::columnIndex(QStringView path) const
{
    // Finds the first column whose path matches, ignoring case, and gives -1 when none does.
    for (int i = 0; i < m_columns.size(); ++i)
        if (QStringView(m_columns.at(i).path).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void EntityListModel::setColumnEditable(int column, bool editable)
{
    // Emits no signal; flags reads the new value the next time it is called.
    m_columns[checkedColumn(column)].editable = editable;
}

void EntityListModel::setColumnFormatter(int column, Formatter formatter)
{
    m_columns[checkedColumn(column)].formatter = std::move(formatter);
    // Only the display role of this column is repainted, since the formatter affects nothing else.
    if (!m_objects.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void EntityListModel::setColumnWidth(int column, int width)
{
    m_columns[checkedColumn(column)].width = width;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// --- Rows -----------------------------------------------------------------------------

void EntityListModel::setObjects(const QList<QObject *> &objects)
{
    // Null entries are dropped, and the rows are sorted by the current sort column before the
    // reset ends.
    beginResetModel();
    m_objects.clear();
    m_objects.reserve(objects.size());
    for (QObject *o : objects)
        if (o)
            m_objects.append(o);
    sortRows();
    endResetModel();
}

void EntityListModel::replaceObjects(const QList<QObject *> &objects)
{
    QList<QObject *> rows;
    rows.reserve(objects.size());
    for (QObject *o : objects)
        if (o)
            rows.append(o);
    sortRows(rows);
    const int before = int(m_objects.size());
    const int after = int(rows.size());
    // With 5 rows before and 3 after, rows 3 to 4 are removed and rows 0 to 2 are reported as
    // changed; with 3 before and 5 after, rows 0 to 2 are replaced first and rows 3 to 4 are
    // inserted.
    const int kept = std::min(before, after);
    auto changeKept = [&] {
        if (kept > 0 && !m_columns.isEmpty())
            emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    };
    // The rows that stay change their values on their own, apart from the rows that
    // come or go at the end.
    if (after > before) {
        // m_objects keeps its old size here, so the change signal covers only rows the views
        // already know, before the insertion is announced.
        for (int i = 0; i < kept; ++i)
            m_objects[i] = rows.at(i);
        changeKept();
        beginInsertRows({}, before, after - 1);
        m_objects = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        // The list shrinks inside the removal bracket, and is replaced with the new rows only
        // after it.
        beginRemoveRows({}, after, before - 1);
        m_objects.resize(after);
        endRemoveRows();
        m_objects = std::move(rows);
        changeKept();
    } else {
        m_objects = std::move(rows);
        changeKept();
    }
}

QObject *EntityListModel::objectAt(int row) const
{
    // A row out of range gives null rather than throwing.
    return row >= 0 && row < m_objects.size() ? m_objects.at(row) : nullptr;
}

int EntityListModel::rowOf(const QObject *object) const
{
    // Searches by pointer identity and gives -1 when the object is not shown.
    for (int i = 0; i < m_objects.size(); ++i)
        if (m_objects.at(i) == object)
            return i;
    return -1;
}

void EntityListModel::refreshObject(const QObject *object)
{
    const int row = rowOf(object);
    // An object not in the list, or a model with no columns, emits nothing.
    if (row >= 0 && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant EntityListModel::value(int row, int column) const
{
    const QObject *object = objectAt(row);
    if (!object)
        return QVariant();
    // A row out of range gives an empty value, but a column out of range throws.
    return peek(object, m_paths[size_t(checkedColumn(column))]);
}

QString EntityListModel::cellText(const QObject *object, int column) const
{
    // The column is not checked here; callers pass one that is already valid.
    return cellText(m_columns.at(column), peek(object, m_paths[size_t(column)]));
}

QString EntityListModel::cellText(const Column &c, const QVariant &v) const
{
    if (!c.formatter)
        return displayText(v, c.format);
    // The formatter runs while painting too: it may not load.
    NoLoadScope noLoad;
    // A formatter that throws shows empty text.
    try {
        return c.formatter(v);
    } catch (const tarsel::Exception &) {
        return QString();
    }
}

QString EntityListModel::text(int row, int column) const
{
    const QObject *object = objectAt(row);
    // The column is checked even when the row is missing, so a bad column always throws.
    checkedColumn(column);
    return object ? cellText(object, column) : QString();
}

// --- Sorting and styles ---------------------------------------------------------------

void EntityListModel::sortRows()
{
    sortRows(m_objects);
}

void EntityListModel::sortRows(QList<QObject *> &rows) const
{
    // m_sortColumn of -1, or one out of range, leaves the incoming order as it is.
    if (m_sortColumn < 0 || m_sortColumn >= m_columns.size() || rows.size() < 2)
        return;
    struct Keyed {
        QVariant key;
        QObject *object;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    const entity::PropertyPath &path = m_paths[size_t(m_sortColumn)];
    // Each key is peeked once per row before sorting, not once per comparison.
    for (QObject *o : std::as_const(rows))
        keyed.append({peek(o, path), o});
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // The stable sort keeps rows with equal keys in their incoming order, in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed &a, const Keyed &b) {
        const int c = compareValues(a.key, b.key);
        return descending ? c > 0 : c < 0;
    });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        rows[i] = keyed.at(i).object;
}

void EntityListModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range is ignored. A negative column clears the sort column but keeps the
    // rows in their current order.
    if (column >= m_columns.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by object, then mapped to the new row of each object after
    // sorting.
    const QModelIndexList before = persistentIndexList();
    QList<QObject *> objectsBefore;
    objectsBefore.reserve(before.size());
    for (const QModelIndex &i : before)
        objectsBefore.append(m_objects.at(i.row()));
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    sortRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOf(objectsBefore.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void EntityListModel::setRowStyleProvider(StyleProvider provider)
{
    m_style = std::move(provider);
    // Only the style roles are repainted.
    if (!m_objects.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole});
}

// --- Editing --------------------------------------------------------------------------

bool EntityListModel::writePath(QObject *object, const QString &path, const QVariant &value)
{
    // The owner of the last property is found by peeking, so an owner that is not loaded makes the
    // write fail.
    const auto [ownerPath, name] = splitLast(path);
    QObject *owner = object;
    if (!ownerPath.isEmpty()) {
        // An association not loaded yet is not loaded to be edited from the grid.
        owner = peek(object, ownerPath).value<QObject *>();
        if (!owner)
            return false;
    }
    const entity::PropertyInfo *info = entity::describe(owner->metaObject()).byName(name);
    // Only writable properties of the Value kind are written.
    if (!info || !info->writable || info->kind != entity::PropertyKind::Value)
        return false;
    const QMetaProperty property = owner->metaObject()->property(info->index);
    QVariant converted = value;
    if (converted.metaType() != property.metaType()) {
        if (property.metaType() == QMetaType::fromType<Money>()) {
            if (converted.metaType().id() != QMetaType::QString)
                return false;
            // Typed in the grid in the Brazilian form: "1.234,56".
            QString text = converted.toString().trimmed();
            if (text.contains(u','))
                text = text.remove(u'.').replace(u',', u'.');
            const std::optional<Money> m = Money::tryParse(text.toUtf8());
            if (!m)
                return false;
            converted = QVariant::fromValue(*m);
        } else if (!converted.convert(property.metaType())) {
            return false;
        }
    }
    // The result is whatever QMetaProperty::write reports.
    return property.write(owner, converted);
}

// --- QAbstractItemModel ---------------------------------------------------------------

bool EntityListModel::isOwnCell(const QModelIndex &index) const
{
    // Accepts only top-level indexes of this model that fall inside the current rows and columns.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() >= 0
           && index.row() < m_objects.size() && index.column() >= 0 && index.column() < m_columns.size();
}

int EntityListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : int(m_objects.size());
}

int EntityListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant EntityListModel::data(const QModelIndex &index, int role) const
{
    if (!isOwnCell(index))
        return QVariant();
    const QObject *object = m_objects.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return cellText(object, index.column());
    case Qt::EditRole: return peek(object, m_paths[size_t(index.column())]);
    case Qt::TextAlignmentRole: return alignmentOf(peek(object, m_paths[size_t(index.column())]));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!m_style)
            return QVariant();
        std::optional<RowStyle> style;
        {
            NoLoadScope noLoad;
            try {
                style = m_style(object);
            } catch (const tarsel::Exception &) {
                return QVariant();
            }
        }
        if (!style)
            return QVariant();
        if (role == Qt::BackgroundRole)
            return style->background.isValid() ? QVariant(QBrush(style->background)) : QVariant();
        if (role == Qt::ForegroundRole)
            return style->textColor.isValid() ? QVariant(QBrush(style->textColor)) : QVariant();
        // A font is returned only when a family or a pixel size is set; the other role values come
        // out separately.
        if (style->fontFamily.isEmpty() && style->fontPixelSize <= 0)
            return QVariant();
        QFont font;
        if (!style->fontFamily.isEmpty())
            font.setFamily(style->fontFamily);
        if (style->fontPixelSize > 0)
            font.setPixelSize(style->fontPixelSize);
        return font;
    }
    default: return QVariant();
    }
}

// What a delegate asks for to paint a cell comes in one call: the value is read once
// for the text, the edit value and the alignment.
void EntityListModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!isOwnCell(index)) {
        for (QModelRoleData &d : roleDataSpan)
            d.clearData();
        return;
    }
    const QObject *object = m_objects.at(index.row());
    // The cell's value is peeked at most once, and only when a role needs it.
    std::optional<QVariant> value;
    auto cell = [&]() -> const QVariant & {
        if (!value)
            value = peek(object, m_paths[size_t(index.column())]);
        return *value;
    };
    for (QModelRoleData &d : roleDataSpan) {
        switch (d.role()) {
        case Qt::DisplayRole: d.setData(cellText(m_columns.at(index.column()), cell())); break;
        case Qt::EditRole: d.setData(cell()); break;
        case Qt::TextAlignmentRole: d.setData(alignmentOf(cell())); break;
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        // The style roles go through data, which calls the provider again for each role.
        case Qt::FontRole: d.setData(m_style ? data(index, d.role()) : QVariant()); break;
        default: d.clearData(); break;
        }
    }
}

QVariant EntityListModel::alignmentOf(const QVariant &value)
{
    const Kind k = kindOf(value);
    // Money and every numeric kind are right-aligned; other kinds keep the view's default
    // alignment.
    if (k == Kind::Money || k == Kind::Real || k == Kind::Signed || k == Kind::Unsigned)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

bool EntityListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the edit role on an editable column is written.
    if (!isOwnCell(index) || role != Qt::EditRole || !m_columns.at(index.column()).editable)
        return false;
    if (!writePath(m_objects.at(index.row()), m_columns.at(index.column()).path, value))
        return false;
    // Other columns may show the same object or a member computed from it.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant EntityListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &c = m_columns.at(section);
    if (role == Qt::DisplayRole)
        return c.caption;
    if (role == Qt::SizeHintRole && c.width > 0) {
        // A header takes this size as it is: the height must be a real one.
        const int height = QFontMetrics(QGuiApplication::font()).height() + 8;
        return QSize(c.width, height);
    }
    return QVariant();
}

Qt::ItemFlags EntityListModel::flags(const QModelIndex &index) const
{
    if (!isOwnCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // ItemIsEditable follows the column's editable flag, which setData checks as well.
    if (m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace tarsel::widgets
