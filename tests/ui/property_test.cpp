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
#include "tests/ui/form_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kExtremes[] = {"0",      "-0",     "1e308",  "-1e308", "1e-300", "-1e-300",
                                 "1e-320", "1e307",  "5e307",  "-5e307", "1e20",   "-1e20",
                                 "1e6",    "-1e6",   "1e9",    "89",     "90",     "-90",
                                 "180",    "0.0001", "-0.0001"};

const char* const kGarbage[] = {"",     "abc", "2,5",  "1.2.3", "--1",   "nan",    "inf",
                                "-inf", "١٢",  "１２", " 12",   "1e400", "-1e400", "e5",
                                ".",    "+",   "1e+",  "0x1",   "12abc", "∞",      "\t3"};

// The command's own fields: 0 is the module box, 1 to 8 the Text1 fields.
const std::set<int> kOwn[] = {{6}, {5, 7, 8}, {4}, {3}, {2}, {1}, {0}};

class Generator {
public:
    // `modules` are the entries of the window's module list.
    Generator(std::uint64_t seed, QStringList modules) : rng_(seed), modules_(std::move(modules)) {}

    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<>(0, n - 1)(rng_); }

    QString number(double v) { return QString::fromStdString(platform::Str(v)); }

    // A whole set of field texts: mostly a plausible design, some values
    // replaced by extremes or garbage.
    std::map<int, QString> fields() {
        const double m =
            platform::Val(modules_[pick(static_cast<int>(modules_.size()))].toStdString());
        const double z1 = std::round(uniform(6, 60));
        const double z2 = std::round(uniform(10, 200));
        const double x1 = std::round(uniform(-0.6, 1.0) * 1000) / 1000;
        const double x2 = std::round(uniform(-0.6, 1.0) * 1000) / 1000;
        const double deg = pick(3) == 0 ? 0 : std::round(uniform(0, 40));
        const double min = std::round(uniform(0, 59));
        const double sec = std::round(uniform(0, 59));
        const double bet = ((deg + min / 60) + sec / 3600) * std::atan(1.0) / 45;
        const calc::Result a = calc::aw(z1, z2, m, bet, x1, x2, std::atan(1.0) * 20 / 45);
        const double aw = a ? std::round(a.value() * uniform(0.97, 1.08) * 1000) / 1000 : 100;
        std::map<int, QString> f{{0, number(m)},  {1, number(z1)},  {2, number(z2)},
                                 {3, number(x1)}, {4, number(x2)},  {5, number(deg)},
                                 {6, number(aw)}, {7, number(min)}, {8, number(sec)}};
        const int spoil = pick(4);
        for (int k = 0; k < spoil; ++k) {
            f[pick(9)] = odd();
        }
        return f;
    }

    QString odd() {
        switch (pick(4)) {
            case 0:
                return u(kExtremes[pick(std::size(kExtremes))]);
            case 1:
                return u(kGarbage[pick(std::size(kGarbage))]);
            case 2:
                return QString(pick(400) + 1, QChar('0' + pick(10)));
            default:
                return number(uniform(-1e3, 1e3) * std::pow(10.0, pick(30) - 15));
        }
    }

private:
    std::mt19937_64 rng_;
    QStringList modules_;
};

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
