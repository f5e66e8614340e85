// Extraction of a 50 MB module archive as the engine does it (in the client's own
// executable as the bounded extraction child, with the safety checks) against
// `bsdtar -xf` of the same archive (goal: under 1.2 times), and the time of the swap
// that puts the extracted module over an installation.

#include "ArchiveBuilder.h"
#include "ArchiveChild.h"
#include "ArchiveExtract.h"
#include "StagedSwap.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tarsel::archive;

namespace {

// An executable, libraries and resources: 48 MB that does not compress, 16 MB that does.
struct Fixture {
    // The archive's folder lives as long as the fixture, a function-local static, so the archive
    // is built once per process and shared by both benchmarks.
    QTemporaryDir dir;
    QString archive;
    qint64 archiveSize = 0;

    Fixture()
    {
        archive = dir.filePath(QStringLiteral("tarselkova.7z"));
        QByteArray text;
        while (text.size() < (16 << 20))
            text += "Relatório de vendas de passagens por agência e período; linha de exemplo ";
        // The 24 MiB executable and six 4 MiB libraries give the 48 MiB of noise; the text is a
        // sentence repeated until it reaches 16 MiB (16 << 20 bytes).
        QList<testing::ArchiveItem> items{testing::file(QStringLiteral("TarselKova"), testing::noise(24 << 20, 1), 0755),
                                          testing::folder(QStringLiteral("lib"))};
        for (int i = 0; i < 6; ++i)
            items << testing::file(QStringLiteral("lib/libmodulo%1.so").arg(i), testing::noise(4 << 20, 10 + i));
        items << testing::file(QStringLiteral("Relatorios/Modelos.txt"), text);
        testing::write7z(archive, items, "7zip:compression-level=1");
        // Read after writing, so archive_MB reports the compressed size.
        archiveSize = QFile(archive).size();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Measured from before the process starts, so bsdtar's launch counts as the child's does;
// waitForFinished(-1) waits with no limit.
qint64 runBsdtar(const QString &archive, const QString &target)
{
    QDir().mkpath(target);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), archive, QStringLiteral("-C"), target});
    p.waitForFinished(-1);
    return t.nsecsElapsed();
}

qint64 runInChild(const QString &archive, const QString &target)
{
    QElapsedTimer t;
    t.start();
    // The extraction runs in a child started from the client's executable, with a limit of 10 * 60
    // * 1000 = 600,000 ms.
    const ExtractResult r = extractInChild(QStringLiteral(TARSEL_KOVA_EXE), archive, target, {}, 10 * 60 * 1000);
    const qint64 ns = t.nsecsElapsed();
    // -1 stands for a refused archive, which the benchmark turns into a skip.
    if (!r.ok())
        return -1;
    return ns;
}

void BM_ExtractAgainstBsdtar(benchmark::State &state)
{
    Fixture &f = fixture();
    if (QStandardPaths::findExecutable(QStringLiteral("bsdtar")).isEmpty()) {
        state.SkipWithError("bsdtar is not installed (Debian libarchive-tools)");
        return;
    }
    qint64 ours = 0;
    qint64 theirs = 0;
    int n = 0;
    for (auto _ : state) {
        // A fresh folder on each round, so both tools extract into empty targets a and b.
        QTemporaryDir out;
        const QString a = out.filePath(QStringLiteral("a"));
        const QString b = out.filePath(QStringLiteral("b"));
        // Alternate the order so neither always meets a warm cache first.
        const bool oursFirst = n % 2 == 0;
        // With n = 0 ours runs first (t1 ours, t2 bsdtar); with n = 1 the order and roles of t1
        // and t2 swap.
        const qint64 t1 = oursFirst ? runInChild(f.archive, a) : runBsdtar(f.archive, b);
        const qint64 t2 = oursFirst ? runBsdtar(f.archive, b) : runInChild(f.archive, a);
        const qint64 mine = oursFirst ? t1 : t2;
        if (mine < 0) {
            state.SkipWithError("the archive was refused");
            return;
        }
        ours += mine;
        theirs += oursFirst ? t2 : t1;
        // Only our extraction is the reported time; bsdtar's goes into its counter.
        state.SetIterationTime(double(mine) / 1e9);
        ++n;
        // Deleting the extracted trees is kept out of the timing.
        state.PauseTiming();
        removeTree(out.path());
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(f.archiveSize) / (1 << 20);
    state.counters["bsdtar_ms"] = double(theirs) / n / 1e6;
    // A ratio of the summed times: for example 1.10 means ten percent slower than bsdtar, under
    // the 1.2 goal.
    state.counters["ratio_to_bsdtar"] = double(ours) / double(theirs);
}
BENCHMARK(BM_ExtractAgainstBsdtar)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// One seed extraction fills the installation before the loop; each round then extracts a fresh
// staging folder while paused and times only swapInstallation.
void BM_Swap(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir install;
    const QString update = install.filePath(QStringLiteral("update"));
    // The installation already holds an older build of every file.
    const QString seed = install.filePath(QStringLiteral("seed"));
    if (!extractArchive(f.archive, seed).ok()) {
        state.SkipWithError("the archive was refused");
        return;
    }
    // Entries move up out of seed so the installation folder itself holds every file.
    for (const QString &name : QDir(seed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QDir().rename(seed + QLatin1Char('/') + name, install.filePath(name));
    QDir().rmdir(seed);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Staging folders, executable backups and backup folders carry the round's n, so no round
        // meets an earlier round's; the journal path is the same every round.
        const QString staging = update + QStringLiteral("/novo%1").arg(n);
        if (!extractArchive(f.archive, staging).ok()) {
            state.SkipWithError("the archive was refused");
            return;
        }
        SwapRequest r;
        r.installFolder = install.path();
        r.stagingFolder = staging;
        r.executable = QStringLiteral("TarselKova");
        r.executableBackup = QStringLiteral("TarselKova_%1").arg(n);
        r.backupFolder = update + QStringLiteral("/TarselKova_%1.backup").arg(n);
        r.journal = update + QStringLiteral("/TarselKova.swap");
        ++n;
        state.ResumeTiming();
        if (!swapInstallation(r).ok()) {
            state.SkipWithError("the swap failed");
            return;
        }
    }
}
BENCHMARK(BM_Swap)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
