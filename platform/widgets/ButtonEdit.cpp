/*
 * A line edit whose buttons are trailing QActions, kept in a list in index order, plus a table
 * that maps keys to button indexes. A click, a bound key or clickButton all end in the action's
 * trigger. Its handler first lets handleButton claim the index and otherwise emits buttonClicked.
 * Indexes are list positions, so removing a button shifts the ones after it down by one.
 */
#include "ButtonEdit.h"

#include <QAction>
#include <QKeyEvent>

namespace tarsel::widgets {

// Delegates to the no-button constructor so that F2 is bound before button 0 exists.
ButtonEdit::ButtonEdit(QWidget *parent, Glyph firstButton) : ButtonEdit(NoButtons{}, parent)
{
    addButton(firstButton);
}

ButtonEdit::ButtonEdit(NoButtons, QWidget *parent) : LineEdit(parent)
{
    // F2 maps to index 0 even while there are no buttons; isButtonEnabled then returns false and
    // the key goes on to the edit.
    m_keys.insert(Qt::Key_F2, 0);
}

int ButtonEdit::addButton(Glyph glyph, const QString &hint)
{
    auto *action = new QAction(glyphIcon(glyph), hint, this);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, action] {
        // The index is looked up when the action triggers, not captured when it is added, because
        // removing an earlier button shifts it.
        const int index = int(m_buttons.indexOf(action));
        // A disabled edit ignores the trigger entirely.
        if (index >= 0 && isEnabled() && !handleButton(index))
            emit buttonClicked(index);
    });
    m_buttons << action;
    placeButtons();
    return int(m_buttons.size()) - 1;
}

void ButtonEdit::placeButtons()
{
    // Qt puts the first trailing action nearest the edge; the buttons read left to
    // right in index order, so they are added from the last.
    for (QAction *a : std::as_const(m_buttons))
        removeAction(a);
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it)
        addAction(*it, QLineEdit::TrailingPosition);
}

void ButtonEdit::removeButton(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    QAction *action = m_buttons.takeAt(index);
    // The bindings in m_keys are not renumbered, so a key bound to a later index now reaches the
    // button that moved into that place.
    removeAction(action);
    delete action;
}

void ButtonEdit::setButtonVisible(int index, bool visible)
{
    if (QAction *a = buttonAction(index))
        a->setVisible(visible);
}

void ButtonEdit::setButtonEnabled(int index, bool enabled)
{
    if (QAction *a = buttonAction(index))
        a->setEnabled(enabled);
}

bool ButtonEdit::isButtonEnabled(int index) const
{
    const QAction *a = buttonAction(index);
    // A hidden button counts as disabled, so neither a bound key nor clickButton can press it.
    return a && a->isEnabled() && a->isVisible();
}

QAction *ButtonEdit::buttonAction(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void ButtonEdit::setButtonKey(int key, int index)
{
    if (index < 0)
        m_keys.remove(key);
    else
        m_keys.insert(key, index);
}

bool ButtonEdit::clickButton(int index)
{
    if (!isEnabled() || !isButtonEnabled(index))
        return false;
    buttonAction(index)->trigger();
    return true;
}

void ButtonEdit::keyPressEvent(QKeyEvent *event)
{
    const auto bound = m_keys.constFind(event->key());
    // A key bound to a missing, hidden or disabled button goes on to LineEdit like any other key.
    if (bound != m_keys.constEnd() && isButtonEnabled(*bound)) {
        event->accept();
        clickButton(*bound);
        return;
    }
    LineEdit::keyPressEvent(event);
}

} // namespace tarsel::widgets
