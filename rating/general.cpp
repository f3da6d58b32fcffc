#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "accuracy/iso1328.h"
#include "geometry/format.h"
#include "rating/factors.h"
#include "rating/parts.h"

namespace rating::parts {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double steelDensity = 7830;  // kg/m³

std::string num(double v, int decimals) { return geometry::fixed(v, decimals); }

// Running-in allowance of ISO 6336-1 for a pitch or profile deviation f:
// its share by material, the limits by the pitch line speed.
double runningIn(Material m, double sigmaHlim, double f, double v) {
    switch (m) {
        case Material::Eh:
        case Material::IF:
        case Material::NT:
        case Material::NV:
            return std::min(0.075 * f, 3.0);
        case Material::GG: {
            const double y = 0.275 * f;
            return v <= 5 ? y : std::min(y, v <= 10 ? 22.0 : 11.0);
        }
        default: {
            const double y = 160 / sigmaHlim * f;
            return v <= 5 ? y : std::min(y, (v <= 10 ? 12800 : 6400) / sigmaHlim);
        }
    }
}

// Running-in allowance for the helix (ISO 6336-1, method C).
double runningInHelix(Material m, double sigmaHlim, double fbx, double v) {
    switch (m) {
        case Material::Eh:
        case Material::IF:
        case Material::NT:
        case Material::NV:
            return std::min(0.15 * fbx, 6.0);
        case Material::GG: {
            const double y = 0.55 * fbx;
            return v <= 5 ? y : std::min(y, v <= 10 ? 45.0 : 22.0);
        }
        default: {
            const double y = 320 / sigmaHlim * fbx;
            return v <= 5 ? y : std::min(y, (v <= 10 ? 25600 : 12800) / sigmaHlim);
        }
    }
}

// K' of ISO 6336-1's figure of pinion arrangements, a to e, with the
// pinion stiffening its shaft (d1/dsh ≥ 1.15) or not.
double kPrime(int arrangement, bool stiffening) {
    constexpr double table[5][2] = {
        {0.48, 0.8}, {-0.48, -0.8}, {1.33, 1.33}, {-0.36, -0.6}, {-0.6, -1.0}};
    return table[arrangement - 1][stiffening ? 0 : 1];
}

}  // namespace

void generalFactors(Mesh& m) {
    const Inputs& in = m.in;
    const geometry::Pair& p = m.p;
    PairFactors& pf = m.pf;
    GearState* gs = m.gs;
    GearState& g1 = gs[0];
    GearState& g2 = gs[1];
    const double b = m.b, beta = m.beta, d1 = m.d1, z1 = m.z1, z2 = m.z2, u = m.u;
    const double epsA = m.epsA, epsB = m.epsB, cbb = m.cbb;
    auto validity = [&](Check::Subject s, auto&& text) { m.validity(s, text); };
    const double T1 = in.torque ? *in.torque : *in.power * 1000 / (2 * pi * in.speed / 60);
    pf.Ft = 2000 * T1 / d1;
    pf.v = pi * d1 * in.speed / 60000;
    pf.KA = in.KA;
    pf.epsGamma = epsA + epsB;
    const double FtKAb = pf.Ft * in.KA / b;

    // Mesh stiffness, ISO 6336-1:2019 clause 9 (method B).
    const double zn1 = z1 / ((cbb * cbb) * std::cos(beta));
    const double zn2 = z2 / ((cbb * cbb) * std::cos(beta));
    const double x1 = g1.g->x, x2 = g2.g->x;
    const double q =
        ((((((0.04723 + 0.15551 / zn1) + 0.25791 / zn2) - 0.00635 * x1) - 0.11654 * x1 / zn1) -
          0.00193 * x2) -
         0.24188 * x2 / zn2) +
        (0.00529 * x1 * x1 + 0.00182 * x2 * x2);
    const double cth = 1 / q;
    const double CB = (1 + 0.5 * (1.2 - in.tool.hfP)) * (1 - 0.02 * (20 - 20));
    double cPrime = cth * 0.8 * 1.0 * CB * std::cos(beta);
    if (FtKAb < 100) {
        cPrime *= std::pow(FtKAb / 100, 0.25);
    }
    pf.cPrime = cPrime;
    pf.cGammaAlpha = cPrime * (0.75 * epsA + 0.25);
    const double cGammaBeta = 0.85 * pf.cGammaAlpha;

    // Dynamic factor, method B (ISO 6336-1:2019, 6.5).
    auto rotor = [&](const GearState& s) {
        const double dm = (s.g->da + s.df) / 2;
        return std::pair{dm, dm / s.g->db};
    };
    const auto [dm1, r1] = rotor(g1);
    // Solid gears; densities in kg/mm³.
    const double dens1 = g1.in->density.value_or(steelDensity) * 1e-9;
    const double dens2 = g2.in->density.value_or(steelDensity) * 1e-9;
    const double mred = pi / 8 * (r1 * r1) * (dm1 * dm1) / (1 / dens1 + 1 / (dens2 * u * u));
    const double nE1 = 30000 / (pi * z1) * std::sqrt(pf.cGammaAlpha / mred);
    pf.N = in.speed / nE1;
    const double alphaT = p.alphaT;
    const double fpb1 = g1.f.fpt * std::cos(alphaT);
    const double fpb2 = g2.f.fpt * std::cos(alphaT);
    const double fpb = std::max(fpb1, fpb2);
    const double ffa = std::max(g1.f.ffalpha, g2.f.ffalpha);
    const double yAlpha = (runningIn(g1.in->material, g1.sigmaHlim, fpb, pf.v) +
                           runningIn(g2.in->material, g2.sigmaHlim, fpb, pf.v)) /
                          2;
    const double yF = (runningIn(g1.in->material, g1.sigmaHlim, ffa, pf.v) +
                       runningIn(g2.in->material, g2.sigmaHlim, ffa, pf.v)) /
                      2;
    const double ca = std::max(g1.ca, g2.ca);
    {
        const double eg = pf.epsGamma;
        const double Bp = cPrime * std::max(fpb - yAlpha, 0.0) / FtKAb;
        const double Bf = cPrime * std::max(ffa - yF, 0.0) / FtKAb;
        const double Bk = std::fabs(1 - cPrime * ca / FtKAb);
        const double Cv1 = 0.32;
        const double Cv2 = eg <= 2 ? 0.34 : 0.57 / (eg - 0.3);
        const double Cv3 = eg <= 2 ? 0.23 : 0.096 / (eg - 1.56);
        const double Cv4 = eg <= 2 ? 0.90 : (0.57 - 0.05 * eg) / (eg - 1.44);
        const double Cv5 = 0.47;
        const double Cv6 = eg <= 2 ? 0.47 : 0.12 / (eg - 1.74);
        const double Cv7 =
            eg <= 1.5 ? 0.75 : (eg <= 2.5 ? 0.125 * std::sin(pi * (eg - 2)) + 0.875 : 1.0);
        const double NS = FtKAb < 100 ? 0.5 + 0.35 * std::sqrt(FtKAb / 100) : 0.85;
        const double K = (Cv1 * Bp + Cv2 * Bf) + Cv3 * Bk;
        const double main = ((Cv1 * Bp + Cv2 * Bf) + Cv4 * Bk) + 1;
        const double super = (Cv5 * Bp + Cv6 * Bf) + Cv7;
        const double N = pf.N;
        if (N <= NS) {
            pf.Kv = N * K + 1;
        } else if (N <= 1.15) {
            pf.Kv = main;
            validity(Check::pair, [&] {
                return "Шестерня работает в зоне главного резонанса, N = " + num(N, 3) +
                       ": метод B для Kv здесь ненадёжен, такой режим не рекомендуется.";
            });
        } else if (N < 1.5) {
            pf.Kv = super + (main - super) / 0.35 * (1.5 - N);
            validity(Check::pair, [&] {
                return "Шестерня работает в промежуточной зоне, N = " + num(N, 3) +
                       ": Kv интерполирован между резонансом и закритической зоной.";
            });
        } else {
            pf.Kv = super;
        }
    }

    // Face load factor: given, or method C (ISO 6336-1:2019, 7.6).
    const double Fm = pf.Ft * in.KA * pf.Kv;
    // Mesh misalignment for an average quality control, ISO 6336-1:2019
    // Formula (66); a smaller given one must be justified (7.5.4.4).
    const double fmaAverage = std::hypot(g1.f.fHbeta, g2.f.fHbeta);
    pf.fmaGiven = in.fma.has_value();
    pf.fma = in.fma ? *in.fma : fmaAverage;
    pf.fsh = 0;
    pf.Fbx = 0;
    if (in.kHbeta) {
        pf.KHbeta = *in.kHbeta;
    } else {
        if (in.fma && *in.fma < fmaAverage) {
            validity(Check::pair, [&] {
                return "Погрешность монтажа fma = " + num(*in.fma, 1) +
                       " мкм меньше √(fHβ1² + fHβ2²) = " + num(fmaAverage, 1) +
                       " мкм: такое значение должно быть обосновано.";
            });
        }
        // No mounting given: the pinion centred between its bearings
        // (arrangement a, s = 0), where the shaft's own term drops out.
        const Mounting centred{0, 0, 0, 1};
        const Mounting& m = in.mounting ? *in.mounting : centred;
        double term = 0;
        if (m.pinionOffset != 0) {
            const bool stiff = d1 / m.shaftDiameter >= 1.15;
            const double kp = kPrime(m.arrangement, stiff);
            const double d14 = std::pow(d1 / m.shaftDiameter, 4);
            term = kp * (m.bearingSpan * m.pinionOffset) / (d1 * d1) * d14;
        }
        // ISO 6336-1:2019 Formula (59), B* = 1.
        const double gamma = (std::fabs((1 + term) - 0.3) + 0.3) * ((b / d1) * (b / d1));
        const double fsh = Fm / b * 0.023 * gamma;
        const double fma = pf.fma;
        // B1 and B2 of ISO 6336-1:2019 Table 12.
        double B1 = 1, B2 = 1;
        switch (in.helixModification) {
            case HelixModification::none:
                break;
            case HelixModification::crowning:
                B2 = 0.5;
                break;
            case HelixModification::crowningWithFsh:
                B1 = 0.5;
                B2 = 0.5;
                break;
            case HelixModification::correction:
                B1 = 0.1;
                break;
            case HelixModification::correctionCrowning:
                B1 = 0.1;
                B2 = 0.5;
                break;
            case HelixModification::endRelief:
                B1 = 0.7;
                B2 = 0.7;
                break;
        }
        // Formula (58): Fβxmin with the larger gear's helix slope tolerance.
        const double fbxMin = std::max(0.005 * Fm / b, 0.5 * std::max(g1.f.fHbeta, g2.f.fHbeta));
        double fbx0 = 1.33 * B1 * fsh + B2 * fma;  // Formula (54)
        if (in.verifiedContact) {
            // Formula (55): fHβ5 of tolerance class 5, the larger gear's.
            const double fHb5 = std::max(accuracy::tolerances(5, g1.g->d, p.m, b).fHbetaT,
                                         accuracy::tolerances(5, g2.g->d, p.m, b).fHbetaT);
            fbx0 = std::fabs(1.33 * B1 * fsh - fHb5);
        }
        const double fbx = std::max(fbx0, fbxMin);
        pf.fsh = fsh;
        pf.Fbx = fbx;
        const double yb = (runningInHelix(g1.in->material, g1.sigmaHlim, fbx, pf.v) +
                           runningInHelix(g2.in->material, g2.sigmaHlim, fbx, pf.v)) /
                          2;
        // Running-in wears off at most the whole misalignment: soft flanks
        // (σHlim below 320 N/mm²) would otherwise take off more than there is.
        const double fby = std::max(fbx - yb, 0.0);
        const double k = 1 + cGammaBeta * fby / (2 * Fm / b);
        pf.KHbeta = k <= 2 ? k : std::sqrt(2 * cGammaBeta * fby / (Fm / b));
    }
    const double h1 = (g1.g->da - g1.df) / 2;
    const double h2 = (g2.g->da - g2.df) / 2;
    pf.bOverH = std::min(b / h1, b / h2);
    pf.KFbeta = faceFactorRoot(pf.KHbeta, pf.bOverH);

    const double Zeps = contactRatioFactor(epsA, epsB);
    // Transverse load factors, method B (ISO 6336-1:2019, 8.3).
    {
        const double FtH = pf.Ft * in.KA * pf.Kv * pf.KHbeta;
        const double eg = pf.epsGamma;
        const double base = pf.cGammaAlpha * std::max(fpb - yAlpha, 0.0) / (FtH / b);
        const double k =
            eg <= 2 ? eg / 2 * (0.9 + 0.4 * base) : 0.9 + 0.4 * std::sqrt(2 * (eg - 1) / eg) * base;
        const double hLimit = eg / (epsA * Zeps * Zeps);
        const double fLimit = eg / (0.25 * epsA + 0.75);
        pf.KHalpha = std::clamp(k, 1.0, std::max(1.0, hLimit));
        pf.KFalpha = std::clamp(k, 1.0, std::max(1.0, fLimit));
    }

    m.fpb = fpb;
    m.yAlpha = yAlpha;
}

}  // namespace rating::parts
