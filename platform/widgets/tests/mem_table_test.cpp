// The in-memory table: typed columns, calculated columns, the row filter, sorting by
// type, row styles, and the model contract checked by QAbstractItemModelTester.

#include "MemTableModel.h"
#include "WidgetTesting.h"

#include <Exception.h>

#include <QBrush>
#include <QDate>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::widgets;

namespace {

// --- Conversions into the column types ----------------------------------------------

struct ConvertCase {
    // Target column type for the conversion.
    FieldType type;
    // Value handed to convert.
    QVariant in;
    QVariant out;  // invalid with `fails` set: the conversion throws
    bool fails = false;
};

// Fixture for the conversion cases; each ConvertCase in the table below runs as one test.
class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, StoresTheColumnType)
{
    const ConvertCase &c = GetParam();
    // Cases marked `fails` must throw EConvertError. The input text is streamed so that a failing
    // case can be told apart in the output.
    if (c.fails) {
        EXPECT_THROW(MemTableModel::convert(c.type, c.in), EConvertError) << c.in.toString().toStdString();
        return;
    }
    const QVariant got = MemTableModel::convert(c.type, c.in);
    // The type id is checked as well as equality, because QVariant equality can treat numbers of
    // different types as equal. An int 7 where a qint64 7 is expected would pass the value check
    // alone.
    EXPECT_EQ(got.typeId(), c.out.typeId());
    EXPECT_EQ(got, c.out);
}

// Fixed GUID used for the text round trip into a Guid column.
const QUuid SomeId = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));

// An int becomes text, but Money into Text throws. Integer widens int to qint64 and parses
// "9007199254740993", which is 2^53+1 and beyond exact double precision, so it must be read as an
// integer. Integer refuses 2.5 and "12a". Money accepts text, whole numbers and 0.1, the last as
// raw 1000. Date reads dd/MM/yyyy, drops a time and refuses 30/02. A date becomes a midnight
// DateTime. Boolean takes 1 and refuses unknown text. A null Money value stays null.
INSTANTIATE_TEST_SUITE_P(
    Table, Convert,
    ::testing::Values(
        ConvertCase{FieldType::Text, QVariant(42), QVariant(QStringLiteral("42"))},
        ConvertCase{FieldType::Text, QVariant::fromValue(Money::fromUnits(1)), {}, true},
        ConvertCase{FieldType::Integer, QVariant(int(7)), QVariant(qint64(7))},
        ConvertCase{FieldType::Integer, QVariant(QStringLiteral("9007199254740993")), QVariant(qint64(9007199254740993))},
        ConvertCase{FieldType::Integer, QVariant(2.5), {}, true},
        ConvertCase{FieldType::Integer, QVariant(QStringLiteral("12a")), {}, true},
        ConvertCase{FieldType::Money, QVariant(QStringLiteral("1234.5")), QVariant::fromValue(Money::fromCents(123450))},
        ConvertCase{FieldType::Money, QVariant(3), QVariant::fromValue(Money::fromUnits(3))},
        ConvertCase{FieldType::Money, QVariant(0.1), QVariant::fromValue(Money::fromRaw(1000))},
        ConvertCase{FieldType::Money, QVariant(QDate(2024, 1, 1)), {}, true},
        ConvertCase{FieldType::Date, QVariant(QStringLiteral("31/12/2024")), QVariant(QDate(2024, 12, 31))},
        ConvertCase{FieldType::Date, QVariant(QDateTime(QDate(2024, 1, 2), QTime(13, 0))), QVariant(QDate(2024, 1, 2))},
        ConvertCase{FieldType::Date, QVariant(QStringLiteral("30/02/2024")), {}, true},
        ConvertCase{FieldType::DateTime, QVariant(QDate(2024, 1, 2)), QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))},
        ConvertCase{FieldType::Boolean, QVariant(1), QVariant(true)},
        ConvertCase{FieldType::Boolean, QVariant(QStringLiteral("talvez")), {}, true},
        ConvertCase{FieldType::Guid, QVariant(SomeId.toString()), QVariant(SomeId)},
        ConvertCase{FieldType::Guid, QVariant(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), QVariant(QUuid())},
        ConvertCase{FieldType::Guid, QVariant(QStringLiteral("não")), {}, true},
        ConvertCase{FieldType::Money, QVariant(), QVariant()}));

// --- Sorting compares by type, nulls first -------------------------------------------

struct CompareCase {
    FieldType type;
    QVariant a;
    QVariant b;
    // Sign of compare(a, b): -1, 0 or 1.
    int expected;
};

// Fixture for the comparison cases; each CompareCase in the table below runs as one test.
class Compare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Compare, OrdersByType)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(MemTableModel::compare(c.type, c.a, c.b), c.expected);
    // The swapped call must give the negated result, so every case also checks antisymmetry, and
    // the 0 cases check symmetry.
    EXPECT_EQ(MemTableModel::compare(c.type, c.b, c.a), -c.expected);
}

// 9 sorts before 10 here, where text comparison would put "10" first. A negative amount comes
// before zero and a later time on the same day sorts later. Accented text sorts with its base
// letter and case is ignored. A null sorts before an empty string and before a negative number,
// and two nulls are equal.
INSTANTIATE_TEST_SUITE_P(
    Table, Compare,
    ::testing::Values(
        // Numbers as numbers, not as text.
        CompareCase{FieldType::Integer, qint64(9), qint64(10), -1},
        CompareCase{FieldType::Money, QVariant::fromValue(Money::fromCents(-1)), QVariant::fromValue(Money::fromCents(0)), -1},
        CompareCase{FieldType::Date, QDate(2023, 12, 31), QDate(2024, 1, 1), -1},
        CompareCase{FieldType::DateTime, QDateTime(QDate(2024, 1, 1), QTime(9, 0)), QDateTime(QDate(2024, 1, 1), QTime(10, 0)), -1},
        CompareCase{FieldType::Boolean, false, true, -1},
        // Text by the Brazilian collation, ignoring case: "Ávila" sorts with the a's.
        CompareCase{FieldType::Text, QStringLiteral("Ávila"), QStringLiteral("Bauru"), -1},
        CompareCase{FieldType::Text, QStringLiteral("curitiba"), QStringLiteral("CURITIBA"), 0},
        CompareCase{FieldType::Text, QVariant(), QStringLiteral(""), -1},
        CompareCase{FieldType::Integer, QVariant(), qint64(-5), -1},
        CompareCase{FieldType::Integer, QVariant(), QVariant(), 0}));

// --- A volume list as the parcel windows hold it -----------------------------------------

class VolumesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // addColumn returns the new column's index, which is kept in the fields below for the
        // tests. The six columns land at 0-5 in this order.
        chk = model.addColumn(QStringLiteral("Chk"), FieldType::Boolean);
        localizador = model.addColumn(QStringLiteral("Localizador"), FieldType::Integer);
        // Descricao gets a caption and a size of 80, which the header and columnSize checks rely
        // on.
        descricao = model.addColumn(QStringLiteral("Descricao"), FieldType::Text, QStringLiteral("Descrição"), 80);
        valor = model.addColumn(QStringLiteral("Valor"), FieldType::Money);
        data = model.addColumn(QStringLiteral("Data"), FieldType::Date);
        // Dobro is calculated on read from Valor, and a null Valor gives null rather than zero.
        // Row 3 below relies on this.
        dobro = model.addCalculatedColumn(QStringLiteral("Dobro"), FieldType::Money, [](const MemTableModel::Record &r) {
            const QVariant v = r.value(u"Valor");
            return v.isValid() ? QVariant::fromValue(v.value<Money>() * 2) : QVariant();
        });
        // The checker is attached before any row is added, so every insertion signal is checked
        // too. TearDown reports whatever it collected.
        check = std::make_unique<widgettest::ModelCheck>(&model);
        // The amounts are given as text and converted by the Money column. Rows go in as locators
        // 30, 4, 200 and 15, and row 3 has a null amount and a null date.
        add(false, 30, "CAIXA", "10.00", QDate(2024, 3, 1));
        add(true, 4, "envelope", "2.50", QDate(2024, 1, 5));
        add(false, 200, "Bagagem", "99.90", QDate(2024, 2, 9));
        add(true, 15, "ávila", QVariant(), QDate());
    }

    void TearDown() override
    {
        EXPECT_TRUE(check->failures().isEmpty()) << check->failures().join(QLatin1Char('\n')).toStdString();
    }

    int add(bool marked, qint64 locator, const char *text, const QVariant &amount, const QDate &date)
    {
        // Returns appendRow's result. The tests read it as the visible row where the new row
        // landed, or -1 when the row filter hides it.
        return model.appendRow({marked, locator, QString::fromUtf8(text), amount, date});
    }

    // Lists the visible rows in their current order, after sort and filter, identifying each row
    // by its locator.
    QList<qint64> locators() const
    {
        QList<qint64> list;
        for (int r = 0; r < model.rowCount(); ++r)
            list << model.value(r, localizador).toLongLong();
        return list;
    }

    MemTableModel model;
    std::unique_ptr<widgettest::ModelCheck> check;
    // Column indexes returned by addColumn in SetUp.
    int chk = 0, localizador = 0, descricao = 0, valor = 0, data = 0, dobro = 0;
};

// Money shows with a decimal comma and dates as dd/MM/yyyy, and a null amount shows as empty text.
// The Boolean column answers only through the check-state role, and EditRole keeps the typed
// Money. The header uses the caption when there is one and otherwise the name. Money is
// right-aligned, and columnIndex ignores case and returns -1 for an unknown name.
TEST_F(VolumesTest, DisplayFormsAndRoles)
{
    EXPECT_EQ(model.data(model.index(0, valor)).toString(), QStringLiteral("10,00"));
    EXPECT_EQ(model.data(model.index(2, valor)).toString(), QStringLiteral("99,90"));
    EXPECT_EQ(model.data(model.index(0, data)).toString(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(model.data(model.index(2, localizador)).toString(), QStringLiteral("200"));
    EXPECT_EQ(model.data(model.index(3, valor)).toString(), QString());
    EXPECT_EQ(model.data(model.index(1, chk), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(model.data(model.index(1, chk)).isValid());
    EXPECT_EQ(model.data(model.index(0, valor), Qt::EditRole).value<Money>(), Money::fromUnits(10));
    EXPECT_EQ(model.headerData(descricao, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model.headerData(valor, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    EXPECT_EQ(model.data(model.index(0, valor), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.columnSize(descricao), 80);
    EXPECT_EQ(model.columnIndex(u"VALOR"), valor);
    EXPECT_EQ(model.columnIndex(u"Nada"), -1);
}

TEST_F(VolumesTest, CalculatedColumnFollowsItsSourceAndIsReadOnly)
{
    EXPECT_EQ(model.value(0, dobro).value<Money>(), Money::fromUnits(20));
    EXPECT_FALSE(model.value(3, dobro).isValid());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setValue(0, valor, QVariant::fromValue(Money::fromUnits(7)));
    EXPECT_EQ(model.value(0, dobro).value<Money>(), Money::fromUnits(14));
    ASSERT_EQ(changed.count(), 1);
    // Argument 1 of dataChanged is the bottom-right index. The single signal for the Valor change
    // must reach the calculated column, so views repaint the doubled value too.
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().column(), dobro);
    // A calculated column refuses writes, and marking it editable still gives it no ItemIsEditable
    // flag.
    EXPECT_THROW(model.setValue(0, dobro, QVariant::fromValue(Money::fromUnits(1))), EArgumentException);
    model.setColumnEditable(dobro, true);
    EXPECT_FALSE(model.flags(model.index(0, dobro)) & Qt::ItemIsEditable);
}

TEST_F(VolumesTest, WrongTypesAreRefusedWithTheFieldName)
{
    try {
        // The conversion error names the field, as in "Valor: ...".
        model.setValue(0, u"Valor", QStringLiteral("dez reais"));
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Valor: "))) << e.what();
    }
    // A record with an unknown field is refused as a whole, so the row count stays at 4.
    EXPECT_THROW(model.appendRecord({{QStringLiteral("Peso"), 1}}), EArgumentException);
    EXPECT_EQ(model.totalRowCount(), 4);
}

TEST_F(VolumesTest, SortsByTypeBothWays)
{
    model.sort(localizador, Qt::AscendingOrder);
    EXPECT_EQ(locators(), (QList<qint64>{4, 15, 30, 200}));
    model.sort(valor, Qt::DescendingOrder);
    // Descending by amount gives 99.90, 10.00, 2.50 and then the null. Nulls sort first ascending,
    // so they come last here.
    EXPECT_EQ(locators(), (QList<qint64>{200, 30, 4, 15}));  // the null amount last
    model.sort(data, Qt::AscendingOrder);
    // Null date first, then 05/01, 09/02 and 01/03.
    EXPECT_EQ(locators(), (QList<qint64>{15, 4, 200, 30}));
    model.sort(descricao, Qt::AscendingOrder);
    // "ávila" sorts before "Bagagem", "CAIXA" and "envelope", because the collation ignores case
    // and accents.
    EXPECT_EQ(locators(), (QList<qint64>{15, 200, 30, 4}));
    model.sort(dobro, Qt::AscendingOrder);
    // Same order as Valor ascending: the null comes first, then the doubled amounts increase.
    EXPECT_EQ(locators(), (QList<qint64>{15, 4, 30, 200}));
    model.clearSort();
    // clearSort restores the order in which the rows were appended.
    EXPECT_EQ(locators(), (QList<qint64>{30, 4, 200, 15}));
}

TEST_F(VolumesTest, SortingKeepsPersistentIndexesOnTheirRows)
{
    const QPersistentModelIndex bagagem(model.index(2, descricao));
    // "Bagagem" has the largest locator, 200, so the persistent index must follow it from row 2 to
    // row 0.
    model.sort(localizador, Qt::DescendingOrder);
    EXPECT_EQ(bagagem.row(), 0);
    EXPECT_EQ(bagagem.data().toString(), QStringLiteral("Bagagem"));
}

TEST_F(VolumesTest, SortingIsStableForEqualValues)
{
    // A second "CAIXA" is appended after locator 30.
    add(false, 31, "CAIXA", "1.00", QDate());
    model.sort(descricao, Qt::AscendingOrder);
    EXPECT_EQ(locators(), (QList<qint64>{15, 200, 30, 31, 4}));
    model.sort(descricao, Qt::DescendingOrder);
    // Descending keeps 30 before 31 as well, so the descending order is not simply the ascending
    // one reversed.
    EXPECT_EQ(locators(), (QList<qint64>{4, 30, 31, 200, 15}));
}

TEST_F(VolumesTest, NewAndChangedRowsTakeTheirSortedPlace)
{
    model.sort(localizador, Qt::AscendingOrder);
    // With a sort active, 20 lands between 15 and 30, and appendRow returns that visible row, 2.
    EXPECT_EQ(add(false, 20, "NOVO", "1.00", QDate()), 2);
    EXPECT_EQ(locators(), (QList<qint64>{4, 15, 20, 30, 200}));
    // Visible row 0 is locator 4; as 100 it moves between 30 and 200. Then visible row 4, now 200,
    // becomes 1 and moves to the top.
    model.setValue(0, localizador, 100);
    EXPECT_EQ(locators(), (QList<qint64>{15, 20, 30, 100, 200}));
    model.setValue(4, localizador, 1);
    EXPECT_EQ(locators(), (QList<qint64>{1, 15, 20, 30, 100}));
}

TEST_F(VolumesTest, FilterOfMarkedRowsAndBack)
{
    // Only the marked rows stay visible: locators 4 and 15.
    model.setRowFilter([](const MemTableModel::Record &r) { return r.value(u"Chk").toBool(); });
    EXPECT_EQ(locators(), (QList<qint64>{4, 15}));
    // totalRowCount still counts the rows the filter hides.
    EXPECT_EQ(model.totalRowCount(), 4);
    // A row that stops matching leaves the grid; a new row that does not match stays hidden.
    model.setValue(0, chk, false);
    EXPECT_EQ(locators(), (QList<qint64>{15}));
    EXPECT_EQ(add(false, 99, "OUTRO", QVariant(), QDate()), -1);
    model.clearRowFilter();
    // Without the filter, all rows come back in append order, the hidden 99 included.
    EXPECT_EQ(locators(), (QList<qint64>{30, 4, 200, 15, 99}));
}

TEST_F(VolumesTest, FilterAndSortTogether)
{
    model.sort(localizador, Qt::DescendingOrder);
    model.setRowFilter([](const MemTableModel::Record &r) { return r.value(u"Localizador").toLongLong() > 10; });
    EXPECT_EQ(locators(), (QList<qint64>{200, 30, 15}));
    // 50 passes the filter and lands between 200 and 30 in the descending order, at visible row 1.
    EXPECT_EQ(add(true, 50, "X", QVariant(), QDate()), 1);
}

TEST_F(VolumesTest, TheMarkColumnIsEditedAsACheckBox)
{
    EXPECT_FALSE(model.setData(model.index(0, chk), Qt::Checked, Qt::CheckStateRole));  // not editable yet
    model.setColumnEditable(chk, true);
    // Making the Boolean column editable makes it user-checkable. Editability is per column, so
    // Descricao stays read-only.
    EXPECT_TRUE(model.flags(model.index(0, chk)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, descricao)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(0, chk), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.value(0, chk).toBool());
    // A null mark counts as unmarked.
    model.setValue(1, chk, QVariant());
    // A null mark is shown as Unchecked.
    EXPECT_EQ(model.data(model.index(1, chk), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(VolumesTest, EditableTextColumnRefusesAValueOfAnotherType)
{
    model.setColumnEditable(valor, true);
    // setData converts through the Money type: "abc" makes it return false rather than throw, and
    // "12.5" is stored as 1250 cents.
    EXPECT_FALSE(model.setData(model.index(0, valor), QStringLiteral("abc")));
    EXPECT_TRUE(model.setData(model.index(0, valor), QStringLiteral("12.5")));
    EXPECT_EQ(model.value(0, valor).value<Money>(), Money::fromCents(1250));
}

TEST_F(VolumesTest, RowStylesComeFromTheCallback)
{
    const RowStyle red{QColor(255, 200, 200), QColor(Qt::black), QStringLiteral("DejaVu Sans"), 12};
    // The provider is asked per row. Only the marked rows get the style and the others fall back
    // to the view's defaults; visible row 1 is the marked "envelope".
    model.setRowStyleProvider([&](const MemTableModel::Record &r) -> std::optional<RowStyle> {
        if (r.value(u"Chk").toBool())
            return red;
        return std::nullopt;
    });
    // Colours come back wrapped in QBrush, and the font is built from the style's family and pixel
    // size.
    EXPECT_EQ(model.data(model.index(1, descricao), Qt::BackgroundRole).value<QBrush>().color(), red.background);
    EXPECT_EQ(model.data(model.index(1, descricao), Qt::ForegroundRole).value<QBrush>().color(), red.textColor);
    const QFont font = model.data(model.index(1, descricao), Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_FALSE(model.data(model.index(0, descricao), Qt::BackgroundRole).isValid());
}

TEST_F(VolumesTest, AFailingCalculationShowsNothingInsteadOfThrowing)
{
    // The calculation reads a field that does not exist, so evaluating it fails.
    model.addCalculatedColumn(QStringLiteral("Erro"), FieldType::Integer, [](const MemTableModel::Record &r) {
        return r.value(u"NaoExiste");
    });
    // The display role swallows the failure and shows nothing, while value() passes the exception
    // on.
    EXPECT_FALSE(model.data(model.index(0, model.columnIndex(u"Erro"))).isValid());
    EXPECT_THROW(model.value(0, u"Erro"), EArgumentException);
}

TEST_F(VolumesTest, RemovingAndClearingRows)
{
    model.sort(localizador, Qt::AscendingOrder);
    // Row numbers are visible positions in the sorted order, so rows 1 and 2 are locators 15 and
    // 30.
    EXPECT_TRUE(model.removeRows(1, 2));  // 15 and 30
    EXPECT_EQ(locators(), (QList<qint64>{4, 200}));
    EXPECT_EQ(model.totalRowCount(), 2);
    // Rows 1 to 5 do not exist among the two left, so nothing is removed and false is returned.
    EXPECT_FALSE(model.removeRows(1, 5));
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    // clearRows keeps all columns: five stored plus the calculated Dobro.
    EXPECT_EQ(model.columnCount(), 6);
}

TEST_F(VolumesTest, BatchedChangesReportOneReset)
{
    model.sort(localizador, Qt::AscendingOrder);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.beginUpdate();
    // Updates nest: only the outer endUpdate emits modelReset, and it is the one signal for the
    // whole batch. No rowsInserted is emitted.
    model.beginUpdate();
    add(false, 1, "A", QVariant(), QDate());
    add(false, 2, "B", QVariant(), QDate());
    model.endUpdate();
    EXPECT_EQ(reset.count(), 0);
    model.endUpdate();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // The active sort is applied when the batch ends, so 1 and 2 end up first.
    EXPECT_EQ(locators(), (QList<qint64>{1, 2, 4, 15, 30, 200}));
}

TEST_F(VolumesTest, ColumnsAddedLaterStartNull)
{
    // Existing rows start with a null in a column added later.
    const int obs = model.addColumn(QStringLiteral("Obs"), FieldType::Text);
    EXPECT_FALSE(model.value(0, obs).isValid());
    model.setValue(0, obs, QStringLiteral("frágil"));
    // The lookup by "obs" shows that names ignore case, which is also why "OBS" is refused as a
    // duplicate.
    EXPECT_EQ(model.value(0, u"obs").toString(), QStringLiteral("frágil"));
    EXPECT_THROW(model.addColumn(QStringLiteral("OBS"), FieldType::Text), EArgumentException);
}

TEST(MemTableModel, TwoColumnListOfTheSituations)
{
    MemTableModel situations;
    // The checker is attached before the columns exist, so column insertion is checked too.
    widgettest::ModelCheck check(&situations);
    situations.addColumn(QStringLiteral("INDEX"), FieldType::Integer);
    situations.addColumn(QStringLiteral("DESCRICAO"), FieldType::Text);
    situations.appendRecord({{QStringLiteral("INDEX"), 0}, {QStringLiteral("DESCRICAO"), QStringLiteral("POSTADO")}});
    // appendRecord matches values by field name, so the order of the pairs does not matter.
    situations.appendRecord({{QStringLiteral("DESCRICAO"), QStringLiteral("EM TRÂNSITO")}, {QStringLiteral("INDEX"), 1}});
    EXPECT_EQ(situations.value(1, u"DESCRICAO").toString(), QStringLiteral("EM TRÂNSITO"));
    EXPECT_EQ(situations.value(1, u"INDEX").toLongLong(), 1);
    EXPECT_TRUE(check.failures().isEmpty()) << check.failures().join(QLatin1Char('\n')).toStdString();
}

} // namespace
