// The teeth sum search that skips whole sums against the one that tries
// every sum: the same result or fault, bit for bit, and the same sum left
// behind. The input is the text of four numbers, aw, bet (radians), xsi and
// m, separated by blanks or line breaks.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "calc/gear.h"
#include "calc/sums.h"
#include "platform/convert.h"

namespace {

// The trying-every-sum search stops at the first whole trial that exceeds
// aw or has no working angle; when the trial at this sum does either, it
// stops by then.
constexpr double kTrialBound = 10000;

std::vector<double> numbers(std::string_view text) {
    std::vector<double> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of(" \t\r\n", i);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > i) {
            out.push_back(platform::Val(text.substr(i, stop - i)));
        }
        i = stop + 1;
    }
    return out;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<double> v = numbers({reinterpret_cast<const char*>(data), size});
    if (v.size() < 4) {
        return 0;
    }
    const double aw = v[0], bet = v[1], xsi = v[2], m = v[3];
    const double alfa = std::atan(1.0) * 20 / 45;
    if (calc::allFinite({aw, bet, xsi, m})) {
        const calc::Result last = calc::trialCenterDistance(kTrialBound, bet, xsi, alfa, m);
        if (last && !(last.value() > aw)) {
            return 0;  // too long for the plain search
        }
    }
    double skipped = -1, every = -2;
    const calc::Result a = calc::zsum(skipped, aw, bet, xsi, alfa, m);
    const calc::Result b = calc::zsumEveryTrial(every, aw, bet, xsi, alfa, m);
    if (a.ok() != b.ok() || !sameBits(skipped, every)) {
        std::abort();
    }
    if (a.ok() ? !sameBits(a.value(), b.value()) : a.fault() != b.fault()) {
        std::abort();
    }
    return 0;
}
