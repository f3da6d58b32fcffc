// The pair synthesis on the reference duty: T1 = 500 N·m, n1 = 1000 min⁻¹,
// u = 4 ± 2.5 %, 20 000 h, KA = 1.25, a case-hardened pinion of 58 HRC and a
// through-hardened wheel of 300 HB, grade 7, SHmin 1.1, SFmin 1.5; m 1.5 to
// 10 (first series), aw 80 to 400 mm, spur and helical, β 8° to 20°.
//
// Release build, 15 cores at a load of about 2 from other builds: zero
// shifts 238 ms (3.0 s CPU over every core, 2.5 s on one), the zero-sum
// split 364 ms (4.9 s, 4.3 s), the contour's split 584 ms (8.0 s, 7.1 s);
// the time and where it goes are in README.md's synthesis section.
#include <benchmark/benchmark.h>

#include "synthesis/synthesis.h"
#include "tests/synthesis/reference_duty.h"

namespace {

// Arguments: the shift rule (0 zero, 1 zero sum, 2 the contour's split, the
// command line's default), the threads (0 every core).
void BM_ReferenceDuty(benchmark::State& state) {
    const synthesis::Duty d = referenceDuty();
    synthesis::Bounds b;
    const synthesis::ShiftRule rules[] = {synthesis::ShiftRule::zero, synthesis::ShiftRule::zeroSum,
                                          synthesis::ShiftRule::contour};
    b.shifts = rules[state.range(0)];
    synthesis::Options o;
    o.threads = static_cast<unsigned>(state.range(1));
    std::size_t found = 0, examined = 0, pruned = 0;
    for (auto _ : state) {
        const auto out = synthesis::search(d, b, o);
        const auto& r = std::get<synthesis::Result>(out);
        found = r.candidates.size();
        examined = r.examined;
        pruned = r.pruned;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["examined"] = static_cast<double>(examined);
    state.counters["pruned"] = static_cast<double>(pruned);
}
BENCHMARK(BM_ReferenceDuty)
    ->ArgNames({"rule", "threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// One core: a single pass each, its time the search's whole CPU time (the
// contour's split some 7 s).
BENCHMARK(BM_ReferenceDuty)
    ->ArgNames({"rule", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
