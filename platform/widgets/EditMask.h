#pragma once
// Masks in the notation the windows are written in, carried over to Qt.
//
// Standard masks ("99999-999;0;_") read "0" as a required digit and "9" as an
// optional one; Qt's input masks read them the other way round, and use letters the
// windows treat as literals. translateEditMask rewrites one into the other.
//
// Regular-expression masks ("\([1-9]{2}\)' '...") quote literal text in single
// quotes; RegExpMask turns them into a QRegularExpression and answers what typing
// needs: whether a text can still become a match, and which literal characters
// come next without a choice.

#include <QChar>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tarsel::widgets {

struct EditMask {
    QString qtMask;            // Qt input mask with its blank ("00000-000;_"); empty: no mask
    bool saveLiterals = true;  // second field of the windows' mask ("0" keeps only the typed characters)
    QChar blank = QLatin1Char('_');
};

// Fields of the windows' notation: mask, save-literals flag, blank character.
EditMask translateEditMask(const QString &mask);

// The pattern of a regular-expression mask in QRegularExpression syntax: quoted
// texts become escaped literals, everything else is kept.
QString translateRegExpMask(const QString &pattern);

class RegExpMask {
public:
    RegExpMask() = default;
    explicit RegExpMask(const QString &pattern);

    bool isEmpty() const { return m_pattern.isEmpty(); }
    bool isValid() const { return m_re.isValid(); }
    const QString &pattern() const { return m_pattern; }

    // The whole text is a match.
    bool matches(const QString &text) const;
    // The text is a match or can still become one by typing more (the empty text always can).
    bool accepts(const QString &text) const;
    // The characters that must follow the text because nothing else can ("(" before the
    // area code, ") " after it); empty when there is a choice or the text is complete.
    QString forcedAfter(const QString &text) const;

    struct Typing {
        QString text;
        int cursor = 0;
    };
    // The edit after typing `typed` over [selStart, selEnd) of `text`: literals that
    // must come first are put in, and those that must follow are added when the caret
    // ends up at the end. No value when the mask refuses the character.
    std::optional<Typing> type(const QString &text, int selStart, int selEnd, const QString &typed) const;

private:
    QString m_pattern;
    QRegularExpression m_re;
};

} // namespace tarsel::widgets
