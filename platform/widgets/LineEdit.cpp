#include "LineEdit.h"

#include "SyncHttp.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace tarsel::widgets {

namespace {

const QLocale &brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QPointer<LineEdit> g_leaving;

bool isControl(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127;
}

} // namespace

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &LineEdit::enforceCase);
}

void LineEdit::setCharCase(CharCase charCase)
{
    if (m_charCase == charCase)
        return;
    m_charCase = charCase;
    charCaseChanged();
    enforceCase();
}

QString LineEdit::applyCase(const QString &text) const
{
    switch (m_charCase) {
    case CharCase::Upper: return brazil().toUpper(text);
    case CharCase::Lower: return brazil().toLower(text);
    case CharCase::Normal: break;
    }
    return text;
}

QString LineEdit::filterInput(const QString &text) const
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isControl(c))
            continue;
        const QChar kept = m_keyFilter ? m_keyFilter(c) : c;
        if (!kept.isNull())
            out += kept;
    }
    return applyCase(out);
}

void LineEdit::pasteFiltered()
{
    if (isReadOnly())
        return;
    QString text = QGuiApplication::clipboard()->text();
    // A pasted line break would end the text in the middle; keep the first line.
    const qsizetype nl = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (nl >= 0)
        text.truncate(nl);
    const QString filtered = filterInput(text);
    if (filtered.isEmpty())
        return;
    if (!insertTyped(filtered))
        insert(filtered);
}

void LineEdit::fill(const QString &text)
{
    setText(text);
    // The focus came before the value, and setting it left the caret at its end.
    if (hasFocus())
        selectAll();
}

void LineEdit::forwardKey(QKeyEvent *event, const QString &text)
{
    if (text == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), text,
                      event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void LineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && !isControl(typed.at(0))
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString filtered = filterInput(typed);
    if (filtered.isEmpty()) {
        event->accept();  // the filter dropped the key
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (insertTyped(filtered)) {
        event->accept();
        return;
    }
    forwardKey(event, filtered);
}

void LineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    if (m_exitPending)
        return;
    m_exitPending = true;
    QTimer::singleShot(0, this, &LineEdit::runExitCheck);
}

LineEdit *LineEdit::leaving()
{
    return g_leaving.data();
}

void LineEdit::runExitCheck()
{
    // A server call's wait runs queued work: a check (and the lookup it may start) waits
    // until the call is over, as it would have run before the click that started it.
    if (tarsel::net::SyncHttp::busy()) {
        QTimer::singleShot(ExitRetryMs, this, &LineEdit::runExitCheck);
        return;
    }
    m_exitPending = false;
    // Disabled since the focus left (the window changed state): the agent did not leave it.
    if (!isEnabled())
        return;
    QPointer<LineEdit> self(this);
    // A check may open a window whose loop runs another edit's check: each one is the
    // edit leaving while its own check runs.
    struct TLeaving {
        QPointer<LineEdit> before;
        ~TLeaving() { g_leaving = before; }
    } leavingScope{g_leaving};
    g_leaving = this;
    if (!acceptExit()) {
        if (self)
            setFocus(Qt::OtherFocusReason);
        return;
    }
    if (self)
        emit exited();
}

void LineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The standard paste would skip the key filter and the case.
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &LineEdit::pasteFiltered);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void LineEdit::enforceCase()
{
    if (m_enforcing || m_charCase == CharCase::Normal)
        return;
    const QString current = text();
    const QString cased = applyCase(current);
    if (cased == current)
        return;
    m_enforcing = true;
    const int cursor = cursorPosition();
    setText(cased);
    setCursorPosition(qMin(cursor, int(cased.size())));
    m_enforcing = false;
}

} // namespace tarsel::widgets
