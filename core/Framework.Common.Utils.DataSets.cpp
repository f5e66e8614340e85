/*
 * Runs a callback over every row of an in-memory table, and copies one table's columns, and
 * optionally its rows, into another. Both wrap their work in UpdateGuard, which starts a batch
 * update on construction and ends it on destruction, so the repaint pause ends even when a
 * callback or a name clash throws. AutoLoop moves the caller's row index. CloneDataSets validates
 * all new names before adding any column.
 */
#include "Framework.Common.Utils.DataSets.h"

#include <Exception.h>

#include <QStringList>

using tarsel::widgets::MemTableModel;

namespace {

// Resumes the repaints however the batch ends.
class UpdateGuard {
public:
    explicit UpdateGuard(MemTableModel *model) : m_model(model)
    {
        if (m_model)
            m_model->beginUpdate();
    }
    ~UpdateGuard()
    {
        if (m_model)
            m_model->endUpdate();
    }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    MemTableModel *m_model;
};

} // namespace

namespace TUtilsDataSets {

void AutoLoop(MemTableModel &dataSet, int &currentRow, const Proc &proc, bool useDisableCtrls, bool useBookMark)
{
    // A null model makes the guard do nothing, so repaints continue row by row.
    UpdateGuard guard(useDisableCtrls ? &dataSet : nullptr);
    const int bookmark = currentRow;
    currentRow = 0;
    // rowCount is read on each pass, so rows the callback appends are visited too.
    while (currentRow < dataSet.rowCount()) {
        if (proc)
            proc();
        ++currentRow;
    }
    currentRow = dataSet.rowCount() - 1;
    if (useBookMark && bookmark >= 0 && bookmark < dataSet.rowCount())
        currentRow = bookmark;
}

void CloneDataSets(MemTableModel &from, MemTableModel &to, bool appendData)
{
    UpdateGuard fromGuard(&from);
    UpdateGuard toGuard(&to);

    // Names first, so a clash leaves the target untouched.
    const int sourceColumns = from.columnCount();
    const int firstNew = to.columnCount();
    QStringList names;
    for (int column = 0; column < sourceColumns; ++column) {
        QString name = from.columnName(column);
        // Example: a target with 3 columns and an unnamed first source column gives Field4.
        if (name.isEmpty())
            name = QStringLiteral("Field%1").arg(firstNew + column + 1);
        // A clash with a name picked earlier in this same call is checked without regard to case.
        if (to.columnIndex(name) >= 0 || names.contains(name, Qt::CaseInsensitive))
            throw tarsel::EArgumentException(
                QStringLiteral("Já existe um campo chamado \"%1\" na tabela de destino.").arg(name));
        names << name;
    }

    for (int column = 0; column < sourceColumns; ++column)
        to.addColumn(names.at(column), from.columnType(column), {}, from.columnSize(column));

    if (!appendData)
        return;
    const int rows = from.rowCount();
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        // The target's existing columns get null values in each copied row, followed by the source
        // values in column order.
        values.reserve(firstNew + sourceColumns);
        for (int column = 0; column < firstNew; ++column)
            values << QVariant();
        for (int column = 0; column < sourceColumns; ++column)
            values << from.value(row, column);
        to.appendRow(values);
    }
}

} // namespace TUtilsDataSets
