// Time of each calculation on a typical design and on the worst inputs we
// know of. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calc/gear.h"
#include "calc/helix.h"
#include "calc/sums.h"

namespace {

const double alfa0 = std::atan(1.0) * 20 / 45;

double degrees(double d, double m = 0, double s = 0) {
    return ((d + m / 60) + s / 3600) * std::atan(1.0) / 45;
}

void CenterDistance(benchmark::State& state, double z1, double z2, double m, double bet, double x1,
                    double x2) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::aw(z1, z2, m, bet, x1, x2, alfa0));
    }
}

void Module(benchmark::State& state, double z1, double z2, double aw, double bet, double x1,
            double x2) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::modul(z1, z2, aw, bet, x1, x2, alfa0));
    }
}

void ShiftSum(benchmark::State& state, double z1, double z2, double aw, double bet, double m) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::xsum(z1, z2, aw, bet, m, alfa0));
    }
}

void TeethSum(benchmark::State& state, double aw, double bet, double xsi, double m) {
    for (auto _ : state) {
        double zsi = 0;
        benchmark::DoNotOptimize(calc::zsum(zsi, aw, bet, xsi, alfa0, m));
        benchmark::DoNotOptimize(zsi);
    }
}

void HelixAngle(benchmark::State& state, double zsi, double aw, double xsi, double m) {
    bool warned = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::ugol(zsi, aw, xsi, alfa0, m, warned));
    }
}

}  // namespace

// Typical design: module 2.5, 18 and 45 teeth, shifts 0.3 and 0.2, 12°30'.
BENCHMARK_CAPTURE(CenterDistance, typical, 18, 45, 2.5, degrees(12, 30), 0.3, 0.2);
// Working angle near 90 degrees: the longest inverse-involute walk.
BENCHMARK_CAPTURE(CenterDistance, working_angle_near_90, 20, 40, 2, 0, 1037, 0);
BENCHMARK_CAPTURE(CenterDistance, helix_near_90, 20, 40, 2, degrees(89, 59, 59), 0, 0);
BENCHMARK_CAPTURE(Module, typical, 18, 45, 81.852, degrees(12, 30), 0.3, 0.2);
BENCHMARK_CAPTURE(Module, working_angle_near_90, 20, 40, 100, 0, 1037, 0);
BENCHMARK_CAPTURE(ShiftSum, typical, 18, 45, 81.852, degrees(12, 30), 2.5);
BENCHMARK_CAPTURE(TeethSum, typical, 81.852, degrees(12, 30), 0.5, 2.5);
// The search bound: no trial ever exceeds the center distance.
BENCHMARK_CAPTURE(TeethSum, module_zero, 100, 0, 0, 0);
BENCHMARK_CAPTURE(TeethSum, module_negative, 100, 0, 0.5, -2);
// A million teeth: the largest sum the search finds.
BENCHMARK_CAPTURE(TeethSum, huge_center_distance, 100000, 0, 0, 0.2);
BENCHMARK_CAPTURE(TeethSum, huge_center_distance_helical, 400000, degrees(30), 0.7, 0.8);
// A strongly negative shift sum: negative working-angle targets for the
// small trial sums.
BENCHMARK_CAPTURE(TeethSum, huge_negative_shift, 30000, 0, -1000, 1);
// The slowest of 600000 random inputs, extremes included: a sum near a
// million with a working angle near 90 degrees.
BENCHMARK_CAPTURE(TeethSum, slowest_found, 23306132.348690391, 1.5427599163844672,
                  -68.999579916746725, 1.6498975732783729);
BENCHMARK_CAPTURE(HelixAngle, typical, 63, 81.852, 0.5, 2.5);
BENCHMARK_CAPTURE(HelixAngle, closed_form, 60, 62, 0, 2);
// Passes that cycle on the working angle's grid instead of settling.
BENCHMARK_CAPTURE(HelixAngle, cycling, 146, 457.43, 0.382, 6);
// Slowly damped passes: all used, then the bisection.
BENCHMARK_CAPTURE(HelixAngle, unsettled, 42, 160.252, -0.9, 8);
// The slowest of 600000 random inputs: all passes used.
BENCHMARK_CAPTURE(HelixAngle, slowest_found, 25.098295166336321, 4277.6995785343133,
                  2.8957750618883402, 21.411491187658356);

BENCHMARK_MAIN();
