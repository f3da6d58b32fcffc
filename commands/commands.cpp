#include "commands/commands.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "calc/gear.h"
#include "calc/helix.h"
#include "calc/sums.h"
#include "commands/prompts.h"
#include "platform/convert.h"

namespace commands {

using platform::Fix;
using platform::Int;
using platform::Str;
using platform::Val;

double round3(double v) { return Int(v * 1000 + 0.5) / 1000; }

double profileAngle() { return std::atan(1.0) * 20 / 45; }

std::optional<double> minimumTeeth(double x, double bet, double alfa) {
    const double c = std::cos(bet);
    const double t = std::tan(alfa);
    double e = ((c * c) / t) / t;
    e = e + 1;
    double d = 1 - x;
    d = d + d;
    const double f = d * c;
    const double zr = e * f;
    if (!std::isfinite(zr)) {
        return std::nullopt;
    }
    return Fix(zr) + 1;
}

Dms toDms(double r) {
    // Each part is truncated, never rounded: 59.9 seconds show as 59.
    const double g = (r / std::atan(1.0)) * 45;
    const double D = Fix(g);
    const double q = (g - D) * 60;
    const double M = Fix(q);
    const double w = (q - M) * 60;
    const double S = Int(w);
    return {D, M, S};
}

Fields initialFields() { return {"1", "1", "1", "0", "0", "0", "0", "0", "1"}; }

std::string_view fieldKey(Field f) {
    static constexpr std::string_view keys[kFieldCount] = {"m",   "z1",  "z2",  "x1", "x2",
                                                           "deg", "min", "sec", "aw"};
    return keys[static_cast<std::size_t>(f)];
}

Fields apply(const Outcome& outcome, Fields fields) {
    for (const Step& step : outcome.steps) {
        if (const auto* write = std::get_if<Write>(&step)) {
            fields[static_cast<std::size_t>(write->field)] = write->text;
        }
    }
    return fields;
}

namespace {

double number(const Fields& fields, Field f) { return Val(fields[static_cast<std::size_t>(f)]); }

}  // namespace

Inputs readInputs(const Fields& fields) {
    Inputs in{};
    in.m = number(fields, Field::m);
    in.z1 = number(fields, Field::z1);
    in.z2 = number(fields, Field::z2);
    in.x1 = number(fields, Field::x1);
    in.x2 = number(fields, Field::x2);
    const double minutes = number(fields, Field::min);
    const double seconds = number(fields, Field::sec);
    const double degrees = number(fields, Field::deg);
    in.bet = ((degrees + minutes / 60) + seconds / 3600) * std::atan(1.0) / 45;
    in.aw = number(fields, Field::aw);
    in.xsi = in.x1 + in.x2;
    in.zsi = in.z1 + in.z2;
    return in;
}

namespace {

// Collects the steps of one command.
class Recorder {
public:
    void write(Field f, double value) { out_.steps.push_back(Write{f, Str(value)}); }
    void warn(std::string prompt) {
        out_.steps.push_back(Box{kWarning, "stop", std::move(prompt)});
    }
    void stop(std::string prompt) {
        warn(std::move(prompt));
        out_.stopped = true;
    }

    // Stops on the first value that is not a finite number; true when all are.
    bool requireFinite(std::initializer_list<std::pair<double, const char*>> values) {
        for (const auto& [value, name] : values) {
            if (!std::isfinite(value)) {
                stop(tooLargePrompt(name));
                return false;
            }
        }
        return true;
    }

    std::optional<double> valueOrStop(const calc::Result& r) {
        if (!r) {
            stop(faultPrompt(r.fault()));
            return std::nullopt;
        }
        return r.value();
    }

    // The three-decimal figure to write; a stop when it leaves the double range.
    std::optional<double> roundedOrStop(double v) {
        const double shown = round3(v);
        if (!std::isfinite(shown)) {
            stop(faultPrompt(calc::Fault::notFinite));
            return std::nullopt;
        }
        return shown;
    }

    std::optional<double> roundedOrStop(const calc::Result& r) {
        const auto v = valueOrStop(r);
        return v ? roundedOrStop(*v) : std::nullopt;
    }

    Outcome take() { return std::move(out_); }

private:
    Outcome out_;
};

void centerDistance(const Inputs& in, Recorder& rec) {
    if (!rec.requireFinite({{in.m, kModule},
                            {in.z1, kZ1},
                            {in.z2, kZ2},
                            {in.x1, kX1},
                            {in.x2, kX2},
                            {in.bet, kBeta},
                            {in.zsi, kZsum},
                            {in.xsi, kXsum}})) {
        return;
    }
    const auto shown =
        rec.roundedOrStop(calc::aw(in.z1, in.z2, in.m, in.bet, in.x1, in.x2, profileAngle()));
    if (shown) {
        rec.write(Field::aw, *shown);
    }
}

void module(const Inputs& in, Recorder& rec) {
    if (!rec.requireFinite({{in.z1, kZ1},
                            {in.z2, kZ2},
                            {in.aw, kAw},
                            {in.x1, kX1},
                            {in.x2, kX2},
                            {in.bet, kBeta},
                            {in.zsi, kZsum},
                            {in.xsi, kXsum}})) {
        return;
    }
    const auto shown =
        rec.roundedOrStop(calc::modul(in.z1, in.z2, in.aw, in.bet, in.x1, in.x2, profileAngle()));
    if (shown) {
        rec.write(Field::m, *shown);
    }
}

void helixAngle(const Inputs& in, Recorder& rec) {
    // The angle fields are what this command writes; bet is not used.
    if (!rec.requireFinite({{in.m, kModule},
                            {in.z1, kZ1},
                            {in.z2, kZ2},
                            {in.x1, kX1},
                            {in.x2, kX2},
                            {in.aw, kAw},
                            {in.zsi, kZsum},
                            {in.xsi, kXsum}})) {
        return;
    }
    bool warning = false;
    const calc::Result r = calc::ugol(in.zsi, in.aw, in.xsi, profileAngle(), in.m, warning);
    if (warning) {
        rec.warn(kNeedLargerCenterDistance);
    }
    if (!r) {
        rec.stop(helixFaultPrompt(r.fault()));
        return;
    }
    const Dms a = toDms(r.value());
    rec.write(Field::deg, a.degrees);
    rec.write(Field::min, a.minutes);
    rec.write(Field::sec, a.seconds);
}

void shift(bool wheel, const Fields& fields, const Inputs& in, Recorder& rec) {
    const double y = number(fields, wheel ? Field::x1 : Field::x2);
    if (!rec.requireFinite({{in.m, kModule},
                            {in.z1, kZ1},
                            {in.z2, kZ2},
                            {y, wheel ? kX1 : kX2},
                            {in.bet, kBeta},
                            {in.aw, kAw},
                            {in.zsi, kZsum}})) {
        return;
    }
    const auto s = rec.valueOrStop(calc::xsum(in.z1, in.z2, in.aw, in.bet, in.m, profileAngle()));
    if (!s) {
        return;
    }
    // The sum is rounded before the other coefficient is taken off.
    const auto shown = rec.roundedOrStop(round3(*s) - y);
    if (shown) {
        rec.write(wheel ? Field::x2 : Field::x1, *shown);
    }
}

void teeth(bool wheel, const Fields& fields, const Inputs& in, Recorder& rec) {
    const double y = number(fields, wheel ? Field::z1 : Field::z2);
    if (!rec.requireFinite({{in.m, kModule},
                            {y, wheel ? kZ1 : kZ2},
                            {in.x1, kX1},
                            {in.x2, kX2},
                            {in.bet, kBeta},
                            {in.aw, kAw},
                            {in.xsi, kXsum}})) {
        return;
    }
    // The search sets its own trial sum; z1 + z2 of the fields is not used.
    double zsi = in.zsi;
    const auto s = rec.valueOrStop(calc::zsum(zsi, in.aw, in.bet, in.xsi, profileAngle(), in.m));
    if (!s) {
        return;
    }
    const double z = *s - y;
    const double x = number(fields, wheel ? Field::x2 : Field::x1);
    const std::optional<double> zmin = minimumTeeth(x, in.bet, profileAngle());
    rec.write(wheel ? Field::z2 : Field::z1, z);
    // Advice only: the number stays written.
    if (zmin && z < *zmin) {
        rec.warn("zmin=" + Str(*zmin));
    }
}

void angleReset(Recorder& rec) {
    rec.write(Field::deg, 0);
    rec.write(Field::min, 0);
    rec.write(Field::sec, 0);
}

}  // namespace

Outcome recalculate(int index, const Fields& fields) {
    const Inputs in = readInputs(fields);
    Recorder rec;
    switch (index) {
        case 0:
            centerDistance(in, rec);
            break;
        case 1:
            helixAngle(in, rec);
            break;
        case 2:
        case 3:
            shift(index == 2, fields, in, rec);
            break;
        case 4:
        case 5:
            teeth(index == 4, fields, in, rec);
            break;
        case 6:
            module(in, rec);
            break;
        default:
            break;
    }
    return rec.take();
}

Outcome run(Command command, const Fields& fields) {
    switch (command) {
        case Command::angleReset: {
            Recorder rec;
            angleReset(rec);
            return rec.take();
        }
        case Command::help: {
            Outcome out;
            out.steps.push_back(Box{kInformation, "", helpPrompt()});
            return out;
        }
        default:
            return recalculate(static_cast<int>(command), fields);
    }
}

}  // namespace commands
