#pragma once
// Value edits: money (`MoneyEdit`, on tarsel::Money) and numbers (`NumericEdit`, a
// percentage for instance). Both keep four decimals, show the Brazilian form
// ("1.234,56", "5,00 %") and, while focused, the edit form with thousands separators
// and at most their decimals ("1.234,5"). Their change signal fires when the agent
// types and also when the program sets a different value, so that pairs of a
// percentage and an amount can follow each other; setting the same value again is
// silent, which ends such a ripple, and a handler that sets its own edit again is not
// called again for it.

#include "LineEdit.h"

#include <Money.h>

#include <QtGlobal>

namespace tarsel::widgets {

class DecimalEdit : public LineEdit {
    Q_OBJECT
public:
    explicit DecimalEdit(QWidget *parent = nullptr);

    // Decimals typed and shown, 0 to 4 (2 unless set).
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    // Text after the number when the edit is not focused (" %").
    const QString &displaySuffix() const { return m_suffix; }
    void setDisplaySuffix(const QString &suffix);
    // Most characters the agent may type (0: no limit). Values the program sets are
    // shown whole, however long their text.
    int maxInputLength() const { return m_maxInput; }
    void setMaxInputLength(int length);
    bool allowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool allow);

    // The value in ten-thousandths.
    qint64 rawValue() const { return m_raw; }
    void setRawValue(qint64 raw);

    // Empties the box and sets the value to zero; the next value set, whatever it is,
    // shows again. (QLineEdit's own clear() would empty the text and keep the value, so
    // setting that same value afterwards would leave the box blank.)
    void clear();
    // True from a clear() until the program sets a value or the agent types.
    bool isBlank() const { return m_blank; }

    // The forms the edit shows, for a value in ten-thousandths.
    static QString displayText(qint64 raw, int decimals, const QString &suffix);
    static QString editText(qint64 raw, int decimals);
    // Reads the edit form back ("1.234,5", "-0,25", ""); nothing for text that is no number.
    static std::optional<qint64> parseText(const QString &text);

signals:
    void rawValueChanged(qint64 raw);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshText();
    void onTextEdited(const QString &text);
    void updateValidator();
    void notifyChange();

    qint64 m_raw = 0;
    int m_decimals = 2;
    QString m_suffix;
    int m_maxInput = 0;
    bool m_allowNegative = true;
    bool m_showingEditForm = false;
    bool m_notifying = false;
    bool m_blank = false;
};

class MoneyEdit : public DecimalEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    Money value() const { return Money::fromRaw(rawValue()); }
    void setValue(Money value) { setRawValue(value.raw()); }

signals:
    void valueChanged(tarsel::Money value);
};

class NumericEdit : public DecimalEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget *parent = nullptr);

    double value() const { return double(rawValue()) / Money::Scale; }
    // Kept to four decimals (half to even), like the program's other fixed-point values;
    // an infinite or undefined value (a division by a zero base) becomes 0.
    void setValue(double value);

signals:
    void valueChanged(double value);
};

} // namespace tarsel::widgets
