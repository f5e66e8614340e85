// The entity grid's model over 10,000 tickets with five path columns (two of them
// through associations), next to a QStandardItemModel a bare Qt program would build
// from the same objects. Each side does the same work, timed as three steps:
//   fill   entity: the columns and the objects set; standard: one item per cell, its
//          text formatted from the object then (number, name, line, money and date
//          and time in the Brazilian form, numbers aligned right)
//   paint  a 1366x768 grid showing the model, its first page painted
//   read   every cell read the way a grid's delegate reads it to paint
// BM_FillPaintReadRatio runs the sides in turn, the order swapped every round, and
// reports the medians of each step and of the three together; "ratio" (entity over
// standard) is printed last as well. Freeing is outside the timed steps on both sides,
// and the heap keeps its pages, so that neither side's fill pays fresh pages from the
// kernel that the other does not.
//
// Run: build-<dir>/bench/entity_model_bench --benchmark_min_time=2

#include "EntityLazy.h"
#include "EntityListModel.h"
#include "Money.h"

#include <QApplication>
#include <QDateTime>
#include <QObject>
#include <QStandardItemModel>
#include <QTableView>

#include "Pareado.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <malloc.h>
#include <memory>
#include <random>
#include <vector>

namespace bench {

class TLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Descricao MEMBER FDescricao)
public:
    Q_INVOKABLE TLinha() = default;
    QString FDescricao;
};

class TPessoa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Nome MEMBER FNome)
public:
    Q_INVOKABLE TPessoa() = default;
    QString FNome;
};

class TPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 Numero MEMBER FNumero)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(QDateTime DtEmbarque MEMBER FDtEmbarque)
    Q_PROPERTY(tarsel::LazyHolder *Passageiro READ PassageiroHolder)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
public:
    Q_INVOKABLE TPassagem() = default;
    qint64 FNumero = 0;
    tarsel::Money FValor;
    QDateTime FDtEmbarque;
    tarsel::Lazy<TPessoa> FPassageiro;
    tarsel::Lazy<TLinha> FLinha;
private:
    tarsel::LazyHolder *PassageiroHolder() { return &FPassageiro; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
};

} // namespace bench

namespace {

using tarsel::widgets::EntityListModel;

constexpr int kRows = 10000;

struct Tickets {
    std::vector<std::unique_ptr<bench::TPassagem>> tickets;
    std::vector<std::unique_ptr<bench::TPessoa>> people;
    std::vector<std::unique_ptr<bench::TLinha>> lines;
    QList<QObject *> objects;
};

const Tickets &tickets()
{
    static const Tickets t = [] {
        Tickets r;
        std::mt19937 rng(42);
        for (int i = 0; i < 20; ++i) {
            r.lines.push_back(std::make_unique<bench::TLinha>());
            r.lines.back()->FDescricao = QStringLiteral("Linha %1").arg(i);
        }
        const QDateTime base(QDate(2026, 1, 1), QTime(6, 0));
        for (int i = 0; i < kRows; ++i) {
            auto p = std::make_unique<bench::TPessoa>();
            p->FNome = QStringLiteral("Passageiro %1").arg(rng() % 100000);
            auto t = std::make_unique<bench::TPassagem>();
            t->FNumero = qint64(rng() % 1000000);
            t->FValor = tarsel::Money::fromCents(qint64(rng() % 50000));
            t->FDtEmbarque = base.addSecs(qint64(rng() % (365 * 86400)));
            t->FPassageiro.Set(p.get());
            t->FLinha.Set(r.lines[rng() % r.lines.size()].get());
            r.objects.append(t.get());
            r.people.push_back(std::move(p));
            r.tickets.push_back(std::move(t));
        }
        return r;
    }();
    return t;
}

const char *const kPaths[] = {"Numero", "Passageiro.Nome", "Linha.Descricao", "Valor", "DtEmbarque"};

void addColumns(EntityListModel &model)
{
    for (const char *p : kPaths)
        model.addColumn(QString::fromLatin1(p));
}

// Every cell read the way a grid's delegate reads it to paint: the roles of one
// QStyledItemDelegate::initStyleOption in one multiData call.
void readAll(const QAbstractItemModel &model)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            QModelRoleData roles[] = {QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::TextAlignmentRole),
                                      QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::CheckStateRole),
                                      QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::DisplayRole),
                                      QModelRoleData(Qt::BackgroundRole)};
            model.multiData(model.index(r, c), roles);
            benchmark::DoNotOptimize(roles[5].data());
        }
    }
}

// The standard model as a bare program fills it: each text formatted from the object.
void fillStandard(QStandardItemModel &model, const Tickets &t)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    const QString dateTime = QStringLiteral("dd/MM/yyyy HH:mm");
    model.setRowCount(kRows);
    model.setColumnCount(5);
    for (int r = 0; r < kRows; ++r) {
        const bench::TPassagem *p = t.tickets[size_t(r)].get();
        auto *numero = new QStandardItem(QString::number(p->FNumero));
        numero->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(r, 0, numero);
        model.setItem(r, 1, new QStandardItem(p->FPassageiro.Get()->FNome));
        model.setItem(r, 2, new QStandardItem(p->FLinha.Get()->FDescricao));
        auto *valor = new QStandardItem(locale.toString(double(p->FValor.raw()) / 10000, 'f', 2));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(r, 3, valor);
        model.setItem(r, 4, new QStandardItem(p->FDtEmbarque.toString(dateTime)));
    }
}

void BM_EntityModelFill(benchmark::State &state)
{
    const Tickets &t = tickets();
    for (auto _ : state) {
        EntityListModel model;
        addColumns(model);
        model.setObjects(t.objects);
        readAll(model);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EntityModelFill)->Unit(benchmark::kMillisecond);

void BM_StandardItemModelFill(benchmark::State &state)
{
    const Tickets &t = tickets();
    for (auto _ : state) {
        QStandardItemModel model;
        fillStandard(model, t);
        readAll(model);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StandardItemModelFill)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double g_ratio = 0;

struct Steps {
    std::vector<double> fill, paint, read, total;
};

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

using pareado::median;

void paintFirstPage(QTableView &view, QAbstractItemModel &model)
{
    view.setModel(&model);
    view.viewport()->repaint();
}

// One side's round: fill, first page painted, every cell read; freed after the clock.
template <typename Model, typename Fill>
void round(QTableView &view, Steps &steps, Fill fill)
{
    auto model = std::make_unique<Model>();
    auto t0 = Clock::now();
    fill(*model);
    const double f = since(t0);
    t0 = Clock::now();
    paintFirstPage(view, *model);
    const double p = since(t0);
    t0 = Clock::now();
    readAll(*model);
    const double r = since(t0);
    view.setModel(nullptr);
    model.reset();
    steps.fill.push_back(f);
    steps.paint.push_back(p);
    steps.read.push_back(r);
    steps.total.push_back(f + p + r);
}

void BM_FillPaintReadRatio(benchmark::State &state)
{
    const Tickets &t = tickets();
    QTableView view;
    view.resize(1366, 768);
    view.show();
    QCoreApplication::processEvents();
    Steps entity, standard;
    bool entityFirst = true;
    auto entityRound = [&] {
        round<EntityListModel>(view, entity, [&](EntityListModel &m) {
            addColumns(m);
            m.setObjects(t.objects);
        });
    };
    auto standardRound = [&] { round<QStandardItemModel>(view, standard, [&](QStandardItemModel &m) { fillStandard(m, t); }); };
    for (auto _ : state) {
        if (entityFirst) {
            entityRound();
            standardRound();
        } else {
            standardRound();
            entityRound();
        }
        entityFirst = !entityFirst;
        state.SetIterationTime(entity.total.back());
    }
    state.counters["entity_fill_ms"] = 1000 * median(entity.fill);
    state.counters["standard_fill_ms"] = 1000 * median(standard.fill);
    state.counters["entity_paint_ms"] = 1000 * median(entity.paint);
    state.counters["standard_paint_ms"] = 1000 * median(standard.paint);
    state.counters["entity_read_ms"] = 1000 * median(entity.read);
    state.counters["standard_read_ms"] = 1000 * median(standard.read);
    g_ratio = median(entity.total) / median(standard.total);
    state.counters["ratio"] = g_ratio;
    std::vector<double> rounds;
    for (size_t i = 0; i < entity.total.size() && i < standard.total.size(); ++i)
        if (standard.total[i] > 0)
            rounds.push_back(entity.total[i] / standard.total[i]);
    if (!rounds.empty()) {
        state.counters["ratio_min"] = *std::min_element(rounds.begin(), rounds.end());
        state.counters["ratio_max"] = *std::max_element(rounds.begin(), rounds.end());
    }
}
BENCHMARK(BM_FillPaintReadRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// Sorting by a money column (typed) and by a text through an association.
void BM_EntityModelSort(benchmark::State &state)
{
    EntityListModel model;
    addColumns(model);
    model.setObjects(tickets().objects);
    const int column = int(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EntityModelSort)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StandardItemModelSort(benchmark::State &state)
{
    EntityListModel source;
    addColumns(source);
    source.setObjects(tickets().objects);
    QStandardItemModel model(kRows, source.columnCount());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < source.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(source.text(r, c)));
    const int column = int(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StandardItemModelSort)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Freed pages stay in the heap: a fill after a free reuses them on either side.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio > 0)
        std::printf("entity-list model / QStandardItemModel (fill, first page painted, read; medians): ratio %.2f\n", g_ratio);
    return 0;
}

#include "entity_model_bench.moc"
