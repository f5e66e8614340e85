// Date-range presets on fixed clocks: every option's period, the Sunday-to-Saturday
// week, quarter and semester edges, leap February; the menu under the end edit, the
// read-only rule, "Limpar Datas", the default applied on loading and the validity check.

#include "Core.Common.Application.h"
#include "DateEdit.h"
#include "PopupDate.h"
#include "TestMain.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using tarsel::widgets::DateEdit;

namespace {

// Returns a TApplication built from the process arguments; argc is passed by reference because a
// Qt application object keeps a reference to it.
QApplication *makeApplication(int &argc, char **argv)
{
    return new TApplication(argc, argv);
}
// The comma expression stores the factory in tarselTestApplicationFactory during static
// initialization, before main runs, and yields true so the assignment can sit in a namespace-scope
// constant.
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

// Midnight at the start of the given day. Every Begin in the table uses it, and so does the End of
// single-day, accumulated, quarter and semester periods.
QDateTime D(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
// Last millisecond of the given day, used as the End of week, month and year periods; for example,
// E(2024, 2, 29) is 29 Feb 2024 23:59:59.999.
QDateTime E(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(23, 59, 59, 999));
}

// One table row: a name for SCOPED_TRACE, the day treated as today, the option, and the expected
// Begin and End.
struct RangeCase {
    const char *name;
    QDate today;
    TDateOption option;
    QDateTime begin;
    QDateTime end;
};

} // namespace

TEST(PopupDate, PeriodsOfEveryOptionOnFixedDays)
{
    // 17 March 2024 is a Sunday, so the 16th is the Saturday and the 13th the Wednesday of the
    // week that starts on Sunday 10 March.
    const QDate sunday(2024, 3, 17), saturday(2024, 3, 16), wednesday(2024, 3, 13);
    // On a Sunday the current week is the one just ended (10 to 16 March), while the accumulated
    // week then runs eight days, 10 to 17. Quarters and semesters end at midnight of their last
    // day, not at 23:59:59.999.
    const QList<RangeCase> cases = {
        {"today", wednesday, doToday, D(2024, 3, 13), D(2024, 3, 13)},
        {"yesterday", wednesday, doYesterday, D(2024, 3, 12), D(2024, 3, 12)},
        {"yesterday on new year's day", QDate(2024, 1, 1), doYesterday, D(2023, 12, 31), D(2023, 12, 31)},
        {"week of a wednesday", wednesday, doCurrentWeek, D(2024, 3, 10), E(2024, 3, 16)},
        {"week on a saturday: the sunday before to today", saturday, doCurrentWeek, D(2024, 3, 10), E(2024, 3, 16)},
        {"week on a sunday: the sunday a week before to yesterday", sunday, doCurrentWeek, D(2024, 3, 10), E(2024, 3, 16)},
        {"accumulated week on a sunday: eight days", sunday, doAccumulatedWeek, D(2024, 3, 10), D(2024, 3, 17)},
        {"accumulated week of a wednesday", wednesday, doAccumulatedWeek, D(2024, 3, 10), D(2024, 3, 13)},
        {"last week of a wednesday", wednesday, doLastWeek, D(2024, 3, 3), E(2024, 3, 9)},
        {"last week on a sunday", sunday, doLastWeek, D(2024, 3, 3), E(2024, 3, 9)},
        {"last week across the year", QDate(2024, 1, 3), doLastWeek, D(2023, 12, 24), E(2023, 12, 30)},
        {"current month, leap February", QDate(2024, 2, 10), doCurrentMonth, D(2024, 2, 1), E(2024, 2, 29)},
        {"accumulated month", QDate(2024, 2, 10), doAccumulatedMonth, D(2024, 2, 1), D(2024, 2, 10)},
        {"last month on 31 March, leap year", QDate(2024, 3, 31), doLastMonth, D(2024, 2, 1), E(2024, 2, 29)},
        {"last month on 31 March", QDate(2023, 3, 31), doLastMonth, D(2023, 2, 1), E(2023, 2, 28)},
        {"last month in January", QDate(2024, 1, 15), doLastMonth, D(2023, 12, 1), E(2023, 12, 31)},
        {"quarter of February", QDate(2024, 2, 10), doCurrentTrimester, D(2024, 1, 1), D(2024, 3, 31)},
        {"quarter of August", QDate(2024, 8, 20), doCurrentTrimester, D(2024, 7, 1), D(2024, 9, 30)},
        {"quarter of 30 June", QDate(2024, 6, 30), doCurrentTrimester, D(2024, 4, 1), D(2024, 6, 30)},
        {"quarter of 1 October", QDate(2024, 10, 1), doCurrentTrimester, D(2024, 10, 1), D(2024, 12, 31)},
        {"previous quarter of February", QDate(2024, 2, 10), doLastTrimester, D(2023, 10, 1), D(2023, 12, 31)},
        {"previous quarter of August", QDate(2024, 8, 20), doLastTrimester, D(2024, 4, 1), D(2024, 6, 30)},
        {"previous quarter of 31 December", QDate(2024, 12, 31), doLastTrimester, D(2024, 7, 1), D(2024, 9, 30)},
        {"semester of June", QDate(2024, 6, 30), doCurrentSemester, D(2024, 1, 1), D(2024, 6, 30)},
        {"semester of July", QDate(2024, 7, 1), doCurrentSemester, D(2024, 7, 1), D(2024, 12, 31)},
        {"previous semester of February", QDate(2024, 2, 10), doLastSemester, D(2023, 7, 1), D(2023, 12, 31)},
        {"previous semester of August", QDate(2024, 8, 20), doLastSemester, D(2024, 1, 1), D(2024, 6, 30)},
        {"current year", QDate(2024, 2, 29), doCurrentYear, D(2024, 1, 1), E(2024, 12, 31)},
        {"last year", QDate(2024, 2, 29), doLastYear, D(2023, 1, 1), E(2023, 12, 31)},
        {"accumulated year", QDate(2024, 2, 29), doAccumulatedYear, D(2024, 1, 1), D(2024, 2, 29)},
    };
    // All rows share the same two checks, so SCOPED_TRACE attaches the row name to any failure.
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Today is passed in as an argument, so this table needs no clock.
        const TDateRange r = DateRangeOf(c.option, c.today);
        EXPECT_EQ(r.Begin, c.begin);
        EXPECT_EQ(r.End, c.end);
    }
    // doNone gives an empty range, with both ends invalid.
    const TDateRange none = DateRangeOf(doNone, wednesday);
    EXPECT_FALSE(none.Begin.isValid());
    EXPECT_FALSE(none.End.isValid());
}

namespace {

// Builds a 400x120 window with two DateEdits side by side and a TPopupDate wired to them as begin
// and end.
class PopupDateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 120);
        begin = new DateEdit(window.get());
        begin->setGeometry(10, 10, 120, 24);
        end = new DateEdit(window.get());
        end->setGeometry(140, 10, 120, 24);
        popup = new TPopupDate(window.get());
        popup->SetcxDateEditBegin(begin);
        popup->SetcxDateEditEnd(end);
        // Every expected date below comes from this fixed Sunday, 17 March 2024.
        popup->SetClock([] { return QDate(2024, 3, 17); });
        window->show();
        // Clicks and coordinate mapping only give real results once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A real click on the end edit's drop-down button, then the entry picked by keys.
    void choose(const QString &ACaption)
    {
        // The drop-down is the tool button whose default action is the end edit's button action at
        // index 1; the other button is skipped.
        const QList<QToolButton *> buttons = end->findChildren<QToolButton *>();
        QToolButton *dropDown = nullptr;
        for (QToolButton *b : buttons)
            if (b->defaultAction() == end->buttonAction(1))
                dropDown = b;
        ASSERT_NE(dropDown, nullptr);
        QTest::mouseClick(dropDown, Qt::LeftButton);
        // The menu is read only after the click, because it is built on the first click; before
        // that PopupMenu returns nullptr.
        QMenu *menu = popup->PopupMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Marks the entry with the matching caption as active, so Return triggers it. If no
        // caption matches, the ASSERT below fails.
        for (QAction *a : menu->actions())
            if (a->text() == ACaption)
                menu->setActiveAction(a);
        ASSERT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), ACaption);
        QTest::keyClick(menu, Qt::Key_Return);
        // Waits for the menu to close so the next step sees the dates already applied.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    }

    std::unique_ptr<QWidget> window;
    DateEdit *begin = nullptr;
    DateEdit *end = nullptr;
    TPopupDate *popup = nullptr;
};

} // namespace

TEST_F(PopupDateWindow, TheMenuUnderTheEndEditFillsBothEdits)
{
    // Attaching the popup gives the end edit a second button; once the end is moved elsewhere,
    // this edit drops back to one.
    EXPECT_EQ(end->buttonCount(), 2);
    choose(QStringLiteral("Semana Atual"));
    // On Sunday 17 March, "Semana Atual" is the week just ended, 10 to 16 March.
    EXPECT_EQ(begin->date(), QDate(2024, 3, 10));
    EXPECT_EQ(end->date(), QDate(2024, 3, 16));
    QStringList captions;
    // Separators are recorded as "-" so the whole layout, group breaks included, is checked in one
    // comparison.
    for (QAction *a : popup->PopupMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Hoje", "Ontem", "-", "Semana Atual", "Semana Anterior", "Acumulado da Semana", "-",
                                     "Mês Atual", "Mês Anterior", "Acumulado do Mês", "-", "Trimestre Atual",
                                     "Trimestre Anterior", "-", "Semestre Atual", "Semestre Anterior", "-", "Ano Atual",
                                     "Ano Anterior", "Acumulado do Ano", "-", "Limpar Datas"}));
    // The menu should open at the end edit's bottom-left corner in global coordinates, within 2
    // pixels horizontally and 3 vertically.
    const QPoint under = window->mapToGlobal(end->geometry().bottomLeft());
    EXPECT_LE(std::abs(popup->PopupMenu()->pos().x() - under.x()), 2);
    EXPECT_LE(std::abs(popup->PopupMenu()->pos().y() - under.y()), 3);

    // The accumulated year runs from 1 January to today, 17 March.
    choose(QStringLiteral("Acumulado do Ano"));
    EXPECT_EQ(begin->date(), QDate(2024, 1, 1));
    EXPECT_EQ(end->date(), QDate(2024, 3, 17));
}

TEST_F(PopupDateWindow, F3InTheEndEditOpensTheMenuAndTheKeysChooseAnEntry)
{
    // Keyboard focus needs an active window; the wait covers activation that arrives later.
    window->activateWindow();
    end->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return end->hasFocus(); }));
    QTest::keyClick(end, Qt::Key_F3);
    QMenu *menu = popup->PopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    // "Hoje", "Ontem", then "Semana Atual" past the separator.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    // Down skips separators, so three presses land on the third entry, past the first separator.
    ASSERT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), QStringLiteral("Semana Atual"));
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(begin->date(), QDate(2024, 3, 10));
    EXPECT_EQ(end->date(), QDate(2024, 3, 16));

    // Moved to another edit, the key goes with the button.
    auto *other = new DateEdit(window.get());
    other->setGeometry(10, 50, 120, 24);
    other->show();
    // Reassigning the end edit moves both the drop-down and the F3 handling to the new edit; the
    // old edit stops answering F3.
    popup->SetcxDateEditEnd(other);
    end->setFocus();
    QTest::keyClick(end, Qt::Key_F3);
    // No menu opens: the check is that nothing happens, so a fixed wait.
    QTest::qWait(50);
    // PopupMenu keeps returning the same QMenu, so this pointer still refers to the menu F3 would
    // open.
    EXPECT_FALSE(menu->isVisible());
    other->setFocus();
    QTest::keyClick(other, Qt::Key_F3);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    // Escape closes the menu without triggering any entry.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
}

TEST_F(PopupDateWindow, ClearingEmptiesAReadOnlyEditThatNoPeriodWrites)
{
    // Begin is read-only. "Hoje" writes only the end edit and leaves begin at 5 May 2020, yet
    // "Limpar Datas" still empties both edits.
    begin->setDate(QDate(2020, 5, 5));
    begin->setReadOnly(true);
    choose(QStringLiteral("Hoje"));
    EXPECT_EQ(begin->date(), QDate(2020, 5, 5));
    EXPECT_EQ(end->date(), QDate(2024, 3, 17));
    choose(QStringLiteral("Limpar Datas"));
    EXPECT_TRUE(begin->isEmpty());
    EXPECT_TRUE(end->isEmpty());
}

TEST_F(PopupDateWindow, DefaultValidityAndMovingTheButton)
{
    // doNone leaves the edits as designed.
    begin->setDate(QDate(2024, 3, 1));
    // With no default set, Loaded leaves begin as set and end empty.
    popup->Loaded();
    EXPECT_EQ(begin->date(), QDate(2024, 3, 1));
    EXPECT_TRUE(end->isEmpty());

    // The accumulated month on 17 March is 1 to 17 March.
    popup->SetDefault(doAccumulatedMonth);
    popup->Loaded();
    EXPECT_EQ(begin->date(), QDate(2024, 3, 1));
    EXPECT_EQ(end->date(), QDate(2024, 3, 17));
    EXPECT_EQ(popup->PopupMenu(), nullptr); // the menu is made on the first click only

    // A begin after the end is invalid, and an empty end is invalid even when begin is set. An
    // empty begin with an end set, or equal dates, is valid.
    struct Validity {
        QDate b, e;
        bool valid;
    };
    for (const Validity &v : {Validity{QDate(2024, 3, 1), QDate(2024, 3, 17), true},
                              Validity{QDate(2024, 3, 17), QDate(2024, 3, 17), true},
                              Validity{QDate(2024, 3, 18), QDate(2024, 3, 17), false},
                              Validity{QDate(), QDate(2024, 3, 17), true},
                              Validity{QDate(2024, 3, 1), QDate(), false}}) {
        begin->setDate(v.b);
        end->setDate(v.e);
        // The streamed dates name the row that failed.
        EXPECT_EQ(popup->IsPeriodValid(), v.valid) << v.b.toString().toStdString() << " " << v.e.toString().toStdString();
    }

    auto *other = new DateEdit(window.get());
    popup->SetcxDateEditEnd(other);
    EXPECT_EQ(end->buttonCount(), 1);
    EXPECT_EQ(other->buttonCount(), 2);
    // A popup with no edits attached reports an invalid period.
    TPopupDate alone;
    EXPECT_FALSE(alone.IsPeriodValid());
    // A sender that is no menu entry is ignored.
    other->setDate(QDate(2024, 1, 1));
    // After the ignored call, the new end edit still holds 1 January, so no period was written to
    // it.
    popup->ItemClick(window.get());
    EXPECT_EQ(other->date(), QDate(2024, 1, 1));
}
