// The shift choice tab offscreen: it follows the main window's fields,
// «Применить», «Предложить» and Enter write x1 and x2 and nothing else, with
// the marks a command leaves, and it adds its section to the geometry's copy
// and PDF report.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "geometry/format.h"
#include "platform/convert.h"
#include "tests/ui/fit_check.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/report_pdf.h"
#include "ui/PairGeometryWindow.h"
#include "ui/ShiftsTab.h"
#include "ui/report_section.h"

namespace {

using report_pdf::Page;
using report_pdf::pdfPages;
using report_pdf::Word;

QString u(const char* s) { return QString::fromUtf8(s); }

const shifts::Contour& contourOf(const ShiftsTab* tab) {
    return std::get<shifts::Contour>(tab->outcome());
}

// The companion's shift choice tab, made the current one: a hidden tab
// leaves its contour for when it is shown.
ShiftsTab* show(PairGeometryWindow* w) {
    auto* tab = w->findChild<ShiftsTab*>(QStringLiteral("shiftsTab"));
    if (tab) {
        w->tabs()->setCurrentWidget(tab);
    }
    return tab;
}

// z 20/40, m 2, no helix, aw 61: the x2 command's sum is 0.53. The
// companion opens on its geometry unless the shift tab is to be current.
ShiftsTab* open(FormFixture& f, bool current = true) {
    f.set({{0, "2"},
           {1, "20"},
           {2, "40"},
           {3, "0"},
           {4, "0"},
           {5, "0"},
           {6, "61"},
           {7, "0"},
           {8, "0"}});
    f.form->showPairGeometry(false);
    PairGeometryWindow* w = f.form->pairGeometry();
    return current ? show(w) : w->findChild<ShiftsTab*>(QStringLiteral("shiftsTab"));
}

// Every text but x1's and x2's is as it was, and only those two are marked.
void onlyShiftsChanged(const FormFixture& f, const std::map<int, QString>& before) {
    const auto after = f.texts();
    for (const auto& [i, text] : before) {
        if (i != 3 && i != 4) {
            QCOMPARE(after.at(i), text);
        }
        if (i != 0) {
            QCOMPARE(f.field(i)->property("commandResult").toBool(), i == 3 || i == 4);
        }
    }
}

// The desktop's locale for as long as it lives.
struct Desktop {
    explicit Desktop(const QLocale& locale) { QLocale::setDefault(locale); }
    ~Desktop() { QLocale::setDefault(QLocale::system()); }
};

QString comma(QString figure) { return figure.replace(QLatin1Char('.'), QLatin1Char(',')); }

// The companion's copy from this tab's section to its end; empty unless
// the section follows the measuring one.
QString shiftsSection(const PairGeometryWindow* w) {
    const QString text = w->tableText();
    const qsizetype measuring = text.indexOf(u("\nКонтроль и допуски\n"));
    const qsizetype at = text.indexOf(u("\nВыбор смещений\n"));
    return measuring > 0 && at > measuring ? text.mid(at + 1) : QString();
}

// Whether the section states the chosen point as the tab does: the choice's
// x1 and x2, then every figure of the readout there, the desktop's comma in
// each figure.
QString choiceProblem(ShiftsTab* tab, const QString& section) {
    const QString choice = tab->findChild<QLabel*>(QStringLiteral("choice"))->text();
    static const QRegularExpression re(
        QStringLiteral("^Выбрано: x1 = ([-0-9.]+), x2 = ([-0-9.]+)( — вне допустимой области)?$"));
    const auto m = re.match(choice);
    if (!m.hasMatch()) {
        return u("choice: ") + choice;
    }
    QString expected = u("\nВыбранная точка") + m.captured(3) + u("\nx1\t") + comma(m.captured(1)) +
                       u("\nx2\t") + comma(m.captured(2)) + u("\n");
    const double x1 = *tab->chosen(), x2 = *contourOf(tab).sum - x1;
    // "x1 = 0.115, x2 = 0.415, aw = 61.000 мм, …": the figures after the shifts.
    const QStringList parts = tab->readout(x1, x2).split(u(", "));
    for (const QString& part : parts.mid(2)) {
        const QStringList said = part.split(u(" = "));
        const QStringList value = said.value(1).split(QLatin1Char(' '));
        expected += said[0] + u("\t") + comma(value[0]) +
                    (value.size() > 1 ? u("\t") + value[1] : QString()) + u("\n");
    }
    return section.contains(expected) ? QString() : u("no ") + expected + u(" in ") + section;
}

}  // namespace

class ShiftsTabTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheFields();
    void applyWritesTheChosenPointOnTheLine();
    void suggestAndKeyboardWriteAsTheCommandDoes();
    void writesNothingWithoutALine();
    void reportCarriesTheChoice();
    void reportPageOfItsOwn();
    void reportSaysWhyNone();
    void copyHasTheDecimalCommaInAnyLocale();
    void fitsInTheLeastRoom();
    void workerDropsAResultAskedForBeforeANewerOne();
    void showsTheNewestContourOncePerTurnAndOnlyWhenShown();
    void screenshot();
};

void ShiftsTabTest::followsTheFields() {
    FormFixture f;
    ShiftsTab* tab = open(f);
    QVERIFY(tab);
    QTabWidget* tabs = f.form->pairGeometry()->tabs();
    QCOMPARE(tabs->currentWidget(), tab);
    QCOMPARE(tabs->tabText(tabs->indexOf(tab)), u("Выбор смещений"));
    QVERIFY(contourOf(tab).sum);
    QCOMPARE(*contourOf(tab).sum, 0.53);
    QCOMPARE(*tab->chosen(), 0.0);
    f.set({{3, "0.3"}, {4, "0.23"}});
    QCOMPARE(contourOf(tab).current.x1, 0.3);
    QCOMPARE(contourOf(tab).current.x2, 0.23);
    const double xmin = contourOf(tab).lines[0].parts[0].points[0].x1;
    f.set({{1, "12"}});
    QVERIFY(contourOf(tab).lines[0].parts[0].points[0].x1 > xmin);
    QVERIFY(tab->readout(0.3, 0.2).contains(u("εα = ")));
}

void ShiftsTabTest::applyWritesTheChosenPointOnTheLine() {
    FormFixture f;
    ShiftsTab* tab = open(f);
    // A point off the line goes to its foot: (0.2 − 0.5 + 0.53) / 2.
    tab->choose(0.2, 0.5);
    QCOMPARE(*tab->chosen(), 0.115);
    const auto before = f.texts();
    f.click(tab->findChild<QPushButton*>(QStringLiteral("apply")));
    QCOMPARE(f.field(3)->text(), u("0.115"));
    QCOMPARE(f.field(4)->text(), u("0.415"));
    onlyShiftsChanged(f, before);
    QVERIFY(f.boxes.boxes.empty());
}

void ShiftsTabTest::suggestAndKeyboardWriteAsTheCommandDoes() {
    FormFixture f;
    ShiftsTab* tab = open(f);
    const auto suggested = contourOf(tab).suggested;
    QVERIFY(suggested);
    const auto before = f.texts();
    f.click(tab->findChild<QPushButton*>(QStringLiteral("suggest")));
    const double x1 = commands::round3(suggested->x1);
    QCOMPARE(platform::Val(f.field(3)->text().toStdString()), x1);
    QCOMPARE(platform::Val(f.field(4)->text().toStdString()), commands::round3(0.53 - x1));
    onlyShiftsChanged(f, before);

    // Two steps right from the current x1, then Enter.
    QWidget* chart = tab->findChild<QWidget*>(QStringLiteral("chart"));
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Right);
    QCOMPARE(*tab->chosen(), commands::round3(x1 + 0.02));
    QTest::keyClick(chart, Qt::Key_Return);
    QCOMPARE(platform::Val(f.field(3)->text().toStdString()), commands::round3(x1 + 0.02));
    QCOMPARE(platform::Val(f.field(4)->text().toStdString()), commands::round3(0.53 - (x1 + 0.02)));
}

void ShiftsTabTest::writesNothingWithoutALine() {
    FormFixture f;
    ShiftsTab* tab = open(f);
    f.set({{6, "0"}});
    QVERIFY(!contourOf(tab).sum);
    QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("apply"))->isEnabled());
    const auto before = f.texts();
    tab->apply();
    QTest::keyClick(tab->findChild<QWidget*>(QStringLiteral("chart")), Qt::Key_Return);
    QCOMPARE(f.texts(), before);
    // Escape drops the choice: «Применить» has nothing to write.
    f.set({{6, "61"}});
    QTest::keyClick(tab->findChild<QWidget*>(QStringLiteral("chart")), Qt::Key_Escape);
    QVERIFY(!tab->chosen());
    tab->apply();
    QCOMPARE(f.texts().at(3), before.at(3));
}

// The companion's copy ends with the section: the suggestion as the tab
// says it, the chosen point as the tab states it, the suggested point, the
// lines the chart draws. The tab need not have been shown, and the section
// follows the choice and the fields.
void ShiftsTabTest::reportCarriesTheChoice() {
    Desktop desktop(QLocale(QLocale::Russian, QLocale::Russia));
    FormFixture f;
    ShiftsTab* tab = open(f, false);
    PairGeometryWindow* w = f.form->pairGeometry();
    QVERIFY(w->tabs()->currentWidget() != tab);
    const QString first = shiftsSection(w);
    QVERIFY2(!first.contains(u("\n\n")), qPrintable(first));
    // On the center distance's line aw is the field's whatever the split.
    QVERIFY2(first.startsWith(u("Выбор смещений\n")), qPrintable(w->tableText()));
    QVERIFY2(first.contains(u("\nВыбранная точка\nx1\t0,000\nx2\t0,530\naw\t61,000\tмм\nεα\t")),
             qPrintable(first));
    const shifts::Contour& c = contourOf(tab);
    QVERIFY(c.suggested);
    QVERIFY(first.contains(u("\nПредложенная точка\nx1\t") +
                           comma(QString::fromStdString(geometry::fixed(c.suggested->x1, 3))) +
                           u("\nx2\t") +
                           comma(QString::fromStdString(geometry::fixed(c.suggested->x2, 3))) +
                           u("\nЛинии диаграммы\n")));
    // The lines drawn, by their legend names, the sum's last; none that the
    // chart's field leaves out.
    int drawn = 0;
    for (const shifts::Line& line : c.lines) {
        // The copy writes the names' figures with the decimal comma.
        const QString name =
            u("\n") + comma(QString::fromStdString(shifts::legendName(line))) + u("\n");
        QCOMPARE(first.contains(name), !line.parts.empty());
        drawn += !line.parts.empty();
    }
    QVERIFY(drawn > 0 && drawn < static_cast<int>(c.lines.size()));
    QVERIFY(first.endsWith(u("\nx1 + x2 = 0,530\n")));

    // Shown, the tab says what the section says.
    show(w);
    QCOMPARE(shiftsSection(w), first);
    QVERIFY(first.startsWith(
        u("Выбор смещений\n") +
        ui::decimalComma(tab->findChild<QLabel*>(QStringLiteral("suggestion"))->text()) +
        u("\nВыбранная точка\n")));
    QCOMPARE(choiceProblem(tab, first), QString());

    // Another point: the choice's figures in the copy, aw the same.
    tab->choose(0.2, 0.5);
    const QString other = shiftsSection(w);
    QVERIFY2(other.contains(u("\nx1\t0,115\nx2\t0,415\naw\t61,000\tмм\n")), qPrintable(other));
    QCOMPARE(choiceProblem(tab, other), QString());
    tab->choose(1.5, -0.97);
    const QString outside = shiftsSection(w);
    QVERIFY2(outside.contains(u("\nВыбранная точка — вне допустимой области\nx1\t1,500\n")),
             qPrintable(outside));
    QCOMPARE(choiceProblem(tab, outside), QString());

    // The fields change behind the hidden tab: the copy follows them, the
    // choice back at the current x1 on the new line. The x2 command's sum
    // keeps three decimals, so aw misses the field by a micrometre.
    w->tabs()->setCurrentIndex(0);
    f.set({{6, "62"}});
    const QString moved = shiftsSection(w);
    QVERIFY2(moved.contains(u("\nx1\t0,000\nx2\t1,113\naw\t61,999\tмм\n")), qPrintable(moved));
    QVERIFY(moved.endsWith(u("\nx1 + x2 = 1,113\n")));
}

// The report's page after the measuring one: the heading, the chart, and
// under it the section's lines in their order; no word running into
// another, all of it inside the page's margins.
void ShiftsTabTest::reportPageOfItsOwn() {
    Desktop desktop(QLocale::c());
    FormFixture f;
    ShiftsTab* tab = open(f);
    tab->choose(0.2, 0.5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(f.form->pairGeometry()->savePdf(path), std::optional<QString>());
    if (qEnvironmentVariableIsSet("GEARCALC_SHIFTS_PDF")) {
        QFile::copy(path, qEnvironmentVariable("GEARCALC_SHIFTS_PDF"));
    }
    const std::vector<Page> pages = report_pdf::afterInputs(pdfPages(path));
    // The geometry's page with the rating's line, the measuring page, this one.
    QCOMPARE(pages.size(), std::size_t(3));
    QVERIFY(!pages[1].text().contains(u("Выбор смещений")));
    const Page& page = pages[2];
    QVERIFY2(page.text().startsWith(u("Выбор смещений")), qPrintable(page.text()));

    // The section's lines close the page, a figure's name, value and unit
    // on one line: "x1 0.115".
    QStringList section = tab->reportText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    section.removeFirst();
    const QString expected = section.join(QLatin1Char(' ')).replace(QLatin1Char('\t'), u(" "));
    const QStringList lines = page.lines();
    QVERIFY2(lines.join(QLatin1Char(' ')).endsWith(expected), qPrintable(lines.join(u("\n"))));
    QVERIFY(lines.contains(u("x1 0.115")) && lines.contains(u("x2 0.415")));
    // The chart's point labels above the first of them.
    const Word* current = page.find(u("текущая"));
    const Word* suggested = page.find(u("предложенная"));
    const Word* chosen = page.find(u("Выбранная"));
    QVERIFY(current && suggested && chosen);
    QVERIFY(current->box.bottom() < chosen->box.top() &&
            suggested->box.bottom() < chosen->box.top());

    const report_pdf::Faults faults = report_pdf::layoutFaults(page);
    QVERIFY2(faults.overlaps.isEmpty(), qPrintable(faults.overlaps.join(QStringLiteral("; "))));
    QVERIFY2(faults.outside.isEmpty(), qPrintable(faults.outside.join(QStringLiteral("; "))));
}

// No contour: one line, the tab's own reason after the heading's words;
// computed for the hidden tab too. Without a pair the companion has no
// report at all.
void ShiftsTabTest::reportSaysWhyNone() {
    FormFixture f;
    ShiftsTab* tab = open(f, false);
    QCOMPARE(tab->reportFailure(), std::optional<QString>());
    f.set({{1, "abc"}});
    const auto why = tab->reportFailure();
    QVERIFY(why && why->startsWith(u("Выбор смещений не выполнен. ")));
    QVERIFY2(why->contains(u("шестерни")) && !why->contains(QLatin1Char('\n')), qPrintable(*why));
    QVERIFY(tab->reportText().isEmpty());
    QVERIFY(f.form->pairGeometry()->tableText().isEmpty());
    show(f.form->pairGeometry());
    QCOMPARE(*why, u("Выбор смещений не выполнен. ") +
                       tab->findChild<QLabel*>(QStringLiteral("suggestion"))->text());
}

// The tab's own «Копировать»: its section alone, with the decimal comma
// whatever the desktop writes, as the companion's copy gives it; with no
// contour, the sentence saying why.
void ShiftsTabTest::copyHasTheDecimalCommaInAnyLocale() {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        Desktop desktop(locale);
        FormFixture f;
        ShiftsTab* tab = open(f);
        tab->choose(0.2, 0.5);
        f.click(tab->findChild<QPushButton*>(QStringLiteral("shiftsCopy")));
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, shiftsSection(f.form->pairGeometry()));
        QVERIFY2(copied.contains(u("\nx1\t0,115\nx2\t0,415\naw\t61,000\tмм\n")),
                 qPrintable(locale.name() + u(": ") + copied));
        // No other separator between two digits anywhere.
        static const QRegularExpression other(QStringLiteral("\\d[.\u066B]\\d"));
        QVERIFY2(!copied.contains(other), qPrintable(locale.name() + u(": ") + copied));
        QCOMPARE(choiceProblem(tab, copied), QString());

        f.set({{1, "abc"}});
        f.click(tab->findChild<QPushButton*>(QStringLiteral("shiftsCopy")));
        QCOMPARE(QApplication::clipboard()->text(), *tab->reportFailure() + u("\n"));
    }
}

// At 640 x 480 every figure, sentence and button of the tab lies inside the
// window across and is reached by scrolling down alone, the chosen point's
// longest sentence and a readout included; the chart keeps a legible size.
void ShiftsTabTest::fitsInTheLeastRoom() {
    FormFixture f;
    ShiftsTab* tab = open(f);
    PairGeometryWindow* w = f.form->pairGeometry();
    QTest::qWait(120);  // placed again once framed
    w->resize(640, 480);
    QTest::qWait(120);
    QCOMPARE(w->size(), QSize(640, 480));
    tab->choose(1.5, -0.97);
    auto* chart = tab->findChild<QWidget*>(QStringLiteral("chart"));
    QTest::mouseMove(chart, QPoint(chart->width() / 2, chart->height() / 2));
    QVERIFY(!tab->findChild<QLabel*>(QStringLiteral("readout"))->text().isEmpty());
    QTest::qWait(20);
    QStringList out;
    for (const char* name :
         {"suggestion", "chart", "readout", "choice", "apply", "suggest", "shiftsCopy",
          "export_svg", "export_png", "export_dxf", "export_csv"}) {
        const auto* control = tab->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        if (const QString why = fit::notWhole(control); !why.isEmpty()) {
            out << why;
        }
    }
    QVERIFY2(out.isEmpty(), qPrintable(out.join(QLatin1Char('\n'))));
    QVERIFY(chart->width() >= 540 && chart->height() >= 384);
    if (qEnvironmentVariableIsSet("GEARCALC_FIT_SHOTS")) {
        const QString dir = qEnvironmentVariable("GEARCALC_FIT_SHOTS");
        QVERIFY(w->grab().save(dir + u("/shifts-640.png")));
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("shiftsTabContent"))
                    ->grab()
                    .save(dir + u("/shifts-640-all.png")));
        w->resize(800, 600);
        QTest::qWait(120);
        QVERIFY(w->grab().save(dir + u("/shifts-800.png")));
    }
}

// A contour in hand until the test lets it go, and the x1 of each one worked
// out, in their order.
class Gate {
public:
    ContourWorker::Compute compute(bool hold) {
        return [this, hold](const shifts::Request& rq) {
            std::unique_lock lock(mutex_);
            started_.push_back(rq.x1);
            changed_.notify_all();
            changed_.wait(lock, [&] { return !hold || open_; });
            lock.unlock();
            return shifts::contour(rq);
        };
    }
    void waitForStart(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_.size() >= count; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<double> started() {
        const std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<double> started_;
    bool open_ = false;
};

shifts::Request requestAt(double x1) { return {2, 20, 40, 0, x1, 0, 0.5}; }

// A contour asked for while another is in hand waits, only the newest of
// them; the result of one asked for before a newer one never comes back, nor
// one cancelled.
void ShiftsTabTest::workerDropsAResultAskedForBeforeANewerOne() {
    Gate gate;
    std::vector<double> done;
    ContourWorker worker(gate.compute(true),
                         [&](const shifts::Request& rq, const shifts::Outcome& o) {
                             QVERIFY(std::holds_alternative<shifts::Contour>(o));
                             QCOMPARE(std::get<shifts::Contour>(o).current.x1, rq.x1);
                             done.push_back(rq.x1);
                         });
    worker.post(requestAt(0.1));
    gate.waitForStart(1);
    worker.post(requestAt(0.2));
    worker.post(requestAt(0.3));
    QVERIFY(worker.pending());
    gate.open();
    QTRY_VERIFY(!worker.pending());
    QCOMPARE(done, std::vector<double>{0.3});
    QCOMPARE(gate.started(), (std::vector<double>{0.1, 0.3}));

    worker.post(requestAt(0.4));
    worker.cancel();
    QVERIFY(!worker.pending());
    QTest::qWait(100);
    QCOMPARE(done, std::vector<double>{0.3});
}

// Hidden, the tab works nothing out; shown, it catches up once. Many
// changed fields in one turn of the event loop ask for one contour, and
// the chart keeps the last one until the newest comes back.
void ShiftsTabTest::showsTheNewestContourOncePerTurnAndOnlyWhenShown() {
    FormFixture f;
    ShiftsTab* tab = open(f, false);
    Gate gate;
    tab->setCompute(gate.compute(false));
    f.set({{3, "0.1"}, {4, "0.1"}});
    f.set({{3, "0.15"}});
    QTest::qWait(50);
    QVERIFY(gate.started().empty());
    auto shownAt = [tab](double x1, double x2) {
        const auto* c = std::get_if<shifts::Contour>(&tab->shown());
        return c && c->current.x1 == x1 && c->current.x2 == x2;
    };
    show(f.form->pairGeometry());
    QTRY_VERIFY(shownAt(0.15, 0.1));
    QCOMPARE(gate.started(), std::vector<double>{0.15});

    f.set({{3, "0.2"}, {4, "0.05"}});
    f.set({{3, "0.25"}});
    QVERIFY(shownAt(0.15, 0.1));
    QTRY_VERIFY(shownAt(0.25, 0.05));
    QCOMPARE(gate.started(), (std::vector<double>{0.15, 0.25}));
    QVERIFY(!tab->computing());

    // A keystroke while one is in hand: the chart stays on the last one,
    // then goes to the newest, never to the one in between.
    Gate held;
    tab->setCompute(held.compute(true));
    f.set({{3, "0.3"}});
    QTRY_COMPARE(held.started().size(), std::size_t(1));
    f.set({{3, "0.35"}});
    QTest::qWait(20);
    QVERIFY(shownAt(0.25, 0.05));
    held.open();
    QTRY_VERIFY(shownAt(0.35, 0.05));
    QCOMPARE(held.started(), (std::vector<double>{0.3, 0.35}));
    QVERIFY(!tab->computing());
}

// The README's picture, when asked for: the typical design.
void ShiftsTabTest::screenshot() {
    if (!qEnvironmentVariableIsSet("GEARCALC_SHOT_SHIFTS")) {
        QSKIP("GEARCALC_SHOT_SHIFTS names the file to write");
    }
    FormFixture f;
    f.set({{0, "2.5"},
           {1, "18"},
           {2, "45"},
           {3, "0.3"},
           {4, "0.2"},
           {5, "12"},
           {6, "81.852"},
           {7, "30"},
           {8, "0"}});
    f.form->showPairGeometry(false);
    PairGeometryWindow* w = f.form->pairGeometry();
    QVERIFY(show(w));
    w->resize(1200, 820);
    QTest::qWait(50);
    QVERIFY(w->grab().save(qEnvironmentVariable("GEARCALC_SHOT_SHIFTS")));
}

QTEST_MAIN(ShiftsTabTest)
#include "shifts_tab_test.moc"
