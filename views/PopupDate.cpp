/*
 * Fills a pair of date edits with a chosen period. DateRangeOf turns an option and today's date
 * into a begin and an end; TPopupDate adds a periods button and F3 to the end edit, builds its
 * menu on first use, and each menu item applies its range to both edits. FClock supplies today,
 * and Loaded applies a default option when one is set.
 */
#include "PopupDate.h"

#include "Core.Views.Wiring.h"
#include "DateEdit.h"

#include <QMenu>

#include <array>

namespace {

// Indexed by the option's integer value, so the order here has to match TDateOption;
// DateOptionCaption returns an empty string outside 0 to 15.
const std::array<const char16_t *, 16> kCaptions = {
    u"Hoje",          u"Ontem",           u"Semana Atual",     u"Semana Anterior", u"Acumulado da Semana",
    u"Mês Atual",     u"Mês Anterior",    u"Acumulado do Mês", u"Trimestre Atual", u"Trimestre Anterior",
    u"Semestre Atual", u"Semestre Anterior", u"Ano Atual",     u"Ano Anterior",    u"Acumulado do Ano",
    u"Limpar Datas",
};

QDateTime StartOf(const QDate &ADate)
{
    return QDateTime(ADate, QTime(0, 0));
}

QDateTime EndOf(const QDate &ADate)
{
    return QDateTime(ADate, QTime(23, 59, 59, 999));
}

QDate Monday(const QDate &ADate)
{
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) moves back two days.
    return ADate.addDays(1 - ADate.dayOfWeek());
}

QDate LastDayOfMonth(int AYear, int AMonth)
{
    // For month 2 of a leap year, the first of month 3 less one day is day 29; December rolls into
    // January of the next year before stepping back.
    return QDate(AYear, AMonth, 1).addMonths(1).addDays(-1);
}

} // namespace

QString DateOptionCaption(TDateOption AOption)
{
    const int i = int(AOption);
    return i >= 0 && i < int(kCaptions.size()) ? QString::fromUtf16(kCaptions[size_t(i)]) : QString();
}

TDateRange DateRangeOf(TDateOption AOption, const QDate &AToday)
{
    const QDate t = AToday;
    const int year = t.year();
    // First month of the quarter: month 8 gives 7 / 3 * 3 + 1 = 7.
    const int quarterFirst = (t.month() - 1) / 3 * 3 + 1;
    switch (AOption) {
    case doToday:
        return {StartOf(t), StartOf(t)};
    case doYesterday:
        return {StartOf(t.addDays(-1)), StartOf(t.addDays(-1))};
    case doCurrentWeek:
        // From the Sunday before this week's Monday to the Saturday after it, the end at the last
        // millisecond of that day.
        return {StartOf(Monday(t).addDays(-1)), EndOf(Monday(t).addDays(5))};
    case doLastWeek:
        return {StartOf(Monday(t.addDays(-7)).addDays(-1)), EndOf(Monday(t.addDays(-7)).addDays(5))};
    case doAccumulatedWeek:
        return {StartOf(Monday(t).addDays(-1)), StartOf(t)};
    case doCurrentMonth:
        return {StartOf(QDate(year, t.month(), 1)), EndOf(LastDayOfMonth(year, t.month()))};
    case doLastMonth: {
        // In January this steps back to December, and the last day is taken from first.year(), the
        // previous year.
        const QDate first = QDate(year, t.month(), 1).addMonths(-1);
        return {StartOf(first), EndOf(LastDayOfMonth(first.year(), first.month()))};
    }
    case doAccumulatedMonth:
        return {StartOf(QDate(year, t.month(), 1)), StartOf(t)};
    case doCurrentTrimester: {
        const QDate first(year, quarterFirst, 1);
        return {StartOf(first), StartOf(first.addMonths(3).addDays(-1))};
    }
    case doLastTrimester: {
        const QDate first = QDate(year, quarterFirst, 1).addMonths(-3);
        return {StartOf(first), StartOf(first.addMonths(3).addDays(-1))};
    }
    case doCurrentSemester:
        if (t.month() <= 6)
            return {StartOf(QDate(year, 1, 1)), StartOf(QDate(year, 6, 30))};
        return {StartOf(QDate(year, 7, 1)), StartOf(QDate(year, 12, 31))};
    case doLastSemester:
        // In the first half, the previous semester is the second half of last year.
        if (t.month() <= 6)
            return {StartOf(QDate(year - 1, 7, 1)), StartOf(QDate(year - 1, 12, 31))};
        return {StartOf(QDate(year, 1, 1)), StartOf(QDate(year, 6, 30))};
    case doCurrentYear:
        return {StartOf(QDate(year, 1, 1)), EndOf(QDate(year, 12, 31))};
    case doLastYear:
        return {StartOf(QDate(year - 1, 1, 1)), EndOf(QDate(year - 1, 12, 31))};
    case doAccumulatedYear:
        return {StartOf(QDate(year, 1, 1)), StartOf(t)};
    // doNone, the last menu entry, gives an empty range, whose invalid values make Apply clear
    // both edits.
    case doNone:
        break;
    }
    return {};
}

TDateItem::TDateItem(TDateOption AOption, QObject *AOwner) : QAction(DateOptionCaption(AOption), AOwner), FDataOption(AOption)
{
}

TPopupDate::TPopupDate(QObject *AOwner) : QObject(AOwner), FClock([] { return QDate::currentDate(); })
{
}

TPopupDate::~TPopupDate()
{
    // The default item has no parent, so it is deleted here; menu items belong to the menu.
    delete FItemDefault;
}

void TPopupDate::SetcxDateEditEnd(tarsel::widgets::DateEdit *AEdit)
{
    if (AEdit == FcxDateEditEnd)
        return;
    // The old edit loses the periods button, its F3 key and the click connection before the new
    // edit is wired.
    if (FcxDateEditEnd) {
        QObject::disconnect(FButtonConnection);
        if (FcxDateEditEnd->buttonCount() > 1)
            FcxDateEditEnd->removeButton(1);
        FcxDateEditEnd->setButtonKey(Qt::Key_F3, -1);
    }
    FcxDateEditEnd = AEdit;
    if (AEdit) {
        // The added button is expected at index 1, which both the F3 key and ButtonClick use.
        AEdit->addButton(tarsel::widgets::Glyph::DropDown, QStringLiteral("Períodos"));
        // The menu is reached from the keys too, as the calendar is with F4.
        AEdit->setButtonKey(Qt::Key_F3, 1);
        FButtonConnection = tarsel::views::Connect(AEdit, &tarsel::widgets::ButtonEdit::buttonClicked, this,
                                                   [this](int AIndex) { ButtonClick(AIndex); });
    }
}

void TPopupDate::Loaded()
{
    if (FDefault == doNone)
        return;
    if (!FItemDefault)
        FItemDefault = new TDateItem(FDefault, nullptr);
    ItemClick(FItemDefault);
}

bool TPopupDate::IsPeriodValid() const
{
    if (!FcxDateEditBegin || !FcxDateEditEnd)
        return false;
    // An empty edit counts as the zero date.
    const QDate zero(1899, 12, 30);
    const QDate begin = FcxDateEditBegin->isEmpty() ? zero : FcxDateEditBegin->date();
    const QDate end = FcxDateEditEnd->isEmpty() ? zero : FcxDateEditEnd->date();
    // Both empty passes, an empty begin passes with any later end, and a set begin with an empty
    // end fails.
    return begin <= end;
}

void TPopupDate::ButtonClick(int AIndex)
{
    if (AIndex == 1)
        ShowMenu();
}

void TPopupDate::BuildMenu()
{
    // The menu lives under the end edit's window and is built once, on the first ShowMenu.
    QWidget *owner = FcxDateEditEnd ? FcxDateEditEnd->window() : nullptr;
    FPopupMenu = new QMenu(owner);
    FPopupMenu->setObjectName(QStringLiteral("PopupDateMenu"));
    // -1 marks a separator; every other value is a TDateOption, with doNone last.
    const QList<int> entries = {doToday, doYesterday, -1, doCurrentWeek, doLastWeek, doAccumulatedWeek, -1,
                                doCurrentMonth, doLastMonth, doAccumulatedMonth, -1, doCurrentTrimester,
                                doLastTrimester, -1, doCurrentSemester, doLastSemester, -1, doCurrentYear,
                                doLastYear, doAccumulatedYear, -1, doNone};
    for (int e : entries) {
        if (e < 0) {
            FPopupMenu->addSeparator();
            continue;
        }
        auto *item = new TDateItem(TDateOption(e), FPopupMenu);
        tarsel::views::Connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
        FPopupMenu->addAction(item);
    }
}

void TPopupDate::ShowMenu()
{
    if (!FcxDateEditEnd)
        return;
    if (!FPopupMenu)
        BuildMenu();
    QWidget *parent = FcxDateEditEnd->parentWidget();
    // Geometry is in the parent's coordinates, so the edit's bottom-left plus one pixel is mapped
    // through the parent; without a parent the edit maps its own bottom-left.
    const QPoint corner = FcxDateEditEnd->geometry().bottomLeft() + QPoint(0, 1);
    FPopupMenu->popup(parent ? parent->mapToGlobal(corner) : FcxDateEditEnd->mapToGlobal(QPoint(0, FcxDateEditEnd->height())));
}

void TPopupDate::ItemClick(QObject *ASender)
{
    auto *item = qobject_cast<TDateItem *>(ASender);
    if (!item)
        return;
    Apply(item->DateOption());
}

void TPopupDate::Apply(TDateOption AOption)
{
    const TDateRange range = DateRangeOf(AOption, FClock());
    // The empty choice clears even a read-only edit; a date is written only where the
    // agent may write. These edits keep dates only.
    auto put = [](tarsel::widgets::DateEdit *AEdit, const QDateTime &AValue) {
        if (!AEdit)
            return;
        if (!AValue.isValid())
            AEdit->clearDate();
        else if (!AEdit->isReadOnly())
            AEdit->setDate(AValue.date());
    };
    put(FcxDateEditBegin, range.Begin);
    put(FcxDateEditEnd, range.End);
}
