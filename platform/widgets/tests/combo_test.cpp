// Fixed-list combo (codes, typed text) and lookup combo (grid drop-down over a model,
// key value, reloads).

#include "FixedListCombo.h"
#include "LookupCombo.h"
#include "MemTableModel.h"
#include "WidgetTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tarsel::widgets;

namespace {

// Items pair a text with a code; at first nothing is chosen and the code is invalid. setCode(7)
// names no item, so it returns false and clears the choice. changed counts three changes: choosing
// 2, clearing, choosing 1.
TEST(FixedListCombo, CodesAndPositions)
{
    FixedListCombo combo;
    combo.setItems({{QStringLiteral("→ IDA"), 0}, {QStringLiteral("← VOLTA"), 1}, {QStringLiteral(" "), 2}});
    EXPECT_EQ(combo.itemIndex(), -1);
    EXPECT_FALSE(combo.code().isValid());
    QSignalSpy changed(&combo, &FixedListCombo::changed);
    EXPECT_TRUE(combo.setCode(2));
    EXPECT_EQ(combo.itemIndex(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral(" "));
    EXPECT_FALSE(combo.setCode(7));
    EXPECT_EQ(combo.itemIndex(), -1);
    combo.setItemIndex(1);
    EXPECT_EQ(combo.code().toInt(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST(FixedListCombo, TypedLoginIsFilteredAndUpperCase)
{
    widgettest::Window window;
    auto *combo = window.add(new FixedListCombo);
    combo->setTextEditable(true);
    combo->setCharCase(CharCase::Upper);
    // The filter turns any char that is not an ASCII letter or digit into QChar(0), which is
    // dropped. So "jo-se 1" becomes "jose1", then "JOSE1" in upper case.
    combo->setKeyFilter([](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar(0); });
    combo->setItems({{QStringLiteral("MARIA"), {}}, {QStringLiteral("JOSE"), {}}});
    window.showActive();
    widgettest::focus(combo);
    QTest::keyClicks(combo->textEdit(), QStringLiteral("jo-se 1"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("JOSE1"));
    // Typing inserts nothing into the list.
    QTest::keyClick(combo->textEdit(), Qt::Key_Return);
    EXPECT_EQ(combo->count(), 2);
}

// The city list of the parcel windows: key Id, columns Nome and UF.
class LookupTest : public ::testing::Test {
protected:
    // Three cities, each with a fresh Guid key, kept in ids in row order. The lookup's key is
    // column 0, and it lists column 1 at width 120 and column 2 with the caption "UF".
    void SetUp() override
    {
        cities.addColumn(QStringLiteral("Id"), FieldType::Guid);
        cities.addColumn(QStringLiteral("Nome"), FieldType::Text, QStringLiteral("Cidade"));
        cities.addColumn(QStringLiteral("Uf"), FieldType::Text);
        for (const auto &[name, uf] : {std::pair{"BLUMENAU", "SC"}, {"CURITIBA", "PR"}, {"SAO PAULO", "SP"}}) {
            const QUuid id = QUuid::createUuid();
            ids << id;
            cities.appendRow({id, QString::fromLatin1(name), QString::fromLatin1(uf)});
        }
        combo = window.add(new LookupCombo);
        combo->setLookup(&cities, 0, {{1, {}, 120}, {2, QStringLiteral("UF"), 0}});
        window.showActive();
    }

    MemTableModel cities;
    QList<QUuid> ids;
    widgettest::Window window;
    LookupCombo *combo = nullptr;
};

TEST_F(LookupTest, NothingIsChosenUntilAskedFor)
{
    EXPECT_EQ(combo->currentRow(), -1);
    EXPECT_FALSE(combo->keyValue().isValid());
    EXPECT_EQ(combo->currentText(), QString());
}

// CURITIBA's key chooses its row; rowValue(2) reads that row's UF.
TEST_F(LookupTest, SetKeyValueChoosesTheRowAndShowsTheFirstListedColumn)
{
    QSignalSpy changed(combo, &LookupCombo::keyValueChanged);
    EXPECT_TRUE(combo->setKeyValue(ids.at(1)));
    EXPECT_EQ(combo->currentText(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(combo->rowValue(2).toString(), QStringLiteral("PR"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUuid(), ids.at(1));
    // The same key again is silent; an unknown key clears the choice.
    combo->setKeyValue(ids.at(1));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(combo->setKeyValue(QUuid::createUuid()));
    EXPECT_FALSE(combo->keyValue().isValid());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(LookupTest, ChoosingARowInTheDropDown)
{
    QSignalSpy changed(combo, &LookupCombo::keyValueChanged);
    combo->showPopup();
    QTableView *view = combo->listView();
    ASSERT_TRUE(view->isVisible());
    // Only the listed columns show, in their order, without a header.
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    EXPECT_FALSE(view->horizontalHeader()->isVisible());
    EXPECT_EQ(view->columnWidth(1), 120);
    // A click on row 2, column 1 of the drop-down grid, which is SAO PAULO in the order added.
    const QRect cell = view->visualRect(view->model()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(combo->keyValue().toUuid(), ids.at(2));
    EXPECT_EQ(combo->currentText(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LookupTest, TypingSearchesTheDisplayColumn)
{
    widgettest::focus(combo);
    // "cur" finds CURITIBA.
    QTest::keyClicks(combo, QStringLiteral("cur"));
    EXPECT_EQ(combo->keyValue().toUuid(), ids.at(1));
    // The type-ahead starts again once the keyboard's interval has passed: the time itself
    // is what the next key needs, so this wait is a fixed one.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // After the interval, "s" starts a new search and finds SAO PAULO, the only city beginning
    // with s.
    QTest::keyClicks(combo, QStringLiteral("s"));
    EXPECT_EQ(combo->keyValue().toUuid(), ids.at(2));
}

TEST_F(LookupTest, CaptionsComeFromTheLookup)
{
    // Column 1 has no caption of its own, so it shows the model's "Cidade"; column 2's "UF" comes
    // from the lookup.
    combo->setHeaderVisible(true);
    QAbstractItemModel *shown = combo->listView()->model();
    EXPECT_EQ(shown->headerData(2, Qt::Horizontal).toString(), QStringLiteral("UF"));
    EXPECT_EQ(shown->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cidade"));
}

TEST_F(LookupTest, RowsArrivingInAnEmptyListChooseNothing)
{
    MemTableModel empty;
    empty.addColumn(QStringLiteral("INDEX"), FieldType::Integer);
    empty.addColumn(QStringLiteral("DESCRICAO"), FieldType::Text);
    combo->setLookup(&empty, 0, {{1, {}, 0}});
    QSignalSpy changed(combo, &LookupCombo::keyValueChanged);
    // Rows appended after setLookup do not choose anything or emit.
    empty.appendRow({0, QStringLiteral("POSTADO")});
    empty.appendRow({1, QStringLiteral("EM TRÂNSITO")});
    EXPECT_EQ(combo->currentRow(), -1);
    EXPECT_EQ(changed.count(), 0);
    // Integer keys compare with plain ints.
    EXPECT_TRUE(combo->setKeyValue(1));
    EXPECT_EQ(combo->currentText(), QStringLiteral("EM TRÂNSITO"));
}

TEST_F(LookupTest, TheChosenKeySurvivesSortingAndReloads)
{
    combo->setKeyValue(ids.at(0));
    QSignalSpy changed(combo, &LookupCombo::keyValueChanged);
    // Sorting by Nome descending gives SAO PAULO, CURITIBA, BLUMENAU; the chosen key still follows
    // BLUMENAU.
    cities.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(combo->keyValue().toUuid(), ids.at(0));
    EXPECT_EQ(combo->currentText(), QStringLiteral("BLUMENAU"));
    cities.removeRows(0, 1);  // SAO PAULO goes, BLUMENAU stays
    EXPECT_EQ(combo->currentText(), QStringLiteral("BLUMENAU"));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LookupTest, RemovingTheChosenRowClearsTheKey)
{
    combo->setKeyValue(ids.at(1));
    QSignalSpy changed(combo, &LookupCombo::keyValueChanged);
    // Unsorted, shown row 1 is CURITIBA, the chosen one. Removing it clears the key with one
    // signal; clearRows afterwards, with nothing chosen, adds none.
    cities.removeRows(1, 1);
    EXPECT_FALSE(combo->keyValue().isValid());
    EXPECT_EQ(combo->currentRow(), -1);
    EXPECT_EQ(changed.count(), 1);
    cities.clearRows();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LookupTest, WorksOverAnyItemModel)
{
    QStandardItemModel kinds(0, 2);
    for (const auto &[id, name] : {std::pair{10, "DINHEIRO"}, {20, "CARTÃO"}}) {
        QList<QStandardItem *> row{new QStandardItem, new QStandardItem(QString::fromUtf8(name))};
        // The key goes in column 0's edit role, where setKeyValue finds 20.
        row.at(0)->setData(id, Qt::EditRole);
        kinds.appendRow(row);
    }
    combo->setLookup(&kinds, 0, {{1, {}, 0}});
    EXPECT_TRUE(combo->setKeyValue(20));
    EXPECT_EQ(combo->currentText(), QStringLiteral("CARTÃO"));
}

} // namespace
