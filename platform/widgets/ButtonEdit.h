#pragma once
// Button edit: a text edit with buttons inside its right edge, counted from 0 in the
// order they were added. Button 0 of a code field opens its search, and F2 in the edit
// acts as button 0; further keys can be bound to other buttons (F7 to "register").

#include "Glyphs.h"
#include "LineEdit.h"

#include <QHash>
#include <QList>

class QAction;

namespace tarsel::widgets {

class ButtonEdit : public LineEdit {
    Q_OBJECT
public:
    // The edit with one button of the given kind (the usual search button).
    explicit ButtonEdit(QWidget *parent = nullptr, Glyph firstButton = Glyph::Search);
    // The edit with no button yet.
    struct NoButtons {};
    ButtonEdit(NoButtons, QWidget *parent = nullptr);

    int addButton(Glyph glyph, const QString &hint = {});
    void removeButton(int index);
    int buttonCount() const { return int(m_buttons.size()); }
    void setButtonVisible(int index, bool visible);
    void setButtonEnabled(int index, bool enabled);
    bool isButtonEnabled(int index) const;
    // The button's action, for a test or a picture of its own.
    QAction *buttonAction(int index) const;

    // A key that presses a button while the edit has the focus (F2 presses button 0).
    // Modifiers are not looked at. A negative index removes the binding.
    void setButtonKey(int key, int index);

    // Presses the button as a click would; false when it does not exist or is disabled.
    bool clickButton(int index);

signals:
    void buttonClicked(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Lets a subclass handle its own buttons first (the date edit's calendar); true
    // when handled, so no signal is sent.
    virtual bool handleButton(int index) { Q_UNUSED(index); return false; }

private:
    void placeButtons();

    QList<QAction *> m_buttons;
    QHash<int, int> m_keys;
};

} // namespace tarsel::widgets
