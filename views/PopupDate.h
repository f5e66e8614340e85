#pragma once
// Date-range presets for a pair of date edits (a period's begin and end): a drop-down
// button added to the end edit opens a menu of periods (today, the current week, the
// previous quarter, the year so far, ...), and choosing one fills both edits. A default
// preset is applied once the window has finished loading (Loaded).
//
// Weeks run from Sunday to Saturday: the Monday-to-Sunday week of the day, shifted back
// by one day. The clock is injectable so that tests can fix "today".

#include <QAction>
#include <QMenu>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "DateEdit.h"

enum TDateOption {
    doToday,
    doYesterday,
    doCurrentWeek,
    doLastWeek,
    doAccumulatedWeek,
    doCurrentMonth,
    doLastMonth,
    doAccumulatedMonth,
    doCurrentTrimester,
    doLastTrimester,
    doCurrentSemester,
    doLastSemester,
    doCurrentYear,
    doLastYear,
    doAccumulatedYear,
    doNone,
};

// The menu caption of the option ("Hoje", ..., "Limpar Datas").
QString DateOptionCaption(TDateOption AOption);

// The period of an option on a given day; an invalid begin or end is the empty choice.
// Some ends carry the time 23:59:59.999 (weeks, months and years that end later).
struct TDateRange {
    QDateTime Begin;
    QDateTime End;
};
TDateRange DateRangeOf(TDateOption AOption, const QDate &AToday);

class TDateItem : public QAction {
    Q_OBJECT
public:
    TDateItem(TDateOption AOption, QObject *AOwner);
    TDateOption DateOption() const { return FDataOption; }

private:
    TDateOption FDataOption;
};

class TPopupDate : public QObject {
    Q_OBJECT
public:
    using TClock = std::function<QDate()>;

    explicit TPopupDate(QObject *AOwner = nullptr);
    ~TPopupDate() override;

    tarsel::widgets::DateEdit *cxDateEditBegin() const { return FcxDateEditBegin; }
    void SetcxDateEditBegin(tarsel::widgets::DateEdit *AEdit) { FcxDateEditBegin = AEdit; }
    tarsel::widgets::DateEdit *cxDateEditEnd() const { return FcxDateEditEnd; }
    // Moves the drop-down button to the new end edit.
    void SetcxDateEditEnd(tarsel::widgets::DateEdit *AEdit);
    TDateOption Default() const { return FDefault; }
    void SetDefault(TDateOption AValue) { FDefault = AValue; }

    // Today's date; the system clock unless set.
    void SetClock(TClock AClock) { FClock = std::move(AClock); }

    // The window has finished loading: applies the default (nothing for doNone).
    void Loaded();
    // Both edits set and the begin not after the end (an empty edit is the zero date).
    bool IsPeriodValid() const;

    // The menu (made on first use, owned by the end edit's window); null before.
    QMenu *PopupMenu() const { return FPopupMenu; }
    // Opens the menu under the end edit, building it on the first call.
    void ShowMenu();
    // A click on a menu entry; a sender that is no TDateItem is ignored.
    void ItemClick(QObject *ASender);

private:
    void BuildMenu();
    void ButtonClick(int AIndex);
    void Apply(TDateOption AOption);

    QPointer<tarsel::widgets::DateEdit> FcxDateEditBegin;
    QPointer<tarsel::widgets::DateEdit> FcxDateEditEnd;
    QPointer<QMenu> FPopupMenu;
    TDateOption FDefault = doNone;
    TDateItem *FItemDefault = nullptr;
    QMetaObject::Connection FButtonConnection;
    TClock FClock;
};
