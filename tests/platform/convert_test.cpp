#include "platform/convert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

class Conversions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Run once as the program does, with the locale from the environment.
        if (std::getenv("GEARCALC_SET_LOCALE")) {
            ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "locale missing";
            ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        }
    }
};

TEST_F(Conversions, TextToNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"2,5", 2},
        {"1.25", 1.25},
        {"", 0},
        {"abc", 0},
        {"   12", 12},
        {"\t7", 7},
        {"-3.5", -3.5},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"-.5", -0.5},
        {"1.2.3", 1.2},
        {"--1", 0},
        {"- 1", 0},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"2e", 2},
        {"2e+", 2},
        {"3e1x", 30},
        {"nan", 0},
        {"inf", 0},
        {"1 2", 1},
        {"١٢", 0},
        {"0x10", 0},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0.0001e309", 1e305},
        {"60.123", 60.123},
        {"1e99999999999999999999", inf},
        {"0.000e999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Val(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::signbit(platform::Val("-0")));
    EXPECT_EQ(platform::Val(std::string(400, '9')), inf);
    EXPECT_EQ(platform::Val("0." + std::string(400, '0') + "1"), 0);
    EXPECT_EQ(platform::Val(std::string(400, '0') + "12.5"), 12.5);
}

TEST_F(Conversions, NumberToText) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {60, "60"},
        {60.123, "60.123"},
        {0, "0"},
        {-0.0, "0"},
        {-0.062, "-0.062"},
        {0.23000000000000004, "0.23"},
        {40.50000000000001, "40.5"},
        {80.79999999999995, "80.8"},
        {123456789012345.6, "123456789012346"},
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
        {0.000577, "0.000577"},
        // Rounding up would pass the largest double.
        {1.7976931348623157e308, "1.79769313486231e+308"},
        {-1.797693134862315e308, "-1.79769313486231e+308"},
        {1.79769313486231e308, "1.79769313486231e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Str(c.value), c.text) << c.value;
    }
    // What is written reads back as the same text.
    for (double v : {1.0 / 3, -2.0 / 7, 1e300, 4.9e-324, 123.456e10, 1.7976931348623157e308,
                     -1.797693134862315e308}) {
        EXPECT_EQ(platform::Str(platform::Val(platform::Str(v))), platform::Str(v)) << v;
    }
}

TEST_F(Conversions, IntAndFix) {
    EXPECT_EQ(platform::Int(-2.5), -3);
    EXPECT_EQ(platform::Fix(-2.5), -2);
    EXPECT_EQ(platform::Int(2.5), 2);
    EXPECT_EQ(platform::Fix(2.5), 2);
    EXPECT_EQ(platform::Int(-3), -3);
}

}  // namespace

namespace {

// Whole texts that are one number, against those Val reads only in part.
TEST_F(Conversions, WholeNumberTest) {
    const char* numbers[] = {"2",   "-3.5", "+4",     ".5", "3.", " 12\t",
                             "1e5", "1E-5", "2.5e+3", "0",  "-0", "1e400"};
    const char* notNumbers[] = {"",     " ",   "2,5", "12abc", "1.2.3", "inf", "nan",
                                "-inf", ".",   "+",   "-",     "e5",    "1e",  "1e+",
                                "1 2",  "--1", "0x1", "١٢",    "１２",  "1.e", ".e1"};
    for (const char* t : numbers) {
        EXPECT_TRUE(platform::isNumber(t)) << t;
    }
    for (const char* t : notNumbers) {
        EXPECT_FALSE(platform::isNumber(t)) << t;
    }
}

// A field's number: the comma as the point where allowed, a comma beside a
// point or a second one a slip, and never an infinity.
TEST_F(Conversions, DecimalNumber) {
    struct Case {
        const char* text;
        bool comma;
        std::optional<double> value;
    } cases[] = {
        {"2,5", true, 2.5},  {" 2.5 ", true, 2.5}, {"-0,25", true, -0.25}, {"2,5", false, {}},
        {"1,2,3", true, {}}, {"1,5.0", true, {}},  {"1e400", true, {}},    {"", true, {}},
        {"12abc", true, {}}, {"3", false, 3.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::decimalNumber(c.text, c.comma), c.value) << c.text;
    }
}

TEST_F(Conversions, Utf8Check) {
    EXPECT_TRUE(platform::isValidUtf8("модуль 2.5 ∞ 𝑥"));
    const char* bad[] = {
        "\xff", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"};
    for (const char* t : bad) {
        EXPECT_FALSE(platform::isValidUtf8(t)) << t;
    }
}

}  // namespace
