/*
 * Implements a line edit that holds either a Qt input mask, built from the windows' mask notation,
 * or a regular-expression mask; m_kind says which one is active. setEditMask, setRegExpMask and
 * clearMask each capture the current characters first, then reset the fields of the other kinds,
 * so only the active kind's data is set. Under a standard mask, the typed characters are recovered
 * by matching displayText() against the input positions of the Qt mask. Under a regular-expression
 * mask, insertTyped feeds input to m_regExp one character at a time.
 */
#include "MaskedEdit.h"

#include <QList>

namespace tarsel::widgets {

namespace {

// For each shown position of a Qt input mask: whether the agent types there.
QList<bool> inputPositions(const QString &qtMask)
{
    QString body = qtMask;
    // Only the part before the first ';' describes positions; the later fields add none. For
    // example, "99/99;_" leaves "99/99", which gives true, true, false, true, true.
    const qsizetype semicolon = body.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        body.truncate(semicolon);
    static const QString inputs = QStringLiteral("AaNnXx90DdHhBb#");
    // Case switches and the reserved bracket characters occupy no shown position; every other
    // non-input character is one literal position.
    static const QString noPosition = QStringLiteral("<>![]{}");
    QList<bool> positions;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A backslash and the character after it together give a single literal position.
        if (c == QLatin1Char('\\')) {
            ++i;
            positions << false;
        } else if (inputs.contains(c)) {
            positions << true;
        } else if (!noPosition.contains(c)) {
            positions << false;
        }
    }
    return positions;
}

} // namespace

MaskedEdit::MaskedEdit(QWidget *parent) : LineEdit(parent) {}

QString MaskedEdit::typedCharacters() const
{
    if (m_kind != MaskKind::Standard)
        return text();
    const QList<bool> positions = inputPositions(m_editMask.qtMask);
    const QString shown = displayText();
    QString typed;
    // Position i of the shown text lines up with entry i of the positions. With mask "99/99" and
    // blank '_', a shown "12/_4" yields "124".
    for (qsizetype i = 0; i < shown.size() && i < positions.size(); ++i) {
        if (positions.at(i) && shown.at(i) != m_editMask.blank)
            typed += shown.at(i);
    }
    return typed;
}

void MaskedEdit::applyStandardMask(const QString &typed)
{
    QString qtMask = m_editMask.qtMask;
    // Qt's '>' and '<' prefixes force every later character to upper or lower case, so the edit's
    // character case carries into the mask.
    if (charCase() == CharCase::Upper)
        qtMask.prepend(QLatin1Char('>'));
    else if (charCase() == CharCase::Lower)
        qtMask.prepend(QLatin1Char('<'));
    // The mask must be set before the text; otherwise setText would lay the characters into the
    // previous mask.
    setInputMask(qtMask);
    // Qt lays the characters into the input positions, skipping the literals.
    setText(typed);
}

void MaskedEdit::setEditMask(const QString &mask)
{
    // This is read before the mask changes, so the old mask's literals are not laid into the new
    // one's input positions.
    const QString typed = m_kind == MaskKind::Standard ? typedCharacters() : text();
    if (mask.isEmpty()) {
        clearMask();
        return;
    }
    m_mask = mask;
    m_editMask = translateEditMask(mask);
    m_regExp = RegExpMask();
    m_kind = MaskKind::Standard;
    applyStandardMask(typed);
}

void MaskedEdit::setRegExpMask(const QString &pattern)
{
    if (pattern.isEmpty()) {
        clearMask();
        return;
    }
    if (m_kind == MaskKind::Standard) {
        // Removing the Qt input mask alters the text, so the shown text is saved first and put
        // back afterwards, with its literals as plain text.
        const QString shown = text();
        setInputMask(QString());
        setText(shown);
    }
    m_mask = pattern;
    m_editMask = EditMask();
    m_regExp = RegExpMask(pattern);
    m_kind = MaskKind::RegExp;
    if (!m_regExp.accepts(text()))
        clear();
}

void MaskedEdit::clearMask()
{
    // This is read before setInputMask changes the text; restoring it afterwards keeps the
    // literals as ordinary characters.
    const QString shown = text();
    if (m_kind == MaskKind::Standard)
        setInputMask(QString());
    m_kind = MaskKind::None;
    m_mask.clear();
    m_editMask = EditMask();
    m_regExp = RegExpMask();
    setText(shown);
}

QString MaskedEdit::value() const
{
    // When literals are not saved, the value is only the input characters, e.g. "124" for a shown
    // "12/_4".
    if (m_kind == MaskKind::Standard && !m_editMask.saveLiterals)
        return typedCharacters();
    return text();
}

bool MaskedEdit::isMaskComplete() const
{
    switch (m_kind) {
    case MaskKind::Standard: return hasAcceptableInput();
    case MaskKind::RegExp: return m_regExp.matches(text());
    case MaskKind::None: break;
    }
    return true;
}

bool MaskedEdit::insertTyped(const QString &typed)
{
    // Only a regular-expression mask handles typing here; the other kinds report false.
    if (m_kind != MaskKind::RegExp)
        return false;
    QString current = text();
    // Without a selection, both ends sit at the cursor. With one, the first character replaces the
    // selection and later characters go at the returned cursor.
    int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    int selEnd = hasSelectedText() ? selStart + int(selectedText().size()) : selStart;
    bool changed = false;
    // One character at a time, so a pasted run of digits gets its literals too.
    for (const QChar c : typed) {
        const auto result = m_regExp.type(current, selStart, selEnd, QString(c));
        // A character that m_regExp refuses is skipped, and the rest of the run is still tried.
        if (!result)
            continue;
        current = result->text;
        selStart = selEnd = result->cursor;
        changed = true;
    }
    if (changed) {
        setText(current);
        setCursorPosition(selStart);
    }
    return true;
}

bool MaskedEdit::acceptExit()
{
    if (m_kind == MaskKind::None || !m_validate)
        return true;
    // Under a standard mask, text() holds the literals even when nothing was typed, so emptiness
    // is judged on the typed characters.
    const bool empty = m_kind == MaskKind::Standard ? typedCharacters().isEmpty() : text().isEmpty();
    if (empty)
        return true;
    return m_validate(text(), isMaskComplete());
}

void MaskedEdit::charCaseChanged()
{
    // Reapplying the mask rebuilds its case prefix while the typed characters carry over.
    if (m_kind == MaskKind::Standard)
        applyStandardMask(typedCharacters());
}

} // namespace tarsel::widgets
