/*
 * Keeps the combo's list fixed and reports every change through the single `changed` signal: the
 * index signal covers choices while no typed-text edit exists, and the edit's textChanged covers
 * them once setTextEditable has installed one. The key filter and case are stored here, so an edit
 * created later still gets them.
 */
#include "FixedListCombo.h"

#include <QCompleter>

namespace tarsel::widgets {

FixedListCombo::FixedListCombo(QWidget *parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // With typed text the text's own signal reports the choice too.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_edit)
            emit changed();
    });
}

void FixedListCombo::setItems(const QList<Item> &items)
{
    // Signals stay blocked while the list is rebuilt, so the one changed below is the only report;
    // it fires only when something was chosen before, since an empty choice that stays empty is no
    // change.
    const QSignalBlocker block(this);
    const int before = currentIndex();
    clear();
    for (const Item &item : items)
        addItem(item.text, item.code);
    setCurrentIndex(-1);
    if (m_edit)
        m_edit->clear();
    if (before != -1)
        emit changed();
}

bool FixedListCombo::setCode(const QVariant &code)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i) == code) {
            setCurrentIndex(i);
            return true;
        }
    }
    setCurrentIndex(-1);
    return false;
}

void FixedListCombo::setTextEditable(bool editable)
{
    if (editable == (m_edit != nullptr))
        return;
    if (!editable) {
        m_edit = nullptr;
        setEditable(false);
        return;
    }
    setEditable(true);
    m_edit = new LineEdit(this);
    m_edit->setKeyFilter(m_filter);
    m_edit->setCharCase(m_case);
    setLineEdit(m_edit);
    setInsertPolicy(QComboBox::NoInsert);
    if (QCompleter *c = completer())
        c->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_edit, &QLineEdit::textChanged, this, &FixedListCombo::changed);
}

void FixedListCombo::setKeyFilter(KeyFilter filter)
{
    m_filter = std::move(filter);
    if (m_edit)
        m_edit->setKeyFilter(m_filter);
}

void FixedListCombo::setCharCase(CharCase charCase)
{
    m_case = charCase;
    if (m_edit)
        m_edit->setCharCase(m_case);
}

} // namespace tarsel::widgets
