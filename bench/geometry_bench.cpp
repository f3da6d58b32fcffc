// Time of the pair's geometry and its table. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/pair.h"
#include "geometry/report.h"

namespace {

double degrees(double d, double m = 0, double s = 0) {
    return ((d + m / 60) + s / 3600) * std::atan(1.0) / 45;
}

void Compute(benchmark::State& state, geometry::Inputs in) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(geometry::compute(in));
    }
}

void ComputeAndRows(benchmark::State& state, geometry::Inputs in) {
    for (auto _ : state) {
        const auto g = std::get<geometry::Geometry>(geometry::compute(in));
        benchmark::DoNotOptimize(geometry::tableRows(g));
    }
}

}  // namespace

// Typical design: module 2.5, 18 and 45 teeth, shifts 0.3 and 0.2, 12°30'.
BENCHMARK_CAPTURE(Compute, typical, {2.5, 18, 45, 0.3, 0.2, degrees(12, 30), 81.852, 30.0});
// Large shifts, a working angle of 56 degrees.
BENCHMARK_CAPTURE(Compute, large_shifts, {2, 20, 40, 20, 20, 0, 0, std::nullopt});
// A working angle near 90 degrees, the inverse involute's longest Newton
// walk, then no geometry: the wheel's tip lies inside its base circle.
BENCHMARK_CAPTURE(Compute, working_angle_near_90, {2, 20, 40, 1037, 0, 0, 0, std::nullopt});
BENCHMARK_CAPTURE(ComputeAndRows, typical, {2.5, 18, 45, 0.3, 0.2, degrees(12, 30), 81.852, 30.0});

BENCHMARK_MAIN();
