#include "geometry/format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace geometry {

std::string fixed(double v, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        return std::string();
    }
    std::string s(buf, r.ptr);
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
        s.erase(0, 1);
    }
    return s;
}

double toDegrees(double radians) { return radians * 45 / std::atan(1.0); }

namespace {

std::string whole(long long v, int width) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    while (static_cast<int>(s.size()) < width) {
        s.insert(0, 1, '0');
    }
    return s;
}

}  // namespace

std::string dms(double radians) {
    const double deg = toDegrees(radians);
    if (!std::isfinite(deg) || std::fabs(deg) > 1e12) {
        return fixed(deg, 0) + "°";
    }
    const long long total = std::llround(std::fabs(deg) * 3600);
    std::string s = deg < 0 && total != 0 ? "-" : "";
    s += whole(total / 3600, 1);
    s += "°";
    s += whole(total / 60 % 60, 2);
    s += "′";
    s += whole(total % 60, 2);
    s += "″";
    return s;
}

std::string decimalDegrees(double radians) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, toDegrees(radians));
    return std::string(buf, r.ptr);
}

}  // namespace geometry
