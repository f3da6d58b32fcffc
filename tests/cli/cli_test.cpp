#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

Result run(std::vector<std::string> args) {
    args.insert(args.begin(), "gearcalc-cli");
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out, err;
    const int status = cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

const std::vector<std::string> kSpur = {"--m", "2", "--z1", "20", "--z2", "40"};

std::vector<std::string> spur(const char* command, std::vector<std::string> more) {
    std::vector<std::string> args = {command};
    args.insert(args.end(), kSpur.begin(), kSpur.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Cli, PrintsWhatTheCommandWrites) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"aw", "--m", "2.5", "--z1", "18", "--z2", "45", "--x1", "0.3", "--x2", "0.2", "--deg",
          "12", "--min", "30"},
         0,
         "81.852\n",
         ""},
        {spur("beta", {"--aw", "61"}), 0, "10 23 19\n", ""},
        {spur("m", {"--aw", "61"}), 0, "2.033\n", ""},
        {spur("x1", {"--aw", "61", "--x2", "-0.3"}), 0, "0.83\n", ""},
        // Boxes that do not stop the command go to standard error.
        {spur("z1", {"--aw", "55"}), 0, "15\n", "zmin=18\n"},
        {spur("beta", {"--aw", "59"}), 0, "0 0 0\n",
         "необходимо увеличить межцентровое расстояние\n"},
        {{"reset", "--deg", "12"}, 0, "0 0 0\n", ""},
        // A stop: its prompt, nothing on standard output.
        {spur("x2", {"--aw", "0"}), 1, "",
         "Межцентровое расстояние равно нулю. Задайте межцентровое расстояние.\n"},
        // Fields left out keep the window's initial texts: teeth 1 and 1.
        {{"aw", "--m", "2"}, 0, "2\n", ""},
        // Blanks around a number are allowed, as is a value that starts with a sign.
        {spur("aw", {"--x1", " -0.5\t", "--x2=+0.5"}), 0, "60\n", ""},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << ' ' << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

TEST(Cli, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"aw", "--m", "2,5"}, "--m: \"2,5\" is not a number; the window would read it as 2"},
        {{"aw", "--z1", "12abc"}, "would read it as 12"},
        {{"aw", "--x1", "1.2.3"}, "would read it as 1.2"},
        {{"aw", "--aw", "inf"}, "--aw: \"inf\""},
        {{"aw", "--aw", "nan"}, "--aw: \"nan\""},
        {{"aw", "--deg", ""}, "--deg: \"\" is not a number"},
        {{"aw", "--deg="}, "--deg: \"\" is not a number"},
        {{"aw", "--m", "\xff"}, "not valid UTF-8"},
        {{"aw", "--m", "\xff", "--as-window"}, "not valid UTF-8"},
        {{"aw", "--m"}, "--m"},
        {{"aw", "--m", "1", "--m", "2"}, "--m"},
        {{"aw", "--bogus", "1"}, "--bogus"},
        {{"length"}, "length"},
        {{}, "subcommand"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "") << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// As the window reads them, "2,5" is 2 and an empty text is 0.
TEST(Cli, AsWindowReadsPartialTexts) {
    const Result r =
        run({"aw", "--m", "2,5", "--z1", "20", "--z2", "40", "--x1", "", "--as-window"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "60\n");
}

TEST(Cli, JsonOnSuccessAndOnStop) {
    const Result ok = run(spur("z1", {"--aw", "55", "--json"}));
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
    const auto j = nlohmann::json::parse(ok.out);
    EXPECT_EQ(j["fields"],
              nlohmann::json::parse(R"({"m":"2","z1":"15","z2":"40","x1":"0","x2":"0","deg":"0",
                                        "min":"0","sec":"0","aw":"55"})"));
    EXPECT_EQ(j["messages"],
              nlohmann::json::parse(R"([{"kind":48,"title":"stop","prompt":"zmin=18"}])"));
    // Keys in the fields' own order.
    EXPECT_LT(ok.out.find("\"z2\""), ok.out.find("\"x1\""));
    EXPECT_LT(ok.out.find("\"sec\""), ok.out.find("\"aw\""));

    const Result stop = run({"m", "--z1", "20", "--z2", "1e400", "--json"});
    EXPECT_EQ(stop.status, 1);
    const auto s = nlohmann::json::parse(stop.out);
    EXPECT_EQ(s["fields"]["m"], "1");
    EXPECT_EQ(s["fields"]["z2"], "1e400");
    ASSERT_EQ(s["messages"].size(), 1u);
    EXPECT_EQ(s["messages"][0]["title"], "stop");
}

TEST(Cli, HelpAndVersion) {
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("beta"), std::string::npos);
    const Result commandHelp = run({"aw", "--help"});
    EXPECT_EQ(commandHelp.status, 0);
    EXPECT_NE(commandHelp.out.find("--as-window"), std::string::npos);
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "gearcalc-cli 1.0\n");
}

}  // namespace
