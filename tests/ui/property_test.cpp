// Random field texts against every command of the window: each click either
// writes numbers into its own fields only, or shows one "stop" box and
// writes nothing. Runs for GEARCALC_PROPERTY_SECONDS (default 60); replay a
// failure with GEARCALC_SEED.
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>

#include "calc/gear.h"
#include "platform/convert.h"
#include "tests/ui/field_generator.h"
#include "tests/ui/form_fixture.h"

namespace {

using fieldgen::Generator;
using fieldgen::u;

// The command's own fields: 0 is the module box, 1 to 8 the Text1 fields.
const std::set<int> kOwn[] = {{6}, {5, 7, 8}, {4}, {3}, {2}, {1}, {0}};

bool isNumberText(const QString& t) {
    const std::string s = t.toStdString();
    const double v = platform::Val(s);
    return std::isfinite(v) && platform::Str(v) == s;
}

// The text never written by a command, so that a write always shows.
const QString kSentinel = QStringLiteral("#");

struct Outcome {
    std::map<int, QString> texts;
    std::vector<RecordedBox> boxes;
    std::vector<std::map<int, QString>> atBox;  // the fields when each box came up
};

Outcome clickOnce(FormFixture& f, QPushButton* button) {
    f.boxes.boxes.clear();
    Outcome out;
    f.boxes.onShow = [&] { out.atBox.push_back(f.texts()); };
    f.click(button);
    f.boxes.onShow = nullptr;
    out.texts = f.texts();
    out.boxes = f.boxes.boxes;
    return out;
}

std::string describe(const std::map<int, QString>& fields) {
    std::string s;
    for (const auto& [k, v] : fields) {
        s += std::to_string(k) + "='" + v.toStdString() + "' ";
    }
    return s;
}

}  // namespace

class PropertyTest : public QObject {
    Q_OBJECT

private slots:
    void everyClickWritesNumbersOrStops();
};

void PropertyTest::everyClickWritesNumbersOrStops() {
    const char* seedText = std::getenv("GEARCALC_SEED");
    const std::uint64_t seed =
        seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device{}() * 2654435761ULL;
    const char* secondsText = std::getenv("GEARCALC_PROPERTY_SECONDS");
    const double seconds = secondsText ? platform::Val(secondsText) : 60;
    std::cout << "property test seed: GEARCALC_SEED=" << seed << std::endl;

    FormFixture f;
    QStringList modules;
    for (int i = 0; i < f.combo()->count(); ++i) {
        modules << f.combo()->itemText(i);
    }
    Generator gen(seed, modules);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long clicks = 0;
    while (std::chrono::steady_clock::now() < until) {
        ++clicks;
        const std::map<int, QString> fields = gen.fields();
        const int which = gen.pick(9);  // 0..6 recalculation, 7 help, 8 reset
        const std::string context = "seed " + std::to_string(seed) + " click " +
                                    std::to_string(clicks) + " command " + std::to_string(which) +
                                    ": " + describe(fields);
        if (which == 7 || which == 8) {
            f.set(fields);
            const Outcome out = clickOnce(f, f.button(which == 7 ? "Command2" : "Command3"));
            auto want = fields;
            if (which == 8) {
                want[5] = want[7] = want[8] = "0";
                QVERIFY2(out.boxes.empty(), context.c_str());
            } else {
                QVERIFY2(
                    out.boxes.size() == 1 && out.boxes[0].kind == 64 && out.boxes[0].title.empty(),
                    context.c_str());
            }
            QVERIFY2(out.texts == want, context.c_str());
            continue;
        }

        const std::set<int>& own = kOwn[which];
        auto withSentinel = fields;
        for (int k : own) {
            withSentinel[k] = kSentinel;
        }
        f.set(withSentinel);
        const Outcome out = clickOnce(f, f.command(which));

        std::set<int> written;
        for (const auto& [k, v] : out.texts) {
            if (v != withSentinel.at(k)) {
                QVERIFY2(own.count(k), (context + " wrote field " + std::to_string(k)).c_str());
                written.insert(k);
                QVERIFY2(isNumberText(v), (context + " wrote '" + v.toStdString() + "'").c_str());
            }
        }
        if (written.empty()) {
            QVERIFY2(out.boxes.size() == 1, (context + " failed without one box").c_str());
            QCOMPARE(out.boxes[0].kind, 48);
            QCOMPARE(out.boxes[0].title, std::string("stop"));
            QVERIFY2(out.boxes[0].prompt.rfind("zmin=", 0) != 0, context.c_str());
        } else {
            QVERIFY2(written == own, (context + " wrote only some of its fields").c_str());
            QVERIFY2(out.boxes.size() <= 1, context.c_str());
            if (!out.boxes.empty()) {
                const RecordedBox& box = out.boxes[0];
                QCOMPARE(box.kind, 48);
                QCOMPARE(box.title, std::string("stop"));
                if (which == 4 || which == 5) {
                    // The minimum-teeth warning, after the write.
                    QVERIFY2(box.prompt.rfind("zmin=", 0) == 0, context.c_str());
                    QVERIFY2(isNumberText(QString::fromStdString(box.prompt.substr(5))),
                             context.c_str());
                    QVERIFY2(out.atBox[0] == out.texts, context.c_str());
                } else {
                    // The helix angle's own warning, before it writes 0 0 0.
                    QVERIFY2(which == 1, context.c_str());
                    QCOMPARE(QString::fromStdString(box.prompt),
                             u("необходимо увеличить межцентровое расстояние"));
                    QVERIFY2(out.atBox[0] == withSentinel, context.c_str());
                    QVERIFY2(
                        out.texts.at(5) == "0" && out.texts.at(7) == "0" && out.texts.at(8) == "0",
                        context.c_str());
                }
            }
        }

        // The old text of the fields being written plays no part.
        auto withNoise = fields;
        for (int k : own) {
            withNoise[k] = gen.odd();
        }
        f.set(withNoise);
        const Outcome again = clickOnce(f, f.command(which));
        QVERIFY2(again.boxes.size() == out.boxes.size(), context.c_str());
        for (std::size_t i = 0; i < out.boxes.size(); ++i) {
            QVERIFY2(again.boxes[i].prompt == out.boxes[i].prompt, context.c_str());
        }
        for (int k : own) {
            const QString expected = written.empty() ? withNoise.at(k) : out.texts.at(k);
            QVERIFY2(again.texts.at(k) == expected,
                     (context + " depends on its own field").c_str());
        }
    }
    std::cout << "property test: " << clicks << " clicks" << std::endl;
}

QTEST_MAIN(PropertyTest)
#include "property_test.moc"
