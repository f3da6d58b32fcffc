// What the window shows beyond the figures: where a written field's view
// starts, which fields the commands read only in part, which hold a result,
// and the keys that press a button.
#include <QApplication>
#include <QTest>

#include "platform/convert.h"
#include "tests/ui/form_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

bool partial(QLineEdit* e) { return e->property("partialNumber").toBool(); }
bool result(QLineEdit* e) { return e->property("commandResult").toBool(); }

}  // namespace

class MarksTest : public QObject {
    Q_OBJECT

private slots:
    void writtenFieldShowsItsStart();
    void partialNumbers_data();
    void partialNumbers();
    void moduleTooltipKeepsItsName();
    void resultMarkLastsUntilEditOrNextCommand();
    void returnPressesAFocusedButton();
};

// A teeth number such as 8.70000000000001 must not read as its tail.
void MarksTest::writtenFieldShowsItsStart() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.set({{0, "2"}, {2, "40"}, {6, "50"}, {5, "15"}});
    f.click(f.command(5));
    QCOMPARE(f.field(1)->text(), u("8.2"));
    QCOMPARE(f.field(1)->cursorPosition(), 0);
    f.set({{6, "61.23456789012"}});
    f.click(f.command(6));
    QCOMPARE(f.combo()->lineEdit()->cursorPosition(), 0);
}

void MarksTest::partialNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("number") << u("12.5") << false << QString();
    QTest::newRow("blanks around") << u(" 12\t") << false << QString();
    QTest::newRow("exponent") << u("1e-3") << false << QString();
    QTest::newRow("comma") << u("2,5") << true << u("читается как 2");
    QTest::newRow("letters after") << u("12abc") << true << u("читается как 12");
    QTest::newRow("two points") << u("1.2.3") << true << u("читается как 1.2");
    QTest::newRow("empty") << QString() << true << u("читается как 0");
    QTest::newRow("word") << u("nan") << true << u("читается как 0");
}

void MarksTest::partialNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, marked);
    QFETCH(QString, tooltip);
    FormFixture f;
    BoxRecorder& boxes = f.boxes;
    for (int i : {1, 6, 8}) {
        f.field(i)->setText(text);
        QCOMPARE(partial(f.field(i)), marked);
        QCOMPARE(f.field(i)->toolTip(), tooltip);
    }
    QVERIFY(boxes.boxes.empty());
    // Marked or not, the commands read the field as before.
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {3, text}, {6, "61"}});
    f.click(f.command(2));
    const double x1 = platform::Val(text.toStdString());
    QCOMPARE(f.field(4)->text().toStdString(), platform::Str(commands::round3(0.53 - x1)));
}

void MarksTest::moduleTooltipKeepsItsName() {
    FormFixture f;
    QCOMPARE(f.combo()->toolTip(), u("МОДУЛЬ"));
    f.combo()->setEditText(u("2,5"));
    QCOMPARE(f.combo()->toolTip(), u("МОДУЛЬ\nчитается как 2"));
    QVERIFY(partial(f.combo()->lineEdit()));
    f.combo()->setCurrentIndex(4);
    QCOMPARE(f.combo()->toolTip(), u("МОДУЛЬ"));
}

void MarksTest::resultMarkLastsUntilEditOrNextCommand() {
    FormFixture f;
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {6, "61"}});
    f.click(f.command(1));
    for (int i : {5, 7, 8}) {
        QVERIFY(result(f.field(i)));
    }
    QVERIFY(!result(f.field(6)));
    // Typing in one result field clears its mark only.
    f.field(7)->setFocus();
    QTest::keyClick(f.field(7), Qt::Key_1);
    QVERIFY(!result(f.field(7)));
    QVERIFY(result(f.field(5)));
    // The next command takes the marks over; a stopped one leaves none.
    f.click(f.command(0));
    QVERIFY(result(f.field(6)));
    QVERIFY(!result(f.field(5)));
    f.set({{1, "0"}, {2, "0"}});
    f.click(f.command(0));
    QCOMPARE(f.boxes.boxes.size(), 1u);
    QVERIFY(!result(f.field(6)));
}

void MarksTest::returnPressesAFocusedButton() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.set({{0, "2"}, {1, "20"}, {2, "40"}});
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        f.field(6)->setText(u("#"));
        f.command(0)->setFocus();
        QTest::keyClick(f.command(0), key);
        QCOMPARE(f.field(6)->text(), u("60"));
    }
    // In a field the keys still run nothing, and no button is a default one.
    f.field(6)->setText(u("#"));
    f.field(6)->setFocus();
    QTest::keyClick(f.field(6), Qt::Key_Return);
    QCOMPARE(f.field(6)->text(), u("#"));
    for (QPushButton* b : f.form->findChildren<QPushButton*>()) {
        QVERIFY(!b->isDefault() && !b->autoDefault());
    }
    f.button("Command2")->setFocus();
    QTest::keyClick(f.button("Command2"), Qt::Key_Return);
    QCOMPARE(f.boxes.boxes.size(), 1u);
}

QTEST_MAIN(MarksTest)
#include "marks_test.moc"
