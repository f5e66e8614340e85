/*
 * Implements two data sources. One keeps rows as maps whose field names may be dotted paths into
 * nested maps; the other adapts a Qt item model. MapListDataSource answers hasField by searching
 * its rows and caching the answer per name until setRows or append clears it. ItemModelDataSource
 * builds a name-to-column or name-to-role index lazily in index() and reuses it while the model's
 * column count stays the same.
 */
#include "ReportData.h"

namespace tarsel::report {

namespace {

// Follows a dotted path through nested maps; `found` tells a null value from a missing one.
QVariant lookup(const QVariantMap &row, const QString &field, bool &found)
{
    auto it = row.constFind(field);
    if (it != row.constEnd()) {
        found = true;
        return it.value();
    }
    // Reset before descending, so a failed nested search cannot leave an earlier `true` behind.
    found = false;
    const int dot = field.indexOf(QLatin1Char('.'));
    // A name with no dot, or one starting with a dot, is not a path.
    if (dot <= 0)
        return {};
    // Longest key first, so "A.B" as a key wins over "A" -> "B".
    for (int cut = field.lastIndexOf(QLatin1Char('.')); cut > 0; cut = field.lastIndexOf(QLatin1Char('.'), cut - 1)) {
        auto head = row.constFind(field.left(cut));
        if (head == row.constEnd())
            continue;
        const QVariant &inner = head.value();
        // For "A.B.C" the loop tries key "A.B" with rest "C", then key "A" with rest "B.C". Only a
        // nested map is descended into; a head of another non-null type is passed over in favour
        // of a shorter prefix.
        if (inner.metaType().id() == QMetaType::QVariantMap) {
            QVariant v = lookup(inner.toMap(), field.mid(cut + 1), found);
            if (found)
                return v;
        } else if (inner.isNull() || !inner.isValid()) {
            // A missing association: the path exists, its value is empty.
            found = true;
            return {};
        }
    }
    return {};
}

} // namespace

MapListDataSource::MapListDataSource(QList<QVariantMap> rows, QStringList knownFields)
    : m_rows(std::move(rows)), m_known(std::move(knownFields))
{
}

QVariant MapListDataSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // `found` is dropped here, so a missing field and a null value both come back invalid.
    bool found = false;
    return lookup(m_rows[row], field, found);
}

// The answer is cached per name. A name listed in knownFields counts even with no rows; otherwise
// the search stops at the first row where the path resolves.
bool MapListDataSource::hasField(const QString &field) const
{
    auto known = m_fields.constFind(field);
    if (known != m_fields.constEnd())
        return *known;
    bool found = m_known.contains(field);
    for (auto row = m_rows.begin(); !found && row != m_rows.end(); ++row)
        lookup(*row, field, found);
    m_fields.insert(field, found);
    return found;
}

ItemModelDataSource::ItemModelDataSource(QAbstractItemModel *model, NameBy nameBy, int role)
    : m_model(model), m_nameBy(nameBy), m_role(role)
{
}

// Header naming re-indexes whenever the column count changes. Role naming indexes once, since
// m_indexedColumns is no longer -1 after the first pass. A null model leaves the index as it is.
void ItemModelDataSource::index() const
{
    if (!m_model)
        return;
    const int columns = m_model->columnCount();
    if (m_nameBy == NameBy::Header && columns == m_indexedColumns)
        return;
    if (m_nameBy == NameBy::Role && m_indexedColumns >= 0)
        return;
    m_fields.clear();
    if (m_nameBy == NameBy::Header) {
        for (int c = 0; c < columns; ++c) {
            const QString name = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // Empty headers are ignored, and for a repeated header text the leftmost column wins.
            if (!name.isEmpty() && !m_fields.contains(name))
                m_fields.insert(name, c);
        }
    } else {
        const QHash<int, QByteArray> roles = m_model->roleNames();
        for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
            m_fields.insert(QString::fromUtf8(it.value()), it.key());
    }
    m_indexedColumns = columns;
}

int ItemModelDataSource::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

// Header fields read their column with the configured role; role fields read column 0 with the
// role found for the name.
QVariant ItemModelDataSource::value(int row, const QString &field) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    index();
    auto it = m_fields.constFind(field);
    if (it == m_fields.constEnd())
        return {};
    if (m_nameBy == NameBy::Header)
        return m_model->index(row, it.value()).data(m_role);
    return m_model->index(row, 0).data(it.value());
}

bool ItemModelDataSource::hasField(const QString &field) const
{
    index();
    return m_fields.contains(field);
}

} // namespace tarsel::report
