#pragma once
// What every side-by-side benchmark shares: both sides timed in turn in one run, the
// order swapped each round so that neither always runs on a warm cache, and medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <time.h>

namespace pareado {

// This thread's processor time, in seconds: on a shared machine, time taken by other
// programs between a side's steps is not the side's.
inline double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round: both sides, in the order this round takes; the iteration's time is the
// measured side's.
template <typename Medido, typename Base>
void Rodada(benchmark::State &state, bool &medidoPrimeiro, std::vector<double> &medido, std::vector<double> &base,
            Medido AMedido, Base ABase)
{
    if (medidoPrimeiro) {
        medido.push_back(AMedido());
        base.push_back(ABase());
    } else {
        base.push_back(ABase());
        medido.push_back(AMedido());
    }
    medidoPrimeiro = !medidoPrimeiro;
    state.SetIterationTime(medido.back());
}

// The medians as counters (in ms) and their ratio, which is returned; "ratio_min" and
// "ratio_max" are the lowest and highest ratio of one round's two sides.
inline double Razao(benchmark::State &state, const std::vector<double> &medido, const std::vector<double> &base,
                    const std::string &ANomeMedido, const std::string &ANomeBase)
{
    const double m = median(medido), b = median(base);
    const double razao = b > 0 ? m / b : 0;
    state.counters[ANomeMedido + "_ms"] = 1000 * m;
    state.counters[ANomeBase + "_ms"] = 1000 * b;
    state.counters["ratio"] = razao;
    std::vector<double> rodadas;
    for (size_t i = 0; i < medido.size() && i < base.size(); ++i)
        if (base[i] > 0)
            rodadas.push_back(medido[i] / base[i]);
    if (!rodadas.empty()) {
        state.counters["ratio_min"] = *std::min_element(rodadas.begin(), rodadas.end());
        state.counters["ratio_max"] = *std::max_element(rodadas.begin(), rodadas.end());
    }
    return razao;
}

} // namespace pareado
