/*
 * Tests the command that computes the helix angle from the center distance, the button that resets
 * the angle and the help button. The angle fills fields 5, 7 and 8 with degrees, minutes and
 * seconds; field 6 between them is the center distance, which the command reads. The last test
 * replaces the fixture's recorder by the real Qt box for a while, to measure how the help text is
 * laid out; the tests before it read the recorded boxes.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "tests/ui/form_fixture.h"
#include "ui/qt_message_box.h"

using Fields = std::map<int, QString>;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kHelp =
    "Данная программа позволяет осуществить проектировочный расчет\r"
    "основных геометрических параметров цилиндрической\r"
    "зубчатой передачи внешнего зацепления.\r"
    "При этом можно, изменяя одни параметры нажатием\r"
    "соответствующих клавиш, переопределять другие\r"
    "геометрические параметры, удовлетворяющие заданным\r"
    "условиям.\r";

}  // namespace

class HelixHelpTest : public QObject {
    Q_OBJECT

private slots:
    void helixAngleCommand_data();
    void helixAngleCommand();
    void warningComesBeforeTheZeroAngle();
    void helixAngleWithoutResult_data();
    void helixAngleWithoutResult();
    void resetWritesZerosWhateverTheFieldsHeld_data();
    void resetWritesZerosWhateverTheFieldsHeld();
    void helpShowsTheDescription();
    void helpBoxShowsSevenLines();
};

// Without shifts the angle is acos(m * (z1 + z2) / (2 * aw)). For a distance of 100 that is
// acos(0.6) = 53.1301 degrees, or 53 degrees 7 minutes 48.4 seconds, written as 53, 7 and 48. The
// seconds are cut off, not rounded, so 19.89 in the first row gives 19.
void HelixHelpTest::helixAngleCommand_data() {
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("z1");
    QTest::addColumn<QString>("z2");
    QTest::addColumn<QString>("x1");
    QTest::addColumn<QString>("x2");
    QTest::addColumn<QString>("aw");
    QTest::addColumn<QStringList>("angle");
    auto row = [](const char* name, const char* m, const char* z1, const char* z2, const char* x1,
                  const char* x2, const char* aw, QStringList angle) {
        QTest::newRow(name) << m << z1 << z2 << x1 << x2 << aw << angle;
    };
    // 10.389 degrees: 10 degrees 23.33 minutes, 23 minutes 19.89 seconds.
    row("spur 61", "2", "20", "40", "0", "0", "61", {"10", "23", "19"});
    row("spur 62", "2", "20", "40", "0", "0", "62", {"14", "35", "33"});
    row("spur 100", "2", "20", "40", "0", "0", "100", {"53", "7", "48"});
    row("spur 62.117", "2", "20", "40", "0", "0", "62.117", {"15", "0", "5"});
    row("just above spur", "2", "20", "40", "0", "0", "60.00001", {"0", "1", "59"});
    row("exactly spur", "2", "20", "40", "0", "0", "60", {"0", "0", "0"});
    row("shifted 62", "2", "20", "40", "0.5", "0", "62", {"10", "38", "50"});
    row("shifted 61", "2", "20", "40", "0.5", "0", "61", {"2", "24", "58"});
    row("negative shift", "2", "20", "40", "-0.5", "0", "62", {"17", "56", "13"});
    // Expects zeros and, as helixAngleCommand() checks, no box, while 60.5 for the same pair is
    // refused in helixAngleWithoutResult_data().
    row("below the cut-off", "2", "20", "40", "0.5", "0", "60.94651", {"0", "0", "0"});
    // The way back from a center distance rounded to three decimals.
    row("back from 12 30 0", "2.5", "18", "45", "0.3", "0.2", "81.852", {"12", "30", "2"});
    // Estimates that go round a cycle about 1e-6 rad wide.
    row("cycling pair", "6", "46", "100", "0.382", "0", "457.43", {"15", "47", "25"});
}

void HelixHelpTest::helixAngleCommand() {
    QFETCH(QString, m);
    QFETCH(QString, z1);
    QFETCH(QString, z2);
    QFETCH(QString, x1);
    QFETCH(QString, x2);
    QFETCH(QString, aw);
    QFETCH(QStringList, angle);
    FormFixture f;
    // The command does not read the angle it writes.
    f.set({{0, m}, {1, z1}, {2, z2}, {3, x1}, {4, x2}, {6, aw}, {5, "x"}, {7, "1e999"}, {8, "-7"}});
    auto want = f.texts();
    want[5] = angle[0];
    want[7] = angle[1];
    want[8] = angle[2];
    f.click(f.command(1));
    QCOMPARE(f.texts(), want);
    QVERIFY(f.boxes.boxes.empty());
}

void HelixHelpTest::warningComesBeforeTheZeroAngle() {
    FormFixture f;
    // An unshifted pair with these teeth needs at least 2 * (20 + 40) / 2 = 60; at 59 the cosine
    // would be 60 / 59, above 1, so no angle exists.
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "59"}, {5, "12"}, {7, "30"}, {8, "5"}});
    const auto before = f.texts();
    std::map<int, QString> whileShown;
    // Takes the texts at the moment the box is shown. They must still hold the old angle, which
    // proves that the zeros are written after the warning.
    f.boxes.onShow = [&] { whileShown = f.texts(); };
    f.click(f.command(1));
    QCOMPARE(f.boxes.boxes.size(), std::size_t{1});
    const RecordedBox& box = f.boxes.boxes.front();
    QCOMPARE(u(box.prompt.c_str()), u("необходимо увеличить межцентровое расстояние"));
    QCOMPARE(box.kind, 48);
    QCOMPARE(box.title, std::string("stop"));
    QCOMPARE(whileShown, before);
    auto want = before;
    want[5] = want[7] = want[8] = "0";
    QCOMPARE(f.texts(), want);
}

// Each row changes a base of module 2, teeth 20 and 40 and distance 62, and must leave the fields
// as they were. The first row expects the same warning as warningComesBeforeTheZeroAngle(), but
// with a shift the old angle stays instead of becoming zero.
void HelixHelpTest::helixAngleWithoutResult_data() {
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("says");
    // The center distance is too small even for a spur pair.
    QTest::newRow("shifted, too close")
        << Fields{{3, "0.5"}, {6, "60.5"}} << u("необходимо увеличить межцентровое расстояние");
    QTest::newRow("zero center distance")
        << Fields{{6, "0"}} << u("Межцентровое расстояние равно нулю");
    QTest::newRow("zero teeth sum, shifted")
        << Fields{{2, "-20"}, {3, "0.5"}} << u("Сумма чисел зубьев");
    QTest::newRow("negative center distance")
        << Fields{{6, "-60"}} << u("должны быть положительными");
    QTest::newRow("negative, shifted")
        << Fields{{3, "0.5"}, {6, "-50"}} << u("должны быть положительными");
    QTest::newRow("center distance overflows") << Fields{{6, "1e999"}} << u("межцентровое");
    QTest::newRow("module overflows") << Fields{{0, "-1e400"}} << u("модуль");
    QTest::newRow("teeth sum overflows")
        << Fields{{1, "1e308"}, {2, "1e308"}} << u("сумма чисел зубьев");
    QTest::newRow("shift too large")
        << Fields{{3, "10000"}} << u("Уменьшите межцентровое расстояние или сумму");
    // A distance of 1e6 against about 60 for a spur pair means a cosine near 0.00006, an angle
    // just below 90 degrees.
    QTest::newRow("angle near 90")
        << Fields{{3, "0.5"}, {6, "1e6"}} << u("Уменьшите межцентровое расстояние или сумму");
}

void HelixHelpTest::helixAngleWithoutResult() {
    QFETCH(Fields, fields);
    QFETCH(QString, says);
    FormFixture f;
    // The old angle 1, 2, 3 is neither zero nor the answer for 62, so a reset or a computed angle
    // would show as a change.
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "62"}, {5, "1"}, {7, "2"}, {8, "3"}});
    f.set(fields);
    const QString problem = f.failureProblem(1, says);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void HelixHelpTest::resetWritesZerosWhateverTheFieldsHeld_data() {
    QTest::addColumn<QStringList>("angle");
    QTest::newRow("an angle") << QStringList{"12", "30", "2"};
    QTest::newRow("not numbers") << QStringList{"abc", "", "-1e999"};
    QTest::newRow("already zero") << QStringList{"0", "0", "0"};
}

void HelixHelpTest::resetWritesZerosWhateverTheFieldsHeld() {
    QFETCH(QStringList, angle);
    FormFixture f;
    // Nothing else is read: a module that overflows raises no box.
    f.set({{0, "1e999"}, {1, "20"}, {2, "40"}, {6, "q"}});
    f.set({{5, angle[0]}, {7, angle[1]}, {8, angle[2]}});
    auto want = f.texts();
    want[5] = want[7] = want[8] = "0";
    f.click(f.button("Command3"));
    QCOMPARE(f.texts(), want);
    QVERIFY(f.boxes.boxes.empty());
    // The next command works with a spur pair.
    f.set({{0, "2"}});
    f.click(f.command(0));
    QCOMPARE(f.field(6)->text(), u("60"));
}

void HelixHelpTest::helpShowsTheDescription() {
    FormFixture f;
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {5, "x"}, {6, "1e999"}});
    const auto before = f.texts();
    f.click(f.button("Command2"));
    f.click(f.button("Command2"));
    QCOMPARE(f.boxes.boxes.size(), std::size_t{2});
    for (const RecordedBox& box : f.boxes.boxes) {
        QCOMPARE(box.prompt, std::string(kHelp));
        QCOMPARE(box.kind, 64);
        QCOMPARE(box.title, std::string());
    }
    const QString prompt = u(f.boxes.boxes.front().prompt.c_str());
    // The size counts UTF-16 units, one per Cyrillic letter, though each takes two bytes in the
    // UTF-8 prompt: 299 characters in the seven lines plus 7 carriage returns.
    QCOMPARE(prompt.size(), 306);
    QCOMPARE(prompt.count(QLatin1Char('\r')), 7);
    QVERIFY(!prompt.contains(QLatin1Char('\n')));
    QCOMPARE(f.texts(), before);
}

// Through the real Qt box: seven lines, none of them wrapped, and no empty
// line after the last.
void HelixHelpTest::helpBoxShowsSevenLines() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    ui::QtMessageBox qtBoxes(f.form.get());
    // Returns the sink it replaces, which is put back below before qtBoxes goes out of scope. No
    // check that can leave the function stands between the two calls, so keep new ones after the
    // second.
    platform::MessageSink* recorder = platform::setMessageSink(&qtBoxes);
    QString shownText, shownTitle;
    int kind = 0, widest = 0, labelWidth = 0, labelHeight = 0, lineSpacing = 0;
    // The timer must be set before the click: the modal box keeps the click from returning until
    // it closes, and the timer fires in the box's own event loop. The lambda copies its
    // measurements out and leaves the checks to the function, as a failing QCOMPARE would return
    // from the lambda alone.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<ui::PromptDialog*>(QApplication::activeModalWidget());
        // With no box the text stays empty and splits into a single line, so the check for seven
        // lines fails.
        if (!box) {
            return;
        }
        // Let any late relayout of the box happen before measuring it.
        QTest::qWait(200);
        QLabel* label = box->promptLabel();
        shownText = label->text();
        shownTitle = box->windowTitle();
        kind = box->kind();
        const QFontMetrics fm = label->fontMetrics();
        for (const QString& line : shownText.split(QLatin1Char('\n'))) {
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
        labelWidth = label->contentsRect().width();
        labelHeight = label->contentsRect().height();
        lineSpacing = fm.lineSpacing();
        box->accept();
    });
    f.click(f.button("Command2"));
    platform::setMessageSink(recorder);
    const QStringList lines = shownText.split(QLatin1Char('\n'));
    // kHelp ends in a carriage return; kept as a line break in the label, it would make an empty
    // eighth line here.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.front(), u("Данная программа позволяет осуществить проектировочный расчет"));
    QCOMPARE(lines.back(), u("условиям."));
    QCOMPARE(kind, 64);
    QVERIFY(shownTitle.isEmpty());
    QVERIFY2(widest <= labelWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(labelWidth)));
    // A wrapped line or an empty one at the end would need at least eight line spacings, so a
    // lower label shows neither.
    QVERIFY2(labelHeight < 8 * lineSpacing,
             qPrintable(QStringLiteral("%1 for lines of %2").arg(labelHeight).arg(lineSpacing)));
}

QTEST_MAIN(HelixHelpTest)
#include "helix_help_test.moc"
