#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "tests/ui/fit_check.h"
#include "ui/PairGeometryWindow.h"
#include "ui/SynthesisTab.h"

Q_DECLARE_METATYPE(synthesis::Candidate)
Q_DECLARE_METATYPE(synthesis::Duty)

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

class SynthesisTabTest : public QObject {
    Q_OBJECT

    template <class T>
    static T* child(SynthesisTab& tab, const char* name) {
        T* w = tab.findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }

    static void set(SynthesisTab& tab, const char* name, const char* text) {
        child<QLineEdit>(tab, name)->setText(QString::fromUtf8(text));
    }

private slots:
    // The reference duty on a narrow band: the table fills, and «Применить»
    // hands over the row's own fields and width.
    void findsAndApplies() {
        SynthesisTab tab;
        tab.show();
        set(tab, "awMin", "340");
        set(tab, "awMax", "346");
        set(tab, "ratio", "4,0");  // a decimal comma reads as the point
        QSignalSpy finished(&tab, &SynthesisTab::searchFinished);
        QTest::mouseClick(child<QPushButton>(tab, "search"), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        auto* table = child<QTableWidget>(tab, "candidates");
        QVERIFY(table->rowCount() > 0);
        QCOMPARE(static_cast<std::size_t>(table->rowCount()), tab.candidates().size());
        QVERIFY(child<QLabel>(tab, "counts")->text().startsWith(QString::fromUtf8("Найдено: ")));
        QCOMPARE(table->columnCount(), 19);
        QSignalSpy applied(&tab, &SynthesisTab::applyRequested);
        table->selectRow(1);
        QTest::mouseClick(child<QPushButton>(tab, "apply"), Qt::LeftButton);
        QCOMPARE(applied.count(), 1);
        const auto c = applied.at(0).at(0).value<synthesis::Candidate>();
        QCOMPARE(c.fields, tab.candidates()[1].fields);
        QCOMPARE(table->item(1, 0)->text(), QString::fromStdString(c.fields[8]));
        QCOMPARE(table->item(1, 9)->text(), QString::number(c.b));
    }

    // Esc stops a long search, which showed its progress past 0.2 s, while
    // the fields still take typing.
    void escapeCancels() {
        SynthesisTab tab;
        tab.show();
        QSignalSpy finished(&tab, &SynthesisTab::searchFinished);
        QTest::mouseClick(child<QPushButton>(tab, "search"), Qt::LeftButton);
        QVERIFY(tab.running());
        QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>(tab, "progress")->isVisible(), 5000);
        QLineEdit* torque = child<QLineEdit>(tab, "torque");
        torque->setFocus();
        QTest::keyClicks(torque, "0");
        QCOMPARE(torque->text(), QStringLiteral("5000"));
        QTest::keyClick(torque, Qt::Key_Escape);
        QVERIFY(finished.wait(30000));
        QVERIFY(!tab.running());
        QVERIFY(
            child<QLabel>(tab, "message")->text().startsWith(QString::fromUtf8("Подбор прерван")));
        QVERIFY(!child<QProgressBar>(tab, "progress")->isVisible());
    }

    // Contradicting bounds: the sentence, on the fields it is about.
    void contradictingBounds() {
        SynthesisTab tab;
        set(tab, "mMin", "5");
        set(tab, "mMax", "3");
        QSignalSpy finished(&tab, &SynthesisTab::searchFinished);
        QTest::mouseClick(child<QPushButton>(tab, "search"), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        const QString sentence = child<QLabel>(tab, "message")->text();
        QVERIFY(sentence.contains(QString::fromUtf8("больше наибольшего")));
        QCOMPARE(child<QLineEdit>(tab, "mMin")->toolTip(), sentence);
        QVERIFY(child<QLineEdit>(tab, "awMin")->toolTip().isEmpty());
        QCOMPARE(child<QTableWidget>(tab, "candidates")->rowCount(), 0);
    }

    // In the companion at 640 x 480 every input, button and sentence lies
    // inside the window across and is reached by scrolling down alone. The
    // table's 19 columns cannot: it scrolls sideways only with the pane
    // under it, whose figures, each gear's under its heading, are the
    // selected row's and are reached as the rest. Wide enough, the table
    // shows every column and the pane goes.
    void fitsInTheLeastRoom() {
        PairGeometryWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SynthesisTab& tab = *w.synthesisTab();
        w.tabs()->setCurrentWidget(&tab);
        set(tab, "awMin", "340");
        set(tab, "awMax", "346");
        QSignalSpy finished(&tab, &SynthesisTab::searchFinished);
        QTest::mouseClick(child<QPushButton>(tab, "search"), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        auto* table = child<QTableWidget>(tab, "candidates");
        QVERIFY(table->rowCount() > 2);
        table->selectRow(2);
        auto* details = child<QTableWidget>(tab, "candidateDetails");

        w.resize(640, 480);
        QTest::qWait(120);
        QCOMPARE(w.size(), QSize(640, 480));
        QStringList out;
        for (const QWidget* c : tab.findChildren<QWidget*>()) {
            if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
                qobject_cast<const QCheckBox*>(c) || qobject_cast<const QPushButton*>(c)) {
                if (const QString why = fit::notWhole(c); !why.isEmpty()) {
                    out << why;
                }
            }
        }
        for (const char* name : {"counts", "message", "detailsCaption"}) {
            if (const QString why = fit::notWhole(child<QLabel>(tab, name)); !why.isEmpty()) {
                out << why;
            }
        }
        QVERIFY(details->isVisible());
        QCOMPARE(details->horizontalHeaderItem(1)->text(), u("Шестерня"));
        QCOMPARE(details->horizontalHeaderItem(2)->text(), u("Колесо"));
        out << fit::unreachableCells(details, [](int c) { return c == 1 || c == 2; });
        QVERIFY2(out.isEmpty(), qPrintable(out.join(QLatin1Char('\n'))));
        // The pane holds every figure of the selected row, each gear's in
        // its column.
        QStringList shown, row;
        for (int r = 0; r < details->rowCount(); ++r) {
            for (int c : {1, 2}) {
                if (!details->item(r, c)->text().isEmpty()) {
                    shown << details->item(r, c)->text();
                }
            }
        }
        for (int c = 0; c < table->columnCount(); ++c) {
            row << table->item(2, c)->text();
        }
        shown.sort();
        row.sort();
        QCOMPARE(shown, row);
        const auto gearRow = [&](const char* symbol) {
            const auto found = details->findItems(u(symbol), Qt::MatchExactly);
            return found.isEmpty() ? -1 : found.front()->row();
        };
        QCOMPARE(details->item(gearRow("z"), 1)->text(), table->item(2, 2)->text());
        QCOMPARE(details->item(gearRow("z"), 2)->text(), table->item(2, 3)->text());
        QCOMPARE(details->item(gearRow("SF"), 2)->text(), table->item(2, 15)->text());
        if (qEnvironmentVariableIsSet("GEARCALC_FIT_SHOTS")) {
            QVERIFY(w.grab().save(qEnvironmentVariable("GEARCALC_FIT_SHOTS") +
                                  u("/synthesis-640.png")));
            auto* content = tab.findChild<QWidget*>(QStringLiteral("synthesisTabContent"));
            QVERIFY(content->grab().save(qEnvironmentVariable("GEARCALC_FIT_SHOTS") +
                                         u("/synthesis-640-all.png")));
            w.resize(800, 600);
            QTest::qWait(120);
            QVERIFY(w.grab().save(qEnvironmentVariable("GEARCALC_FIT_SHOTS") +
                                  u("/synthesis-800.png")));
        }

        w.resize(1600, 720);
        QTest::qWait(120);
        if (qEnvironmentVariableIsSet("GEARCALC_FIT_SHOTS")) {
            QVERIFY(w.grab().save(qEnvironmentVariable("GEARCALC_FIT_SHOTS") +
                                  u("/synthesis-1600.png")));
        }
        QVERIFY(!details->isVisible());
        const QStringList wide = fit::unreachableCells(table, [](int) { return true; });
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(QLatin1Char('\n'))));
    }

    // Closing the tab mid-search stops the workers and leaves nothing behind.
    void destroyedWhileRunning() {
        auto* tab = new SynthesisTab;
        QTest::mouseClick(child<QPushButton>(*tab, "search"), Qt::LeftButton);
        QVERIFY(tab->running());
        delete tab;
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(SynthesisTabTest)
#include "tab_test.moc"
