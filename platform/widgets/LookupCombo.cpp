/*
 * Turns a QComboBox into a lookup over any item model: an identity proxy adds captions and feeds a
 * table-view popup, and the combo keeps the chosen row's key in m_key. The m_changing counter is
 * raised around setLookup and between each about-to-change and changed signal of the proxy, so the
 * index changes Qt makes meanwhile are not taken as choices. modelChanged then finds the key's row
 * again and emits keyValueChanged only when the key differs. Typing while not editable runs an
 * incremental search on the display column.
 */
#include "LookupCombo.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QTableView>

namespace tarsel::widgets {

// The source model with the captions the lookup gives its columns.
class LookupCaptionProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Caption per source column; an empty caption falls through to the source model's header.
    QHash<int, QString> captions;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const auto it = captions.constFind(section);
            if (it != captions.constEnd() && !it->isEmpty())
                return *it;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    m_proxy = new LookupCaptionProxy(this);
    setModel(m_proxy);
    m_view = new QTableView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setVisible(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setView(m_view);
    setCurrentIndex(-1);
    // Tab in the open list would only move inside it: it closes the list instead.
    m_view->installEventFilter(this);

    // Qt chooses the first row when rows arrive in an empty combo, and moves the
    // choice when rows go; the lookup keeps its key instead.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, &LookupCombo::modelAboutToChange);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, &LookupCombo::modelAboutToChange);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &LookupCombo::modelAboutToChange);
    connect(m_proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, &LookupCombo::modelAboutToChange);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeMoved, this, &LookupCombo::modelAboutToChange);
    // A reset can change the column count, so the shown and ordered columns are set again after
    // the choice is restored.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        modelChanged();
        applyColumns();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &LookupCombo::modelChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &LookupCombo::modelChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &LookupCombo::modelChanged);
    connect(m_proxy, &QAbstractItemModel::rowsMoved, this, &LookupCombo::modelChanged);
    connect(m_proxy, &QAbstractItemModel::columnsInserted, this, &LookupCombo::applyColumns);
    connect(m_proxy, &QAbstractItemModel::columnsRemoved, this, &LookupCombo::applyColumns);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupCombo::onIndexChanged);
}

LookupCombo::~LookupCombo()
{
    // The source may be destroyed after the combo; let go of it first.
    disconnect(m_proxy, nullptr, this, nullptr);
    // With the signals already disconnected, detaching the source cannot reach modelChanged while
    // the combo is destroyed.
    m_proxy->setSourceModel(nullptr);
}

void LookupCombo::setLookup(QAbstractItemModel *model, int keyColumn, const QList<LookupColumn> &listColumns)
{
    const QVariant before = m_key;
    // Raised so the index changes from setSourceModel and setCurrentIndex below do not reach
    // onIndexChanged; the key is cleared and keyValueChanged fires once, only when a key was set
    // before.
    ++m_changing;
    m_source = model;
    m_keyColumn = keyColumn;
    m_columns = listColumns;
    m_proxy->captions.clear();
    for (const LookupColumn &c : listColumns)
        m_proxy->captions.insert(c.column, c.caption);
    m_proxy->setSourceModel(model);
    // Without listed columns, the edit shows the key column itself.
    setModelColumn(listColumns.isEmpty() ? keyColumn : listColumns.first().column);
    m_key = QVariant();
    setCurrentIndex(-1);
    applyColumns();
    --m_changing;
    if (before.isValid())
        emit keyValueChanged(m_key);
}

void LookupCombo::setDisplayColumn(int modelColumn)
{
    setModelColumn(modelColumn);
}

void LookupCombo::setHeaderVisible(bool visible)
{
    m_headerVisible = visible;
    m_view->horizontalHeader()->setVisible(visible);
}

void LookupCombo::applyColumns()
{
    QHeaderView *header = m_view->horizontalHeader();
    const int columns = m_proxy->columnCount();
    // Every column starts hidden; only listed columns in range are shown, moved into list order,
    // so listing columns 3 then 1 puts 3 at visual position 0 and 1 at position 1.
    for (int c = 0; c < columns; ++c)
        header->setSectionHidden(c, true);
    int visual = 0;
    for (const LookupColumn &lc : std::as_const(m_columns)) {
        if (lc.column < 0 || lc.column >= columns)
            continue;
        header->setSectionHidden(lc.column, false);
        header->moveSection(header->visualIndex(lc.column), visual++);
        if (lc.width > 0)
            header->resizeSection(lc.column, lc.width);
        else
            m_view->resizeColumnToContents(lc.column);
    }
    header->setVisible(m_headerVisible);
}

bool LookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The row the agent moved to is chosen, as Enter would, and the focus moves on.
            const QModelIndex current = m_view->currentIndex();
            // Only a different row is chosen, so tabbing off the row already chosen emits nothing.
            if (current.isValid() && current.row() != currentIndex())
                setCurrentIndex(current.row());
            hidePopup();
            // The Tab is posted again to the combo after the popup closes, so the focus moves on
            // as if Tab were pressed on the closed combo.
            QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void LookupCombo::showPopup()
{
    // Rows as tall as a line of the list's font; wide enough for every listed column.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    int width = 0;
    for (const LookupColumn &lc : std::as_const(m_columns)) {
        if (lc.width <= 0)
            m_view->resizeColumnToContents(lc.column);
        width += m_view->columnWidth(lc.column);
    }
    // The popup is at least as wide as the combo; for columns of 120 and 40 pixels, a 16-pixel
    // scroll bar and a 1-pixel frame it asks for 178.
    width += m_view->verticalScrollBar()->sizeHint().width() + 2 * m_view->frameWidth();
    m_view->setMinimumWidth(qMax(width, this->width()));
    QComboBox::showPopup();
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable || isEditable()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    // Keys that come within the application's keyboard input interval of each other extend the
    // search; a longer pause starts a new one.
    if (!m_searchTimer.isValid() || m_searchTimer.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_searchTimer.start();
    m_search += typed;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString wanted = brazil.toLower(m_search);
    const int rows = m_proxy->rowCount();
    const int column = modelColumn();
    // A fresh search starts after the chosen row, a growing one at it.
    const int start = qMax(0, currentIndex() + (m_search.size() == typed.size() ? 1 : 0));
    for (int i = 0; i < rows; ++i) {
        const int r = (start + i) % rows;
        if (brazil.toLower(m_proxy->index(r, column).data(Qt::DisplayRole).toString()).startsWith(wanted)) {
            setCurrentIndex(r);
            return;
        }
    }
}

int LookupCombo::rowOfKey(const QVariant &key) const
{
    // A null key never matches, even a row whose key is null, so clearValue always leaves nothing
    // chosen.
    if (!key.isValid() || key.isNull())
        return -1;
    const int rows = m_proxy->rowCount();
    for (int r = 0; r < rows; ++r) {
        if (m_proxy->index(r, m_keyColumn).data(Qt::EditRole) == key)
            return r;
    }
    return -1;
}

bool LookupCombo::setKeyValue(const QVariant &key)
{
    const int row = rowOfKey(key);
    if (row == currentIndex() && row >= 0)
        return true;
    setCurrentIndex(row);
    // setCurrentIndex(-1) over an empty choice sends nothing; the key is already clear.
    return row >= 0;
}

QVariant LookupCombo::rowValue(int column) const
{
    const int row = currentIndex();
    if (row < 0)
        return QVariant();
    return m_proxy->index(row, column).data(Qt::EditRole);
}

void LookupCombo::onIndexChanged(int index)
{
    if (m_changing > 0)
        return;
    const QVariant key = index >= 0 ? m_proxy->index(index, m_keyColumn).data(Qt::EditRole) : QVariant();
    // Validity is compared as well, so a change between no key and a key that compares equal to it
    // still counts.
    if (key == m_key && key.isValid() == m_key.isValid())
        return;
    m_key = key;
    emit keyValueChanged(m_key);
}

void LookupCombo::modelAboutToChange()
{
    ++m_changing;
}

void LookupCombo::modelChanged()
{
    // Each changed signal pays back one about-to-change, and only when none is left open is the
    // choice restored; inside setLookup its outer count keeps this returning early.
    if (m_changing > 0)
        --m_changing;
    if (m_changing > 0)
        return;
    const QVariant before = m_key;
    // Raised so setCurrentIndex here does not reach onIndexChanged; the key is settled directly
    // instead.
    ++m_changing;
    // Usually the chosen row just moved along; search only when it did not.
    const int current = currentIndex();
    const bool kept = m_key.isValid() && current >= 0
                      && m_proxy->index(current, m_keyColumn).data(Qt::EditRole) == m_key;
    const int row = kept ? current : rowOfKey(m_key);
    setCurrentIndex(row);
    // The key's row is gone, so the key is dropped and keyValueChanged reports an invalid key.
    if (row < 0)
        m_key = QVariant();
    --m_changing;
    if (before.isValid() != m_key.isValid() || before != m_key)
        emit keyValueChanged(m_key);
}

} // namespace tarsel::widgets
