/*
 * Keeps an in-memory table of typed columns and rows and serves it to Qt item views. m_rows owns
 * the rows as shared pointers in insertion order, and each row has a rising serial. m_view holds
 * raw pointers to the rows that pass the filter, in sort order; every row number and model index
 * refers to m_view. Values are converted to the column's FieldType on entry, and calculated
 * columns are computed from a Record of the row on each read. Most Qt notifications are sent only
 * while reporting() holds, and beginUpdate and endUpdate wrap a batch in one model reset that
 * rebuilds m_view at its end.
 */
#include "MemTableModel.h"

#include <Exception.h>

#include <QBrush>
#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace tarsel::widgets {

namespace {

// data() logs failures of calculations, filters and styles under this category.
Q_LOGGING_CATEGORY(lcMemTable, "tarsel.widgets.memtable")

QString typeName(FieldType type)
{
    // These Portuguese type names appear in the conversion errors raised by refuse.
    switch (type) {
    case FieldType::Text: return QStringLiteral("texto");
    case FieldType::Integer: return QStringLiteral("inteiro");
    case FieldType::Money: return QStringLiteral("monetário");
    case FieldType::Date: return QStringLiteral("data");
    case FieldType::DateTime: return QStringLiteral("data e hora");
    case FieldType::Boolean: return QStringLiteral("lógico");
    case FieldType::Guid: return QStringLiteral("GUID");
    }
    return QString();
}

bool isNull(const QVariant &v)
{
    // An invalid QVariant and a null one of any type both count as a missing value throughout the
    // model.
    return !v.isValid() || v.isNull();
}

bool isIntegerType(int id)
{
    // Every integral QMetaType, signed or unsigned and including the char types, counts as an
    // integer source in convert.
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

[[noreturn]] void refuse(FieldType type, const QVariant &value)
{
    // A value with no string form is shown by its type name in the message.
    const QString shown = value.canConvert<QString>() ? value.toString() : QString::fromLatin1(value.typeName());
    throw EConvertError(QStringLiteral("O valor \"%1\" não é válido para um campo do tipo %2")
                            .arg(shown, typeName(type)));
}

const QCollator &collator()
{
    // Built once on first use, with Brazilian Portuguese ordering that ignores case, so "abc" and
    // "ABC" compare equal in Text sorts and fall back to insertion order.
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        return col;
    }();
    return c;
}

template<class T>
int threeWay(const T &a, const T &b)
{
    // Only operator< is needed, so this also serves QDate, QDateTime and QUuid. For example, 3 and
    // 5 give -1, and 5 and 5 give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// --- Record ------------------------------------------------------------------------

QVariant MemTableModel::Record::value(int column) const
{
    // m_row is cast back to the model's Row. The column is range-checked, so a bad index throws
    // EArgumentException.
    return m_model->cell(*static_cast<const Row *>(m_row), m_model->checkedColumn(column));
}

QVariant MemTableModel::Record::value(QStringView name) const
{
    // Names are matched case-insensitively by columnIndex; an unknown name throws instead of
    // yielding a missing value.
    const int column = m_model->columnIndex(name);
    if (column < 0)
        throw EArgumentException(QStringLiteral("Campo %1 não encontrado").arg(name.toString()));
    return m_model->cell(*static_cast<const Row *>(m_row), column);
}

// --- Values and types ---------------------------------------------------------------

QVariant MemTableModel::convert(FieldType type, const QVariant &value)
{
    // A missing value stays missing for every type; only present values are checked against the
    // column type.
    if (isNull(value))
        return QVariant();
    const int id = value.typeId();
    switch (type) {
    case FieldType::Text:
        if (id == QMetaType::QString)
            return value;
        // Text accepts byte arrays, characters, booleans and numbers through QVariant's string
        // conversion; any other type falls through to refuse.
        if (id == QMetaType::QByteArray || id == QMetaType::QChar || id == QMetaType::Bool
            || isIntegerType(id) || isFloatType(id))
            return value.toString();
        break;
    case FieldType::Integer:
        // Every integer is held as qint64, whatever its source width.
        if (isIntegerType(id))
            return QVariant(qint64(value.toLongLong()));
        if (isFloatType(id)) {
            const double d = value.toDouble();
            // A double is accepted only when it is finite, whole and inside the range qint64 can
            // hold. So 42.0 becomes 42, while 42.5 or infinity is refused.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
                return QVariant(qint64(d));
        } else if (id == QMetaType::QString) {
            // Surrounding spaces are trimmed before strToInt64 parses the text.
            return QVariant(strToInt64(value.toString().trimmed()));
        }
        break;
    case FieldType::Money:
        if (id == qMetaTypeId<Money>())
            return value;
        // Integers go through Money::fromUnits and doubles through Money::fromLongDouble; a
        // non-finite double is refused.
        if (isIntegerType(id))
            return QVariant::fromValue(Money::fromUnits(value.toLongLong()));
        if (isFloatType(id)) {
            const double d = value.toDouble();
            if (std::isfinite(d))
                return QVariant::fromValue(Money::fromLongDouble(static_cast<long double>(d)));
        } else if (id == QMetaType::QString) {
            return QVariant::fromValue(Money::parse(QStringView(value.toString()).trimmed()));
        }
        break;
    case FieldType::Date:
        // An invalid date is stored as a missing value, not refused.
        if (id == QMetaType::QDate) {
            if (value.toDate().isValid())
                return value;
            return QVariant();
        }
        // A date-time keeps only its date part.
        if (id == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? QVariant(value.toDateTime().date()) : QVariant();
        if (id == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            // The ISO form is tried first, then the dd/MM/yyyy form; a string matching neither is
            // refused.
            QDate d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (d.isValid())
                return QVariant(d);
        }
        break;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? value : QVariant();
        // A date becomes a date-time at the start of that day.
        if (id == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().startOfDay()) : QVariant();
        if (id == QMetaType::QString) {
            // Strings are parsed only in ISO form, with milliseconds allowed.
            const QDateTime d = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            if (d.isValid())
                return QVariant(d);
        }
        break;
    case FieldType::Boolean:
        // Booleans accept only bool and integers, where any non-zero number is true; strings are
        // refused.
        if (id == QMetaType::Bool)
            return value;
        if (isIntegerType(id))
            return QVariant(value.toLongLong() != 0);
        break;
    case FieldType::Guid:
        if (id == QMetaType::QUuid)
            return value;
        if (id == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            const QUuid uuid = QUuid::fromString(text);
            // fromString gives a null uuid both for bad text and for the null uuid itself. A null
            // result is therefore kept only when the text is the null uuid's own string, braced or
            // not.
            if (!uuid.isNull() || text == QUuid().toString() || text == QUuid().toString(QUuid::WithoutBraces))
                return QVariant(uuid);
        }
        break;
    }
    // Every case that did not return ends here and throws EConvertError naming the value and the
    // column type.
    refuse(type, value);
}

int MemTableModel::compare(FieldType type, const QVariant &a, const QVariant &b)
{
    const bool na = isNull(a);
    const bool nb = isNull(b);
    // Missing values sort before any present value and are equal to one another.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (type) {
    case FieldType::Text: {
        // The collator's result is reduced to -1, 0 or 1, like the other cases.
        const int c = collator().compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Integer: return threeWay(a.toLongLong(), b.toLongLong());
    // Money compares on its raw() values.
    case FieldType::Money: return threeWay(a.value<Money>().raw(), b.value<Money>().raw());
    case FieldType::Date: return threeWay(a.toDate(), b.toDate());
    case FieldType::DateTime: return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Boolean: return threeWay(int(a.toBool()), int(b.toBool()));
    case FieldType::Guid: return threeWay(a.toUuid(), b.toUuid());
    }
    return 0;
}

QString MemTableModel::displayText(FieldType type, const QVariant &value)
{
    // A missing value shows as empty text for every type.
    if (isNull(value))
        return QString();
    switch (type) {
    case FieldType::Text: return value.toString();
    case FieldType::Integer: return QString::number(value.toLongLong());
    case FieldType::Money: return formatMoney(value.value<Money>());
    case FieldType::Date: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case FieldType::Boolean: return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case FieldType::Guid: return value.toUuid().toString();
    }
    return QString();
}

// --- Construction and columns ---------------------------------------------------------

MemTableModel::MemTableModel(QObject *parent) : QAbstractTableModel(parent) {}

MemTableModel::~MemTableModel() = default;

// Returns its argument so the call can sit inside an index expression; an out-of-range column
// throws EArgumentException.
int MemTableModel::checkedColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        throw EArgumentException(QStringLiteral("Coluna %1 inexistente").arg(column));
    return column;
}

int MemTableModel::checkedRow(int row) const
{
    // Rows are checked against m_view, the visible rows, not against every stored row.
    if (row < 0 || row >= m_view.size())
        throw EArgumentException(QStringLiteral("Linha %1 inexistente").arg(row));
    return row;
}

int MemTableModel::addColumn(const QString &name, FieldType type, const QString &caption, int size)
{
    // Names must be non-empty and unique ignoring case, because lookup by name goes through
    // columnIndex.
    if (name.isEmpty() || columnIndex(name) >= 0)
        throw EArgumentException(QStringLiteral("Nome de campo inválido ou repetido: \"%1\"").arg(name));
    const int column = int(m_columns.size());
    if (reporting())
        beginInsertColumns(QModelIndex(), column, column);
    Column c;
    c.name = name;
    c.type = type;
    c.caption = caption;
    c.size = size;
    m_columns << c;
    // Every stored row, hidden or not, gets a missing value, so each row's values stay as long as
    // m_columns.
    for (const auto &row : std::as_const(m_rows))
        row->values << QVariant();
    if (reporting())
        endInsertColumns();
    return column;
}

int MemTableModel::addCalculatedColumn(const QString &name, FieldType type, Calculation calculation,
                                       const QString &caption)
{
    if (!calculation)
        throw EArgumentException(QStringLiteral("Campo calculado %1 sem cálculo").arg(name));
    // The column is added as a plain one and the calculation attached afterwards. Its stored cells
    // stay missing, since cell never reads them.
    const int column = addColumn(name, type, caption);
    m_columns[column].calculation = std::move(calculation);
    return column;
}

int MemTableModel::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // A linear, case-insensitive scan where the first match wins; -1 means there is no such
        // column.
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString MemTableModel::columnName(int column) const
{
    return m_columns.at(checkedColumn(column)).name;
}

FieldType MemTableModel::columnType(int column) const
{
    return m_columns.at(checkedColumn(column)).type;
}

int MemTableModel::columnSize(int column) const
{
    return m_columns.at(checkedColumn(column)).size;
}

bool MemTableModel::isCalculated(int column) const
{
    return bool(m_columns.at(checkedColumn(column)).calculation);
}

void MemTableModel::setColumnCaption(int column, const QString &caption)
{
    m_columns[checkedColumn(column)].caption = caption;
    if (reporting())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void MemTableModel::setColumnEditable(int column, bool editable)
{
    m_columns[checkedColumn(column)].editable = editable;
    // Editability feeds flags(), so every cell of the column is announced as changed.
    if (reporting() && !m_view.isEmpty())
        emit dataChanged(index(0, column), index(int(m_view.size()) - 1, column));
}

bool MemTableModel::isColumnEditable(int column) const
{
    const Column &c = m_columns.at(checkedColumn(column));
    // A calculated column is never editable, whatever its flag says.
    return c.editable && !c.calculation;
}

void MemTableModel::setColumnFormatter(int column, Formatter formatter)
{
    m_columns[checkedColumn(column)].formatter = std::move(formatter);
    if (reporting() && !m_view.isEmpty())
        emit dataChanged(index(0, column), index(int(m_view.size()) - 1, column), {Qt::DisplayRole});
}

// --- Rows -------------------------------------------------------------------------------

QVariant MemTableModel::cell(const Row &row, int column) const
{
    const Column &c = m_columns.at(column);
    // A calculated value is recomputed from a Record of the row on every read, then passed through
    // convert. A result that does not fit the column type therefore throws EConvertError.
    if (c.calculation)
        return convert(c.type, c.calculation(Record(this, &row)));
    return row.values.at(column);
}

bool MemTableModel::passes(const Row &row) const
{
    // Without a filter, every row passes.
    return !m_filter || m_filter(Record(this, &row));
}

bool MemTableModel::lessThan(const Row *a, const Row *b) const
{
    // Rows equal on the sort column, and all rows when nothing is sorted, fall back to serial
    // order, so the ordering is total and follows insertion among equals.
    if (m_sortColumn >= 0) {
        const int c = compare(m_columns.at(m_sortColumn).type, cell(*a, m_sortColumn), cell(*b, m_sortColumn));
        if (c != 0)
            return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return a->serial < b->serial;
}

int MemTableModel::sortedPosition(const Row *row, const QList<Row *> &list) const
{
    // upper_bound on the sorted list gives the position after every row ordered before or equal to
    // this one. A new row has the largest serial, so it lands after its equals.
    const auto it = std::upper_bound(list.begin(), list.end(), row,
                                     [this](const Row *x, const Row *y) { return lessThan(x, y); });
    return int(it - list.begin());
}

int MemTableModel::appendRow(const QVariantList &values)
{
    // Fewer values than columns are allowed; the remaining columns stay missing.
    if (values.size() > m_columns.size())
        throw EArgumentException(QStringLiteral("Mais valores (%1) que campos (%2)")
                                     .arg(values.size())
                                     .arg(m_columns.size()));
    auto row = std::make_shared<Row>();
    // Serials only grow, which gives each row a fixed place among rows that compare equal.
    row->serial = m_nextSerial++;
    row->values.resize(m_columns.size());
    for (int i = 0; i < values.size(); ++i) {
        if (m_columns.at(i).calculation) {
            // A calculated column may receive only a missing value in its slot.
            if (!isNull(values.at(i)))
                throw EArgumentException(QStringLiteral("O campo %1 é calculado").arg(m_columns.at(i).name));
            continue;
        }
        try {
            row->values[i] = convert(m_columns.at(i).type, values.at(i));
        } catch (const EConvertError &e) {
            // The error is rethrown with the column name in front. Nothing has been stored yet,
            // since the row joins m_rows only after every value converts.
            throw EConvertError(QStringLiteral("%1: %2").arg(m_columns.at(i).name, e.message()));
        }
    }
    // The row is kept even when the filter hides it, so a later filter change can show it; -1 then
    // tells the caller it is not visible.
    m_rows << row;
    if (!passes(*row))
        return -1;
    // With notifications off, the row is only appended, and sorting is left to a later rebuild of
    // m_view such as the one in endUpdate.
    const int pos = (m_sortColumn >= 0 && reporting()) ? sortedPosition(row.get(), m_view) : int(m_view.size());
    if (reporting())
        beginInsertRows(QModelIndex(), pos, pos);
    m_view.insert(pos, row.get());
    if (reporting())
        endInsertRows();
    return pos;
}

int MemTableModel::appendRecord(const QVariantMap &values)
{
    // Keys are matched to columns ignoring case, and columns not named stay missing. When two keys
    // name the same column, the later one in the map's order wins.
    QVariantList list(m_columns.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int column = columnIndex(it.key());
        if (column < 0)
            throw EArgumentException(QStringLiteral("Campo %1 não encontrado").arg(it.key()));
        list[column] = it.value();
    }
    return appendRow(list);
}

QVariant MemTableModel::value(int row, int column) const
{
    // Both row and column are range-checked, and the row number refers to the visible rows in
    // m_view.
    return cell(*m_view.at(checkedRow(row)), checkedColumn(column));
}

QVariant MemTableModel::value(int row, QStringView name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw EArgumentException(QStringLiteral("Campo %1 não encontrado").arg(name.toString()));
    return value(row, column);
}

void MemTableModel::setValue(int row, int column, const QVariant &value)
{
    // The row is checked before anything is converted, so a bad row throws EArgumentException even
    // for a valid value.
    checkedRow(row);
    const Column &c = m_columns.at(checkedColumn(column));
    if (c.calculation)
        throw EArgumentException(QStringLiteral("O campo %1 é calculado").arg(c.name));
    QVariant converted;
    try {
        converted = convert(c.type, value);
    } catch (const EConvertError &e) {
        throw EConvertError(QStringLiteral("%1: %2").arg(c.name, e.message()));
    }
    Row *r = m_view.at(row);
    QVariant &stored = r->values[column];
    // Two missing values count as equal, and a missing and a present value as different. An
    // unchanged cell returns without notifying views.
    if (isNull(stored) ? isNull(converted) : (!isNull(converted) && stored == converted))
        return;
    stored = converted;
    if (!reporting())
        return;
    // Calculated columns may follow any column: the whole row changed.
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    // After the change, the row may fail the filter or belong elsewhere in the sort.
    placeAfterChange(row);
}

void MemTableModel::setValue(int row, QStringView name, const QVariant &value)
{
    const int column = columnIndex(name);
    if (column < 0)
        throw EArgumentException(QStringLiteral("Campo %1 não encontrado").arg(name.toString()));
    setValue(row, column, value);
}

void MemTableModel::placeAfterChange(int row)
{
    Row *r = m_view.at(row);
    // A row that no longer passes the filter leaves m_view but stays in m_rows.
    if (!passes(*r)) {
        beginRemoveRows(QModelIndex(), row, row);
        m_view.removeAt(row);
        endRemoveRows();
        return;
    }
    if (m_sortColumn < 0)
        return;
    // The new place is searched among the other rows only, since the row's old place would distort
    // the binary search.
    QList<Row *> others = m_view;
    others.removeAt(row);
    const int target = sortedPosition(r, others);
    if (target == row)
        return;
    // beginMoveRows counts the destination in the list before removal. Moving row 1 of four to the
    // end gives target 3 among the other three rows and destination 4; moving it to the top gives
    // 0 for both.
    const int destination = target > row ? target + 1 : target;
    // When Qt refuses the move, m_view is left as it was.
    if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination))
        return;
    others.insert(target, r);
    m_view = others;
    endMoveRows();
}

MemTableModel::Record MemTableModel::record(int row) const
{
    return Record(this, m_view.at(checkedRow(row)));
}

bool MemTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Only top-level rows of m_view can be removed; an empty or out-of-range request returns false
    // and changes nothing.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_view.size())
        return false;
    if (reporting())
        beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        // Taking at the same index each time removes row, row+1 and so on, as the later rows shift
        // down.
        Row *r = m_view.takeAt(row);
        // Dropping the owning pointer from m_rows deletes the row, which has already been taken
        // out of m_view.
        m_rows.removeIf([r](const std::shared_ptr<Row> &p) { return p.get() == r; });
    }
    if (reporting())
        endRemoveRows();
    return true;
}

void MemTableModel::clearRows()
{
    if (reporting())
        beginResetModel();
    // Hidden rows are removed too, because m_rows is emptied along with m_view.
    m_view.clear();
    m_rows.clear();
    if (reporting())
        endResetModel();
}

int MemTableModel::totalRowCount() const
{
    // Counts every stored row, including those the filter hides, unlike rowCount.
    return int(m_rows.size());
}

// --- Filter, sorting, styles -------------------------------------------------------------

void MemTableModel::rebuildView()
{
    // Rebuilt from m_rows in insertion order, then sorted with lessThan when a sort column is set.
    m_view.clear();
    for (const auto &row : std::as_const(m_rows)) {
        if (passes(*row))
            m_view << row.get();
    }
    if (m_sortColumn >= 0)
        std::stable_sort(m_view.begin(), m_view.end(), [this](const Row *a, const Row *b) { return lessThan(a, b); });
}

void MemTableModel::setRowFilter(RowFilter filter)
{
    // A new filter can change any number of rows, so views get a full reset.
    if (reporting())
        beginResetModel();
    m_filter = std::move(filter);
    rebuildView();
    if (reporting())
        endResetModel();
}

void MemTableModel::sort(int column, Qt::SortOrder order)
{
    // A column past the end is ignored, and any negative column clears the sort.
    if (column >= m_columns.size())
        return;
    // With notifications off, the order is only recorded; it takes effect at the next rebuild of
    // m_view.
    if (!reporting()) {
        m_sortColumn = column < 0 ? -1 : column;
        m_sortOrder = order;
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are mapped to their Row pointers before the rebuild, so each one can
    // follow its row afterwards.
    const QModelIndexList before = persistentIndexList();
    QList<Row *> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex &i : before)
        rowsBefore << m_view.at(i.row());
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    rebuildView();
    QHash<const Row *, int> position;
    position.reserve(m_view.size());
    for (int i = 0; i < m_view.size(); ++i)
        position.insert(m_view.at(i), i);
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index keeps its column and moves to its row's new number.
    for (int i = 0; i < before.size(); ++i)
        after << index(position.value(rowsBefore.at(i)), before.at(i).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MemTableModel::clearSort()
{
    sort(-1, Qt::AscendingOrder);
}

void MemTableModel::setRowStyleProvider(StyleProvider provider)
{
    m_style = std::move(provider);
    if (reporting() && !m_view.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_view.size()) - 1, int(m_columns.size()) - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole});
}

void MemTableModel::beginUpdate()
{
    // Only the outermost beginUpdate starts a model reset; nested calls just count.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void MemTableModel::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        // Rows added or changed meanwhile take their filtered and sorted places now.
        rebuildView();
        endResetModel();
    }
}

// --- QAbstractItemModel ---------------------------------------------------------------------

bool MemTableModel::isOwnCell(const QModelIndex &index) const
{
    // Rejects indexes from other models, child indexes, and stale indexes past the current row or
    // column count.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() < m_view.size()
           && index.column() < m_columns.size();
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_view.size());
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!isOwnCell(index))
        return QVariant();
    const Row &row = *m_view.at(index.row());
    const Column &c = m_columns.at(index.column());
    // A failing calculation, filter or style must not escape into Qt's painting.
    try {
        switch (role) {
        case Qt::DisplayRole: {
            const QVariant v = cell(row, index.column());
            // A formatter, when set, replaces the default text for any column type.
            if (c.formatter)
                return c.formatter(v);
            // Boolean cells show no text; their state is given through CheckStateRole.
            if (c.type == FieldType::Boolean)
                return QVariant();
            return displayText(c.type, v);
        }
        case Qt::EditRole:
            return cell(row, index.column());
        case Qt::CheckStateRole:
            if (c.type == FieldType::Boolean) {
                const QVariant v = cell(row, index.column());
                // A missing boolean shows as unchecked.
                return (!isNull(v) && v.toBool()) ? Qt::Checked : Qt::Unchecked;
            }
            return QVariant();
        case Qt::TextAlignmentRole:
            if (c.type == FieldType::Integer || c.type == FieldType::Money)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (c.type == FieldType::Boolean)
                return int(Qt::AlignCenter);
            return QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            if (!m_style)
                return QVariant();
            // The style provider is asked for each cell and role, and giving no style leaves the
            // view's defaults.
            const std::optional<RowStyle> style = m_style(Record(this, &row));
            if (!style)
                return QVariant();
            if (role == Qt::BackgroundRole)
                return style->background.isValid() ? QVariant(QBrush(style->background)) : QVariant();
            if (role == Qt::ForegroundRole)
                return style->textColor.isValid() ? QVariant(QBrush(style->textColor)) : QVariant();
            // A font is returned only when the style sets a family or a positive pixel size.
            if (style->fontFamily.isEmpty() && style->fontPixelSize <= 0)
                return QVariant();
            QFont font;
            if (!style->fontFamily.isEmpty())
                font.setFamily(style->fontFamily);
            if (style->fontPixelSize > 0)
                font.setPixelSize(style->fontPixelSize);
            return font;
        }
        default:
            return QVariant();
        }
    } catch (const std::exception &e) {
        qCWarning(lcMemTable) << "column" << c.name << ":" << e.what();
        return QVariant();
    }
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isOwnCell(index))
        return false;
    const Column &c = m_columns.at(index.column());
    if (!c.editable || c.calculation)
        return false;
    QVariant v = value;
    // A check click arrives as a Qt::CheckState, and only Qt::Checked becomes true, so a partial
    // check is stored as false.
    if (role == Qt::CheckStateRole) {
        if (c.type != FieldType::Boolean)
            return false;
        v = QVariant(value.toInt() == Qt::Checked);
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        setValue(index.row(), index.column(), v);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QVariant();
        const Column &c = m_columns.at(section);
        return c.caption.isEmpty() ? c.name : c.caption;
    }
    if (section < 0 || section >= m_view.size())
        return QVariant();
    // Vertical headers number the visible rows from 1.
    return section + 1;
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    if (!isOwnCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Column &c = m_columns.at(index.column());
    if (c.editable && !c.calculation)
        f |= c.type == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

} // namespace tarsel::widgets
