#pragma once
// In-memory table: named, typed columns (text, integer, money, date, date-time,
// Boolean, GUID) and calculated columns, rows held in memory, a row filter, sorting
// by each column's type, and per-row styles given by a callback. The grids and the
// lookups show it; the windows read and write it by row and column name.
//
// Rows are addressed as the grid shows them: filtered and sorted. Values are kept in
// their column's type (edit role); the display role gives the Brazilian text forms.
// A null value is an invalid QVariant; it sorts before every other value.

#include <Money.h>

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarsel::widgets {

enum class FieldType { Text, Integer, Money, Date, DateTime, Boolean, Guid };

// How a row is painted; an invalid colour, an empty family or a zero size keeps the
// grid's own.
struct RowStyle {
    QColor background;
    QColor textColor;
    QString fontFamily;
    int fontPixelSize = 0;
};

class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One row as seen by calculations, filters and styles.
    class Record {
    public:
        QVariant value(int column) const;
        QVariant value(QStringView name) const;
        const MemTableModel &model() const { return *m_model; }

    private:
        friend class MemTableModel;
        Record(const MemTableModel *model, const void *row) : m_model(model), m_row(row) {}
        const MemTableModel *m_model;
        const void *m_row;
    };

    using Calculation = std::function<QVariant(const Record &)>;
    using RowFilter = std::function<bool(const Record &)>;
    using StyleProvider = std::function<std::optional<RowStyle>(const Record &)>;
    using Formatter = std::function<QString(const QVariant &)>;

    explicit MemTableModel(QObject *parent = nullptr);
    ~MemTableModel() override;

    // --- Columns ----------------------------------------------------------------
    // Adds a data column; rows already present get a null value in it. `size` is the
    // text length the column is declared with (metadata only: values are kept whole).
    int addColumn(const QString &name, FieldType type, const QString &caption = {}, int size = 0);
    // Adds a read-only column computed from the row whenever it is read.
    int addCalculatedColumn(const QString &name, FieldType type, Calculation calculation,
                            const QString &caption = {});
    // -1 when there is no such column (names compare ignoring case).
    int columnIndex(QStringView name) const;
    QString columnName(int column) const;
    FieldType columnType(int column) const;
    int columnSize(int column) const;
    bool isCalculated(int column) const;
    void setColumnCaption(int column, const QString &caption);
    // Editable columns take values from the grid; Boolean ones as a check box.
    void setColumnEditable(int column, bool editable);
    bool isColumnEditable(int column) const;
    // Replaces the display text of a column (a percentage with " %", a plate mask).
    void setColumnFormatter(int column, Formatter formatter);

    // --- Rows (as shown: filtered and sorted) ---------------------------------------
    // Appends a row with the values in column order (missing ones null). Returns the
    // row where it shows, or -1 when the filter hides it. Throws EConvertError when a
    // value does not fit its column's type.
    int appendRow(const QVariantList &values = {});
    // The same with values by column name; unknown names throw EArgumentException.
    int appendRecord(const QVariantMap &values);
    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView name) const;
    // Sets a value; the row may move (sorting) or disappear (filter). Throws
    // EConvertError for a value of the wrong type and EArgumentException for an
    // unknown or calculated column.
    void setValue(int row, int column, const QVariant &value);
    void setValue(int row, QStringView name, const QVariant &value);
    Record record(int row) const;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Removes every row (the columns stay).
    void clearRows();
    // Rows held, the hidden ones included.
    int totalRowCount() const;

    // --- Filter, sorting, styles ------------------------------------------------------
    void setRowFilter(RowFilter filter);
    void clearRowFilter() { setRowFilter({}); }
    bool hasRowFilter() const { return bool(m_filter); }
    // Sorts by the column's type, stably; rows added later take their sorted place.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Back to the order in which the rows were added.
    void clearSort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setRowStyleProvider(StyleProvider provider);

    // Batches changes: the views see one reset at the end instead of every change.
    // Calls nest; only the outermost endUpdate reports.
    void beginUpdate();
    void endUpdate();

    // The value converted to the column type, as a stored value would be.
    static QVariant convert(FieldType type, const QVariant &value);
    // Typed comparison used by sorting (nulls first): negative, 0 or positive.
    static int compare(FieldType type, const QVariant &a, const QVariant &b);
    // The Brazilian display text of a value of that type.
    static QString displayText(FieldType type, const QVariant &value);

    // --- QAbstractItemModel -----------------------------------------------------------
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Column {
        QString name;
        FieldType type = FieldType::Text;
        QString caption;
        int size = 0;
        bool editable = false;
        Calculation calculation;
        Formatter formatter;
    };
    struct Row {
        QVariantList values;  // one per column; calculated columns keep a null
        quint64 serial = 0;   // order of arrival
    };

    QVariant cell(const Row &row, int column) const;
    bool passes(const Row &row) const;
    bool lessThan(const Row *a, const Row *b) const;
    int sortedPosition(const Row *row, const QList<Row *> &list) const;
    void placeAfterChange(int row);
    void rebuildView();
    int checkedColumn(int column) const;
    int checkedRow(int row) const;
    bool isOwnCell(const QModelIndex &index) const;
    bool reporting() const { return m_updateDepth == 0; }

    QList<Column> m_columns;
    QList<std::shared_ptr<Row>> m_rows;  // in the order they were added
    QList<Row *> m_view;                 // as shown
    RowFilter m_filter;
    StyleProvider m_style;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_updateDepth = 0;
    quint64 m_nextSerial = 0;
};

} // namespace tarsel::widgets
