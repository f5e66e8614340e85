// The entity grid's model: paths through associations, no loading while painting,
// typed stable sorting, row styles and editing through the properties.

#include "EntityLazy.h"
#include "EntityListModel.h"
#include "EntityReflection.h"
#include "Money.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace elmtest {

// Exercises EntityListModel over three ticket objects. Their meta-object properties include plain
// values, a computed read-only string, and Lazy associations exposed as LazyHolder pointers, so a
// column path such as Servico.Linha.Descricao walks through two associations. The fixture owns the
// tickets, services and lines in vectors and hands the model only raw pointers. It builds four
// columns and attaches a fatal QAbstractItemModelTester. The tests cover formatting by value type,
// role queries and sorting that never reach a CountingLoader, stable typed sorting with nulls
// first, persistent indexes across sorts, row-style roles, setData writing through properties,
// resets, row replacement without a reset, and multiData agreeing with data().
class TLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Descricao MEMBER FDescricao)
public:
    Q_INVOKABLE TLinha() = default;
    QString FDescricao;
};

// The Linha property returns the address of the Lazy member through a private getter, so the model
// reaches the holder itself rather than a loaded object.
class TServico : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
public:
    Q_INVOKABLE TServico() = default;
    int FCodigo = 0;
    tarsel::Lazy<TLinha> FLinha;
private:
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
};

// There is one property for each value type the model formats. Resumo has only a READ accessor, so
// it cannot be written. Servico leads on to the nested association.
class TPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 Numero MEMBER FNumero)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(QDate Validade MEMBER FValidade)
    Q_PROPERTY(QDateTime Embarque MEMBER FEmbarque)
    Q_PROPERTY(bool Emitida MEMBER FEmitida)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
    Q_PROPERTY(QString Resumo READ Resumo)
public:
    Q_INVOKABLE TPassagem() = default;
    QString Resumo() const { return FNome + QStringLiteral(" #") + QString::number(FNumero); }
    qint64 FNumero = 0;
    QString FNome;
    tarsel::Money FValor;
    QDate FValidade;
    QDateTime FEmbarque;
    bool FEmitida = false;
    tarsel::Lazy<TServico> FServico;
private:
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }
};

} // namespace elmtest

using namespace elmtest;
using tarsel::Money;
using tarsel::widgets::EntityListModel;
using tarsel::widgets::RowStyle;

namespace {

// Counts each LoadRelative call and returns a line described as Carregada, so any nonzero count
// proves a load happened.
class CountingLoader final : public tarsel::IEntityLoader {
public:
    int calls = 0;
    QByteArray LoadRelative(const QString &) override
    {
        ++calls;
        return R"({"Descricao": "Carregada"})";
    }
};

class EntityListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            tickets.push_back(std::make_unique<TPassagem>());
            services.push_back(std::make_unique<TServico>());
            lines.push_back(std::make_unique<TLinha>());
        }
        // Numbers 30, 4 and 200 and names Carla, ana and Bruno are chosen so that text order,
        // numeric order and case-sensitive order all differ.
        fill(0, 30, "Carla", Money::fromCents(123456), QDate(2026, 3, 5), 101, "Ida");
        fill(1, 4, "ana", Money::fromCents(99), QDate(2025, 12, 31), 7, "Volta");
        fill(2, 200, "Bruno", Money::fromCents(5000), QDate(2026, 1, 20), 55, "Expresso");
        // addColumn takes the property path, an optional header and an optional width. Nome shows
        // that the path is used as header when none is given.
        model.addColumn(QStringLiteral("Numero"), QStringLiteral("Número"), 60);
        model.addColumn(QStringLiteral("Nome"));
        model.addColumn(QStringLiteral("Valor"));
        model.addColumn(QStringLiteral("Servico.Linha.Descricao"), QStringLiteral("Linha"));
        model.setObjects(objects());
    }

    void fill(int i, qint64 numero, const char *nome, Money valor, QDate validade, int codigo, const char *linha)
    {
        TPassagem &t = *tickets[i];
        t.FNumero = numero;
        t.FNome = QString::fromUtf8(nome);
        t.FValor = valor;
        t.FValidade = validade;
        t.FEmbarque = QDateTime(validade, QTime(7, 5));
        lines[i]->FDescricao = QString::fromUtf8(linha);
        services[i]->FCodigo = codigo;
        // Ticket i leads to service i, which leads to line i.
        services[i]->FLinha.Set(lines[i].get());
        t.FServico.Set(services[i].get());
    }

    QList<QObject *> objects() const
    {
        QList<QObject *> list;
        for (const auto &t : tickets)
            list.append(t.get());
        return list;
    }

    QStringList columnTexts(int column) const
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts.append(model.index(r, column).data().toString());
        return texts;
    }

    std::vector<std::unique_ptr<TPassagem>> tickets;
    std::vector<std::unique_ptr<TServico>> services;
    std::vector<std::unique_ptr<TLinha>> lines;
    // Declared after the owning vectors, so the tester and the model are destroyed before the
    // objects they point to.
    EntityListModel model;
    // Checks the model's invariants on its signals and stops the test at the first breach.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(EntityListModelTest, ShowsPathsThroughAssociationsInBrazilianForms)
{
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Ida"));
    // The display role gives grouped text with two decimals, while EditRole gives the Money value
    // itself.
    EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).value<Money>(), Money::fromCents(123456));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 60);
    // A header view shows a column given a width at a readable height.
    EXPECT_GT(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().height(), 10);
    EXPECT_EQ(model.objectAt(1), tickets[1].get());
    // A row past the end gives nullptr rather than failing.
    EXPECT_EQ(model.objectAt(3), nullptr);
    // Column paths are matched without regard to case.
    EXPECT_EQ(model.columnIndex(u"servico.linha.descricao"), 3);

    const int validade = model.addColumn(QStringLiteral("Validade"));
    const int embarque = model.addColumn(QStringLiteral("Embarque"));
    // Format::Date shows only the date part of the date-time column, which otherwise shows
    // 05/03/2026 07:05.
    const int soData = model.addColumn(QStringLiteral("Embarque"), {}, 0, EntityListModel::Format::Date);
    const int emitida = model.addColumn(QStringLiteral("Emitida"));
    const int codigo = model.addColumn(QStringLiteral("Servico.Codigo"));
    EXPECT_EQ(model.index(0, validade).data().toString(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(model.index(0, embarque).data().toString(), QStringLiteral("05/03/2026 07:05"));
    EXPECT_EQ(model.index(0, soData).data().toString(), QStringLiteral("05/03/2026"));
    // A false boolean shows as Não.
    EXPECT_EQ(model.index(0, emitida).data().toString(), QStringLiteral("Não"));
    EXPECT_EQ(model.index(0, codigo).data().toString(), QStringLiteral("101"));

    // The formatter receives the raw property value and replaces the default text: Codigo 55
    // becomes S-55.
    model.setColumnFormatter(codigo, [](const QVariant &v) { return QStringLiteral("S-%1").arg(v.toInt()); });
    EXPECT_EQ(model.index(2, codigo).data().toString(), QStringLiteral("S-55"));

    // A nil association on the way paints empty.
    services[1]->FLinha.Set(nullptr);
    EXPECT_EQ(model.index(1, 3).data().toString(), QString());
}

TEST_F(EntityListModelTest, PaintingNeverLoadsALazyAssociation)
{
    auto loader = std::make_shared<CountingLoader>();
    TServico unloaded;
    unloaded.FCodigo = 9;
    unloaded.FLinha.setProxy(QStringLiteral("Servico(9)/Linha"), loader);
    tickets[1]->FServico.Set(&unloaded);

    // The provider calls Get on the unloaded line. The zero count below shows that no role query
    // or sort reached the loader, even through this callback.
    model.setRowStyleProvider([](const QObject *o) -> std::optional<RowStyle> {
        // A style that would go through the association: must not load either.
        auto *s = static_cast<const TPassagem *>(o)->FServico.Peek();
        if (s && s->FLinha.Get())
            return RowStyle{Qt::red, {}, {}, 0};
        return std::nullopt;
    });
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::BackgroundRole), int(Qt::FontRole)})
        (void)model.index(1, 3).data(role);
    EXPECT_EQ(model.index(1, 3).data().toString(), QString());
    // An unloaded step on the path gives empty text and an invalid EditRole value.
    EXPECT_FALSE(model.index(1, 3).data(Qt::EditRole).isValid());
    model.sort(3);
    EXPECT_EQ(loader->calls, 0);

    // The same path outside the grid does load: the association really was lazy.
    EXPECT_EQ(tarsel::entity::readPath(&unloaded, u"Linha.Descricao", tarsel::entity::PathMode::Load).toString(),
              QStringLiteral("Carregada"));
    EXPECT_EQ(loader->calls, 1);
}

TEST_F(EntityListModelTest, SortsByTheValueTypeAndStably)
{
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    // Column 3 sorts by line text, so descending gives Volta, Ida, Expresso.
    const Case cases[] = {
        {0, Qt::AscendingOrder, {"4", "30", "200"}},        // numbers, not text ("200" < "30")
        {0, Qt::DescendingOrder, {"200", "30", "4"}},
        {1, Qt::AscendingOrder, {"ana", "Bruno", "Carla"}}, // ignoring case
        {2, Qt::AscendingOrder, {"0,99", "50,00", "1.234,56"}},
        {3, Qt::DescendingOrder, {"Volta", "Ida", "Expresso"}},
    };
    for (const Case &c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(columnTexts(c.column), c.expected) << "column " << c.column;
    }

    const int validade = model.addColumn(QStringLiteral("Validade"));
    model.sort(validade);
    EXPECT_EQ(columnTexts(validade), QStringList({"31/12/2025", "20/01/2026", "05/03/2026"}));

    // Equal keys keep their order; nulls come first.
    tickets[0]->FValor = Money::fromCents(500);
    tickets[1]->FValor = Money::fromCents(500);
    model.setObjects(objects());  // the sort in effect applies again
    // Ticket 2's line becomes null, so the ascending sort on column 3 puts it first, ahead of Ida
    // and Volta.
    services[2]->FLinha.Set(nullptr);
    model.sort(3);
    EXPECT_EQ(model.objectAt(0), tickets[2].get());
    // Descending by Valor puts 50,00 first. The two 5,00 tickets then keep the order of the
    // previous sort: ticket 0 (Ida) before ticket 1 (Volta).
    model.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(model.objectAt(0), tickets[2].get());
    EXPECT_EQ(model.objectAt(1), tickets[0].get());
    EXPECT_EQ(model.objectAt(2), tickets[1].get());
}

TEST_F(EntityListModelTest, SortKeepsPersistentIndexesOnTheirObjects)
{
    const QPersistentModelIndex carla = model.index(0, 1);
    model.sort(1);
    ASSERT_TRUE(carla.isValid());
    // Ascending by name is ana, Bruno, Carla, so the index held on Carla moves from row 0 to row
    // 2.
    EXPECT_EQ(carla.row(), 2);
    EXPECT_EQ(carla.data().toString(), QStringLiteral("Carla"));
}

TEST_F(EntityListModelTest, RowStylesComeFromTheCallback)
{
    model.setRowStyleProvider([](const QObject *o) -> std::optional<RowStyle> {
        // Only ticket 4, in row 1, is styled. The fields are background, text colour, font family
        // and pixel size.
        if (static_cast<const TPassagem *>(o)->FNumero == 4)
            return RowStyle{QColor(Qt::yellow), QColor(Qt::blue), QStringLiteral("Arial"), 13};
        return std::nullopt;
    });
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    const QFont font = model.index(1, 1).data(Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 13);
    // Row 0 gets no style, so its background role is an invalid variant.
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(EntityListModelTest, EditsWriteThroughTheProperties)
{
    model.setColumnEditable(1, true);
    model.setColumnEditable(2, true);
    model.setColumnEditable(3, true);
    // Column 0 was never made editable, so it lacks the flag.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Carlos")));
    EXPECT_EQ(tickets[0]->FNome, QStringLiteral("Carlos"));
    EXPECT_EQ(changed.count(), 1);
    // Text for a Money column is read in the edit form, with a decimal comma and dot group marks.
    EXPECT_TRUE(model.setData(model.index(0, 2), QStringLiteral("12,50")));
    EXPECT_EQ(tickets[0]->FValor, Money::fromCents(1250));
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("1.234,56")));
    EXPECT_EQ(tickets[1]->FValor, Money::fromCents(123456));
    EXPECT_TRUE(model.setData(model.index(0, 3), QStringLiteral("Nova")));
    EXPECT_EQ(lines[0]->FDescricao, QStringLiteral("Nova"));

    // Refused: a read-only column, money that is not money, a computed member.
    EXPECT_FALSE(model.setData(model.index(0, 0), 99));
    EXPECT_EQ(tickets[0]->FNumero, 30);
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("doze")));
    EXPECT_EQ(tickets[0]->FValor, Money::fromCents(1250));
    const int resumo = model.addColumn(QStringLiteral("Resumo"));
    model.setColumnEditable(resumo, true);
    // Resumo has no setter, so it is refused even when its column is marked editable.
    EXPECT_FALSE(model.setData(model.index(0, resumo), QStringLiteral("x")));

    // An unloaded association is not loaded to be edited.
    auto loader = std::make_shared<CountingLoader>();
    services[1]->FLinha.setProxy(QStringLiteral("Servico(7)/Linha"), loader);
    // The edit fails rather than loading the proxy line.
    EXPECT_FALSE(model.setData(model.index(1, 3), QStringLiteral("x")));
    EXPECT_EQ(loader->calls, 0);
}

TEST_F(EntityListModelTest, ResetsAndClears)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The null entry is dropped: two pointers give one row and a single reset.
    model.setObjects(QList<TPassagem *>{tickets[2].get(), nullptr});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowOf(tickets[2].get()), 0);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.objectAt(0), nullptr);
}

// Another answer takes the place of the rows without a reset: the views hear of the rows
// added or removed at the end and of the new values, the sort in effect applies again,
// and a row the view holds keeps its number.
TEST_F(EntityListModelTest, ReplacingTheRowsTellsOnlyWhatChanged)
{
    // The model is sorted by Numero before each case, so the numbers come out sorted whatever
    // order the list has.
    model.sort(0);
    struct Case {
        const char *name;
        QList<int> tickets;
        int inserted;
        int removed;
        int changed;
        QStringList numbers;
    };
    // For the rows kept there is one dataChanged. A single rowsInserted or rowsRemoved covers the
    // difference at the end. When no row is kept, no dataChanged is sent.
    const Case cases[] = {
        {"as many rows", {2, 1, 0}, 0, 0, 1, {"4", "30", "200"}},
        {"fewer rows", {2, 0}, 0, 1, 1, {"30", "200"}},
        {"more rows", {0, 1, 2}, 1, 0, 1, {"4", "30", "200"}},
        {"no rows", {}, 0, 1, 0, {}},
        {"rows again", {1}, 1, 0, 0, {"4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPersistentModelIndex held = model.index(0, 1);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<QObject *> list;
        for (int i : c.tickets)
            list.append(tickets[size_t(i)].get());
        model.replaceObjects(list);
        EXPECT_EQ(reset.count(), 0);
        EXPECT_EQ(inserted.count(), c.inserted);
        EXPECT_EQ(removed.count(), c.removed);
        EXPECT_EQ(changed.count(), c.changed);
        EXPECT_EQ(columnTexts(0), c.numbers);
        if (!c.numbers.isEmpty() && held.isValid()) {
            EXPECT_EQ(held.row(), 0);
        }
    }
}

} // namespace

#include "entity_list_model_test.moc"

namespace {

// A delegate asks for all its roles in one call; the answer is the one data() gives for
// each role, with and without row styles.
TEST_F(EntityListModelTest, EveryRoleInOneCallAnswersAsDataDoes)
{
    const int roles[] = {Qt::DisplayRole, Qt::EditRole,       Qt::TextAlignmentRole, Qt::FontRole,
                         Qt::ForegroundRole, Qt::BackgroundRole, Qt::DecorationRole, Qt::CheckStateRole,
                         Qt::ToolTipRole,   Qt::SizeHintRole};
    // The second pass styles every row. Its font pixel size is 14 only where Numero exceeds 10,
    // and 0 elsewhere.
    for (bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "styled" : "plain");
        if (styled) {
            model.setRowStyleProvider([](const QObject *o) -> std::optional<RowStyle> {
                RowStyle s;
                s.background = QColor(Qt::yellow);
                s.textColor = QColor(Qt::red);
                s.fontPixelSize = static_cast<const TPassagem *>(o)->FNumero > 10 ? 14 : 0;
                return s;
            });
        }
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex index = model.index(r, c);
                std::vector<QModelRoleData> data;
                for (int role : roles)
                    data.emplace_back(role);
                // multiData fills each QModelRoleData in the span. Every entry must equal the
                // single-role data() answer, including roles the model leaves invalid.
                model.multiData(index, QModelRoleDataSpan(data));
                for (size_t i = 0; i < data.size(); ++i)
                    EXPECT_EQ(data[i].data(), index.data(roles[i])) << "row " << r << ", column " << c << ", role " << roles[i];
            }
        }
    }
}

} // namespace
