#pragma once

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace calc {

// Why a calculation has no result.
enum class Fault {
    zeroTeethSum,              // z1 + z2 is 0
    noWorkingAngle,            // the working transverse angle would reach 90 degrees
    notFinite,                 // an argument or the result is not a finite number
    zeroCenterDistance,        // aw is 0
    centerDistanceTooSmall,    // aw too small for the teeth, module and helix angle
    needLargerCenterDistance,  // helix angle: aw below that of the pair without helix
    signMismatch,              // aw, m, z1 + z2 or cos(bet) of signs that fit no pair
    teethSumNotFound,          // no sum of teeth up to the search bound fits aw
    noHelixAngle,              // no helix angle from 0 to 90 degrees gives aw
};

// A number, or the reason there is none. A missing result cannot be read as
// a number by mistake: value() refuses it.
class Result {
public:
    Result(double value) : value_(value), ok_(true) {}  // NOLINT: implicit by design
    Result(Fault fault) : fault_(fault), ok_(false) {}  // NOLINT: implicit by design

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    double value() const {
        if (!ok_) {
            throw std::logic_error("calculation has no result");
        }
        return value_;
    }
    Fault fault() const {
        if (ok_) {
            throw std::logic_error("calculation has a result");
        }
        return fault_;
    }

private:
    double value_ = 0.0;
    Fault fault_ = Fault::notFinite;
    bool ok_;
};

// True when every value is a finite number.
inline bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// v, or notFinite when it is not a finite number.
inline Result finiteResult(double v) {
    if (!std::isfinite(v)) {
        return Fault::notFinite;
    }
    return v;
}

}  // namespace calc
