/*
 * Fixed-point value edits that store the value as a qint64 in ten-thousandths (m_raw) and show it
 * in two forms. Unfocused, the display form shows grouped units, all the chosen decimals and a
 * suffix. While focused, the edit form drops trailing zero decimals. Typed text is filtered by a
 * regex validator and parsed back through Money on each edit; the value is stored without
 * rewriting the text. Program-set values go through setRawValue or clear, which redraw the text.
 * Changes reach listeners through notifyChange, which guards against re-entry, and MoneyEdit and
 * NumericEdit re-emit them as Money or double.
 */
#include "DecimalEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>
#include <cstdlib>

namespace tarsel::widgets {

namespace {

// Called here only with 0 to 4, so the result is at most 10000.
qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString grouped(qint64 units)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The Brazilian locale groups thousands with points, so 1234567 gives "1.234.567".
    return brazil.toString(qlonglong(units));
}

// The value rounded to `decimals` (half away from zero, as the Brazilian display
// forms of Money do), split into whole units and the decimal digits.
struct Split {
    bool negative;
    qint64 units;
    qint64 fraction;
};

Split split(qint64 raw, int decimals)
{
    // unit is the raw step of one shown decimal. With 2 decimals it is 100, so raw 12345 becomes
    // (12345+50)/100 = 123, which splits into units 1 and fraction 23.
    const qint64 unit = power10(4 - decimals);
    const bool negative = raw < 0;
    // The magnitude is taken in unsigned arithmetic, so negating the smallest qint64 does not
    // overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(raw) : quint64(raw);
    const quint64 rounded = (magnitude + quint64(unit) / 2) / quint64(unit);
    const quint64 scale = quint64(power10(decimals));
    // A negative value that rounds to zero loses its minus: raw -40 with 2 decimals gives
    // (40+50)/100 = 0.
    return Split{negative && rounded != 0, qint64(rounded / scale), qint64(rounded % scale)};
}

QString fractionDigits(qint64 fraction, int decimals)
{
    // Pads on the left with zeros, so fraction 5 with 2 decimals gives "05".
    return QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
}

// Accepts what the agent may type: a sign, digits with thousands points, a comma and
// at most the edit's decimals, within the length limit.
class DecimalValidator : public QValidator {
public:
    DecimalValidator(int decimals, bool negative, int maxLength, QObject *parent)
        : QValidator(parent),
          m_re(QStringLiteral("^%1[0-9.]*(,[0-9]{0,%2})?$")
                   .arg(negative ? QStringLiteral("-?") : QString())
                   .arg(decimals)),
          m_maxLength(maxLength),
          m_decimals(decimals)
    {
    }

    State validate(QString &input, int &) const override
    {
        if (m_maxLength > 0 && input.size() > m_maxLength)
            return Invalid;
        // With zero decimals the regex would still accept a bare comma, so a comma is refused
        // here.
        if (m_decimals == 0 && input.contains(QLatin1Char(',')))
            return Invalid;
        // There is no Intermediate state, so every keystroke that leaves non-matching text is
        // rejected; empty text matches.
        return m_re.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    QRegularExpression m_re;
    int m_maxLength;
    int m_decimals;
};

} // namespace

DecimalEdit::DecimalEdit(QWidget *parent) : LineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &DecimalEdit::onTextEdited);
    // The validator and text are set from the start, so an untouched edit shows "0,00".
    updateValidator();
    refreshText();
}

QString DecimalEdit::displayText(qint64 raw, int decimals, const QString &suffix)
{
    const Split s = split(raw, decimals);
    QString text = grouped(s.units);
    if (decimals > 0)
        text += QLatin1Char(',') + fractionDigits(s.fraction, decimals);
    if (s.negative)
        text.prepend(QLatin1Char('-'));
    return text + suffix;
}

QString DecimalEdit::editText(qint64 raw, int decimals)
{
    const Split s = split(raw, decimals);
    QString text = grouped(s.units);
    // Zero decimals are left out and trailing zeros are dropped: raw 12345000 with 2 decimals
    // gives "1.234,5".
    if (decimals > 0 && s.fraction != 0) {
        QString digits = fractionDigits(s.fraction, decimals);
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char(',') + digits;
    }
    if (s.negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<qint64> DecimalEdit::parseText(const QString &text)
{
    QString t = text.trimmed();
    // Points count only as thousands separators and are removed before the sign check, so
    // "-1.234,5" becomes the canonical "1234.5" with a minus.
    t.remove(QLatin1Char('.'));
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? t : t.left(comma);
    QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // A text with no whole part, such as "-" or ",5", is read with whole part "0".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    // A second comma or minus ends up in the fraction or the whole part and fails the digit check.
    if (!digits.match(whole).hasMatch() || !digits.match(fraction).hasMatch())
        return std::nullopt;
    QString canonical = whole;
    if (!fraction.isEmpty())
        canonical += QLatin1Char('.') + fraction;
    const auto value = Money::tryParse(canonical.toLatin1());
    if (!value)
        return std::nullopt;
    return negative ? -value->raw() : value->raw();
}

void DecimalEdit::setDecimals(int decimals)
{
    // Out-of-range values are clamped, so 6 becomes 4 and -1 becomes 0.
    decimals = qBound(0, decimals, 4);
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    updateValidator();
    refreshText();
}

void DecimalEdit::setDisplaySuffix(const QString &suffix)
{
    m_suffix = suffix;
    refreshText();
}

void DecimalEdit::setMaxInputLength(int length)
{
    m_maxInput = qMax(0, length);
    updateValidator();
}

void DecimalEdit::setAllowNegative(bool allow)
{
    m_allowNegative = allow;
    updateValidator();
}

void DecimalEdit::updateValidator()
{
    QValidator *old = const_cast<QValidator *>(validator());
    // The new validator is installed before the old one is deleted.
    setValidator(new DecimalValidator(m_decimals, m_allowNegative, m_maxInput, this));
    delete old;
}

void DecimalEdit::setRawValue(qint64 raw)
{
    // A blank edit given its current value still redraws but emits nothing; a different value both
    // redraws and notifies.
    if (raw == m_raw && !m_blank)
        return;
    const bool changed = raw != m_raw;
    m_blank = false;
    m_raw = raw;
    refreshText();
    if (changed)
        notifyChange();
}

void DecimalEdit::clear()
{
    // Clearing an edit that already holds zero only blanks the text and sends no signal.
    const bool changed = m_raw != 0;
    m_blank = true;
    m_raw = 0;
    refreshText();
    if (changed)
        notifyChange();
}

void DecimalEdit::notifyChange()
{
    // A handler that sets this edit again gets the value, not a second call of itself.
    if (m_notifying)
        return;
    m_notifying = true;
    // The flag is reset on scope exit, however the emit returns.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_notifying};
    emit rawValueChanged(m_raw);
}

void DecimalEdit::refreshText()
{
    // Program-set text skips the validator, so long values still show whole.
    if (m_blank) {
        // The base class's clear is named, so this class's clear, which also sets the value, is
        // not re-entered.
        QLineEdit::clear();
    } else if (m_showingEditForm) {
        setText(editText(m_raw, m_decimals));
        setCursorPosition(int(text().size()));
    } else {
        setText(displayText(m_raw, m_decimals, m_suffix));
    }
}

void DecimalEdit::onTextEdited(const QString &text)
{
    m_blank = false;
    const auto parsed = parseText(text);
    // Text Money cannot read, or that equals the stored value, leaves m_raw alone and emits
    // nothing; the typed text stays either way.
    if (!parsed || *parsed == m_raw)
        return;
    // The agent's digits stay as typed; only the value follows them.
    m_raw = *parsed;
    notifyChange();
}

void DecimalEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_showingEditForm) {
        m_showingEditForm = true;
        // Only the first focus-in switches to the edit form, and a blank edit stays empty.
        setText(m_blank ? QString() : editText(m_raw, m_decimals));
    }
    LineEdit::focusInEvent(event);
}

void DecimalEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus moving to a popup or to another window keeps the edit form.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        m_showingEditForm = false;
        setText(m_blank ? QString() : displayText(m_raw, m_decimals, m_suffix));
    }
    LineEdit::focusOutEvent(event);
}

void DecimalEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's point is the decimal key: in Brazil it writes the comma.
    if (event->key() == Qt::Key_Period && (event->modifiers() & Qt::KeypadModifier)) {
        // The keypad point is replaced by a comma keystroke, so it types the decimal separator the
        // validator accepts.
        forwardKey(event, QStringLiteral(","));
        return;
    }
    LineEdit::keyPressEvent(event);
}

MoneyEdit::MoneyEdit(QWidget *parent) : DecimalEdit(parent)
{
    // Each raw change is re-emitted as Money built from the same ten-thousandths.
    connect(this, &DecimalEdit::rawValueChanged, this,
            [this](qint64 raw) { emit valueChanged(Money::fromRaw(raw)); });
}

NumericEdit::NumericEdit(QWidget *parent) : DecimalEdit(parent)
{
    connect(this, &DecimalEdit::rawValueChanged, this,
            [this](qint64 raw) { emit valueChanged(double(raw) / Money::Scale); });
}

void NumericEdit::setValue(double value)
{
    // A quotient over a zero base is no number; the edit shows zero rather than fail.
    if (!std::isfinite(value)) {
        setRawValue(0);
        return;
    }
    // Rounding half to even to four decimals keeps the stored value on the same grid as the other
    // fixed-point values.
    setRawValue(Money::fromLongDouble(static_cast<long double>(value), Rounding::HalfEven).raw());
}

} // namespace tarsel::widgets
