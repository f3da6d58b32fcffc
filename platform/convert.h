#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text to number: the decimal number at the start of the text. Leading
// blanks are skipped; then an optional sign, digits with '.' as the only
// decimal point and an optional exponent. A text with no leading number
// gives 0. Never depends on the process locale. A number beyond the double
// range gives an infinity of its sign; one too small gives 0.
double Val(std::string_view text);

// True when the whole text, blanks (spaces and tabs) around it aside, is one
// decimal number as Val reads it: an optional sign, digits with at most one
// point (".5" and "3." included) and an optional exponent. Val reads every
// other text only in part ("2,5" as 2, "abc" as 0).
bool isNumber(std::string_view text);

// The one number in a field's or a cell's text, blanks around it aside,
// with '.' or, where `comma` allows, one ',' as the decimal point ("2.5" and
// "2,5" alike, never by the locale); none when the text is anything else
// (a comma beside a point is a typing slip) or beyond the double range.
std::optional<double> decimalNumber(std::string_view text, bool comma = true);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Number to text: at most 15 significant digits, '.' as the point, no
// trailing zeros, no point for a whole number, "0" for both zeros; very
// large or small magnitudes in exponent form ("1e+20", "1.5e-07").
// Non-finite values give "nan", "inf" or "-inf"; callers never write those.
std::string Str(double value);

// The largest whole number not above x.
double Int(double x);

// x truncated toward zero.
double Fix(double x);

}  // namespace platform
