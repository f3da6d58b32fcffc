#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/box_kinds.h"

// The window's commands without the window: each takes the nine field texts
// and returns what the window must do, in order.
namespace commands {

// The nine fields, in this order.
enum class Field { m, z1, z2, x1, x2, deg, min, sec, aw };
inline constexpr std::size_t kFieldCount = 9;

// Their texts, indexed by Field.
using Fields = std::array<std::string, kFieldCount>;

// What the fields hold when the window opens.
Fields initialFields();

// The short names of the fields: "m", "z1", "z2", "x1", "x2", "deg", "min",
// "sec", "aw".
std::string_view fieldKey(Field f);

// Kinds of message box.
using platform::kInformation;
using platform::kWarning;

struct Write {
    Field field;
    std::string text;
    bool operator==(const Write&) const = default;
};

struct Box {
    int kind;
    std::string title;
    std::string prompt;  // UTF-8; a carriage return starts a new line
    bool operator==(const Box&) const = default;
};

using Step = std::variant<Write, Box>;

struct Outcome {
    std::vector<Step> steps;
    // True when the command wrote nothing because of a "stop" box.
    bool stopped = false;
};

// The recalculation commands by the index of their button, then the angle
// reset and the help box.
enum class Command {
    centerDistance = 0,
    helixAngle = 1,
    wheelShift = 2,
    pinionShift = 3,
    wheelTeeth = 4,
    pinionTeeth = 5,
    module = 6,
    angleReset,
    help,
};

// Runs one command on the field texts.
Outcome run(Command command, const Fields& fields);

// The recalculation button `index` (0 to 6); any other index reads the
// fields and does nothing.
Outcome recalculate(int index, const Fields& fields);

// The fields after the outcome's writes.
Fields apply(const Outcome& outcome, Fields fields);

// The working values of one click, read anew from the field texts: each field
// by the window's text-to-number conversion, the helix angle in radians.
struct Inputs {
    double m, z1, z2, x1, x2, bet, aw, xsi, zsi;
};
Inputs readInputs(const Fields& fields);

// The profile angle of every calculation: 20 degrees in radians.
double profileAngle();

// Three-decimal rounding of a result: Int(v * 1000 + 0.5) / 1000.
double round3(double v);

// Fewest teeth free of undercut for shift coefficient x at helix angle bet;
// none when the arithmetic leaves the double range.
std::optional<double> minimumTeeth(double x, double bet, double alfa);

// An angle in radians as whole degrees, minutes and seconds, each truncated.
struct Dms {
    double degrees, minutes, seconds;
};
Dms toDms(double radians);

}  // namespace commands
