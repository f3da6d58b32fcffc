// Text to number against a scan of the number syntax written apart from
// Val, and number to text read back. The input is the text; its first
// eight bytes are also read as a double.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/convert.h"

namespace {

struct Scan {
    double value = 0;    // what the leading number is worth
    bool whole = false;  // the text is that number and blanks only
};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, a sign, digits with at most one point, and an exponent
// marker that counts only with a digit after it. The value comes from the
// significant digits and the decimal exponent of the first one, so that the
// range limits are decided here, not by the library.
Scan scan(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && blank(t[i])) {
        ++i;
    }
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::string digits;
    long long pointAt = -1;
    for (; i < t.size(); ++i) {
        if (digit(t[i])) {
            digits += t[i];
        } else if (t[i] == '.' && pointAt < 0) {
            pointAt = static_cast<long long>(digits.size());
        } else {
            break;
        }
    }
    Scan s;
    if (digits.empty()) {
        return s;  // +0, whatever the sign said
    }
    if (pointAt < 0) {
        pointAt = static_cast<long long>(digits.size());
    }
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            expNegative = t[j] == '-';
            ++j;
        }
        if (j < t.size() && digit(t[j])) {
            for (; j < t.size() && digit(t[j]); ++j) {
                exponent = std::min(exponent * 10 + (t[j] - '0'), 1'000'000'000'000LL);
            }
            if (expNegative) {
                exponent = -exponent;
            }
            i = j;
        }
    }
    std::size_t k = i;
    while (k < t.size() && blank(t[k])) {
        ++k;
    }
    s.whole = k == t.size();

    const std::size_t first = digits.find_first_not_of('0');
    double magnitude = 0;
    if (first != std::string::npos) {
        // The value is 0.DDD... times 10 to the power `scale`.
        const long long scale = pointAt - static_cast<long long>(first) + exponent;
        if (scale > 400) {
            magnitude = std::numeric_limits<double>::infinity();
        } else if (scale >= -400) {
            const std::string text = "0." + digits.substr(first) + "e" + std::to_string(scale);
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(),
                                                   magnitude, std::chars_format::general);
            if (end != text.data() + text.size()) {
                std::abort();
            }
            if (ec == std::errc::result_out_of_range) {
                magnitude = scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            }
        }
    }
    s.value = negative ? -magnitude : magnitude;
    return s;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The text of a finite number: Val reads it whole and gives the same text.
void checkText(double x) {
    if (!std::isfinite(x)) {
        return;
    }
    const std::string text = platform::Str(x);
    if (!platform::isNumber(text)) {
        std::abort();
    }
    if (platform::Str(platform::Val(text)) != text) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Scan expected = scan(text);
    const double value = platform::Val(text);
    if (!sameBits(value, expected.value)) {
        std::abort();
    }
    if (platform::isNumber(text) != expected.whole) {
        std::abort();
    }
    checkText(value);
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        checkText(x);
    }
    return 0;
}
