// Time of one load capacity rating, geometry included, and of one keystroke
// in the tab «Прочность». Run with `make bench`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cmath>

#include "rating/rating.h"
#include "tests/rating/example1.h"
#include "ui/RatingTab.h"

namespace {

// Example 1 of ISO/TR 6336-30 with its stress numbers from the MQ lines at
// 700 HV, its tips the geometry's own and the face load factor left open.
rating::Inputs example1() {
    rating::Inputs in = rating_examples::example1();
    in.kHbeta.reset();
    for (rating::GearInputs* g : {&in.pinion, &in.wheel}) {
        g->hardness = 700;
        g->sigmaHlim.reset();
        g->sigmaFlim.reset();
        g->da.reset();
    }
    return in;
}

void Rating(benchmark::State& state, rating::Inputs in) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rating::compute(in));
    }
}

rating::Inputs methodC() {
    rating::Inputs in = example1();
    in.mounting = rating::Mounting{400, 40, 120, 1};
    return in;
}

rating::Inputs given() {
    rating::Inputs in = example1();
    in.kHbeta = 1.16;
    return in;
}

// What the pair synthesis rates: load, speed, life, face width and
// materials, everything else by default.
rating::Inputs defaults() {
    rating::Inputs in;
    in.geometry = {3, 21, 64, 0.2, 0.1, 12 * std::atan(1.0) / 45, 0, 40};
    in.torque = 150;
    in.speed = 1450;
    in.life = 20000;
    in.wheel.material = rating::Material::V;
    return in;
}

// One keystroke in the tab's torque field: every field read and marked, the
// rating, the safety factors, the table and the checks. The tab puts its
// work off to the next turn, so the figure asks for the rating at once.
void TabKeystroke(benchmark::State& state) {
    RatingTab tab;
    tab.setFields({"8", "17", "103", "0.14522", "0", "15", "48", "0", "500"});
    const std::pair<const char*, const char*> texts[] = {
        {"b", "100"},    {"speed", "360"}, {"life", "50000"}, {"grade", "5"},
        {"nu40", "320"}, {"ca", "70"},     {"khb", "1,16"},   {"hfp", "1,4"}};
    for (const auto& [name, text] : texts) {
        tab.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    }
    auto* torque = tab.findChild<QLineEdit*>(QStringLiteral("torque"));
    bool odd = false;
    for (auto _ : state) {
        torque->setText(odd ? QStringLiteral("9000") : QStringLiteral("9001"));
        benchmark::DoNotOptimize(&tab.outcome());
        odd = !odd;
    }
}

}  // namespace

BENCHMARK_CAPTURE(Rating, khb_given, given());
BENCHMARK_CAPTURE(Rating, khb_method_c, methodC());
BENCHMARK_CAPTURE(Rating, defaults, defaults());
BENCHMARK(TabKeystroke);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
