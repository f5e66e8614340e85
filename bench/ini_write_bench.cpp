// Writing one key into INI files that grow: lines without "=" (comments, notes) and
// keys. The time per write must grow with the file's size, not with its square.
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

enum Kind { NotesOnly = 0, Keys = 1 };

// Builds the same three header lines, then `lines` lines under [ConfigLocal] with CRLF endings:
// with NotesOnly each line is a ';' note with no '=', and with Keys each is a key. For example,
// lines=2 with Keys adds "Chave0=valor 0\r\nChave1=valor 1\r\n".
QByteArray content(int lines, Kind kind)
{
    QByteArray out = "[Client]\r\nServiceUri=abc\r\n[ConfigLocal]\r\n";
    for (int i = 0; i < lines; ++i) {
        if (kind == NotesOnly)
            out += "; observação número " + QByteArray::number(i) + " sem sinal de igual\r\n";
        else
            out += "Chave" + QByteArray::number(i) + "=valor " + QByteArray::number(i) + "\r\n";
    }
    return out;
}

void WriteOneKey(benchmark::State &state, Kind kind)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.dll"));
    const QByteArray text = content(lines, kind);
    int n = 0;
    for (auto _ : state) {
        // The file is rewritten outside the timed part on every iteration, so each timed write
        // starts from the same content and not from the previous write's result.
        state.PauseTiming();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        state.ResumeTiming();
        // n's parity switches the value between T and L, so each write stores a value different
        // from the previous write.
        tarsel::IniFile(path).writeString(QStringLiteral("ConfigLocal"), QStringLiteral("ImpressoraEtqEncomenda"),
                                          (++n % 2) ? QStringLiteral("T") : QStringLiteral("L"));
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    // Gives the line count to Complexity(), which fits time against it over 4096, 16384, 65536 and
    // 262144 lines (from 1<<12 up to 1<<18, times 4 each step).
    state.SetComplexityN(lines);
}

} // namespace

void AmongNotes(benchmark::State &state)
{
    WriteOneKey(state, NotesOnly);
}

void AmongKeys(benchmark::State &state)
{
    WriteOneKey(state, Keys);
}

BENCHMARK(AmongNotes)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(AmongKeys)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
