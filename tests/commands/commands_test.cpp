#include "commands/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using commands::Box;
using commands::Command;
using commands::Field;
using commands::Fields;
using commands::Step;
using commands::Write;

// The initial fields with some replaced.
Fields with(const std::map<Field, std::string>& changes) {
    Fields f = commands::initialFields();
    for (const auto& [field, text] : changes) {
        f[static_cast<std::size_t>(field)] = text;
    }
    return f;
}

Box stop(const std::string& prompt) { return Box{48, "stop", prompt}; }

const std::map<Field, std::string> kSpur = {
    {Field::m, "2"}, {Field::z1, "20"}, {Field::z2, "40"}, {Field::aw, "60"}};

std::map<Field, std::string> spur(std::map<Field, std::string> changes) {
    auto f = kSpur;
    for (const auto& [k, v] : changes) {
        f[k] = v;
    }
    return f;
}

// Every command's steps, in order, for the pairs the window is known to give.
TEST(Commands, StepsInOrder) {
    const std::string tooSmallForHelix = "необходимо увеличить межцентровое расстояние";
    struct Case {
        const char* what;
        Command command;
        std::map<Field, std::string> fields;
        std::vector<Step> steps;
        bool stopped;
    } cases[] = {
        {"center distance, helical shifted",
         Command::centerDistance,
         {{Field::m, "2.5"},
          {Field::z1, "18"},
          {Field::z2, "45"},
          {Field::x1, "0.3"},
          {Field::x2, "0.2"},
          {Field::deg, "12"},
          {Field::min, "30"}},
         {Write{Field::aw, "81.852"}},
         false},
        {"center distance, 15 degrees",
         Command::centerDistance,
         spur({{Field::deg, "15"}}),
         {Write{Field::aw, "62.117"}},
         false},
        {"module", Command::module, spur({{Field::aw, "61"}}), {Write{Field::m, "2.033"}}, false},
        {"wheel shift",
         Command::wheelShift,
         spur({{Field::aw, "61"}, {Field::x1, "0.1234"}}),
         {Write{Field::x2, "0.407"}},
         false},
        {"pinion shift",
         Command::pinionShift,
         spur({{Field::aw, "59.5"}, {Field::x2, "-0.3"}}),
         {Write{Field::x1, "0.058"}},
         false},
        {"wheel teeth",
         Command::wheelTeeth,
         spur({{Field::aw, "60.5"}}),
         {Write{Field::z2, "40.5"}},
         false},
        // The warning comes after the number it is about.
        {"pinion teeth below zmin",
         Command::pinionTeeth,
         spur({{Field::aw, "55"}}),
         {Write{Field::z1, "15"}, stop("zmin=18")},
         false},
        {"helix angle",
         Command::helixAngle,
         spur({{Field::aw, "61"}}),
         {Write{Field::deg, "10"}, Write{Field::min, "23"}, Write{Field::sec, "19"}},
         false},
        // The warning comes before the 0 0 0 it explains.
        {"helix angle, center distance too small",
         Command::helixAngle,
         spur({{Field::aw, "59"}}),
         {stop(tooSmallForHelix), Write{Field::deg, "0"}, Write{Field::min, "0"},
          Write{Field::sec, "0"}},
         false},
        {"angle reset",
         Command::angleReset,
         {{Field::deg, "abc"}, {Field::min, "5"}},
         {Write{Field::deg, "0"}, Write{Field::min, "0"}, Write{Field::sec, "0"}},
         false},
        {"shift without center distance",
         Command::wheelShift,
         spur({{Field::aw, "0"}}),
         {stop("Межцентровое расстояние равно нулю. Задайте межцентровое расстояние.")},
         true},
        {"zero teeth sum",
         Command::centerDistance,
         spur({{Field::z1, "0"}, {Field::z2, "0"}}),
         {stop("Сумма чисел зубьев шестерни и колеса равна нулю. Задайте числа зубьев.")},
         true},
        {"overflowing field",
         Command::module,
         spur({{Field::z2, "1e400"}}),
         {stop("Слишком большое значение: число зубьев колеса. Введите число поменьше.")},
         true},
        // Each field is finite, their sum is not.
        {"overflowing teeth sum",
         Command::module,
         {{Field::z1, "1e308"}, {Field::z2, "1e308"}, {Field::aw, "60"}},
         {stop("Слишком большое значение: сумма чисел зубьев шестерни и колеса. Введите число "
               "поменьше.")},
         true},
        {"overflowing shift sum",
         Command::helixAngle,
         spur({{Field::x1, "1e308"}, {Field::x2, "1e308"}}),
         {stop("Слишком большое значение: сумма коэффициентов смещения шестерни и колеса. "
               "Введите число поменьше.")},
         true},
        // The teeth search sets its own trial sum, so the fields' sum is not used.
        {"teeth sum not used",
         Command::wheelTeeth,
         spur({{Field::z2, "1e308"}, {Field::z1, "1e308"}}),
         {Write{Field::z2, "-1e+308"}, stop("zmin=18")},
         false},
        {"helix angle without working angle",
         Command::helixAngle,
         spur({{Field::x1, "10000"}, {Field::aw, "62"}}),
         {stop("Угол зацепления получается не меньше 90°. Уменьшите межцентровое расстояние "
               "или сумму коэффициентов смещения либо увеличьте числа зубьев.")},
         true},
        {"helix angle, passes need a larger center distance",
         Command::helixAngle,
         spur({{Field::x1, "0.5"}, {Field::aw, "60.5"}}),
         {stop(tooSmallForHelix)},
         true},
        {"no teeth sum",
         Command::wheelTeeth,
         spur({{Field::m, "0"}}),
         {stop("Подходящая сумма чисел зубьев не найдена: она больше 1000000 или модуль не "
               "больше нуля. Задайте положительный модуль или уменьшите межцентровое "
               "расстояние.")},
         true},
    };
    for (const auto& c : cases) {
        const commands::Outcome out = commands::run(c.command, with(c.fields));
        EXPECT_EQ(out.steps, c.steps) << c.what;
        EXPECT_EQ(out.stopped, c.stopped) << c.what;
    }
}

TEST(Commands, HelpAndIndexOutsideTheButtons) {
    const commands::Outcome help = commands::run(Command::help, commands::initialFields());
    ASSERT_EQ(help.steps.size(), 1u);
    const auto& box = std::get<Box>(help.steps.front());
    EXPECT_EQ(box.kind, 64);
    EXPECT_EQ(box.title, "");
    std::size_t characters = 0;
    for (unsigned char c : box.prompt) {
        characters += (c & 0xC0) != 0x80;
    }
    EXPECT_EQ(characters, 306u);
    EXPECT_EQ(box.prompt.back(), '\r');
    for (int index : {-1, 7}) {
        EXPECT_TRUE(commands::recalculate(index, with(kSpur)).steps.empty()) << index;
    }
}

// The old text of the field a command writes has no effect on what it writes.
TEST(Commands, OwnFieldIsNotRead) {
    for (const char* own : {"999", "abc", "1e400", ""}) {
        EXPECT_EQ(
            commands::apply(commands::run(Command::wheelTeeth, with(spur({{Field::z2, own}}))),
                            {})[static_cast<std::size_t>(Field::z2)],
            "40")
            << own;
    }
}

TEST(Commands, Helpers) {
    struct Case {
        double in, out;
    } rounding[] = {{59.99998, 60}, {62.11656, 62.117}, {0.0625, 0.063}, {-0.0625, -0.062}};
    for (const auto& c : rounding) {
        EXPECT_EQ(commands::round3(c.in), c.out) << c.in;
    }
    EXPECT_EQ(commands::minimumTeeth(0, 0, commands::profileAngle()), 18);
    EXPECT_EQ(commands::minimumTeeth(1.2, 0, commands::profileAngle()), -2);
    EXPECT_FALSE(commands::minimumTeeth(-1e308, 0, commands::profileAngle()));
    const commands::Dms a = commands::toDms(10.389 * std::atan(1.0) / 45);
    EXPECT_EQ(a.degrees, 10);
    EXPECT_EQ(a.minutes, 23);
    EXPECT_EQ(a.seconds, 20);
}

}  // namespace
