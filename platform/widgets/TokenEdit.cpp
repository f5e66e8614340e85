/*
 * Keeps a row of chips for the chosen tokens, followed by a frameless line edit whose completer
 * offers the display texts by partial match. m_chosen holds indexes into m_items in the order
 * chosen. The chips in m_chips are kept in that same order, so a chip's layout position is its
 * position in m_chosen, and removal relies on this. Text becomes a token through the completer,
 * Enter or leaving the edit, all ending in addToken. Backspace in an empty edit takes off the last
 * token. Every change to the chosen set emits changed.
 */
#include "TokenEdit.h"

#include "Glyphs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStringListModel>
#include <QToolButton>

namespace tarsel::widgets {

namespace {

// The key used for matching: outer blanks trimmed and lowercased with Brazilian Portuguese rules,
// so " passagens - TODAS " matches "Passagens - Todas".
QString folded(const QString &text)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toLower(text.trimmed());
}

} // namespace

TokenEdit::TokenEdit(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    m_chips = new QHBoxLayout;
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(3);
    layout->addLayout(m_chips);

    m_input = new LineEdit(this);
    m_input->setFrame(false);
    m_input->setMinimumWidth(60);
    m_input->installEventFilter(this);
    layout->addWidget(m_input, 1);
    // Focusing the frame puts the cursor in the edit.
    setFocusProxy(m_input);
    setFocusPolicy(Qt::StrongFocus);

    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // MatchContains lets "tod" offer "Passagens - Todas", not only texts that start with what was
    // typed.
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_input->setCompleter(m_completer);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &text) {
        // The completer writes the chosen text into the edit after this signal: empty
        // it once that is done, or the next token is typed after this one's text.
        if (addToken(text))
            QMetaObject::invokeMethod(m_input, &QLineEdit::clear, Qt::QueuedConnection);
    });
    // Enter and leaving the edit both try to turn the typed text into a token.
    connect(m_input, &QLineEdit::returnPressed, this, [this] { commitInput(); });
    connect(m_input, &LineEdit::exited, this, [this] { commitInput(); });
}

void TokenEdit::setItems(const QList<TokenItem> &items)
{
    // The old indexes mean nothing in the new list, so the chosen tokens are remembered by display
    // text and looked up again in it. Texts with no match in the new list are dropped.
    QStringList kept;
    for (int i : std::as_const(m_chosen))
        kept << m_items.at(i).displayText;
    m_items = items;
    QStringList texts;
    for (const TokenItem &item : items)
        texts << item.displayText;
    m_completions->setStringList(texts);
    const int before = int(m_chosen.size());
    m_chosen.clear();
    for (const QString &text : std::as_const(kept)) {
        const int i = itemOf(text);
        if (i >= 0 && !m_chosen.contains(i))
            m_chosen << i;
    }
    rebuildChips();
    // Emits whenever tokens were chosen before, even if all of them survive; emits nothing when
    // there were none.
    if (before != 0)
        emit changed();
}

int TokenEdit::itemOf(const QString &text) const
{
    const QString key = folded(text);
    // A linear scan; when two items fold to the same text, the first one wins.
    for (int i = 0; i < m_items.size(); ++i) {
        if (folded(m_items.at(i).displayText) == key)
            return i;
    }
    return -1;
}

bool TokenEdit::addToken(const QString &text)
{
    const int i = itemOf(text);
    if (i < 0) {
        emit unknownToken(text);
        return false;
    }
    // A token already chosen still counts as success, so commitInput clears the edit without
    // adding a duplicate.
    if (m_chosen.contains(i))
        return true;
    m_chosen << i;
    addChip(i);
    emit changed();
    return true;
}

void TokenEdit::removeToken(int index)
{
    if (index < 0 || index >= m_chosen.size())
        return;
    m_chosen.removeAt(index);
    // The chip at this layout position belongs to this token, since both lists keep the same
    // order.
    if (QLayoutItem *item = m_chips->takeAt(index)) {
        dropChip(item->widget());
        delete item;
    }
    emit changed();
}

void TokenEdit::clearTokens()
{
    // Clearing an empty set emits nothing.
    if (m_chosen.isEmpty())
        return;
    m_chosen.clear();
    rebuildChips();
    emit changed();
}

QStringList TokenEdit::tokens() const
{
    QStringList texts;
    for (int i : m_chosen)
        texts << m_items.at(i).displayText;
    return texts;
}

QString TokenEdit::value() const
{
    QStringList values;
    for (int i : m_chosen)
        values << m_items.at(i).value;
    // With chosen values "0" and "1" and the default separator, this gives "0;1".
    return values.join(m_separator);
}

bool TokenEdit::commitInput()
{
    const QString text = m_input->text().trimmed();
    // Nothing typed counts as success, so Enter or leaving with an empty edit never fails.
    if (text.isEmpty())
        return true;
    // Unknown text stays in the edit; addToken has already emitted unknownToken.
    if (!addToken(text))
        return false;
    m_input->clear();
    return true;
}

bool TokenEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool popup = m_completer->popup() && m_completer->popup()->isVisible();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && popup) {
            // Enter takes the typed text as it stands (returnPressed commits it); the
            // key then travels on, so the window's Enter handling runs too.
            m_completer->popup()->hide();
        } else if (key->key() == Qt::Key_Backspace && m_input->text().isEmpty() && !m_chosen.isEmpty()) {
            removeToken(int(m_chosen.size()) - 1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TokenEdit::dropChip(QWidget *chip)
{
    if (!chip)
        return;
    // A chip may be the sender of the click that removes it: let it go later.
    chip->hide();
    // Taking the chip off the frame now means it leaves the frame's children at once, though its
    // deletion waits.
    chip->setParent(nullptr);
    chip->deleteLater();
}

void TokenEdit::rebuildChips()
{
    // takeAt(0) until it returns null empties the layout.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        dropChip(item->widget());
        delete item;
    }
    for (int i : std::as_const(m_chosen))
        addChip(i);
}

void TokenEdit::addChip(int item)
{
    auto *chip = new QFrame(this);
    chip->setObjectName(QStringLiteral("token"));
    // The selector names the object, so the rule styles only the chip frame and not its QLabel,
    // which is also a QFrame.
    chip->setStyleSheet(QStringLiteral(
        "QFrame#token { background: #dde7f5; border: 1px solid #9db3d6; border-radius: 3px; }"));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(4, 0, 1, 0);
    row->setSpacing(2);
    auto *label = new QLabel(m_items.at(item).displayText, chip);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    auto *remove = new QToolButton(chip);
    remove->setObjectName(QStringLiteral("tokenRemove"));
    remove->setAutoRaise(true);
    // The remove button takes no focus, so clicking it leaves the focus where it was.
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setIcon(glyphIcon(Glyph::Close));
    remove->setIconSize(QSize(10, 10));
    remove->setToolTip(QStringLiteral("Remover"));
    row->addWidget(remove);
    connect(remove, &QToolButton::clicked, this, [this, chip] {
        // The position is looked up at click time because earlier chips may have gone, shifting
        // this one.
        removeToken(m_chips->indexOf(chip));
    });
    m_chips->addWidget(chip);
    chip->show();
}

} // namespace tarsel::widgets
