// Shared main of the benchmarks: a QApplication first, since rendering
// benchmarks need a GL context and widgets.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "images/VeluminaResources.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    initVeluminaResources();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
