#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

// Milliseconds since `timer` was started.
inline double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The middle value; the mean of the two middle ones for an even count, 0
// for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Times `measured` against `bare` in turns, each returning its own
// milliseconds: the measured time is the iteration's time, and the bare
// mean and the ratio of the two sums are reported beside it.
template <typename Bare, typename Measured>
void timeAgainstBare(benchmark::State& state, Bare bare, Measured measured)
{
    double bareMs = 0;
    double measuredMs = 0;
    for (auto _ : state) {
        bareMs += bare();
        const double ms = measured();
        measuredMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["bare_ms"] = bareMs / double(state.iterations());
    state.counters["ratio"] = measuredMs / bareMs;
}
