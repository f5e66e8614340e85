#pragma once
// Lookup combo: chooses one row of any item model, shown in a grid drop-down with the
// listed columns (city "Nome" and "UF"), and stands for the row's key ("Id", "INDEX").
// The edit shows the display column (the first listed unless set). Nothing is chosen
// until the agent or the program chooses; reloading the model keeps the chosen key
// when its row is still there. keyValueChanged fires for every change of the key,
// chosen or set.

#include <QComboBox>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QVariant>

class QAbstractItemModel;
class QTableView;

namespace tarsel::widgets {

struct LookupColumn {
    int column = 0;     // column of the source model
    QString caption;    // header text; empty: the model's own
    int width = 0;      // pixels; 0: fitted to the contents
};

class LookupCaptionProxy;

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);
    ~LookupCombo() override;

    // The model is not owned; it must outlive the combo or be detached first.
    void setLookup(QAbstractItemModel *model, int keyColumn, const QList<LookupColumn> &listColumns);
    QAbstractItemModel *lookupModel() const { return m_source; }
    int keyColumn() const { return m_keyColumn; }
    void setDisplayColumn(int modelColumn);
    int displayColumn() const { return modelColumn(); }
    void setHeaderVisible(bool visible);

    // The key of the chosen row (its edit value); an invalid value when none is chosen.
    QVariant keyValue() const { return m_key; }
    // Chooses the row whose key equals `key`; false (and nothing chosen) when none does.
    bool setKeyValue(const QVariant &key);
    void clearValue() { setKeyValue(QVariant()); }
    // The chosen row of the model, -1 when none.
    int currentRow() const { return currentIndex(); }
    // Another column of the chosen row (edit value), invalid when none is chosen.
    QVariant rowValue(int column) const;

    QTableView *listView() const { return m_view; }
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Typing chooses the first row whose display text starts with what was typed.
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void keyValueChanged(const QVariant &key);

private:
    int rowOfKey(const QVariant &key) const;
    void applyColumns();
    void onIndexChanged(int index);
    void modelAboutToChange();
    void modelChanged();

    QPointer<QAbstractItemModel> m_source;
    LookupCaptionProxy *m_proxy = nullptr;
    QTableView *m_view = nullptr;
    int m_keyColumn = 0;
    QList<LookupColumn> m_columns;
    QVariant m_key;
    QString m_search;
    QElapsedTimer m_searchTimer;
    bool m_headerVisible = false;
    int m_changing = 0;
};

} // namespace tarsel::widgets
