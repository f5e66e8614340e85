/*
 * Converts masks in the windows' notation into Qt forms. translateEditMask splits a standard mask
 * into its ';' fields with splitFields, reads the save-literals flag and blank from them, and
 * rewrites the body character by character: digit placeholders swap, letter classes map to Qt's
 * letters, and everything else is escaped as a literal. translateRegExpMask turns quoted text into
 * escaped regular-expression groups, and RegExpMask anchors the result. matches and accepts test
 * for a whole or a partial match, forcedAfter probes printable characters to find literals that
 * have no alternative, and type combines them to build the edited text.
 */
#include "EditMask.h"

#include <QStringList>

namespace tarsel::widgets {

namespace {

// Characters with a meaning in Qt's input masks; as literals they need a backslash.
bool isQtMaskMeta(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb<>![]{}\\");
    return meta.contains(c);
}

// Appends c so that Qt reads it as itself: a literal 'A' goes in as "\A", while '-' stays '-'.
void appendLiteral(QString &out, QChar c)
{
    // Qt ends the mask at its first ';', so a literal ';' cannot be expressed.
    if (c == QLatin1Char(';'))
        return;
    if (isQtMaskMeta(c))
        out += QLatin1Char('\\');
    out += c;
}

// Splits at the ';' that are not escaped by a backslash.
QStringList splitFields(const QString &mask)
{
    // At most three fields come out: after two splits, any later ';' stays inside the third field.
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // An escaped pair is copied with its backslash, so the body keeps its escapes for
        // translateEditMask; "99\;9;0;_" gives "99\;9", "0" and "_". A backslash at the very end
        // is copied as a plain character.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';') && fields.size() < 2) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

} // namespace

EditMask translateEditMask(const QString &mask)
{
    EditMask result;
    // An empty mask leaves every default: no Qt mask, literals saved, '_' as blank.
    if (mask.isEmpty())
        return result;
    const QStringList fields = splitFields(mask);
    const QString body = fields.at(0);
    // Only a second field that is exactly "0" after trimming turns saving off; "1", an empty field
    // or any other text leaves it on.
    if (fields.size() > 1)
        result.saveLiterals = fields.at(1).trimmed() != QLatin1String("0");
    // The blank is the first character of the third field; an empty third field keeps '_'.
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        result.blank = fields.at(2).at(0);

    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        const QChar next = i + 1 < body.size() ? body.at(i + 1) : QChar();
        switch (c.unicode()) {
        case '\\':
            // The escaped character is always taken as a literal, even a placeholder such as '0';
            // a lone trailing backslash adds nothing.
            if (!next.isNull()) {
                appendLiteral(out, next);
                ++i;
            }
            break;
        case '0': out += QLatin1Char('9'); break;  // required digit
        case '9': out += QLatin1Char('0'); break;  // optional digit
        case '#': out += QLatin1Char('#'); break;  // optional digit or sign
        case 'L': out += QLatin1Char('A'); break;  // required letter
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;  // required letter or digit
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;  // required character
        case 'c': out += QLatin1Char('x'); break;
        // Both "><" and "<>" become Qt's '!', which turns case conversion off; a lone '>' or '<'
        // passes through unchanged.
        case '>':
            if (next == QLatin1Char('<')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('>');
            }
            break;
        case '<':
            if (next == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '!':  // trims leading blanks in the windows' notation; Qt has no counterpart
            break;
        case '_':  // a blank that the caret skips
            out += QLatin1Char(' ');
            break;
        // Any other character, including letters Qt treats as placeholders (such as 'N' or 'H'),
        // is a literal here and gets escaped.
        default:
            appendLiteral(out, c);
            break;
        }
    }
    // A body made only of '!' or of lone backslashes produces no Qt mask, although the flag and
    // blank read above are still returned.
    if (out.isEmpty())
        return result;
    // Qt reads the character after ';' as its blank: "99999-999;0;_" becomes "00000-000;_".
    result.qtMask = out + QLatin1Char(';') + result.blank;
    return result;
}

QString translateRegExpMask(const QString &pattern)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < n) {
            out += c;
            out += pattern.at(i + 1);
            i += 2;
        } else if (c == QLatin1Char('[')) {
            // A character class is copied whole: quotes inside it are plain characters.
            const qsizetype start = i++;
            // A '^' and then a ']' right after the opening bracket belong to the class and do not
            // close it.
            if (i < n && pattern.at(i) == QLatin1Char('^'))
                ++i;
            if (i < n && pattern.at(i) == QLatin1Char(']'))
                ++i;
            while (i < n && pattern.at(i) != QLatin1Char(']')) {
                if (pattern.at(i) == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            // A class with no closing ']' runs to the end of the pattern and is copied as it is.
            i = qMin(i + 1, n);
            out += pattern.mid(start, i - start);
        } else if (c == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? n : close;
            const QString literal = pattern.mid(i + 1, end - i - 1);
            if (!literal.isEmpty())
                out += QLatin1String("(?:") + QRegularExpression::escape(literal) + QLatin1Char(')');
            i = close < 0 ? n : close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The anchored pattern makes matches and accepts test the whole text, not just a part of it.
RegExpMask::RegExpMask(const QString &pattern)
    : m_pattern(pattern),
      m_re(QRegularExpression::anchoredPattern(translateRegExpMask(pattern)))
{
}

bool RegExpMask::matches(const QString &text) const
{
    // An empty pattern matches any text.
    if (m_pattern.isEmpty())
        return true;
    return m_re.match(text).hasMatch();
}

bool RegExpMask::accepts(const QString &text) const
{
    if (m_pattern.isEmpty() || text.isEmpty())
        return true;
    // A partial match means the text is a prefix of some complete match, so it can still be
    // completed by typing more.
    const QRegularExpressionMatch m =
        m_re.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return m.hasMatch() || m.hasPartialMatch();
}

QString RegExpMask::forcedAfter(const QString &text) const
{
    QString forced;
    if (m_pattern.isEmpty())
        return forced;
    QString current = text;
    // Literal runs of a mask are short; the bound only guards against odd patterns.
    for (int guard = 0; guard < 64; ++guard) {
        if (matches(current))
            break;
        // Only printable ASCII is probed, and the probe stops at a second accepted character,
        // because a choice already ends the forced run.
        QChar only;
        int count = 0;
        for (char16_t code = 0x20; code < 0x7F && count < 2; ++code) {
            const QChar c(code);
            if (accepts(current + c)) {
                only = c;
                ++count;
            }
        }
        // A complete text stops the run above even when more could follow; a dead end (no
        // character accepted) or a choice stops it here.
        if (count != 1)
            break;
        forced += only;
        current += only;
    }
    return forced;
}

std::optional<RegExpMask::Typing> RegExpMask::type(const QString &text, int selStart, int selEnd,
                                                   const QString &typed) const
{
    // Both ends are clamped and ordered: text "abc" with a selection of 5 to 1 becomes an empty
    // selection at 3.
    selStart = qBound(0, selStart, int(text.size()));
    selEnd = qBound(selStart, selEnd, int(text.size()));
    const QString left = text.left(selStart);
    const QString right = text.mid(selEnd);
    auto finish = [&](const QString &head) -> Typing {
        QString head2 = head;
        // Forced literals are appended only when nothing follows the caret, so text already typed
        // further on is never shifted.
        if (right.isEmpty())
            head2 += forcedAfter(head2);
        return Typing{head2 + right, int(head2.size())};
    };
    if (accepts(left + typed + right))
        return finish(left + typed);
    // Typing "1" into an empty field with the mask "\([1-9]{2}\)..." fails at first; the lead "("
    // is then inserted, giving "(1" with the cursor at 2.
    const QString lead = forcedAfter(left);
    if (!lead.isEmpty() && accepts(left + lead + typed + right))
        return finish(left + lead + typed);
    return std::nullopt;
}

} // namespace tarsel::widgets
