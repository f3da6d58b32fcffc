#include "rating/factors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace rating {
namespace {

struct Knot {
    double cycles, factor;
};

// Log-log straight between knots, the first value before the first knot,
// the last after the last.
double curve(std::span<const Knot> knots, double n) {
    if (n <= knots.front().cycles) {
        return knots.front().factor;
    }
    for (std::size_t i = 1; i < knots.size(); ++i) {
        if (n <= knots[i].cycles) {
            const Knot& a = knots[i - 1];
            const Knot& b = knots[i];
            const double e = std::log(a.factor / b.factor) / std::log(b.cycles / a.cycles);
            return b.factor * std::pow(b.cycles / n, e);
        }
    }
    return knots.back().factor;
}

// ISO 6336-2, the table of ZNT: St, V, GGG, Eh, IF with no pitting
// permitted; grey iron and nitrided steels.
constexpr std::array<Knot, 3> contactSteel{{{1e5, 1.6}, {5e7, 1.0}, {1e10, 0.85}}};
constexpr std::array<Knot, 3> contactNitrided{{{1e5, 1.3}, {2e6, 1.0}, {1e10, 0.85}}};
// ISO 6336-3, the table of YNT.
constexpr std::array<Knot, 3> rootSteel{{{1e4, 2.5}, {3e6, 1.0}, {1e10, 0.85}}};
constexpr std::array<Knot, 3> rootHardened{{{1e3, 2.5}, {3e6, 1.0}, {1e10, 0.85}}};
constexpr std::array<Knot, 3> rootNitrided{{{1e3, 1.6}, {3e6, 1.0}, {1e10, 0.85}}};

double deg(double a) { return a * 180 / std::numbers::pi; }

// CZL of ISO 6336-2: 0.83 up to σHlim 850, 0.91 from 1200, straight between.
double czl(double sigmaHlim) {
    const double s = std::clamp(sigmaHlim, 850.0, 1200.0);
    return 0.83 + 0.08 * ((s - 850) / 350);
}

}  // namespace

double faceFactorRoot(double kHbeta, double bOverH) {
    const double r = std::max(bOverH, 3.0);
    const double nf = (r * r) / ((1 + r) + r * r);
    return std::pow(kHbeta, nf);
}

double contactRatioFactor(double epsAlpha, double epsBeta) {
    if (epsBeta >= 1) {
        return std::sqrt(1 / epsAlpha);
    }
    return std::sqrt((4 - epsAlpha) / 3 * (1 - epsBeta) + epsBeta / epsAlpha);
}

double helixFactorContact(double beta) { return 1 / std::sqrt(std::cos(beta)); }

double helixFactorRoot(double beta, double epsBeta) {
    const double b = std::min(deg(std::fabs(beta)), 30.0);
    const double e = std::min(epsBeta, 1.0);
    const double c = std::cos(b * std::numbers::pi / 180);
    return (1 - e * (b / 120)) / ((c * c) * c);
}

double loadDistributionFactor(double epsAlphaN, double epsBeta) {
    if (epsBeta >= 1) {
        return 1 / std::sqrt(epsAlphaN);  // Formula (14)
    }
    if (epsBeta <= 0) {
        return epsAlphaN < 2 ? 1.0 : 0.7;  // Formulae (10), (11)
    }
    // Formulae (12), (13): between the spur gear's and the full overlap's.
    return epsAlphaN < 2 ? std::sqrt(1 - epsBeta + epsBeta / epsAlphaN)
                         : std::sqrt((1 - epsBeta) / 2 + epsBeta / epsAlphaN);
}

double lifeFactorContact(Material m, double cycles) {
    switch (m) {
        case Material::GG:
        case Material::NT:
        case Material::NV:
            return curve(contactNitrided, cycles);
        default:
            return curve(contactSteel, cycles);
    }
}

double lifeFactorRoot(Material m, double cycles) {
    switch (m) {
        case Material::Eh:
        case Material::IF:
            return curve(rootHardened, cycles);
        case Material::GG:
        case Material::NT:
        case Material::NV:
            return curve(rootNitrided, cycles);
        default:
            return curve(rootSteel, cycles);
    }
}

double lubricantFactor(double sigmaHlim, double nu40) {
    const double c = czl(sigmaHlim);
    const double q = 1.2 + 134 / nu40;
    return c + 4 * (1 - c) / (q * q);
}

double speedFactor(double sigmaHlim, double v) {
    const double c = czl(sigmaHlim) + 0.02;
    return c + 2 * (1 - c) / std::sqrt(0.8 + 32 / v);
}

double roughnessFactorContact(double sigmaHlim, double rz, double rhoRed) {
    const double s = std::clamp(sigmaHlim, 850.0, 1200.0);
    const double czr = 0.32 - 0.0002 * s;
    const double rz10 = rz * std::cbrt(10 / rhoRed);
    return std::pow(3 / rz10, czr);
}

double sizeFactorContact(Material m, double mn) {
    switch (m) {
        case Material::Eh:
        case Material::IF:
            return mn <= 10 ? 1.0 : (mn < 30 ? 1.05 - 0.005 * mn : 0.9);
        case Material::NT:
        case Material::NV:
            return mn <= 7.5 ? 1.0 : (mn < 30 ? 1.08 - 0.011 * mn : 0.75);
        default:
            return 1.0;
    }
}

double sizeFactorRoot(Material m, double mn) {
    if (mn <= 5) {
        return 1.0;
    }
    switch (m) {
        case Material::St:
        case Material::V:
        case Material::GGG:
            return mn < 30 ? 1.03 - 0.006 * mn : 0.85;
        case Material::GG:
            return mn < 25 ? 1.075 - 0.015 * mn : 0.7;
        default:
            return mn < 25 ? 1.05 - 0.01 * mn : 0.8;
    }
}

double roughnessFactorRoot(Material m, double rz) {
    switch (m) {
        case Material::St:
            return rz < 1 ? 1.07 : 5.306 - 4.203 * std::pow(rz + 1, 0.01);
        case Material::GG:
        case Material::NT:
        case Material::NV:
            return rz < 1 ? 1.025 : 4.299 - 3.259 * std::pow(rz + 1, 0.0058);
        default:
            return rz < 1 ? 1.12 : 1.674 - 0.529 * std::pow(rz + 1, 0.1);
    }
}

double notchSensitivityFactor(Material m, double qs) {
    // Slip-layer thickness ρ' in mm, ISO 6336-3 table: normalised steel at a
    // yield point of 300, alloy through-hardened at 500, grey iron at a
    // tensile strength of 150 N/mm².
    double rho = 0;
    switch (m) {
        case Material::St:
            rho = 0.0833;
            break;
        case Material::V:
            rho = 0.0281;
            break;
        case Material::GG:
            rho = 0.3095;
            break;
        case Material::GGG:
            rho = 0.0124;
            break;
        case Material::NT:
        case Material::NV:
            rho = 0.1005;
            break;
        case Material::Eh:
        case Material::IF:
            rho = 0.0030;
            break;
    }
    const double chi = (1 + 2 * qs) / 5;
    const double chiT = (1 + 2 * 2.5) / 5;
    return (1 + std::sqrt(rho * chi)) / (1 + std::sqrt(rho * chiT));
}

double deepToothFactor(double epsAlphaN, int grade) {
    if (grade > 4 || epsAlphaN <= 2.05) {
        return 1.0;
    }
    if (epsAlphaN <= 2.5) {
        return 2.366 - 0.666 * epsAlphaN;
    }
    return 0.7;
}

}  // namespace rating
