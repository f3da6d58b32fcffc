#include "cli/app.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "commands/commands.h"
#include "drawing/export.h"
#include "drawing/pair_blank.h"
#include "drawing/scene.h"
#include "geometry/pair.h"
#include "geometry/report.h"
#include "platform/convert.h"
#include "render/paint.h"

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
    std::optional<std::string> faceWidth;  // geometry and drawing only
    bool json = false;
    bool asWindow = false;
};

// The drawing's own options.
struct DrawOptions {
    std::optional<std::string> angle;  // the pinion's rotation, degrees
    std::optional<std::string> svg, png, dxf;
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

// The face width is an option of the geometry and the drawing only: a
// command without faceWidthHelp has no --b, one without jsonHelp no --json.
void addFieldOptions(CLI::App& command, FieldOptions& options, const char* jsonHelp,
                     const char* faceWidthHelp) {
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        const std::string name = "--" + std::string(commands::fieldKey(static_cast<Field>(i)));
        command.add_option(name, options.texts[i], kFieldHelp[i])->option_text("TEXT");
    }
    if (faceWidthHelp) {
        command.add_option("--b", options.faceWidth, faceWidthHelp)->option_text("TEXT");
    }
    if (jsonHelp) {
        command.add_flag("--json", options.json, jsonHelp);
    }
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

enum class Kind { window, geometry, draw };

struct CommandSpec {
    const char* name;
    Kind kind;
    std::optional<commands::Command> command;  // the window's commands only
    const char* help;
};

constexpr CommandSpec kCommands[] = {
    {"aw", Kind::window, commands::Command::centerDistance, "recompute the center distance"},
    {"m", Kind::window, commands::Command::module, "recompute the module"},
    {"z1", Kind::window, commands::Command::pinionTeeth,
     "recompute the number of teeth of the pinion"},
    {"z2", Kind::window, commands::Command::wheelTeeth,
     "recompute the number of teeth of the wheel"},
    {"x1", Kind::window, commands::Command::pinionShift,
     "recompute the shift coefficient of the pinion"},
    {"x2", Kind::window, commands::Command::wheelShift,
     "recompute the shift coefficient of the wheel"},
    {"beta", Kind::window, commands::Command::helixAngle,
     "recompute the helix angle, printed as degrees, minutes and seconds"},
    {"reset", Kind::window, commands::Command::angleReset, "set the helix angle back to 0 0 0"},
    {"geometry", Kind::geometry, std::nullopt,
     "print the full geometry of the pair and its checks; when the fields make no gear pair, "
     "the reason on standard error and status 1"},
    {"draw", Kind::draw, std::nullopt,
     "write a drawing of the meshing pair to an SVG, PNG or DXF file; when the fields make no "
     "gear pair or the file cannot be written, the reason on standard error and status 1"},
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

geometry::Inputs geometryInputs(const commands::Fields& fields, std::optional<double> faceWidth) {
    const commands::Inputs in = commands::readInputs(fields);
    return {in.m, in.z1, in.z2, in.x1, in.x2, in.bet, in.aw, faceWidth};
}

int runGeometry(const commands::Fields& fields, FieldOptions& options, std::ostream& out,
                std::ostream& err) {
    auto faceWidth = readFaceWidth(options);
    if (const auto* error = std::get_if<UsageError>(&faceWidth)) {
        err << "gearcalc-cli geometry: " << error->message << '\n';
        return kUsage;
    }
    const geometry::Inputs inputs =
        geometryInputs(fields, std::get<std::optional<double>>(faceWidth));
    return reportGeometry(geometry::compute(inputs), options, out, err);
}

using Format = render::FileFormat;

// The pinion's rotation in degrees: read as a field's text is, and finite.
std::variant<double, UsageError> readAngle(DrawOptions& draw, bool asWindow) {
    if (!draw.angle) {
        return 0.0;
    }
    if (*draw.angle == kEmpty) {
        draw.angle->clear();
    }
    if (auto error = checkText("angle", *draw.angle, asWindow)) {
        return *error;
    }
    const double degrees = platform::Val(*draw.angle);
    if (!std::isfinite(degrees)) {
        return UsageError{"--angle: \"" + *draw.angle + "\" is beyond the range of numbers"};
    }
    return degrees;
}

struct Target {
    Format format;
    std::string path;
};

// The one file to write; CLI11 has already refused two of them.
std::variant<Target, UsageError> readTarget(const DrawOptions& draw) {
    struct Given {
        Format format;
        const char* option;
        const std::optional<std::string>* path;
    };
    const Given given[] = {{Format::svg, "--svg", &draw.svg},
                           {Format::png, "--png", &draw.png},
                           {Format::dxf, "--dxf", &draw.dxf}};
    for (const auto& [format, option, path] : given) {
        if (*path) {
            if (**path == kEmpty) {
                return UsageError{std::string(option) + ": the file name is empty"};
            }
            return Target{format, **path};
        }
    }
    return UsageError{"no file to write: give one of --svg FILE, --png FILE, --dxf FILE"};
}

// Writes the bytes to exactly this path, or says why not. A regular file left
// half written is removed; a device such as /dev/stdout is left alone.
std::optional<std::string> writeFile(const std::string& path, const std::string& bytes) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return std::string(std::strerror(errno ? errno : EIO));
    }
    struct stat info {};
    const bool regular = ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = errno ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno ? errno : EIO;
    }
    if (error == 0) {
        return std::nullopt;
    }
    if (regular) {
        std::remove(path.c_str());
    }
    return std::string(std::strerror(error));
}

int runDraw(const commands::Fields& fields, FieldOptions& options, DrawOptions& draw,
            std::ostream& err) {
    auto faceWidth = readFaceWidth(options);
    auto angle = readAngle(draw, options.asWindow);
    auto target = readTarget(draw);
    for (const UsageError* error :
         {std::get_if<UsageError>(&faceWidth), std::get_if<UsageError>(&angle),
          std::get_if<UsageError>(&target)}) {
        if (error) {
            err << "gearcalc-cli draw: " << error->message << '\n';
            return kUsage;
        }
    }
    const geometry::Outcome outcome =
        geometry::compute(geometryInputs(fields, std::get<std::optional<double>>(faceWidth)));
    if (const auto* failure = std::get_if<geometry::Failure>(&outcome)) {
        err << failure->text << '\n';
        return kStopped;
    }
    const drawing::PairBlank blank = drawing::pairBlank(std::get<geometry::Geometry>(outcome));
    const drawing::Scene scene =
        drawing::makeScene(blank, std::get<double>(angle) * std::atan(1.0) / 45);
    const Target& to = std::get<Target>(target);
    const std::optional<std::string> bytes =
        render::fileBytes(to.format, scene, blank, render::Visibility{});
    if (!bytes) {
        err << "gearcalc-cli draw: cannot write \"" << to.path
            << "\": the picture could not be encoded as PNG\n";
        return kStopped;
    }
    if (auto why = writeFile(to.path, *bytes)) {
        err << "gearcalc-cli draw: cannot write \"" << to.path << "\": " << *why << '\n';
        return kStopped;
    }
    return kOk;
}

// The drawing's options beyond the fields: the angle and the one file.
void addDrawOptions(CLI::App& command, DrawOptions& draw) {
    command.add_option("--angle", draw.angle, "rotation of the pinion, degrees (default 0)")
        ->option_text("DEG");
    CLI::Option* svg =
        command.add_option("--svg", draw.svg, "write the drawing as SVG")->option_text("FILE");
    CLI::Option* png = command
                           .add_option("--png", draw.png,
                                       "write it as a PNG image " +
                                           std::to_string(render::kPngWidth) + " pixels wide")
                           ->option_text("FILE");
    CLI::Option* dxf = command.add_option("--dxf", draw.dxf, "write it as DXF R12 (AC1009), in mm")
                           ->option_text("FILE");
    svg->excludes(png)->excludes(dxf);
    png->excludes(dxf);
    command.footer(
        "Exactly one of --svg, --png and --dxf; the file is written at that path as given, "
        "replacing one that is there. Nothing is printed on success. Status 1 when the fields "
        "make no gear pair (no file is written) or the file cannot be written (the reason, "
        "naming the file, on standard error; a file half written is removed).");
}

}  // namespace

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Design calculation of a cylindrical involute gear pair with external mesh at a 20 degree "
        "profile angle: recomputes one parameter from the others, as the gearcalc window does, "
        "prints the pair's full geometry, or draws the pair.",
        "gearcalc-cli"};
    app.set_version_flag("--version", std::string("gearcalc-cli ") + GEARCALC_VERSION);
    app.require_subcommand(1);

    FieldOptions options;
    DrawOptions draw;
    const CommandSpec* chosen = nullptr;
    for (const CommandSpec& entry : kCommands) {
        CLI::App* command = app.add_subcommand(entry.name, entry.help);
        switch (entry.kind) {
            case Kind::window:
                addFieldOptions(*command, options,
                                "print the fields and the boxes as one JSON object", nullptr);
                break;
            case Kind::geometry:
                addFieldOptions(*command, options,
                                "print the values (lengths in mm, angles in degrees) and the "
                                "checks as one JSON object; nothing when the fields make no gear "
                                "pair",
                                "face width, mm (left out: no overlap ratio)");
                break;
            case Kind::draw:
                addFieldOptions(*command, options, nullptr,
                                "face width, mm (checked as for geometry; the drawing is the "
                                "transverse section)");
                addDrawOptions(*command, draw);
                break;
        }
        command->callback([&chosen, &entry] { chosen = &entry; });
    }

    // CLI11 would only say that a command is required.
    const auto known = [&](const char* word) {
        for (const CommandSpec& entry : kCommands) {
            if (word == std::string_view(entry.name)) {
                return true;
            }
        }
        return false;
    };
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        std::string names;
        for (const CommandSpec& entry : kCommands) {
            names += (names.empty() ? "" : ", ") + std::string(entry.name);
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
    switch (chosen->kind) {
        case Kind::geometry:
            return runGeometry(before, options, out, err);
        case Kind::draw:
            return runDraw(before, options, draw, err);
        case Kind::window:
            break;
    }
    return report(commands::run(*chosen->command, before), before, options, out, err);
}

}  // namespace cli
