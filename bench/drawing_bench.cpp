// Time of the outlines at the default tolerance, and of the whole scene and
// its exports. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "drawing/export.h"
#include "drawing/outline.h"
#include "tests/drawing/pair_fixture.h"

namespace {

using namespace drawing;

void GearOutline(benchmark::State& state, double z, double x, double betaDeg) {
    const double m = 2.5;
    const double beta = test::degrees(betaDeg);
    const double d = z * m / std::cos(beta);
    const GearBlank g{z, x, d + 2 * (1 + x) * m, d - 2 * (1.25 - x) * m};
    for (auto _ : state) {
        benchmark::DoNotOptimize(gearOutline(g, m, beta, defaultTolerance(m)));
    }
}

const PairBlank typical = test::makePair(2.5, 18, 45, 0.3, 0.2, test::degrees(12.5));
const PairBlank large = test::makePair(2.5, 40, 200, 0.2, 0, test::degrees(12.5));

void WholeScene(benchmark::State& state, const PairBlank& pair) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeScene(pair, 0.1));
    }
}

void Dxf(benchmark::State& state, const PairBlank& pair) {
    const drawing::Scene scene = makeScene(pair, 0.1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(toDxf(scene));
    }
}

void Svg(benchmark::State& state, const PairBlank& pair) {
    const drawing::Scene scene = makeScene(pair, 0.1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(toSvg(scene));
    }
}

}  // namespace

BENCHMARK_CAPTURE(GearOutline, z18_helical, 18, 0.3, 12.5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GearOutline, z8_undercut, 8, 0.0, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GearOutline, z200, 200, 0.0, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GearOutline, z200_helical, 200, -0.5, 30.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeScene, typical, typical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeScene, z40_200, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Dxf, z40_200, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Svg, z40_200, large)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
