/*
 * Draws the texts of one whole window at random, as a map with the keys 0 to 8 that
 * FormFixture::set takes. fields() first builds a gear pair whose numbers agree, with a center
 * distance from calc::aw, and then lets odd() overwrite up to three entries. The draws share one
 * engine, so the seed and the order of calls together decide the texts.
 */
#pragma once

// Random field texts: mostly plausible designs, some values replaced by
// extremes, garbage or long digit strings.
#include <QString>
#include <QStringList>
#include <cmath>
#include <iterator>
#include <map>
#include <random>

#include "calc/gear.h"
#include "platform/convert.h"

namespace fieldgen {

inline QString u(const char* s) { return QString::fromUtf8(s); }

inline const char* const kExtremes[] = {"0",      "-0",     "1e308",  "-1e308", "1e-300", "-1e-300",
                                        "1e-320", "1e307",  "5e307",  "-5e307", "1e20",   "-1e20",
                                        "1e6",    "-1e6",   "1e9",    "89",     "90",     "-90",
                                        "180",    "0.0001", "-0.0001"};

inline const char* const kGarbage[] = {"",     "abc", "2,5",  "1.2.3", "--1",   "nan",    "inf",
                                       "-inf", "١٢",  "１２", " 12",   "1e400", "-1e400", "e5",
                                       ".",    "+",   "1e+",  "0x1",   "12abc", "∞",      "\t3"};

class Generator {
public:
    // `modules` are the entries of the window's module list.
    Generator(std::uint64_t seed, QStringList modules) : rng_(seed), modules_(std::move(modules)) {}

    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    // Gives 0 to n - 1, both ends included. n must be at least 1, so fields() needs at least one
    // module in the list.
    int pick(int n) { return std::uniform_int_distribution<>(0, n - 1)(rng_); }

    QString number(double v) { return QString::fromStdString(platform::Str(v)); }

    // A whole set of field texts: mostly a plausible design, some values
    // replaced by extremes or garbage.
    std::map<int, QString> fields() {
        const double m =
            platform::Val(modules_[pick(static_cast<int>(modules_.size()))].toStdString());
        const double z1 = std::round(uniform(6, 60));
        const double z2 = std::round(uniform(10, 200));
        // Scaling by 1000 around the rounding keeps three decimals: 0.38249 becomes 382.49, then
        // 382, then 0.382.
        const double x1 = std::round(uniform(-0.6, 1.0) * 1000) / 1000;
        const double x2 = std::round(uniform(-0.6, 1.0) * 1000) / 1000;
        const double deg = pick(3) == 0 ? 0 : std::round(uniform(0, 40));
        const double min = std::round(uniform(0, 59));
        const double sec = std::round(uniform(0, 59));
        // atan(1) / 45 is one degree in radians: 12 degrees 30 minutes are 12.5 degrees, about
        // 0.218.
        const double bet = ((deg + min / 60) + sec / 3600) * std::atan(1.0) / 45;
        const calc::Result a = calc::aw(z1, z2, m, bet, x1, x2, std::atan(1.0) * 20 / 45);
        // The factor moves the distance off the computed one in either direction, so it need not
        // match the angle. Without a result 100 is used and value() is not called.
        const double aw = a ? std::round(a.value() * uniform(0.97, 1.08) * 1000) / 1000 : 100;
        std::map<int, QString> f{{0, number(m)},  {1, number(z1)},  {2, number(z2)},
                                 {3, number(x1)}, {4, number(x2)},  {5, number(deg)},
                                 {6, number(aw)}, {7, number(min)}, {8, number(sec)}};
        const int spoil = pick(4);
        // The same key may come up twice, so three rounds can spoil fewer than three fields.
        for (int k = 0; k < spoil; ++k) {
            f[pick(9)] = odd();
        }
        return f;
    }

    QString odd() {
        switch (pick(4)) {
            case 0:
                return u(kExtremes[pick(std::size(kExtremes))]);
            case 1:
                return u(kGarbage[pick(std::size(kGarbage))]);
            case 2:
                // One digit repeated 1 to 400 times; 310 or more nonzero digits are past the range
                // of a double.
                return QString(pick(400) + 1, QChar('0' + pick(10)));
            default:
                return number(uniform(-1e3, 1e3) * std::pow(10.0, pick(30) - 15));
        }
    }

private:
    std::mt19937_64 rng_;
    QStringList modules_;
};

}  // namespace fieldgen
