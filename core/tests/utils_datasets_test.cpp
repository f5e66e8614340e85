/*
 * Tests for TUtilsDataSets::AutoLoop and TUtilsDataSets::CloneDataSets, run over MemTableModel
 * tables. The fixture builds three stored columns and one calculated column, then adds three rows.
 * The AutoLoop tests check that every row is visited in the order shown, that the current row is
 * put back only when bookmarking is asked for, and that repaints are held in a single
 * modelAboutToBeReset/modelReset pair. They also check that this pair still closes when the
 * callback throws. The clone tests check that columns go after the target's own, that records are
 * copied only on request and in the order and filter shown, and that a column name clash, ignoring
 * case, throws EArgumentException before anything is added.
 */
#include "Exception.h"
#include "Framework.Common.Utils.DataSets.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using tarsel::widgets::FieldType;
using tarsel::widgets::MemTableModel;

namespace {

// Three passengers with a calculated column, the way the sale windows fill theirs.
class DataSetsTest : public ::testing::Test {
protected:
    // Columns by index: 0 Nome (text, size 60), 1 Poltrona (integer), 2 Embarque (date), 3 Rotulo
    // (calculated). Bruno's date is left null, so the clone comparisons also cover an invalid
    // QVariant.
    void SetUp() override
    {
        source.addColumn(QStringLiteral("Nome"), FieldType::Text, {}, 60);
        source.addColumn(QStringLiteral("Poltrona"), FieldType::Integer);
        source.addColumn(QStringLiteral("Embarque"), FieldType::Date);
        // Rotulo joins Nome and Poltrona, for example "Ana/12". It is computed again after an
        // edit, so Carla's label reads "Carla/130" once her seat becomes 130.
        source.addCalculatedColumn(QStringLiteral("Rotulo"), FieldType::Text, [](const MemTableModel::Record &r) {
            return QVariant(r.value(0).toString() + QLatin1Char('/') + r.value(1).toString());
        });
        source.appendRow({QStringLiteral("Ana"), 12, QDate(2026, 3, 1)});
        source.appendRow({QStringLiteral("Bruno"), 7, QVariant()});
        source.appendRow({QStringLiteral("Carla"), 30, QDate(2026, 3, 2)});
    }

    // Collects one column as text in the model's row order, so after sort or setRowFilter it
    // follows the rows as shown.
    QStringList names(const MemTableModel &model, int column) const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.value(row, column).toString();
        return result;
    }

    MemTableModel source;
};

} // namespace

// --- AutoLoop ------------------------------------------------------------------

TEST_F(DataSetsTest, AutoLoopVisitsEveryRowInOrderAndRestoresOnlyWhenAsked)
{
    // Starting on row 1 (Bruno) makes the restore visible. With bookmarking the index returns to
    // 1; without it, the index stays on the last row visited, row 2.
    for (bool useBookMark : {true, false}) {
        SCOPED_TRACE(useBookMark);
        int current = 1;
        QStringList visited;
        // The callback captures current by reference and reads the row that AutoLoop has just
        // moved it to, not the starting value.
        TUtilsDataSets::AutoLoop(source, current, [&] { visited << source.value(current, 0).toString(); },
                                 true, useBookMark);
        EXPECT_EQ(visited, QStringList({"Ana", "Bruno", "Carla"}));
        EXPECT_EQ(current, useBookMark ? 1 : 2);
    }
}

TEST_F(DataSetsTest, AutoLoopEditsTheCurrentRow)
{
    int current = 0;
    // Each seat gains 100 in place: 12, 7, 30 become 112, 107, 130.
    TUtilsDataSets::AutoLoop(source, current, [&] {
        source.setValue(current, 1, source.value(current, 1).toInt() + 100);
    }, true, true);
    EXPECT_EQ(names(source, 1), QStringList({"112", "107", "130"}));
    // Column 3 is the calculated one, so this shows that edits made inside the loop feed into it.
    EXPECT_EQ(source.value(2, 3).toString(), QStringLiteral("Carla/130"));
}

TEST(DataSetsEmpty, AutoLoopOverNoRowsCallsNothing)
{
    MemTableModel empty;
    empty.addColumn(QStringLiteral("Nome"), FieldType::Text);
    // With no rows, the index stays at -1 and the callback is never called.
    int current = -1;
    int calls = 0;
    TUtilsDataSets::AutoLoop(empty, current, [&] { ++calls; }, true, true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(current, -1);
}

TEST_F(DataSetsTest, AutoLoopHoldsRepaintsOnlyWhenAsked)
{
    for (bool useDisableCtrls : {true, false}) {
        SCOPED_TRACE(useDisableCtrls);
        // heldCalls counts callback calls made after the reset has begun but before it has ended,
        // that is, inside the held batch.
        QSignalSpy aboutToReset(&source, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
        int current = 0;
        int heldCalls = 0;
        TUtilsDataSets::AutoLoop(source, current, [&] {
            if (aboutToReset.count() == 1 && reset.count() == 0)
                ++heldCalls;
        }, useDisableCtrls, false);
        // With repaints held, all three calls fall inside one batch and one modelReset follows.
        // Without holding, no reset is emitted at all.
        EXPECT_EQ(heldCalls, useDisableCtrls ? 3 : 0);
        EXPECT_EQ(reset.count(), useDisableCtrls ? 1 : 0);
    }
}

TEST_F(DataSetsTest, AutoLoopFailureReachesCallerWithRepaintsResumed)
{
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    // Starting at 2 while the loop begins at row 0 means that calls == 2 is a failure on row 1.
    // The index stays on 1 even though bookmarking would have returned it to 2.
    int current = 2;
    int calls = 0;
    EXPECT_THROW(TUtilsDataSets::AutoLoop(source, current, [&] {
        if (++calls == 2)
            throw std::runtime_error("falha");
    }, true, true), std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(current, 1);  // left where it failed, not restored
    // The one reset shows that the held batch was ended even though the exception left AutoLoop.
    EXPECT_EQ(reset.count(), 1);

    // The batch is closed: a new one reports on its own.
    source.beginUpdate();
    source.endUpdate();
    EXPECT_EQ(reset.count(), 2);
}

// --- CloneDataSets -------------------------------------------------------------

TEST_F(DataSetsTest, CloneCopiesColumnsAndRecords)
{
    // With appendData false only the columns are copied, so the target has zero rows.
    for (bool appendData : {true, false}) {
        SCOPED_TRACE(appendData);
        MemTableModel target;
        TUtilsDataSets::CloneDataSets(source, target, appendData);
        ASSERT_EQ(target.columnCount(), source.columnCount());
        for (int column = 0; column < source.columnCount(); ++column) {
            EXPECT_EQ(target.columnName(column), source.columnName(column));
            EXPECT_EQ(target.columnType(column), source.columnType(column));
            EXPECT_EQ(target.columnSize(column), source.columnSize(column));
        }
        ASSERT_EQ(target.rowCount(), appendData ? 3 : 0);
        for (int row = 0; row < target.rowCount(); ++row) {
            for (int column = 0; column < source.columnCount(); ++column)
                EXPECT_EQ(target.value(row, column), source.value(row, column)) << row << ',' << column;
        }
    }
}

TEST_F(DataSetsTest, CloneKeepsTheOrderShownAndFilter)
{
    // Sorted by Poltrona descending: Carla 30, Ana 12, Bruno 7. The filter then drops Bruno, whose
    // seat 7 is not above 10, which leaves Carla and Ana.
    source.sort(1, Qt::DescendingOrder);
    source.setRowFilter([](const MemTableModel::Record &r) { return r.value(1).toInt() > 10; });
    MemTableModel target;
    TUtilsDataSets::CloneDataSets(source, target, true);
    EXPECT_EQ(names(target, 0), QStringList({"Carla", "Ana"}));
}

TEST_F(DataSetsTest, CloneIntoATableWithOtherColumnsAppendsAfterThem)
{
    // The target's own Codigo column and row 99 stay first. The four source columns follow at
    // indexes 1 to 4, and the three records follow as rows 1 to 3.
    MemTableModel target;
    target.addColumn(QStringLiteral("Codigo"), FieldType::Integer);
    target.appendRow({99});
    TUtilsDataSets::CloneDataSets(source, target, true);
    ASSERT_EQ(target.columnCount(), 5);
    EXPECT_EQ(target.columnName(1), QStringLiteral("Nome"));
    ASSERT_EQ(target.rowCount(), 4);
    EXPECT_EQ(target.value(0, 0).toInt(), 99);
    // The new columns are null in the old row, and the old column is null in the copied rows.
    EXPECT_FALSE(target.value(0, 1).isValid());
    EXPECT_FALSE(target.value(1, 0).isValid());
    EXPECT_EQ(target.value(1, 1).toString(), QStringLiteral("Ana"));
    // Row 3, column 4 is Carla's Rotulo, so the calculated column arrives with its value.
    EXPECT_EQ(target.value(3, 4).toString(), QStringLiteral("Carla/30"));
}

TEST_F(DataSetsTest, CloneTwiceRaisesTheNameClashAndKeepsTheTarget)
{
    MemTableModel target;
    TUtilsDataSets::CloneDataSets(source, target, true);
    try {
        // Every name of the second copy already exists. The message is expected to name Nome, the
        // first column.
        TUtilsDataSets::CloneDataSets(source, target, true);
        FAIL() << "no error on the second clone";
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nome"))) << e.what();
    }
    // After the failed clone the target still has only the first copy's 4 columns and 3 rows.
    EXPECT_EQ(target.columnCount(), 4);
    EXPECT_EQ(target.rowCount(), 3);
}

TEST_F(DataSetsTest, CloneClashIgnoresCaseAndAddsNothing)
{
    MemTableModel target;
    // EMBARQUE clashes with the source's Embarque despite the case. Nome and Poltrona, which do
    // not clash, are not added either, so the count stays at 1.
    target.addColumn(QStringLiteral("EMBARQUE"), FieldType::Date);
    EXPECT_THROW(TUtilsDataSets::CloneDataSets(source, target, false), tarsel::EArgumentException);
    EXPECT_EQ(target.columnCount(), 1);
}

TEST_F(DataSetsTest, CloneResumesRepaintsOfBothAfterAFailure)
{
    MemTableModel target;
    target.addColumn(QStringLiteral("Nome"), FieldType::Text);
    QSignalSpy sourceReset(&source, &QAbstractItemModel::modelReset);
    QSignalSpy targetReset(&target, &QAbstractItemModel::modelReset);
    EXPECT_THROW(TUtilsDataSets::CloneDataSets(source, target, true), tarsel::EArgumentException);
    // Each model gets exactly one reset, so the batches of both ended even though the clone threw.
    EXPECT_EQ(sourceReset.count(), 1);
    EXPECT_EQ(targetReset.count(), 1);
}

TEST_F(DataSetsTest, AutoLoopWithRepaintsHeldVisitsEachRowOnceWhileEditingTheSortKey)
{
    // Ascending by Poltrona: Bruno 7, Ana 12, Carla 30. The callback sets each seat to 100 minus
    // its value: 93, 88, 70.
    source.sort(1);
    int current = 0;
    QStringList visited;
    TUtilsDataSets::AutoLoop(source, current, [&] {
        visited << source.value(current, 0).toString();
        source.setValue(current, 1, 100 - source.value(current, 1).toInt());
    }, true, false);
    // The visit order keeps the sort from before the loop, even though every edit changes the sort
    // key.
    EXPECT_EQ(visited, QStringList({"Bruno", "Ana", "Carla"}));
    // Once repaints resume, the new seats 70, 88, 93 put Carla first and Bruno last.
    EXPECT_EQ(names(source, 0), QStringList({"Carla", "Ana", "Bruno"}));  // sorted again afterwards
}
