#include "platform/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double Val(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++fracDigits;
        }
        if (intDigits + fracDigits > 0) {
            i = j;
        }
    }
    if (intDigits + fracDigits == 0) {
        return 0.0;
    }
    std::size_t mantissaEnd = i;
    // The exponent counts only when at least one digit follows the marker.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                if (exponent < 1000000000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            if (expNegative) {
                exponent = -exponent;
            }
            i = j;
        }
    }

    std::string number(text.substr(start, mantissaEnd - start));
    if (number.front() == '.') {
        number.insert(number.begin(), '0');
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    if (i > mantissaEnd) {
        number += 'e';
        number += std::to_string(exponent);
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::general);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Decide overflow or underflow from the decimal exponent of the
        // leading significant digit.
        long long lead = 0;
        std::size_t k = 0;
        std::size_t digitsSeen = 0;
        bool found = false;
        for (; k < number.size() && number[k] != 'e'; ++k) {
            if (number[k] == '.') {
                continue;
            }
            if (number[k] != '0') {
                found = true;
                break;
            }
            ++digitsSeen;
        }
        if (!found) {
            value = 0.0;
        } else {
            lead =
                static_cast<long long>(intDigits) - static_cast<long long>(digitsSeen) + exponent;
            value = lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

bool isNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto blank = [&](std::size_t k) { return text[k] == ' ' || text[k] == '\t'; };
    while (i < n && blank(i)) {
        ++i;
    }
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    while (i < n && blank(i)) {
        ++i;
    }
    return i == n;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Str(double value) {
    if (value == 0.0) {
        return "0";
    }
    char buffer[64];
    for (;;) {
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
        (void)ec;
        std::string text(buffer, end);
        // Rounded to 15 digits, the magnitudes nearest the largest double
        // pass it and would read back as infinity: step toward zero until
        // the text stays in range, a few steps at most.
        if (!(std::abs(value) > 1e308) || std::isfinite(Val(text))) {
            return text;
        }
        value = std::nextafter(value, 0.0);
    }
}

double Int(double x) { return std::floor(x); }

double Fix(double x) { return std::trunc(x); }

std::optional<double> decimalNumber(std::string_view text, bool comma) {
    std::string s(text);
    if (comma) {
        if (const std::size_t at = s.find(','); at != std::string::npos) {
            if (s.find(',', at + 1) != std::string::npos || s.find('.') != std::string::npos) {
                return std::nullopt;
            }
            s[at] = '.';
        }
    }
    if (!isNumber(s)) {
        return std::nullopt;
    }
    const double v = Val(s);
    if (!std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

}  // namespace platform
