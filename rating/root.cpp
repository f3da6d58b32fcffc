#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geometry/form.h"
#include "geometry/format.h"
#include "rating/factors.h"
#include "rating/parts.h"

namespace rating::parts {
namespace {

constexpr double pi = std::numbers::pi;

std::string num(double v, int decimals) { return geometry::fixed(v, decimals); }

}  // namespace

RootForm toothRootForm(const geometry::Tool& tool, const geometry::Gear& g, double mn, double beta,
                       double betaB, double epsAn) {
    // The rack's fillet as the geometry cuts it: at most a full round.
    const geometry::Tool cut{tool.hfP, geometry::tipFilletRadius(g.xE, mn, tool) / mn};
    return rootForm(g.z, g.xE, mn, beta, betaB, g.da, g.d, epsAn, cut);
}

std::optional<Failure> rootStress(Mesh& m) {
    const Inputs& in = m.in;
    const geometry::Pair& p = m.p;
    PairFactors& pf = m.pf;
    GearState* gs = m.gs;
    const double b = m.b, mn = m.mn, beta = m.beta, epsB = m.epsB, epsAn = m.epsAn;
    auto validity = [&](Check::Subject s, auto&& text) { m.validity(s, text); };
    const char* const* gen = genitive;
    pf.fEps = loadDistributionFactor(epsAn, epsB);
    const double kF = in.KA * pf.Kv * pf.KFbeta * pf.KFalpha;
    for (int i = 0; i < 2; ++i) {
        GearState& s = gs[i];
        GearFactors& f = s.f;
        const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
        f.root = m.roots ? m.roots[i] : toothRootForm(in.tool, *s.g, mn, beta, p.betaB, epsAn);
        // Method B bends the tooth about its critical section by the load at
        // the outer point of single contact: that point must lie above it.
        if (!(f.root.hFe > 0 && f.root.sFn > 0 && f.root.rhoF > 0)) {
            return Failure{"", std::string("Зуб ") + gen[i] +
                                   " вне области метода B ISO 6336-3: нагрузка в верхней "
                                   "точке однопарного зацепления приложена не выше опасного "
                                   "сечения ножки, и коэффициент формы зуба YF не определён."};
        }
        // ISO 6336-3:2019 Formula (9): the 2019 root stress has no Yε, the
        // sharing of the load between tooth pairs is in YF by fε.
        f.YF = f.root.YF * pf.fEps;
        f.YS = f.root.YS;
        if (!(f.root.qs >= 1 && f.root.qs < 8)) {
            validity(subj, [&] {
                return std::string("Параметр надреза ") + gen[i] + " qs = " + num(f.root.qs, 3) +
                       " вне области YS (от 1 до 8).";
            });
        }
        f.Ybeta = helixFactorRoot(beta, epsB);
        // Rim thickness factor (ISO 6336-3): 1 from sR/h = 1.2 up, and for a
        // solid gear; 1.6·ln(2.242·h/sR) below.
        f.YB = 1;
        if (s.in->rimThickness) {
            const double h = (s.g->da - s.df) / 2;
            const double ratio = *s.in->rimThickness / h;
            if (ratio < 1.2) {
                f.YB = 1.6 * std::log(2.242 / ratio);
            }
            if (ratio < 0.5) {
                validity(subj, [&] {
                    return std::string("Обод ") + gen[i] +
                           " тоньше половины высоты зуба, sR/h = " + num(ratio, 3) +
                           ": YB вне области метода.";
                });
            }
        }
        f.YDT = deepToothFactor(epsAn, s.grade);
        f.YST = 2;
        f.YdeltaRelT = notchSensitivityFactor(s.in->material, f.root.qs);
        f.YRrelT = roughnessFactorRoot(s.in->material, f.rzRoot);
        f.YX = sizeFactorRoot(s.in->material, mn);
        f.sigmaF0 = pf.Ft / (b * mn) * f.YF * f.YS * f.Ybeta * f.YB * f.YDT;
        f.sigmaF = f.sigmaF0 * kF;
        const double fLim = s.sigmaFlim * f.YST * f.YNT * f.YdeltaRelT * f.YRrelT * f.YX;
        f.sigmaFP = fLim / in.SFmin;
        f.SF = fLim / f.sigmaF;
    }
    if (beta > pi / 6) {
        validity(Check::pair, "Угол наклона β больше 30°: Yβ взят при 30°.");
    }
    return std::nullopt;
}

}  // namespace rating::parts
