#pragma once

#include <string>

#include "calc/result.h"

// The texts of the boxes the commands show.
namespace commands {

// Field names as the prompts use them.
inline constexpr const char* kModule = "модуль";
inline constexpr const char* kZ1 = "число зубьев шестерни";
inline constexpr const char* kZ2 = "число зубьев колеса";
inline constexpr const char* kX1 = "коэффициент смещения шестерни";
inline constexpr const char* kX2 = "коэффициент смещения колеса";
inline constexpr const char* kBeta = "угол наклона зуба";
inline constexpr const char* kAw = "межцентровое расстояние";
inline constexpr const char* kZsum = "сумма чисел зубьев шестерни и колеса";
inline constexpr const char* kXsum = "сумма коэффициентов смещения шестерни и колеса";

// The helix angle's warning: the center distance is too small for the pair
// even without a helix angle.
inline constexpr const char* kNeedLargerCenterDistance =
    "необходимо увеличить межцентровое расстояние";

// A value named `name` that is not a finite number.
std::string tooLargePrompt(const char* name);

// What is wrong and what to change, for a calculation without a result.
std::string faultPrompt(calc::Fault fault);

// The same for the helix angle command, which cannot ask for a smaller angle.
std::string helixFaultPrompt(calc::Fault fault);

// The help box: seven lines, each ended by a carriage return.
std::string helpPrompt();

}  // namespace commands
