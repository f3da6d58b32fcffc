#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/form_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Module 2, teeth 20 and 40, no shift, no helix angle, unless a case says
// otherwise.
void setPair(FormFixture& f, const std::map<int, QString>& changes) {
    f.set({{0, "2"},
           {1, "20"},
           {2, "40"},
           {3, "0"},
           {4, "0"},
           {5, "0"},
           {7, "0"},
           {8, "0"},
           {6, "60"}});
    f.set(changes);
}

// The field each command writes.
int written(int command) {
    switch (command) {
        case 2:
            return 4;
        case 3:
            return 3;
        case 4:
            return 2;
        default:
            return 1;
    }
}

struct CommandCase {
    const char* name;
    int command;
    std::map<int, QString> fields;
    const char* expected;
    std::vector<std::string> prompts;
};

const std::vector<CommandCase>& commandCases() {
    static const std::vector<CommandCase> cases = {
        // Shift coefficients: the sum is rounded, then the other coefficient
        // is taken off and the difference rounded again.
        {"wheel shift", 2, {{6, "61"}}, "0.53", {}},
        {"wheel shift 0.53 - 0.3", 2, {{6, "61"}, {3, "0.3"}, {4, "abc"}}, "0.23", {}},
        {"sum rounded before subtraction", 2, {{6, "61"}, {3, "0.1234"}}, "0.407", {}},
        {"pinion shift", 3, {{6, "61"}, {4, "0.3"}}, "0.23", {}},
        {"wheel shift 61.474", 2, {{6, "61.474"}, {3, "0.5"}, {4, "1e999"}}, "0.3", {}},
        {"pinion shift 61.474", 3, {{6, "61.474"}, {4, "0.3"}, {3, "x"}}, "0.5", {}},
        {"wheel shift at 60", 2, {}, "0", {}},
        {"pinion shift at 60", 3, {}, "0", {}},
        {"negative sum", 2, {{6, "59.5"}, {3, "0.2"}}, "-0.442", {}},
        {"negative sum, pinion", 3, {{6, "59.5"}, {4, "-0.3"}}, "0.058", {}},
        {"helical wheel shift",
         2,
         {{0, "2.5"}, {1, "18"}, {2, "45"}, {5, "12"}, {7, "30"}, {6, "81.852"}, {3, "0.3"}},
         "0.2",
         {}},
        {"helical pinion shift",
         3,
         {{0, "2.5"}, {1, "18"}, {2, "45"}, {5, "12"}, {7, "30"}, {6, "81.852"}, {4, "0.2"}},
         "0.3",
         {}},
        {"15 degrees wheel shift", 2, {{5, "15"}, {6, "63.601"}, {3, "0.5"}}, "0.3", {}},
        // Numbers of teeth, unrounded, and the warning below the minimum.
        {"wheel teeth", 4, {}, "40", {}},
        {"wheel teeth ignore the old text", 4, {{2, "999"}}, "40", {}},
        {"wheel teeth ignore an overflowing old text", 4, {{2, "1e999"}}, "40", {}},
        {"pinion below zmin", 5, {{6, "55"}}, "15", {"zmin=18"}},
        {"pinion at zmin", 5, {{6, "58"}}, "18", {}},
        {"pinion one below zmin", 5, {{6, "57"}}, "17", {"zmin=18"}},
        {"pinion shifted", 5, {{6, "55"}, {3, "0.5"}}, "14", {}},
        // The other gear's shift moves the sum but not the minimum.
        {"wheel shifted, pinion warned", 5, {{6, "55"}, {4, "0.5"}}, "14", {"zmin=18"}},
        {"wheel teeth on the tenths", 4, {{6, "60.5"}}, "40.5", {}},
        {"error of the additions hidden",
         4,
         {{0, "2.5"}, {1, "0"}, {3, "-0.4"}, {6, "100"}},
         "80.8",
         {}},
        {"helical pinion", 5, {{5, "15"}, {6, "50"}}, "8.2", {"zmin=16"}},
        {"negative pinion", 5, {{6, "20"}}, "-20", {"zmin=18"}},
        {"zero wheel", 4, {{6, "20"}}, "0", {"zmin=18"}},
        // A minimum out of the double range is no advice to give.
        {"no minimum for a huge negative shift", 5, {{6, "1"}, {2, "10"}, {3, "-1e308"}}, "-5", {}},
    };
    return cases;
}

// Minimum teeth for the computed gear's own shift coefficient: a center
// distance of 1 gives the sum 5 and, with 10 teeth on the other gear, -5.
struct ZminCase {
    const char* name;
    int command;
    const char* own;
    const char* other;
    const char* degrees;
    const char* zmin;
};

const ZminCase zminCases[] = {
    {"0, 0", 5, "0", "0", "0", "18"},      {"0, 15", 5, "0", "0", "15", "16"},
    {"0, 20", 5, "0", "0", "20", "15"},    {"0, 30", 4, "0", "0", "30", "12"},
    {"0.3, 0", 5, "0.3", "0", "0", "12"},  {"0.5, 0", 4, "0.5", "0", "0", "9"},
    {"0.5, 15", 5, "0.5", "0", "15", "8"}, {"-0.5, 0", 4, "-0.5", "0", "0", "26"},
    {"1, 0", 5, "1", "0", "0", "1"},       {"1, 40", 4, "1", "0", "40", "1"},
    {"1.2, 0", 5, "1.2", "0", "0", "-2"},  {"other gear's shift", 4, "0", "0.5", "0", "18"},
};

}  // namespace

class ShiftTeethTest : public QObject {
    Q_OBJECT

private slots:
    void commandsWriteTheirField_data();
    void commandsWriteTheirField();
    void minimumTeethFollowTheOwnShiftAndHelixAngle_data();
    void minimumTeethFollowTheOwnShiftAndHelixAngle();
    void failingCommandShowsOneStopBoxAndWritesNothing_data();
    void failingCommandShowsOneStopBoxAndWritesNothing();
};

void ShiftTeethTest::commandsWriteTheirField_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < commandCases().size(); ++i) {
        QTest::newRow(commandCases()[i].name) << static_cast<int>(i);
    }
}

void ShiftTeethTest::commandsWriteTheirField() {
    QFETCH(int, row);
    const CommandCase& c = commandCases()[row];
    FormFixture f;
    setPair(f, c.fields);
    auto want = f.texts();
    want[written(c.command)] = u(c.expected);
    std::vector<std::map<int, QString>> atBox;
    f.boxes.onShow = [&] { atBox.push_back(f.texts()); };

    f.click(f.command(c.command));

    QCOMPARE(f.texts(), want);
    QCOMPARE(f.boxes.boxes.size(), c.prompts.size());
    for (std::size_t i = 0; i < c.prompts.size(); ++i) {
        const RecordedBox& box = f.boxes.boxes[i];
        QCOMPARE(box.prompt, c.prompts[i]);
        QCOMPARE(box.kind, 48);
        QCOMPARE(box.title, std::string("stop"));
        // The warning comes after the number is written.
        QCOMPARE(atBox[i], want);
    }
}

void ShiftTeethTest::minimumTeethFollowTheOwnShiftAndHelixAngle_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("degrees");
    QTest::addColumn<QString>("zmin");
    for (const ZminCase& c : zminCases) {
        QTest::newRow(c.name) << c.command << u(c.own) << u(c.other) << u(c.degrees) << u(c.zmin);
    }
}

void ShiftTeethTest::minimumTeethFollowTheOwnShiftAndHelixAngle() {
    QFETCH(int, command);
    QFETCH(QString, own);
    QFETCH(QString, other);
    QFETCH(QString, degrees);
    QFETCH(QString, zmin);
    const bool wheel = command == 4;
    FormFixture f;
    setPair(f, {{6, "1"},
                {wheel ? 1 : 2, "10"},
                {wheel ? 4 : 3, own},
                {wheel ? 3 : 4, other},
                {5, degrees}});
    f.click(f.command(command));
    QCOMPARE(f.field(written(command))->text(), u("-5"));
    QCOMPARE(f.boxes.boxes.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(f.boxes.boxes.front().prompt), "zmin=" + zmin);
}

void ShiftTeethTest::failingCommandShowsOneStopBoxAndWritesNothing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("zero center distance") << 2 << 6 << "0" << u("равно нулю");
    QTest::newRow("center distance too small") << 3 << 6 << "50" << u("слишком мало");
    QTest::newRow("negative center distance") << 2 << 6 << "-50" << u("положительными");
    QTest::newRow("negative module") << 3 << 0 << "-3" << u("положительными");
    QTest::newRow("center distance overflows") << 3 << 6 << "1e999" << u("межцентровое");
    QTest::newRow("pinion shift overflows") << 2 << 3 << "1e999" << u("смещения шестерни");
    QTest::newRow("wheel shift overflows") << 3 << 4 << "-1e400" << u("смещения колеса");
    QTest::newRow("wheel teeth overflow") << 2 << 2 << "1e999" << u("зубьев колеса");
    QTest::newRow("cosine overflows") << 2 << 1 << "1e308" << u("Результат");
    QTest::newRow("difference overflows") << 2 << 3 << "1e307" << u("Результат");
    // Teeth: the search runs to its bound and gives up.
    QTest::newRow("zero module") << 4 << 0 << "0" << u("не найдена");
    QTest::newRow("module overflows") << 5 << 0 << "1e999" << u("модуль");
    QTest::newRow("other pinion overflows") << 4 << 1 << "1e999" << u("зубьев шестерни");
    QTest::newRow("other wheel overflows") << 5 << 2 << "-1e999" << u("зубьев колеса");
    QTest::newRow("shift too large") << 5 << 3 << "1000" << u("Угол зацепления");
    QTest::newRow("seconds overflow") << 4 << 8 << "1e309" << u("угол наклона зуба");
    QTest::newRow("center distance overflows, teeth") << 4 << 6 << "1e999" << u("межцентровое");
}

void ShiftTeethTest::failingCommandShowsOneStopBoxAndWritesNothing() {
    QFETCH(int, command);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, says);
    FormFixture f;
    setPair(f, {{field, text}});
    const QString problem = f.failureProblem(command, says);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(ShiftTeethTest)
#include "shift_teeth_test.moc"
