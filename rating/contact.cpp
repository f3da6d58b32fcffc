#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "rating/factors.h"
#include "rating/materials.h"
#include "rating/parts.h"

namespace rating::parts {
namespace {

constexpr double pi = std::numbers::pi;

}  // namespace

void contactStress(Mesh& m) {
    const Inputs& in = m.in;
    const geometry::Pair& p = m.p;
    PairFactors& pf = m.pf;
    GearState* gs = m.gs;
    GearState& g1 = gs[0];
    GearState& g2 = gs[1];
    const double b = m.b, mn = m.mn, beta = m.beta, d1 = m.d1, z1 = m.z1, z2 = m.z2, u = m.u;
    const double epsA = m.epsA, epsB = m.epsB, cbb = m.cbb;
    const double rzFlank = m.rzFlank;
    const double alphaT = p.alphaT;
    auto validity = [&](Check::Subject s, auto&& text) { m.validity(s, text); };
    const char* const* gen = genitive;
    // Contact factors (ISO 6336-2:2019).
    const double alphaWt = p.alphaTw;
    pf.ZH = std::sqrt(2 * cbb * std::cos(alphaWt) /
                      ((std::cos(alphaT) * std::cos(alphaT)) * std::sin(alphaWt)));
    pf.ZE = std::sqrt(1 / (pi * ((1 - g1.nu * g1.nu) / g1.E + (1 - g2.nu * g2.nu) / g2.E)));
    pf.Zeps = contactRatioFactor(epsA, epsB);
    pf.Zbeta = helixFactorContact(beta);

    // Single pair tooth contact factors ZB and ZD (ISO 6336-2).
    const double ra1 = std::sqrt(std::pow(g1.g->da / g1.g->db, 2) - 1);
    const double ra2 = std::sqrt(std::pow(g2.g->da / g2.g->db, 2) - 1);
    const double M1 =
        std::tan(alphaWt) / std::sqrt((ra1 - 2 * pi / z1) * (ra2 - (epsA - 1) * 2 * pi / z2));
    const double M2 =
        std::tan(alphaWt) / std::sqrt((ra2 - 2 * pi / z2) * (ra1 - (epsA - 1) * 2 * pi / z1));
    auto zbd = [&](double M) {
        if (epsB >= 1) {
            return 1.0;
        }
        return std::max(1.0, M - epsB * (M - 1));
    };
    g1.f.ZBD = zbd(M1);
    g2.f.ZBD = zbd(M2);

    // Radius of relative curvature at the pitch point, transverse section.
    const double rho1 = g1.g->db / 2 * std::tan(alphaWt);
    const double rho2 = g2.g->db / 2 * std::tan(alphaWt);
    const double rhoRed = rho1 * rho2 / (rho1 + rho2);
    const double sigmaHlimMin = std::min(g1.sigmaHlim, g2.sigmaHlim);
    const double ZL = lubricantFactor(sigmaHlimMin, *in.nu40);
    const double Zv = speedFactor(sigmaHlimMin, pf.v);
    const double ZR = roughnessFactorContact(sigmaHlimMin, rzFlank, rhoRed);

    const double sigmaH0 =
        pf.ZH * pf.ZE * pf.Zeps * pf.Zbeta * std::sqrt(pf.Ft / (d1 * b) * (u + 1) / u);
    const double kH = std::sqrt(in.KA * pf.Kv * pf.KHbeta * pf.KHalpha);

    for (int i = 0; i < 2; ++i) {
        GearState& s = gs[i];
        GearState& mate = gs[1 - i];
        GearFactors& f = s.f;
        const Check::Subject subj = i == 0 ? Check::pinion : Check::wheel;
        f.ZL = ZL;
        f.Zv = Zv;
        f.ZR = ZR;
        // Work hardening: a hardened mate smooths and hardens a soft flank.
        f.ZW = 1;
        if (!surfaceHardened(s.in->material) && surfaceHardened(mate.in->material)) {
            auto hb = s.hv ? vickersToBrinell(*s.hv) : std::nullopt;
            if (hb) {
                const double HB = std::clamp(*hb, 130.0, 470.0);
                // ISO 6336-2:2019 Formula (58): the hard flank's roughness, and
                // its ratio to the soft one's.
                const double rzHard = mate.f.rzFlank;
                double rzH = rzHard * std::cbrt(10 / rhoRed) *
                             std::pow(rzHard / s.f.rzFlank, 0.66) /
                             std::cbrt(*in.nu40 * pf.v / 1500);
                rzH = std::clamp(rzH, 3.0, 16.0);
                f.ZW = (1.2 - (HB - 130) / 1700) * std::pow(3 / rzH, 0.15);
            } else {
                validity(subj, [&] {
                    return std::string("Без твёрдости ") + gen[i] +
                           " упрочнение твёрдым зубом сопряжённого колеса не учтено: ZW = 1.";
                });
            }
        }
        f.ZX = sizeFactorContact(s.in->material, mn);
        f.sigmaH0 = sigmaH0;
        f.sigmaH = f.ZBD * sigmaH0 * kH;
        const double hLim = s.sigmaHlim * f.ZNT * f.ZL * f.Zv * f.ZR * f.ZW * f.ZX;
        f.sigmaHP = hLim / in.SHmin;
        f.SH = hLim / f.sigmaH;
    }
}

}  // namespace rating::parts
