#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/format.h"
#include "rating/factors.h"
#include "rating/parts.h"

namespace rating::parts {
namespace {

std::string num(double v, int decimals) { return geometry::fixed(v, decimals); }

}  // namespace

void materialLimits(Mesh& m, int i) {
    GearState& s = m.gs[i];
    const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
    auto fromLine = [&](const StressLine& line, const char* what) {
        const LineValue lv = *lineValue(line, *s.hv);
        if (lv.outside) {
            m.validity(subj, [&] {
                return std::string("Твёрдость ") + genitive[i] + " " + num(lv.x, 0) +
                       (line.brinell ? " HB" : " HV") + " вне линии MQ ISO 6336-5 для " + what +
                       " (" + num(line.xMin, 0) + "…" + num(line.xMax, 0) +
                       "): предел взят на её границе.";
            });
        }
        return lv.sigma;
    };
    s.sigmaHlim =
        s.in->sigmaHlim ? *s.in->sigmaHlim : fromLine(contactLine(s.in->material), "σHlim");
    s.sigmaFlim =
        s.in->sigmaFlim ? *s.in->sigmaFlim : fromLine(bendingLine(s.in->material), "σFlim");
    // Bent both ways: ISO 6336-5:2016 takes 0.7 of σFlim.
    if (s.in->alternating) {
        s.sigmaFlim *= 0.7;
    }
}

void lifeFactors(Mesh& m) {
    const Inputs& in = m.in;
    GearState* gs = m.gs;
    const double z1 = m.z1, z2 = m.z2;
    auto validity = [&](Check::Subject s, auto&& text) { m.validity(s, text); };
    const char* const* gen = genitive;
    const double n2 = in.speed * z1 / z2;
    const double nrev[2] = {in.speed, n2};
    for (int i = 0; i < 2; ++i) {
        GearState& s = gs[i];
        GearFactors& f = s.f;
        const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
        f.cycles = 60 * nrev[i] * in.life;
        if (f.cycles > 1e10) {
            validity(subj, [&] {
                return std::string("Число циклов ") + gen[i] +
                       " NL больше 10¹⁰: ZNT и YNT взяты на конце кривых.";
            });
        }
        // Below the knee of the static range the curves are flat: what
        // such a life needs is the static peak load, which is not rated.
        if (f.cycles < 1e5) {
            validity(subj, [&] {
                return std::string("Число циклов ") + gen[i] + " NL = " + num(f.cycles, 0) +
                       " меньше 10⁵: это область статической прочности, ZNT взят "
                       "наибольшим, а статическая прочность не рассчитывается.";
            });
        }
        f.ZNT = lifeFactorContact(s.in->material, f.cycles);
        f.YNT = lifeFactorRoot(s.in->material, f.cycles);
    }
}

}  // namespace rating::parts
