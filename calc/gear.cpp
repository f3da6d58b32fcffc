#include "calc/gear.h"

#include <cmath>
#include <numbers>
#include <variant>

namespace calc {
namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

}  // namespace

double inv(double a) { return std::tan(a) - a; }

std::optional<double> Arcinv(double a) {
    // A NaN target would end every pass at once and give a number; +inf
    // would never end the first pass.
    if (std::isnan(a) || a == INFINITY) {
        return std::nullopt;
    }
    double X = 0.0;
    for (int i = 1; i <= 6; ++i) {
        const double s = 1.0 / std::pow(10.0, i);
        while (std::tan(X) - X < a) {
            // Past pi/2 the tangent turns negative and the walk would go on
            // over later branches.
            if (X + s >= kHalfPi) {
                return std::nullopt;
            }
            X = X + s;
        }
        X = X - s;
    }
    return X;
}

double transverseAngle(double alfa, double bet) {
    const double q = std::tan(alfa) / std::cos(bet);
    return std::atan(q);
}

std::optional<double> workingAngle(double xsi, double zsi, double alfa, double alfat) {
    const double p = (2 * xsi) * std::tan(alfa);
    double t = p / zsi;
    t = t + inv(alfat);
    return Arcinv(t);
}

double acosByAtn(double X) {
    const double h = std::atan(1.0);
    const double S = std::sqrt((-X) * X + 1);
    const double A = std::atan((-X) / S);
    return A + (h + h);
}

namespace {

struct MeshAngles {
    double alfat, alfatw;
};

// What the center distance and the module share: xsi, then the transverse
// angle, then the working angle for zsi = z1 + z2. `other` is m or aw.
std::variant<MeshAngles, Fault> meshAngles(double z1, double z2, double other, double bet,
                                           double x1, double x2, double alfa) {
    if (!allFinite({z1, z2, other, bet, x1, x2, alfa})) {
        return Fault::notFinite;
    }
    const double xsi = x1 + x2;
    if (z1 + z2 == 0) {
        return Fault::zeroTeethSum;
    }
    const double alfat = transverseAngle(alfa, bet);
    const auto alfatw = workingAngle(xsi, z1 + z2, alfa, alfat);
    if (!alfatw) {
        return Fault::noWorkingAngle;
    }
    return MeshAngles{alfat, *alfatw};
}

}  // namespace

Result aw(double z1, double z2, double m, double bet, double x1, double x2, double alfa) {
    const auto angles = meshAngles(z1, z2, m, bet, x1, x2, alfa);
    if (const Fault* fault = std::get_if<Fault>(&angles)) {
        return *fault;
    }
    const auto [alfat, alfatw] = std::get<MeshAngles>(angles);
    const double D = (2 * std::cos(bet)) * std::cos(alfatw);
    const double N = ((z1 + z2) * m) * std::cos(alfat);
    return finiteResult(N / D);
}

Result modul(double z1, double z2, double aw, double bet, double x1, double x2, double alfa) {
    const auto angles = meshAngles(z1, z2, aw, bet, x1, x2, alfa);
    if (const Fault* fault = std::get_if<Fault>(&angles)) {
        return *fault;
    }
    const auto [alfat, alfatw] = std::get<MeshAngles>(angles);
    double N = ((aw * 2) * std::cos(bet)) * std::cos(alfatw);
    N = N / (z1 + z2);
    return finiteResult(N / std::cos(alfat));
}

}  // namespace calc
