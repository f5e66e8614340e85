#pragma once
// The text edit every edit of the windows builds on: a character case (upper, lower
// or as typed) applied to typed, pasted and program-set text, a key filter that can
// drop or replace typed characters, and an exit signal for the "on leaving" rules.

#include <QChar>
#include <QLineEdit>

#include <functional>

namespace tarsel::widgets {

enum class CharCase { Normal, Upper, Lower };

// Gets each typed character and returns it, another character, or QChar(0) to drop
// it. Control characters (codes below 32) never reach it, so editing keys keep working.
using KeyFilter = std::function<QChar(QChar)>;

class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);

    const KeyFilter &keyFilter() const { return m_keyFilter; }
    void setKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }

    // The text in this edit's case (pt-BR rules, accented letters included).
    QString applyCase(const QString &text) const;
    // Typed or pasted text through the key filter and the case; empty when all is dropped.
    QString filterInput(const QString &text) const;

    // Pastes the clipboard through the key filter and the case.
    void pasteFiltered();

    // The edit whose checks on leaving run now (its own and the handlers of exited()),
    // null otherwise: a window such a check opens is about this edit, so the keyboard
    // comes back to it, not to the control the agent was leaving for.
    static LineEdit *leaving();
    // A check on leaving is still to run (it waits while a server call is under way).
    bool exitCheckPending() const { return m_exitPending; }

    // Shows a value the program found (a look-up's answer). When the edit has the focus
    // already, the value is selected whole, so the agent's next keys replace it instead
    // of being appended to it, as when the agent enters an edit.
    void fill(const QString &text);

signals:
    // The focus left the edit for another control of the same window (not for a
    // pop-up or another window), after the edit's own checks accepted its value.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Whether leaving with the current text is allowed; false keeps the focus here.
    // Runs after the focus has moved, outside the focus change.
    virtual bool acceptExit() { return true; }
    // The case changed; subclasses whose mask carries the case rebuild it.
    virtual void charCaseChanged() {}
    // Typed text after filter and case, before the edit inserts it. Returning true
    // means the subclass inserted it itself.
    virtual bool insertTyped(const QString &text) { Q_UNUSED(text); return false; }

    void forwardKey(QKeyEvent *event, const QString &text);

private:
    void enforceCase();
    void runExitCheck();

    static constexpr int ExitRetryMs = 20;

    CharCase m_charCase = CharCase::Normal;
    KeyFilter m_keyFilter;
    bool m_enforcing = false;
    bool m_exitPending = false;
};

} // namespace tarsel::widgets
