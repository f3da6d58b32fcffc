#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "commands/commands.h"
#include "geometry/pair.h"
#include "geometry/report.h"
#include "platform/convert.h"

#ifndef GEARCALC_VERSION
#define GEARCALC_VERSION "unknown"
#endif

namespace cli {
namespace {

using commands::Field;

// A usage error found after CLI11 has parsed the words.
struct UsageError {
    std::string message;
};

// CLI11 takes an empty value ("--m=" or "--m ''") as no value and then
// consumes the next word instead; an empty field text is a text like any
// other, so it travels through the parser as this stand-in. It is not UTF-8,
// so no valid text can be mistaken for it.
const std::string kEmpty = "\xC0\x80";

std::vector<std::string> protectEmptyValues(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.empty()) {
            word = kEmpty;
        } else if (word.rfind("--", 0) == 0 && word.back() == '=') {
            word += kEmpty;
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The nine field options and the output switches every command shares.
struct FieldOptions {
    std::array<std::optional<std::string>, commands::kFieldCount> texts;
    std::optional<std::string> faceWidth;  // geometry only
    bool json = false;
    bool asWindow = false;
};

constexpr const char* kFieldHelp[commands::kFieldCount] = {
    "module, mm",
    "number of teeth of the pinion",
    "number of teeth of the wheel",
    "shift coefficient of the pinion",
    "shift coefficient of the wheel",
    "helix angle, degrees",
    "helix angle, minutes",
    "helix angle, seconds",
    "center distance, mm",
};

// The face width is an option of the geometry only.
void addFieldOptions(CLI::App& command, FieldOptions& options, const char* jsonHelp,
                     bool faceWidth) {
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        const std::string name = "--" + std::string(commands::fieldKey(static_cast<Field>(i)));
        command.add_option(name, options.texts[i], kFieldHelp[i])->option_text("TEXT");
    }
    if (faceWidth) {
        command.add_option("--b", options.faceWidth, "face width, mm (left out: no overlap ratio)")
            ->option_text("TEXT");
    }
    command.add_flag("--json", options.json, jsonHelp);
    command.add_flag("--as-window", options.asWindow,
                     "read every text as the window does (\"2,5\" as 2) instead of refusing "
                     "what is not one number");
}

// Checks one option's text: well-formed UTF-8 always, and one number in full
// unless the window's own partial reading is asked for.
std::optional<UsageError> checkText(const std::string& option, const std::string& text,
                                    bool asWindow) {
    if (!platform::isValidUtf8(text)) {
        return UsageError{"--" + option + ": the text is not valid UTF-8"};
    }
    if (!asWindow && !platform::isNumber(text)) {
        return UsageError{"--" + option + ": \"" + text +
                          "\" is not a number; the window would read it as " +
                          platform::Str(platform::Val(text)) + " (--as-window reads it so)"};
    }
    return std::nullopt;
}

// The field texts: the options given, the window's initial texts for the rest.
std::variant<commands::Fields, UsageError> readFields(FieldOptions& options) {
    commands::Fields fields = commands::initialFields();
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        if (!options.texts[i]) {
            continue;
        }
        if (*options.texts[i] == kEmpty) {
            options.texts[i]->clear();
        }
        const std::string key(commands::fieldKey(static_cast<Field>(i)));
        if (auto error = checkText(key, *options.texts[i], options.asWindow)) {
            return *error;
        }
        fields[i] = *options.texts[i];
    }
    return fields;
}

// A prompt as lines of text: the boxes end lines with carriage returns.
std::string promptLines(const std::string& prompt) {
    std::string out;
    for (char c : prompt) {
        out += c == '\r' ? '\n' : c;
    }
    if (out.empty() || out.back() != '\n') {
        out += '\n';
    }
    return out;
}

int report(const commands::Outcome& outcome, const commands::Fields& before,
           const FieldOptions& options, std::ostream& out, std::ostream& err) {
    const commands::Fields after = commands::apply(outcome, before);
    if (options.json) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
            fields[std::string(commands::fieldKey(static_cast<Field>(i)))] = after[i];
        }
        nlohmann::ordered_json messages = nlohmann::ordered_json::array();
        for (const commands::Step& step : outcome.steps) {
            if (const auto* box = std::get_if<commands::Box>(&step)) {
                messages.push_back(
                    {{"kind", box->kind}, {"title", box->title}, {"prompt", box->prompt}});
            }
        }
        const nlohmann::ordered_json all = {{"fields", fields}, {"messages", messages}};
        out << all.dump(2) << '\n';
    } else {
        for (const commands::Step& step : outcome.steps) {
            if (const auto* box = std::get_if<commands::Box>(&step)) {
                err << promptLines(box->prompt);
            }
        }
        if (!outcome.stopped) {
            std::string line;
            for (const commands::Step& step : outcome.steps) {
                if (const auto* write = std::get_if<commands::Write>(&step)) {
                    line += (line.empty() ? "" : " ") + write->text;
                }
            }
            out << line << '\n';
        }
    }
    return outcome.stopped ? kStopped : kOk;
}

struct CommandSpec {
    const char* name;
    std::optional<commands::Command> command;  // none for the geometry
    const char* help;
};

constexpr CommandSpec kCommands[] = {
    {"aw", commands::Command::centerDistance, "recompute the center distance"},
    {"m", commands::Command::module, "recompute the module"},
    {"z1", commands::Command::pinionTeeth, "recompute the number of teeth of the pinion"},
    {"z2", commands::Command::wheelTeeth, "recompute the number of teeth of the wheel"},
    {"x1", commands::Command::pinionShift, "recompute the shift coefficient of the pinion"},
    {"x2", commands::Command::wheelShift, "recompute the shift coefficient of the wheel"},
    {"beta", commands::Command::helixAngle,
     "recompute the helix angle, printed as degrees, minutes and seconds"},
    {"reset", commands::Command::angleReset, "set the helix angle back to 0 0 0"},
    {"geometry", std::nullopt,
     "print the full geometry of the pair and its checks; when the fields make no gear pair, "
     "the reason on standard error and status 1"},
};

// The face width: none when left out, else read as a field is.
std::variant<std::optional<double>, UsageError> readFaceWidth(FieldOptions& options) {
    if (!options.faceWidth) {
        return std::optional<double>();
    }
    if (*options.faceWidth == kEmpty) {
        options.faceWidth->clear();
    }
    if (auto error = checkText("b", *options.faceWidth, options.asWindow)) {
        return *error;
    }
    return std::optional<double>(platform::Val(*options.faceWidth));
}

// Display width: code points, every one taken as one column.
std::size_t width(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(std::string_view text, std::size_t columns) {
    std::string out(text);
    out.append(columns > width(text) ? columns - width(text) : 0, ' ');
    return out;
}

// The table in five columns: symbol, name, pinion, wheel, unit. A value of
// the pair spans the two gear columns.
void printTable(const geometry::Geometry& g, std::ostream& out) {
    constexpr std::size_t gap = 2;
    const std::vector<geometry::Row> rows = geometry::tableRows(g);
    const std::string pinionHead = "шестерня", wheelHead = "колесо";
    std::size_t symbolW = 0, nameW = 0, pinionW = width(pinionHead), wheelW = width(wheelHead);
    for (const geometry::Row& r : rows) {
        symbolW = std::max(symbolW, width(r.symbol));
        nameW = std::max(nameW, width(r.name));
        if (r.pinion) {
            pinionW = std::max(pinionW, width(r.pinion->text));
            wheelW = std::max(wheelW, width(r.wheel->text));
        }
    }
    for (const geometry::Row& r : rows) {
        if (r.pair && width(r.pair->text) > pinionW + gap + wheelW) {
            wheelW = width(r.pair->text) - pinionW - gap;
        }
    }
    const auto line = [&](std::string_view symbol, std::string_view name, std::string_view values,
                          std::string_view unit) {
        std::string text = padded(symbol, symbolW + gap) + padded(name, nameW + gap) +
                           padded(values, pinionW + gap + wheelW + gap) + std::string(unit);
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    line("", "", padded(pinionHead, pinionW + gap) + wheelHead, "");
    for (const geometry::Row& r : rows) {
        // Degrees, minutes and seconds carry their own signs.
        const std::string_view unit = r.kind == geometry::Kind::angle ? "" : r.unit;
        line(r.symbol, r.name,
             r.pair ? r.pair->text : padded(r.pinion->text, pinionW + gap) + r.wheel->text, unit);
    }
}

nlohmann::ordered_json valuesObject(const std::vector<geometry::KeyValue>& values) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const geometry::KeyValue& v : values) {
        if (v.whole) {
            object[std::string(v.key)] = static_cast<long long>(v.value);
        } else {
            object[std::string(v.key)] = v.value;
        }
    }
    return object;
}

int reportGeometry(const geometry::Outcome& outcome, const FieldOptions& options, std::ostream& out,
                   std::ostream& err) {
    if (const auto* failure = std::get_if<geometry::Failure>(&outcome)) {
        err << failure->text << '\n';
        return kStopped;
    }
    const auto& g = std::get<geometry::Geometry>(outcome);
    if (options.json) {
        nlohmann::ordered_json checks = nlohmann::ordered_json::array();
        for (const geometry::Check& c : g.checks) {
            checks.push_back({{"subject", geometry::subjectName(c.subject)},
                              {"check", c.check},
                              {"ok", c.ok},
                              {"text", c.text}});
        }
        const nlohmann::ordered_json all = {
            {"pair", valuesObject(geometry::pairValues(g))},
            {"pinion", valuesObject(geometry::gearValues(g, geometry::Check::pinion))},
            {"wheel", valuesObject(geometry::gearValues(g, geometry::Check::wheel))},
            {"checks", checks}};
        out << all.dump(2) << '\n';
    } else {
        printTable(g, out);
        out << '\n';
        for (const geometry::Check& c : g.checks) {
            out << (c.ok ? "  " : "! ") << c.text << '\n';
        }
    }
    return kOk;
}

int runGeometry(const commands::Fields& fields, FieldOptions& options, std::ostream& out,
                std::ostream& err) {
    auto faceWidth = readFaceWidth(options);
    if (const auto* error = std::get_if<UsageError>(&faceWidth)) {
        err << "gearcalc-cli geometry: " << error->message << '\n';
        return kUsage;
    }
    const commands::Inputs in = commands::readInputs(fields);
    const geometry::Inputs inputs{in.m,  in.z1,  in.z2, in.x1,
                                  in.x2, in.bet, in.aw, std::get<std::optional<double>>(faceWidth)};
    return reportGeometry(geometry::compute(inputs), options, out, err);
}

}  // namespace

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Design calculation of a cylindrical involute gear pair with external mesh at a 20 degree "
        "profile angle: recomputes one parameter from the others, as the gearcalc window does, or "
        "prints the pair's full geometry.",
        "gearcalc-cli"};
    app.set_version_flag("--version", std::string("gearcalc-cli ") + GEARCALC_VERSION);
    app.require_subcommand(1);

    FieldOptions options;
    const CommandSpec* chosen = nullptr;
    for (const CommandSpec& spec : kCommands) {
        CLI::App* command = app.add_subcommand(spec.name, spec.help);
        if (spec.command) {
            addFieldOptions(*command, options, "print the fields and the boxes as one JSON object",
                            false);
        } else {
            addFieldOptions(*command, options,
                            "print the values (lengths in mm, angles in degrees) and the checks as "
                            "one JSON object; nothing when the fields make no gear pair",
                            true);
        }
        command->callback([&chosen, &spec] { chosen = &spec; });
    }

    // CLI11 would only say that a command is required.
    const auto known = [&](const char* word) {
        for (const CommandSpec& spec : kCommands) {
            if (word == std::string_view(spec.name)) {
                return true;
            }
        }
        return false;
    };
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        std::string names;
        for (const CommandSpec& spec : kCommands) {
            names += (names.empty() ? "" : ", ") + std::string(spec.name);
        }
        err << "gearcalc-cli: unknown command \"" << argv[1] << "\"; the commands are " << names
            << " (see --help)\n";
        return kUsage;
    }
    try {
        // CLI11 takes the words last to first.
        std::vector<std::string> words = protectEmptyValues(argc, argv);
        std::reverse(words.begin(), words.end());
        app.parse(words);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return kUsage;
    }
    if (!chosen) {
        err << "gearcalc-cli: no command given\n";
        return kUsage;
    }
    auto fields = readFields(options);
    if (const auto* error = std::get_if<UsageError>(&fields)) {
        err << "gearcalc-cli " << chosen->name << ": " << error->message << '\n';
        return kUsage;
    }
    const auto& before = std::get<commands::Fields>(fields);
    if (!chosen->command) {
        return runGeometry(before, options, out, err);
    }
    return report(commands::run(*chosen->command, before), before, options, out, err);
}

}  // namespace cli
