#pragma once
// A grid's model over a list of entities: each column is a property path of the row's
// object ("Passageiro.Nome", "Servico.Linha.Descricao"). Cells are read without loading
// (an association not loaded yet shows empty), so painting never goes to the server.
// Sorting is stable and by the value's own type; row styles come from a callback.
//
// The objects are not owned: whoever gives the list keeps them alive until the next
// setObjects or clear.

#include "EntityReflection.h"
#include "MemTableModel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace tarsel::widgets {

class EntityListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How a column shows its value. Auto follows the value's type (money "1.234,56",
    // dates "dd/MM/yyyy", date-times "dd/MM/yyyy HH:mm", "Sim"/"Não", enumeration names).
    enum class Format { Auto, Text, Money, Date, DateTime };

    using Formatter = std::function<QString(const QVariant &)>;
    using StyleProvider = std::function<std::optional<RowStyle>(const QObject *)>;

    struct Column {
        QString path;
        QString caption;
        int width = 0;  // pixels; 0 leaves it to the grid
        Format format = Format::Auto;
        Formatter formatter;  // replaces the format when given
        bool editable = false;
    };

    explicit EntityListModel(QObject *parent = nullptr);
    ~EntityListModel() override;

    // --- Columns --------------------------------------------------------------------
    int addColumn(const Column &column);
    int addColumn(const QString &path, const QString &caption = {}, int width = 0,
                  Format format = Format::Auto);
    const Column &column(int column) const;
    // -1 when no column has this path (ignoring case).
    int columnIndex(QStringView path) const;
    void setColumnEditable(int column, bool editable);
    void setColumnFormatter(int column, Formatter formatter);
    void setColumnWidth(int column, int width);

    // --- Rows -------------------------------------------------------------------------
    // Replaces the rows (a reset); a sort in effect is applied again.
    void setObjects(const QList<QObject *> &objects);
    template<class T>
    void setObjects(const QList<T *> &objects)
    {
        setObjects(QList<QObject *>(objects.cbegin(), objects.cend()));
    }
    void clear() { setObjects(QList<QObject *>()); }
    // Replaces the rows without a reset (a sort in effect is applied again): the views
    // hear of the rows added or removed at the end and of every cell's new value, so they
    // lay out again only when the count of rows changed, and keep their current row and
    // selection by row number. A new answer of a full page costs the grid no layout.
    void replaceObjects(const QList<QObject *> &objects);
    QList<QObject *> objects() const { return m_objects; }
    // The object shown at a row; nullptr outside the rows.
    QObject *objectAt(int row) const;
    template<class T>
    T *objectAt(int row) const { return qobject_cast<T *>(objectAt(row)); }
    // The row showing the object, or -1.
    int rowOf(const QObject *object) const;
    // Tells the views that an object's values changed outside the grid.
    void refreshObject(const QObject *object);

    // The cell's value as read from the path (no value when an association on the way
    // is not loaded) and its display text.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;

    // --- Sorting and styles -----------------------------------------------------------
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The callback runs while painting: it may not load associations (a read that
    // would load gives no style).
    void setRowStyleProvider(StyleProvider provider);

    // Typed comparison used by sorting (no value first): negative, 0 or positive.
    static int compareValues(const QVariant &a, const QVariant &b);
    // The display text of a value in a format.
    static QString displayText(const QVariant &value, Format format = Format::Auto);

    // --- QAbstractItemModel -----------------------------------------------------------
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int checkedColumn(int column) const;
    bool isOwnCell(const QModelIndex &index) const;
    QString cellText(const QObject *object, int column) const;
    QString cellText(const Column &column, const QVariant &value) const;
    static QVariant alignmentOf(const QVariant &value);
    bool writePath(QObject *object, const QString &path, const QVariant &value);
    void sortRows();
    void sortRows(QList<QObject *> &rows) const;

    QList<Column> m_columns;
    std::vector<entity::PropertyPath> m_paths;  // one per column, resolved once per class
    QList<QObject *> m_objects;  // as shown
    StyleProvider m_style;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tarsel::widgets
