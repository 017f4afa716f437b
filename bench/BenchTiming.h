#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

// Milliseconds since `timer` was started.
inline double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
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
