/*
 * Tests the main window at start, its layout, focus order and keys, and the two commands that
 * compute the center distance and the module. Each test that needs a window builds its own
 * FormFixture, so texts and recorded boxes do not carry over. The command tests set the fields,
 * take texts() as a snapshot, click, and compare the whole map and the recorded boxes, so a stray
 * write shows as well as a wrong result.
 */
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "tests/ui/caption_fit.h"
#include "tests/ui/form_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Qt Test finds the tests as private slots and pairs a test with its table by name, so renaming
// one means renaming its _data function too.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheInitialTexts();
    void controlsSitWhereTheLayoutPutsThem_data();
    void controlsSitWhereTheLayoutPutsThem();
    void focusRunsInTheLayoutOrder();
    void frameResizesButNeverMaximizesAndNothingMoves();
    void moduleBoxKeepsWhatIsTyped();
    void enterAndEscapeRunNothing();
    void everyCaptionFitsItsControl();
    void roundsToThreeDecimals();
    void centerDistanceAndModuleCommands_data();
    void centerDistanceAndModuleCommands();
    void failingCommandShowsOneStopBoxAndWritesNothing_data();
    void failingCommandShowsOneStopBoxAndWritesNothing();
    void indexOutsideTheButtonsDoesNothing();
};

void Form1Test::startsWithTheInitialTexts() {
    FormFixture f;
    QCOMPARE(f.form->windowTitle(), u("Основные геометричекие параметры (проектировочный расчет)"));
    // 20 degrees in radians, 20 * pi / 180. QCOMPARE allows doubles a tiny relative difference.
    QCOMPARE(f.form->alfa0(), 0.3490658503988659);
    const std::map<int, QString> expected{{0, "1"}, {1, "1"}, {2, "1"}, {3, "0"}, {4, "0"},
                                          {5, "0"}, {6, "1"}, {7, "0"}, {8, "0"}};
    QCOMPARE(f.texts(), expected);

    QComboBox* combo = f.combo();
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->toolTip(), u("МОДУЛЬ"));
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) {
        entries << combo->itemText(i);
    }
    // The entries are compared as text, so "1.0" differs from "1": the box starts with "1", which
    // is not an entry of its own list.
    QCOMPARE(entries,
             QStringList({"1.0", "1.25", "1.5", "2",  "2.5", "3",  "4",  "5",  "6",  "8",  "10",
                          "12",  "16",   "20",  "25", "32",  "40", "50", "60", "80", "100"}));
    auto* label2 = f.form->findChild<QLabel*>("Label2");
    QCOMPARE(label2->text(), u("Автор: Зорехт\n16.03.2002 года.\nI версия."));
    QCOMPARE(label2->alignment(), Qt::AlignCenter);
    QCOMPARE(label2->frameShape(), QFrame::Box);
    QCOMPARE(f.form->findChild<QLabel*>("Label1(0)")->text(), u("o"));
    QCOMPARE(f.form->findChild<QLabel*>("Label1(1)")->text(), u("'"));
    QCOMPARE(f.form->findChild<QLabel*>("Label1(2)")->text(), u("\""));
    QVERIFY(!f.form->windowIcon().isNull());
    // value(0) gives an invalid size when the icon has none, so the comparison fails instead of
    // indexing an empty list.
    QCOMPARE(f.form->windowIcon().availableSizes().value(0), QSize(32, 32));
}

void Form1Test::controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    // Twips divided by 15, to the nearest pixel.
    const struct {
        const char* name;
        const char* caption;
        int l, t, w, h;
    } rows[] = {
        {"Combo1(0)", "1", 120, 120, 1100, 315},
        {"Command1(6)", "Модуль", 1320, 100, 3300, 300},
        {"Text1(1)", "1", 100, 450, 1095, 300},
        {"Command1(5)", "Число зубьев шестерни", 1320, 450, 3300, 300},
        {"Text1(2)", "1", 120, 800, 1095, 300},
        {"Command1(4)", "Число зубьев колеса", 1320, 800, 3300, 300},
        {"Text1(3)", "0", 100, 1150, 1095, 300},
        {"Command1(3)", "Коэффициент смещения для шестерни", 1320, 1150, 3300, 300},
        {"Text1(4)", "0", 120, 1500, 1095, 300},
        {"Command1(2)", "Коэффициент смещения для колеса", 1320, 1500, 3300, 300},
        {"Label1(0)", "o", 270, 1850, 195, 195},
        {"Label1(1)", "'", 600, 1920, 195, 195},
        {"Label1(2)", "\"", 960, 1920, 195, 195},
        {"Text1(5)", "0", 100, 2085, 375, 300},
        {"Text1(7)", "0", 480, 2085, 375, 300},
        {"Text1(8)", "0", 840, 2085, 375, 300},
        {"Command1(1)", "Угол наклона зуба", 1320, 2085, 1980, 300},
        {"Command3", "сброс угла", 3360, 2085, 1250, 300},
        {"Text1(6)", "1", 100, 2445, 1095, 300},
        {"Command1(0)", "Межцентровое расстояние", 1320, 2445, 3300, 300},
        {"Label2", nullptr, 120, 2760, 2895, 735},
        {"Command2", "HELP", 3120, 2880, 1335, 615},
    };
    // The 15.0 keeps the fraction for lround: 100 twips are 6.67 and give 7, where integer
    // division would give 6. Combo1(0) thus lands at (8, 8) and measures 73 by 21 pixels.
    auto px = [](int t) { return static_cast<int>(std::lround(t / 15.0)); };
    for (const auto& r : rows) {
        // A null caption marks a row whose text is not checked here; Label2 has one because
        // startsWithTheInitialTexts() compares its three lines.
        QTest::newRow(r.name) << u(r.name) << (r.caption ? u(r.caption) : QString())
                              << QRect(px(r.l), px(r.t), px(r.w), px(r.h));
    }
}

void Form1Test::controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    FormFixture f;
    QWidget* w = f.form->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    QVERIFY(w->isEnabled());
    if (caption.isNull()) {
        return;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(b->text(), caption);
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(e->text(), caption);
        QCOMPARE(e->maxLength(), 32767);  // Qt's largest: no practical limit
        QVERIFY(e->alignment() & Qt::AlignLeft);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        QCOMPARE(l->text(), caption);
        QCOMPARE(l->alignment(), Qt::AlignCenter);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(c->currentText(), caption);
    }
}

// Walks one full round with Tab. The list begins with the field that has the focus at start and
// names it again at the end, so the last step proves that the order wraps around.
void Form1Test::focusRunsInTheLayoutOrder() {
    FormFixture f;
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(QApplication::focusWidget(), f.field(1));
    const QStringList order{"Text1(1)",    "Text1(2)",    "Text1(3)",    "Text1(4)",
                            "Text1(5)",    "Text1(6)",    "Command1(0)", "Command1(1)",
                            "Command1(2)", "Command1(3)", "Command1(4)", "Command1(5)",
                            "Command1(6)", "Text1(7)",    "Text1(8)",    "Combo1(0)",
                            "Command2",    "Command3",    "Text1(1)"};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        // The combo box's line edit takes the focus on its behalf.
        while (w && w->objectName().isEmpty()) {
            w = w->parentWidget();
        }
        QVERIFY(w);
        QCOMPARE(w->objectName(), order[i]);
    }
}

void Form1Test::frameResizesButNeverMaximizesAndNothingMoves() {
    FormFixture f;
    const Qt::WindowFlags flags = f.form->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QCOMPARE(f.form->size(), QSize(312, 238));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    std::map<QString, QRect> before;
    for (QWidget* w : f.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        before[w->objectName()] = w->geometry();
    }
    // One size is larger than the initial 312 by 238 and one smaller in both directions, so
    // neither stretching nor squeezing may move a control.
    for (QSize size : {QSize(600, 500), QSize(150, 100)}) {
        f.form->resize(size);
        // Delivers the pending resize and layout events before the positions are compared.
        QCoreApplication::processEvents();
        for (QWidget* w : f.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QCOMPARE(w->geometry(), before[w->objectName()]);
        }
    }
}

void Form1Test::moduleBoxKeepsWhatIsTyped() {
    FormFixture f;
    QComboBox* combo = f.combo();
    combo->lineEdit()->clear();
    // "1.2" is the beginning of the entry "1.25", so inline completion, which an editable
    // QComboBox has by default, would turn the text into that entry.
    QTest::keyClicks(combo->lineEdit(), "1.2");
    QCOMPARE(combo->currentText(), u("1.2"));
    // By default Return in an editable combo box adds the typed text to the list; the count of 21
    // below shows that it did not.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), u("1.2"));
    QCOMPARE(combo->count(), 21);
    combo->setCurrentIndex(1);
    QCOMPARE(combo->currentText(), u("1.25"));
}

void Form1Test::enterAndEscapeRunNothing() {
    FormFixture f;
    // 5 is not the distance that these values give, 2 * (20 + 40) / 2 = 60, so a command started
    // by a key would change a text.
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "5"}});
    const auto before = f.texts();
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8}) {
        QTest::keyClick(f.field(i), Qt::Key_Return);
        QTest::keyClick(f.field(i), Qt::Key_Enter);
        QTest::keyClick(f.field(i), Qt::Key_Escape);
    }
    QTest::keyClick(f.combo()->lineEdit(), Qt::Key_Escape);
    QCOMPARE(f.texts(), before);
    QVERIFY(f.boxes.boxes.empty());
}

// The captions and initial texts must show whole in the chosen font.
void Form1Test::everyCaptionFitsItsControl() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Widths depend on the font. QFontInfo names the font really in use, not the one requested, so
    // a substitute stops the test here instead of giving misleading misfits.
    QVERIFY2(QFontInfo(f.form->font()).family().contains("DejaVu"),
             qPrintable(QFontInfo(f.form->font()).family()));
    const QStringList bad = misfits(f.form.get());
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
}

void Form1Test::roundsToThreeDecimals() {
    // Halves go up, towards plus infinity: 0.0625 * 1000 is exactly 62.5 and gives 63, while -62.5
    // gives -62. std::round would give -63, so it cannot take the place of round3.
    const struct {
        double in, out;
    } cases[] = {{59.99998, 60},     {62.11656, 62.117}, {0.0625, 0.063},  {-0.0625, -0.062},
                 {-0.24189, -0.242}, {2.0000006, 2},     {81.8524, 81.852}};
    for (const auto& c : cases) {
        QCOMPARE(commands::round3(c.in), c.out);
    }
}

void Form1Test::centerDistanceAndModuleCommands_data() {
    // The center distance stands last here though its field number is 6; the nine texts of each
    // row below follow this order.
    const char* const columns[] = {"m", "z1", "z2", "x1", "x2", "deg", "min", "sec", "aw"};
    for (const char* c : columns) {
        QTest::addColumn<QString>(c);
    }
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("expected");
    // Command 0 writes the center distance, command 6 the module. Without shifts the distance is m
    // * (z1 + z2) / (2 * cos(angle)): 2 * 60 / 2 = 60 for the spur row and 60 / cos(15 degrees) =
    // 62.117 for the helical one. Solved for the module, a distance of 61 gives 2 * 61 / 60 =
    // 2.033. One degree 30 minutes and 90 minutes are the same angle, hence 60.021 twice.
    const struct {
        const char* name;
        const char* fields[9];
        int command;
        const char* expected;
    } rows[] = {
        // Center distance: the old text of its field plays no part.
        {"spur", {"2", "20", "40", "0", "0", "0", "0", "0", "x"}, 0, "60"},
        {"helical", {"2", "20", "40", "0", "0", "15", "0", "0", "1"}, 0, "62.117"},
        {"shifted helical", {"2.5", "18", "45", "0.3", "0.2", "12", "30", "0", "1"}, 0, "81.852"},
        {"shifts cancel", {"3", "25", "75", "0.5", "-0.5", "0", "0", "0", "1"}, 0, "150"},
        {"positive shift", {"2", "20", "40", "0.5", "0.5", "0", "0", "0", "1"}, 0, "61.812"},
        {"1 30 0", {"2", "20", "40", "0", "0", "1", "30", "0", "1"}, 0, "60.021"},
        {"0 90 0", {"2", "20", "40", "0", "0", "0", "90", "0", "1"}, 0, "60.021"},
        {"comma reads as 2", {"2,5", "20", "40", "0", "0", "0", "0", "0", "1"}, 0, "60"},
        // Module: the old text of the module box plays no part.
        {"module spur", {"q", "20", "40", "0", "0", "0", "0", "0", "60"}, 6, "2"},
        {"module 61", {"1", "20", "40", "0", "0", "0", "0", "0", "61"}, 6, "2.033"},
        {"module helical", {"1", "20", "40", "0", "0", "15", "0", "0", "62.117"}, 6, "2"},
        {"module 8 6 34", {"1", "17", "80", "0", "0", "8", "6", "34", "100"}, 6, "2.041"},
    };
    for (const auto& r : rows) {
        QTestData& row = QTest::newRow(r.name);
        for (const char* text : r.fields) {
            row << QString::fromUtf8(text);
        }
        row << r.command << QString::fromUtf8(r.expected);
    }
}

void Form1Test::centerDistanceAndModuleCommands() {
    QFETCH(QString, m);
    QFETCH(QString, z1);
    QFETCH(QString, z2);
    QFETCH(QString, x1);
    QFETCH(QString, x2);
    QFETCH(QString, deg);
    QFETCH(QString, min);
    QFETCH(QString, sec);
    QFETCH(QString, aw);
    QFETCH(int, command);
    QFETCH(QString, expected);
    FormFixture f;
    f.set({{0, m}, {1, z1}, {2, z2}, {3, x1}, {4, x2}, {5, deg}, {7, min}, {8, sec}, {6, aw}});
    auto want = f.texts();
    // The command may change one text: field 6 for command 0, the module (key 0) for command 6.
    // The other eight must stay as they were set.
    want[command == 0 ? 6 : 0] = expected;
    f.click(f.command(command));
    QCOMPARE(f.texts(), want);
    QVERIFY(f.boxes.boxes.empty());
    // A computed module such as 2.033 is shown in the box but must not join its list.
    QCOMPARE(f.combo()->count(), 21);
}

// Each row spoils one field of a readable design. 20 + -20 and -40 + 40 make the teeth sum zero.
// 1e400, 1e309 and -1e999 exceed the range of a double, about 1.8e308, already as input, so the
// message names the field; 1e306 and 1e308 still fit, so there the message is about the result.
void Form1Test::failingCommandShowsOneStopBoxAndWritesNothing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("zero teeth sum") << 0 << 2 << "-20" << u("Сумма чисел зубьев");
    QTest::newRow("zero teeth sum, module") << 6 << 1 << "-40" << u("Сумма чисел зубьев");
    QTest::newRow("module overflows") << 0 << 0 << "1e400" << u("модуль");
    QTest::newRow("seconds overflow") << 0 << 8 << "1e309" << u("угол наклона зуба");
    QTest::newRow("center distance overflows") << 6 << 6 << "-1e999" << u("межцентровое");
    QTest::newRow("working angle past 90") << 0 << 3 << "10000" << u("Угол зацепления");
    QTest::newRow("result overflows") << 0 << 0 << "1e306" << u("Результат");
    QTest::newRow("module result overflows") << 6 << 6 << "1e308" << u("Результат");
}

void Form1Test::failingCommandShowsOneStopBoxAndWritesNothing() {
    QFETCH(int, command);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, says);
    FormFixture f;
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "7"}});
    // Overrides one value of the base above, where 7 fits neither command: a success would write
    // 60 or 0.233 and count as a changed field.
    f.set({{field, text}});
    const QString problem = f.failureProblem(command, says);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void Form1Test::indexOutsideTheButtonsDoesNothing() {
    FormFixture f;
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "7"}});
    const auto before = f.texts();
    // The slot is called directly, as no button has these indexes: 7 is one past the last, -1 one
    // below the first and 32767 the largest short.
    for (short index : {short(7), short(-1), short(32767)}) {
        f.form->Command1_Click(index);
    }
    QCOMPARE(f.texts(), before);
    QVERIFY(f.boxes.boxes.empty());
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
