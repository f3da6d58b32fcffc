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

std::string Str(double value) {
    if (value == 0.0) {
        return "0";
    }
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    (void)ec;
    return std::string(buffer, end);
}

double Int(double x) { return std::floor(x); }

double Fix(double x) { return std::trunc(x); }

}  // namespace platform
