/*
 * A nullable date field built on ButtonEdit. m_date holds the value and m_editing tells whether
 * the text is in the masked edit form. Focus in turns the mask on. Focus out commits the typed
 * text and turns the mask off, unless the focus went to a popup or another window; Enter commits
 * too. Button 0, F4 or Alt+Down open a calendar popup that is built on first use. Its day picks
 * and its today and clear buttons all go through pick, which hides it and sets the date. setDate
 * is the one place that stores a value and emits dateChanged.
 */
#include "DateEdit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tarsel::widgets {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");
// In the mask, 9 asks for a digit and "_" fills the empty places; the slashes are fixed.
const QString DateMask = QStringLiteral("99/99/9999;_");

} // namespace

DateEdit::DateEdit(QWidget *parent) : ButtonEdit(NoButtons{}, parent)
{
    addButton(Glyph::Calendar, QStringLiteral("Calendário"));
    // F2 is unbound, so F4 is the key for the calendar.
    setButtonKey(Qt::Key_F2, -1);
    setButtonKey(Qt::Key_F4, 0);
}

DateEdit::~DateEdit() = default;

void DateEdit::setDate(const QDate &date)
{
    // Every invalid date collapses to the null date, so setting an invalid date on an empty edit
    // is silent.
    const QDate value = date.isValid() ? date : QDate();
    if (value == m_date)
        return;
    m_date = value;
    refreshText();
    emit dateChanged(m_date);
}

void DateEdit::refreshText()
{
    if (m_editing) {
        setText(m_date.isNull() ? QString() : m_date.toString(DateFormat));
        // In the edit form the cursor goes back to the start, so typing fills the mask from the
        // first digit.
        setCursorPosition(0);
    } else {
        setText(m_date.isNull() ? QString() : m_date.toString(DateFormat));
    }
}

void DateEdit::commitText()
{
    if (!m_editing)
        return;
    QString digits = text();
    digits.remove(QLatin1Char('/'));
    digits = digits.trimmed();
    // An untouched mask leaves only separators in the text, so removing the slashes and trimming
    // detects an empty field.
    if (digits.isEmpty()) {
        setDate(QDate());
        return;
    }
    // A partly filled mask does not parse with the full format and is refused below.
    const QDate typed = QDate::fromString(text(), DateFormat);
    if (typed.isValid()) {
        setDate(typed);
        return;
    }
    // The refused text is saved before refreshText overwrites it with the last good date.
    const QString refused = text();
    refreshText();
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), QStringLiteral("Data inválida"), this);
    emit inputRejected(refused);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_editing) {
        m_editing = true;
        setInputMask(DateMask);
        refreshText();
    }
    ButtonEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus moving to the calendar popup or to another window keeps the edit form and the
    // half-typed digits.
    if (m_editing && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        commitText();
        m_editing = false;
        // The mask is dropped before refreshText, so an empty date shows as an empty box rather
        // than as separators.
        setInputMask(QString());
        refreshText();
    }
    ButtonEdit::focusOutEvent(event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter takes the typed date even when the mask is incomplete (returnPressed
    // would only come for a complete one); the key then goes on to the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitText();
    // Alt+Down opens the calendar and is not passed on to ButtonEdit.
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        showPopup();
        return;
    }
    ButtonEdit::keyPressEvent(event);
}

bool DateEdit::handleButton(int index)
{
    // Only button 0 is the calendar; any other index returns false, so ButtonEdit emits
    // buttonClicked for it.
    if (index != 0)
        return false;
    showPopup();
    return true;
}

void DateEdit::buildPopup()
{
    // The popup is built once and kept as a child of the edit.
    if (m_popup)
        return;
    // Opening a Qt::Popup window moves the focus away with PopupFocusReason, which focusOutEvent
    // leaves alone.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setObjectName(QStringLiteral("DateEditPopup"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    m_today = new QPushButton(QStringLiteral("Hoje"), m_popup);
    m_clear = new QPushButton(QStringLiteral("Limpar"), m_popup);
    m_today->setAutoDefault(false);
    m_clear->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_today);
    buttons->addWidget(m_clear);
    layout->addLayout(buttons);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    // Both clicked and activated pick, so a mouse click or Enter on a day ends the choice.
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
    connect(m_today, &QPushButton::clicked, this, [this] { pick(QDate::currentDate()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { pick(QDate()); });
}

void DateEdit::showPopup()
{
    // A disabled or read-only edit never opens the calendar.
    if (!isEnabled() || isReadOnly())
        return;
    buildPopup();
    // What was typed so far decides the month shown.
    if (m_editing) {
        const QDate typed = QDate::fromString(text(), DateFormat);
        // An incomplete or invalid typed text falls back to the stored date, or to today when the
        // edit is empty.
        m_calendar->setSelectedDate(typed.isValid() ? typed : (m_date.isNull() ? QDate::currentDate() : m_date));
    } else {
        m_calendar->setSelectedDate(m_date.isNull() ? QDate::currentDate() : m_date);
    }
    m_popup->adjustSize();
    // The popup opens just below the edit's bottom-left corner.
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::hidePopup()
{
    if (m_popup)
        m_popup->hide();
}

bool DateEdit::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void DateEdit::pick(const QDate &date)
{
    hidePopup();
    // When the picked date equals m_date, setDate returns early without redrawing, so the refresh
    // below is still needed.
    setDate(date);
    // The pick wins over half-typed digits still in the mask.
    refreshText();
}

} // namespace tarsel::widgets
