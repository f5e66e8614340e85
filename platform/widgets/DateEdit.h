#pragma once
// Nullable date edit: empty or a date shown as "dd/MM/yyyy". While focused it takes
// the digits through a mask; its button 0 (also F4 or Alt+Down) opens a calendar with
// "Hoje" (today) and "Limpar" (clear). Further buttons can be added (the date-range
// presets add a drop-down at index 1) and report through buttonClicked.
// dateChanged fires for every change, typed, picked or set by the program.

#include "ButtonEdit.h"

#include <QDate>

class QCalendarWidget;
class QFrame;
class QPushButton;

namespace tarsel::widgets {

class DateEdit : public ButtonEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // A null date when empty.
    QDate date() const { return m_date; }
    bool isEmpty() const { return m_date.isNull(); }
    // An invalid date empties the edit.
    void setDate(const QDate &date);
    void clearDate() { setDate(QDate()); }

    // The calendar drop-down.
    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_today; }
    QPushButton *clearButton() const { return m_clear; }

    // Takes what was typed: an empty mask empties the edit, a valid date becomes the
    // value, anything else is refused (the previous date comes back and the agent is
    // told "Data inválida"). Runs on Enter and when the focus leaves.
    void commitText();

signals:
    void dateChanged(const QDate &date);
    // A typed text that is no date was refused.
    void inputRejected(const QString &text);

protected:
    bool handleButton(int index) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refreshText();
    void pick(const QDate &date);
    void buildPopup();

    QDate m_date;
    bool m_editing = false;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
};

} // namespace tarsel::widgets
