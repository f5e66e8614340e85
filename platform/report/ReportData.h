#pragma once
// Data behind a report: a source of rows whose fields are read by name. Field names may
// be property paths ("Passagem.Servico.Codigo"); how a path is followed is the source's
// business, so entity lists and in-memory tables can both serve a template.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace tarsel::report {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual int rowCount() const = 0;
    // The field of a row; an invalid QVariant for a row out of range or an empty value.
    virtual QVariant value(int row, const QString &field) const = 0;
    // Whether the name is a field of this source (also while it has no rows, when known).
    virtual bool hasField(const QString &field) const = 0;
    // A number for a field that valueAt reads on every row without looking the name up
    // again; -1 when the source offers none (the field is then read by name).
    virtual int fieldHandle(const QString &field) const
    {
        Q_UNUSED(field);
        return -1;
    }
    virtual QVariant valueAt(int row, int handle) const
    {
        Q_UNUSED(row);
        Q_UNUSED(handle);
        return {};
    }

    // The row the report stands on; the engine moves it while printing.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }
    QVariant value(const QString &field) const { return value(m_current, field); }
    bool isEmpty() const { return rowCount() == 0; }

private:
    int m_current = 0;
};

// Rows as maps, for tests and small in-memory tables. A field is a key of the row or a
// path through nested maps ("Passagem.Localizador" finds row["Passagem"]["Localizador"]).
class MapListDataSource : public DataSource {
public:
    MapListDataSource() = default;
    explicit MapListDataSource(QList<QVariantMap> rows, QStringList knownFields = {});

    void setRows(QList<QVariantMap> rows)
    {
        m_rows = std::move(rows);
        m_fields.clear();
    }
    void append(QVariantMap row)
    {
        m_rows.append(std::move(row));
        m_fields.clear();
    }
    const QList<QVariantMap> &rows() const { return m_rows; }

    using DataSource::value;
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;

private:
    QList<QVariantMap> m_rows;
    QStringList m_known;
    // Whether a name is a field, once the rows were searched for it (the engine asks for
    // every name it resolves, on every row).
    mutable QHash<QString, bool> m_fields;
};

// Any item model as a source: one row per model row, fields named either by the
// horizontal header texts (one column each) or by the model's role names (read from
// column 0), which is how list models of the program expose their properties.
class ItemModelDataSource : public DataSource {
public:
    enum class NameBy { Header, Role };

    explicit ItemModelDataSource(QAbstractItemModel *model, NameBy nameBy = NameBy::Header,
                                 int role = Qt::DisplayRole);

    using DataSource::value;
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;

private:
    void index() const;

    QPointer<QAbstractItemModel> m_model;
    NameBy m_nameBy;
    int m_role;
    mutable QHash<QString, int> m_fields; // name -> column (Header) or role (Role)
    mutable int m_indexedColumns = -1;
};

} // namespace tarsel::report
