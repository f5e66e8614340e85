// The entity grid's model over 10,000 tickets with five path columns (two of them
// through associations): filling (the rows set and every cell read as a grid's
// delegate reads it to paint) and sorting, next to a QStandardItemModel holding the
// same texts. BM_FillAndReadRatio gives the ratio of the two fills (goal: at most 1.5).
//
// Run: build-<dir>/bench/entity_model_bench --benchmark_min_time=2

#include "EntityLazy.h"
#include "EntityListModel.h"
#include "Money.h"

#include <QApplication>
#include <QDateTime>
#include <QObject>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <chrono>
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
    EntityListModel source;
    addColumns(source);
    source.setObjects(t.objects);
    QList<QStringList> texts;
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        for (int c = 0; c < source.columnCount(); ++c)
            row.append(source.text(r, c));
        texts.append(row);
    }
    for (auto _ : state) {
        QStandardItemModel model(kRows, source.columnCount());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < source.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(texts[r][c]));
        readAll(model);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StandardItemModelFill)->Unit(benchmark::kMillisecond);

// Both fills in turn, timed apart, so that the ratio is read from one run.
void BM_FillAndReadRatio(benchmark::State &state)
{
    const Tickets &t = tickets();
    EntityListModel source;
    addColumns(source);
    source.setObjects(t.objects);
    QList<QStringList> texts;
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        for (int c = 0; c < source.columnCount(); ++c)
            row.append(source.text(r, c));
        texts.append(row);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration entity{}, standard{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            EntityListModel model;
            addColumns(model);
            model.setObjects(t.objects);
            readAll(model);
        }
        const auto t1 = Clock::now();
        {
            QStandardItemModel model(kRows, source.columnCount());
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < source.columnCount(); ++c)
                    model.setItem(r, c, new QStandardItem(texts[r][c]));
            readAll(model);
        }
        const auto t2 = Clock::now();
        entity += t1 - t0;
        standard += t2 - t1;
    }
    state.counters["entity_ms"] = std::chrono::duration<double, std::milli>(entity).count() / double(state.iterations());
    state.counters["standard_ms"] = std::chrono::duration<double, std::milli>(standard).count() / double(state.iterations());
    state.counters["ratio"] = double(entity.count()) / double(standard.count());
}
BENCHMARK(BM_FillAndReadRatio)->Unit(benchmark::kMillisecond);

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "entity_model_bench.moc"
