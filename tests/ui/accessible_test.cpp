#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/form_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

}  // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void eachFieldIsNamedByItsParameter_data();
    void eachFieldIsNamedByItsParameter();
    void buttonsAreNamedByTheirCaptions();
};

void AccessibleTest::eachFieldIsNamedByItsParameter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    const struct {
        const char* field;
        const char* name;
    } rows[] = {
        {"Combo1(0)", "Модуль"},
        {"Text1(1)", "Число зубьев шестерни"},
        {"Text1(2)", "Число зубьев колеса"},
        {"Text1(3)", "Коэффициент смещения шестерни"},
        {"Text1(4)", "Коэффициент смещения колеса"},
        {"Text1(5)", "Угол наклона зуба, градусы"},
        {"Text1(7)", "Угол наклона зуба, минуты"},
        {"Text1(8)", "Угол наклона зуба, секунды"},
        {"Text1(6)", "Межцентровое расстояние"},
    };
    for (const auto& r : rows) {
        QTest::newRow(r.field) << u(r.field) << u(r.name);
    }
}

void AccessibleTest::eachFieldIsNamedByItsParameter() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    FormFixture f;
    QWidget* w = f.form->findChild<QWidget*>(field);
    QVERIFY(w);
    // The edit line of the module box is what holds the focus and is read out.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(combo->accessibleName(), name);
        w = combo->lineEdit();
    }
    QCOMPARE(accessibleName(w), name);
    QCOMPARE(QAccessible::queryAccessibleInterface(w)->role(), QAccessible::EditableText);
}

void AccessibleTest::buttonsAreNamedByTheirCaptions() {
    FormFixture f;
    const QList<QPushButton*> buttons = f.form->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 9);
    for (QPushButton* b : buttons) {
        QVERIFY(!b->text().isEmpty());
        QCOMPARE(accessibleName(b), b->text());
    }
}

QTEST_MAIN(AccessibleTest)
#include "accessible_test.moc"
