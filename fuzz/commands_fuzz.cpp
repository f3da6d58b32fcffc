// Every command on arbitrary field texts: it ends, writes only its own
// fields and only numbers in the program's own text form, and a command
// stopped by a box writes nothing. The input is lines: the first chooses
// the command (0 to 8 by Command, any other number a recalculation button
// of that index), the next nine are the fields in Field order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "commands/commands.h"
#include "platform/convert.h"

namespace {

using commands::Command;
using commands::Field;

// The fields a command may write.
bool mayWrite(Command c, Field f) {
    auto among = [f](std::initializer_list<Field> fields) {
        for (Field g : fields) {
            if (g == f) {
                return true;
            }
        }
        return false;
    };
    switch (c) {
        case Command::centerDistance:
            return f == Field::aw;
        case Command::helixAngle:
        case Command::angleReset:
            return among({Field::deg, Field::min, Field::sec});
        case Command::wheelShift:
            return f == Field::x2;
        case Command::pinionShift:
            return f == Field::x1;
        case Command::wheelTeeth:
            return f == Field::z2;
        case Command::pinionTeeth:
            return f == Field::z1;
        case Command::module:
            return f == Field::m;
        case Command::help:
            return false;
    }
    return false;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view lines[1 + commands::kFieldCount];
    for (auto& line : lines) {
        const std::size_t end = text.find('\n');
        line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    commands::Fields fields;
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        fields[i] = std::string(lines[1 + i]);
    }

    const double choice = platform::Val(lines[0]);
    const bool byCommand = choice >= 0 && choice <= 8 && choice == std::floor(choice);
    const bool byIndex = !byCommand && std::abs(choice) < 1e9;
    const int index = byIndex ? static_cast<int>(choice) : -1;
    const commands::Outcome outcome = byCommand
                                          ? commands::run(static_cast<Command>(choice), fields)
                                          : commands::recalculate(index, fields);
    // Buttons 0 to 6 are the recalculation commands; others do nothing.
    const bool known = byCommand || (index >= 0 && index <= 6);
    const Command command = byCommand ? static_cast<Command>(choice) : static_cast<Command>(index);

    bool writes = false;
    bool stopBox = false;  // a warning box, which a stop is
    for (const commands::Step& step : outcome.steps) {
        if (const auto* w = std::get_if<commands::Write>(&step)) {
            writes = true;
            check(known && mayWrite(command, w->field));
            check(platform::isNumber(w->text));
            check(platform::Str(platform::Val(w->text)) == w->text);
        } else {
            const auto& box = std::get<commands::Box>(step);
            check(box.kind == commands::kInformation || box.kind == commands::kWarning);
            check(platform::isValidUtf8(box.prompt) && platform::isValidUtf8(box.title));
            stopBox = stopBox || box.kind == commands::kWarning;
        }
    }
    if (outcome.stopped) {
        check(!writes && stopBox);
    }
    const commands::Fields after = commands::apply(outcome, fields);
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        check(after[i] == fields[i] || (known && mayWrite(command, static_cast<Field>(i))));
    }
    return 0;
}
