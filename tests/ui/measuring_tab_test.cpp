// The tab «Контроль и допуски»: it follows the main window's fields, reads
// its own number fields with either decimal point, shows the measurement
// dimensions and tolerances, saves each gear's working drawing, and adds
// its table to the geometry's copy and PDF report.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "design/inputs.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/report_pdf.h"
#include "ui/MeasuringTab.h"
#include "ui/PairGeometryWindow.h"

namespace {

using report_pdf::Page;
using report_pdf::pdfPages;
using report_pdf::Word;

QString u(const char* s) { return QString::fromUtf8(s); }

// The tab that holds `w`, caught up with what it was last given: a tab
// works out its figures when shown or asked for.
void catchUp(QObject* w) {
    for (QObject* o = w; o; o = o->parent()) {
        if (auto* tab = qobject_cast<MeasuringTab*>(o)) {
            tab->measuresShown();
            return;
        }
    }
}

// The table's cell of this symbol's row in a column (2 pinion, 3 wheel).
QString cell(QTableWidget* t, const char* symbol, int column) {
    catchUp(t);
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->item(r, 0)->text() == u(symbol)) {
            return t->item(r, column)->text();
        }
    }
    return {};
}

// The helical shifted pair of the examples, the companion open on it.
struct Companion {
    FormFixture f;
    PairGeometryWindow* w = nullptr;
    MeasuringTab* tab = nullptr;

    Companion() {
        f.set({{0, "2.5"}, {1, "18"}, {2, "45"}, {3, "0.3"}, {4, "0.2"}, {5, "12"}, {8, "81.852"}});
        f.form->showPairGeometry(false);
        w = f.form->pairGeometry();
        tab = w->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    }
    template <class T>
    T* child(const char* name) const {
        tab->measuresShown();
        return tab->findChild<T*>(QString::fromLatin1(name));
    }
    void type(const char* name, const char* text) const {
        child<QLineEdit>(name)->setText(u(text));
    }
    QTableWidget* table() const { return child<QTableWidget>("measuringTable"); }
};

// The desktop's locale for as long as it lives.
struct RussianDesktop {
    RussianDesktop() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~RussianDesktop() { QLocale::setDefault(QLocale::c()); }
};

// The copied line that starts with `head`, or nothing.
QString lineStarting(const QString& text, const QString& head) {
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        if (l.startsWith(head)) {
            return l;
        }
    }
    return {};
}

// The texts of a DXF's TEXT entities as a CAD reader decodes them (ezdxf,
// the system interpreter's); empty without it.
QStringList dxfTexts(const QString& path) {
    const QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    QProcess p;
    p.start(python,
            {QStringLiteral("-c"),
             QStringLiteral("import re,sys,ezdxf\n"
                            "d=ezdxf.readfile(sys.argv[1])\n"
                            "for e in d.modelspace().query('TEXT'):\n"
                            "  t=re.sub(r'\\\\U\\+([0-9A-Fa-f]{4})',lambda m:chr(int(m[1],16)),"
                            "e.dxf.text)\n"
                            "  t=t.replace('%%c','\u2300').replace('%%p','\u00b1')\n"
                            "  sys.stdout.buffer.write((t+'\\n').encode())\n"),
             path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool hasEzdxf() {
    const QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return !python.isEmpty() &&
           QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")}) == 0;
}

bool startsOne(const QStringList& texts, const QString& head) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString& t) { return t.startsWith(head); });
}

}  // namespace

class MeasuringTabTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheFieldsAndItsOwn();
    void idleWhileHidden();
    void savesEachGearsSheet();
    void sheetCarriesTheTextsTyped();
    void eachGearItsOwnSheet();
    void reportCarriesTheTable();
    void reportPageOfItsOwn();
    void reportSaysWhyNone();
};

// Hidden behind «Геометрия», the tab works out nothing; shown, it catches
// up; asked, it answers with the fields as they are now.
void MeasuringTabTest::idleWhileHidden() {
    Companion c;
    const QString before = cell(c.table(), "W", 2);
    const auto shownNow = [&] {
        QTableWidget* t = c.tab->findChild<QTableWidget*>(QStringLiteral("measuringTable"));
        for (int r = 0; r < t->rowCount(); ++r) {
            if (t->item(r, 0)->text() == u("W")) {
                return t->item(r, 2)->text();
            }
        }
        return QString();
    };
    QVERIFY(c.w->tabs()->currentWidget() != c.tab);
    c.f.set({{1, "19"}});
    QCoreApplication::processEvents();
    QCOMPARE(shownNow(), before);
    c.w->tabs()->setCurrentWidget(c.tab);
    QCoreApplication::processEvents();
    QVERIFY(shownNow() != before);
    const QString after = shownNow();
    c.w->tabs()->setCurrentIndex(0);
    c.f.set({{1, "18"}});
    QVERIFY(
        c.tab->reportText().contains(QString(before).replace(QLatin1Char('.'), QLatin1Char(','))));
    QCOMPARE(shownNow(), before);
    QVERIFY(after != before);
}

void MeasuringTabTest::followsTheFieldsAndItsOwn() {
    FormFixture f;
    f.set({{0, "2.5"}, {1, "18"}, {2, "45"}, {3, "0.3"}, {4, "0.2"}, {5, "12"}, {8, "81.852"}});
    f.form->showPairGeometry(false);
    PairGeometryWindow* w = f.form->pairGeometry();
    auto* tab = w->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    QVERIFY(tab);
    QCOMPARE(w->tabs()->tabText(w->tabs()->indexOf(tab)), u("Контроль и допуски"));
    auto* table = tab->findChild<QTableWidget*>(QStringLiteral("measuringTable"));
    // As gearcalc-cli geometry gives them for these fields.
    QCOMPARE(cell(table, "W", 2), u("19.635"));
    QCOMPARE(cell(table, "Wmax", 2), u("19.635"));

    // A comma reads as a point; the wheel keeps its own zero allowances.
    tab->findChild<QLineEdit*>(QStringLiteral("asne1"))->setText(u("-40"));
    tab->findChild<QLineEdit*>(QStringLiteral("asni1"))->setText(u("-90,0"));
    QCOMPARE(cell(table, "Wmax", 2), u("19.598"));
    QCOMPARE(cell(table, "Wmin", 2), u("19.551"));
    QCOMPARE(cell(table, "Wmax", 3), cell(table, "W", 3));

    // As on the command line: a blank lower allowance is the upper one, and
    // one above the upper is marked, said and taken as the upper.
    auto* asni1 = tab->findChild<QLineEdit*>(QStringLiteral("asni1"));
    auto* notes = tab->findChild<QLabel*>(QStringLiteral("measuringNotes"));
    asni1->clear();
    catchUp(asni1);
    QCOMPARE(cell(table, "Wmin", 2), u("19.598"));
    QVERIFY(asni1->toolTip().isEmpty());
    asni1->setText(u("-10"));
    catchUp(asni1);
    catchUp(tab);
    QCOMPARE(cell(table, "Wmin", 2), u("19.598"));
    QVERIFY(asni1->toolTip().contains(u("не может быть выше верхнего")));
    QVERIFY(notes->text().contains(asni1->toolTip()));
    asni1->setText(u("-90,0"));
    catchUp(asni1);
    catchUp(tab);
    QVERIFY(asni1->toolTip().isEmpty());

    // Tolerances come with a class; the helix ones need the face width.
    tab->findChild<QComboBox*>(QStringLiteral("grade"))->setCurrentIndex(7);
    QCOMPARE(cell(table, "fpT", 2), u("12"));
    QVERIFY(cell(table, "FβT", 2).isEmpty());
    tab->findChild<QLineEdit*>(QStringLiteral("measuringFaceWidth"))->setText(u("20"));
    QCOMPARE(cell(table, "FβT", 2), u("18"));

    // A ball that cannot measure is said, not measured; a bad text is marked.
    auto* ball = tab->findChild<QLineEdit*>(QStringLiteral("ball2"));
    ball->setText(u("2"));
    catchUp(ball);
    QCOMPARE(cell(table, "M", 3), u("—"));
    QVERIFY(notes->text().contains(u("Колесо: Шарик D = 2.000 мм")));
    ball->setText(u("2,5,1"));
    catchUp(ball);
    QVERIFY(!ball->toolTip().isEmpty());

    // The tab follows the main window's fields.
    f.set({{1, "20"}});
    QCOMPARE(cell(table, "zw", 2), u("3"));
    QVERIFY(tab->measuresShown());
}

void MeasuringTabTest::savesEachGearsSheet() {
    FormFixture f;
    f.set({{0, "2"}, {1, "20"}, {2, "40"}, {8, "60"}});
    f.form->showPairGeometry(false);
    auto* tab = f.form->pairGeometry()->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    QTemporaryDir dir;
    const QString dxf = dir.filePath(u("шестерня.dxf")), pdf = dir.filePath(u("колесо.pdf"));
    const auto noWidth = tab->saveSheet(true, MeasuringTab::SheetFormat::dxf, dxf);
    QVERIFY(noWidth && noWidth->contains(u("ширина венца")));
    QVERIFY(!QFile::exists(dxf));

    tab->findChild<QLineEdit*>(QStringLiteral("measuringFaceWidth"))->setText(u("20"));
    tab->findChild<QLineEdit*>(QStringLiteral("sheetTitle"))->setText(u("Шестерня"));
    QVERIFY(!tab->saveSheet(true, MeasuringTab::SheetFormat::dxf, dxf));
    QFile d(dxf);
    QVERIFY(d.open(QIODevice::ReadOnly));
    const QByteArray dxfBytes = d.readAll();
    QVERIFY(dxfBytes.startsWith("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n"));

    tab->findChild<QComboBox*>(QStringLiteral("sheetControl"))->setCurrentIndex(2);
    QVERIFY(!tab->saveSheet(false, MeasuringTab::SheetFormat::pdf, pdf));
    QFile p(pdf);
    QVERIFY(p.open(QIODevice::ReadOnly));
    QVERIFY(p.readAll().startsWith("%PDF"));

    // A folder is no file: the sentence says so and nothing is written.
    const auto folder = tab->saveSheet(true, MeasuringTab::SheetFormat::dxf, dir.path());
    QVERIFY(folder);
    QVERIFY(!folder->isEmpty());
}

// The drawing's own inputs fold away; what is typed in them for the gear
// shown is what its sheet carries, and a text the drawing cannot take is
// marked on its field.
void MeasuringTabTest::sheetCarriesTheTextsTyped() {
    if (!hasEzdxf()) {
        QSKIP("no ezdxf for the system's python3");
    }
    Companion c;
    c.type("measuringFaceWidth", "20");
    catchUp(c.tab);
    auto* group = c.child<QWidget>("sheetMore");
    QVERIFY(group->isHidden());
    // Unfolded, the inputs ask for no more width than before.
    QWidget* panel = c.child<QWidget>("sheetTitle")->parentWidget();
    const int folded = panel->sizeHint().width();
    c.child<QToolButton>("sheetMoreToggle")->click();
    QCOMPARE(panel->sizeHint().width(), folded);
    QVERIFY(!group->isHidden());
    c.child<QComboBox>("sheetGear")->setCurrentIndex(1);
    catchUp(c.tab);
    for (const auto& [name, text] :
         std::vector<std::pair<const char*, const char*>>{{"sheetBore", "40"},
                                                          {"sheetTipField", "h10"},
                                                          {"sheetWidthField", "js12"},
                                                          {"sheetBoreField", "H8"},
                                                          {"sheetTipRunout", "0,05"},
                                                          {"sheetFaceRunout", "0.03"},
                                                          {"sheetRaBore", "0,8"},
                                                          {"sheetRaFaces", "1,6"},
                                                          {"sheetRaOther", "12,5"},
                                                          {"sheetHardness", "56…60 HRCэ"},
                                                          {"sheetCaseDepth", "0,6…0,8"}}) {
        c.type(name, text);
        catchUp(c.tab);
    }
    // The wheel's rating material is the case-hardened default.
    auto* requirements = c.child<QPlainTextEdit>("sheetRequirements");
    QVERIFY(requirements->placeholderText().startsWith(u("1. Цементовать h 0,6…0,8 мм, 56…60")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wheel.dxf"));
    QCOMPARE(c.tab->saveSheet(false, MeasuringTab::SheetFormat::dxf, path), std::nullopt);
    QStringList texts = dxfTexts(path);
    QVERIFY(!texts.filter(QRegularExpression(u("^⌀[0-9]+,[0-9]+h10\\(−"))).isEmpty());
    for (const char* head : {"20js12(", "⌀40H8(", "0,05", "0,03", "Ra 0,8", "Ra 1,6", "Ra 12,5",
                             "1. Цементовать h 0,6…0,8 мм, 56…60 HRCэ."}) {
        QVERIFY2(startsOne(texts, u(head)), qPrintable(u(head) + texts.join(u(" | "))));
    }

    // Typed requirements replace the defaults, numbered on the sheet.
    requirements->setPlainText(u("Острые кромки притупить.\n\nМаркировать шифр."));
    catchUp(requirements);
    QCOMPARE(c.tab->saveSheet(false, MeasuringTab::SheetFormat::dxf, path), std::nullopt);
    texts = dxfTexts(path);
    QVERIFY(texts.contains(u("1. Острые кромки притупить.")));
    QVERIFY(texts.contains(u("2. Маркировать шифр.")));
    QVERIFY(!startsOne(texts, u("3.")));
    // The pinion's own inputs are still blank.
    c.child<QComboBox>("sheetGear")->setCurrentIndex(0);
    catchUp(c.tab);
    QVERIFY(requirements->toPlainText().isEmpty());
    QVERIFY(c.child<QLineEdit>("sheetTipField")->text().isEmpty());

    auto* notes = c.child<QLabel>("measuringNotes");
    for (const char* name : {"sheetBore", "sheetRaOther", "sheetTipField", "sheetHardness"}) {
        auto* e = c.child<QLineEdit>(name);
        e->setText(name == std::string("sheetHardness") ? u("58%%62") : u("x5"));
        catchUp(e);
        catchUp(e);
        QVERIFY2(e->property("partialNumber").toBool(), name);
        QVERIFY2(!e->toolTip().isEmpty() && notes->text().contains(e->toolTip()), name);
        e->clear();
        catchUp(e);
        QVERIFY(e->toolTip().isEmpty());
    }
}

// A pinion and a wheel of one design: each sheet its own title, number,
// bore and mass.
void MeasuringTabTest::eachGearItsOwnSheet() {
    if (!hasEzdxf()) {
        QSKIP("no ezdxf for the system's python3");
    }
    Companion c;
    c.type("measuringFaceWidth", "20");
    catchUp(c.tab);
    auto* gear = c.child<QComboBox>("sheetGear");
    const char* const typed[2][3] = {{"Шестерня", "ГК-01.001", "16"},
                                     {"Колесо", "ГК-01.002", "45"}};
    for (int g = 0; g < 2; ++g) {
        gear->setCurrentIndex(g);
        catchUp(gear);
        c.type("sheetTitle", typed[g][0]);
        catchUp(c.tab);
        c.type("sheetDrawingNumber", typed[g][1]);
        catchUp(c.tab);
        c.type("sheetBore", typed[g][2]);
        catchUp(c.tab);
    }
    QTemporaryDir dir;
    design::Design d;
    c.tab->storeDesign(d);
    d = design::withFields(d, c.f.form->fields());
    const auto outcome = geometry::compute(design::geometryInputs(d));
    const auto& geometry = std::get<geometry::Geometry>(outcome);
    QStringList masses;
    for (int g = 0; g < 2; ++g) {
        const QString path = dir.filePath(QString::number(g) + QStringLiteral(".dxf"));
        QCOMPARE(c.tab->saveSheet(g == 0, MeasuringTab::SheetFormat::dxf, path), std::nullopt);
        const QStringList texts = dxfTexts(path);
        const int other = 1 - g;
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(texts.contains(u(typed[g][i])), typed[g][i]);
            QVERIFY2(!texts.contains(u(typed[other][i])), typed[other][i]);
        }
        QVERIFY(startsOne(texts, u("⌀") + u(typed[g][2]) + u("H7(")));
        QVERIFY(!startsOne(texts, u("⌀") + u(typed[other][2]) + u("H7(")));
        // The mass of this gear's body, written as the title block writes it.
        const auto data = sheet::gearData(geometry, *c.tab->measuresShown(), g == 0, 6);
        const double kg = sheet::mass(
            *data, design::sheetOptions(d, g == 0 ? design::Group::pinion : design::Group::wheel));
        QString mass = QString::number(kg, 'f', kg >= 100 ? 0 : kg >= 10 ? 1 : kg >= 1 ? 2 : 3);
        while (mass.contains(QLatin1Char('.')) && mass.endsWith(QLatin1Char('0'))) {
            mass.chop(1);
        }
        mass.replace(QLatin1Char('.'), QLatin1Char(','));
        QVERIFY2(texts.contains(mass), qPrintable(mass));
        masses << mass;
    }
    QVERIFY(masses[0] != masses[1]);
}

// The companion's copy: after the rating's part, the table as the tab shows
// it with the desktop's comma, then the notes; it follows the tab's fields,
// and the tab's own button copies the same.
void MeasuringTabTest::reportCarriesTheTable() {
    Companion c;
    RussianDesktop desktop;
    c.type("asne1", "-40");
    catchUp(c.tab);
    c.type("asni1", "-90");
    catchUp(c.tab);
    c.child<QComboBox>("grade")->setCurrentIndex(7);
    catchUp(c.tab);
    c.type("ball2", "2");
    catchUp(c.tab);
    const QString text = c.w->tableText();
    const qsizetype at = text.indexOf(u("\nКонтроль и допуски\n"));
    const qsizetype rating = text.indexOf(u("Расчёт на прочность по ISO 6336"));
    QVERIFY2(rating > 0 && at > rating, qPrintable(text));
    // Up to the shift choice's part, the last.
    const qsizetype end = text.indexOf(u("\n\nВыбор смещений\n"), at);
    QVERIFY2(end > at, qPrintable(text));
    const QString section = text.mid(at + 1, end - at);

    QStringList expected{u("Контроль и допуски"),
                         u("Обозначение\tПараметр\tШестерня\tКолесо\tЕд.")};
    for (int r = 0; r < c.table()->rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < 5; ++col) {
            cells << c.table()->item(r, col)->text();
        }
        cells[2].replace(QLatin1Char('.'), QLatin1Char(','));
        cells[3].replace(QLatin1Char('.'), QLatin1Char(','));
        expected << cells.join(QLatin1Char('\t'));
    }
    const QString notes = c.child<QLabel>("measuringNotes")->text();
    QVERIFY(notes.contains(u("Шарик D = 2.000 мм")));
    // The notes' figures with the copy's one separator too.
    expected << ui::decimalComma(notes).split(QLatin1Char('\n'));
    QCOMPARE(section, expected.join(QLatin1Char('\n')) + u("\n"));
    const QString w = u("W\tДлина общей нормали\t");
    const QString wmax = u("Wmax\tНаибольшая длина общей нормали\t");
    QVERIFY2(lineStarting(section, w).startsWith(w + u("19,635\t")), qPrintable(section));
    QVERIFY2(lineStarting(section, wmax).startsWith(wmax + u("19,598\t")), qPrintable(section));
    QVERIFY(lineStarting(section, u("fpT\t")).startsWith(u("fpT\tДопуск единичного шага\t12\t")));

    // A thinner pinion: its Wmax in the copy as on the tab.
    c.type("asne1", "-60,5");
    catchUp(c.tab);
    QCOMPARE(c.table()->item(0, 2)->text(), u("-60.5"));
    const QString after = c.w->tableText();
    QCOMPARE(lineStarting(after, wmax).section(QLatin1Char('\t'), 2, 2),
             cell(c.table(), "Wmax", 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    QVERIFY(lineStarting(after, wmax) != lineStarting(section, wmax));
    QVERIFY(lineStarting(after, u("Asne\t"))
                .startsWith(u("Asne\tВерхнее отклонение толщины зуба\t-60,5\t0\tмкм")));

    auto* copy = c.child<QPushButton>("measuringCopy");
    QVERIFY(copy->isEnabled());
    copy->click();
    const qsizetype from = after.indexOf(u("\nКонтроль и допуски\n"));
    QCOMPARE(QApplication::clipboard()->text(),
             after.mid(from + 1, after.indexOf(u("\n\nВыбор смещений\n")) - from));
}

// The report's page after the geometry's: the heading, every row and note,
// no word running into another, all of it inside the page's margins.
void MeasuringTabTest::reportPageOfItsOwn() {
    Companion c;
    c.type("asne1", "-40");
    catchUp(c.tab);
    c.type("asni1", "-90");
    catchUp(c.tab);
    c.type("measuringFaceWidth", "20");
    catchUp(c.tab);
    c.child<QComboBox>("grade")->setCurrentIndex(7);
    catchUp(c.tab);
    c.type("ball2", "2");
    catchUp(c.tab);
    c.type("awTolerance", "30");
    catchUp(c.tab);
    QVERIFY(lineStarting(c.tab->reportText(), u("jbn max\t")).size() > 0);  // the fullest table
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(c.w->savePdf(path), std::optional<QString>());
    if (qEnvironmentVariableIsSet("GEARCALC_MEASURING_PDF")) {
        QFile::copy(path, qEnvironmentVariable("GEARCALC_MEASURING_PDF"));
    }
    const std::vector<Page> pages = report_pdf::afterInputs(pdfPages(path));
    // The geometry's page with the rating's line, this one, the shift choice's.
    QCOMPARE(pages.size(), std::size_t(3));
    QVERIFY(!pages[0].text().contains(u("Контроль и допуски")));
    const Page& page = pages[1];
    QVERIFY2(page.text().startsWith(u("Контроль и допуски")), qPrintable(page.text()));
    // Under the header each row of the table on a line of its own, as the
    // tab shows it; the notes after.
    const QStringList lines = page.lines();
    const qsizetype header = lines.indexOf(u("Обозначение Параметр Шестерня Колесо Ед."));
    QVERIFY2(header > 0, qPrintable(lines.join(QLatin1Char('\n'))));
    const int rows = c.table()->rowCount();
    QVERIFY(lines.size() > header + rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int col = 0; col < 5; ++col) {
            cells << c.table()->item(r, col)->text();
        }
        QCOMPARE(lines[header + 1 + r], cells.join(QLatin1Char(' ')).simplified());
    }
    QCOMPARE(lines[header + 1 + 4], u("Wmax Наибольшая длина общей нормали 19.598 42.612 мм"));
    const QString after = lines.mid(header + 1 + rows).join(QLatin1Char(' '));
    for (const QString& note : c.child<QLabel>("measuringNotes")->text().split(u("\n"))) {
        QVERIFY2(after.contains(note.simplified()), qPrintable(note));
    }

    const report_pdf::Faults faults = report_pdf::layoutFaults(page);
    QVERIFY2(faults.overlaps.isEmpty(), qPrintable(faults.overlaps.join(QStringLiteral("; "))));
    QVERIFY2(faults.outside.isEmpty(), qPrintable(faults.outside.join(QStringLiteral("; "))));
}

// No measurement: one line saying why, in the copy before the shift
// choice's part and on the geometry's page in place of the measuring page;
// without a geometry no report at all.
void MeasuringTabTest::reportSaysWhyNone() {
    Companion c;
    c.type("measuringFaceWidth", "0");
    catchUp(c.tab);
    const QString line =
        u("Контроль и допуски не рассчитаны. Ширина венца b должна быть больше нуля.");
    QCOMPARE(c.tab->reportFailure(), std::optional<QString>(line));
    QVERIFY(!c.child<QPushButton>("measuringCopy")->isEnabled());
    QVERIFY2(c.w->tableText().contains(u("\n\n") + line + u("\n\nВыбор смещений\n")),
             qPrintable(c.w->tableText()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(c.w->savePdf(path), std::optional<QString>());
    const std::vector<Page> pages = report_pdf::afterInputs(pdfPages(path));
    QCOMPARE(pages.size(), std::size_t(2));
    QVERIFY2(pages[0].text().contains(line), qPrintable(pages[0].text()));
    QVERIFY(pages[1].text().startsWith(u("Выбор смещений")));

    // The main window's fields give no pair: the tab says the geometry's
    // sentence, the companion has nothing to report.
    c.type("measuringFaceWidth", "");
    catchUp(c.tab);
    QVERIFY(!c.tab->reportFailure());
    c.f.set({{1, "abc"}});
    const auto why = c.tab->reportFailure();
    QVERIFY(why && why->startsWith(u("Контроль и допуски не рассчитаны. ")));
    QVERIFY2(why->contains(u("шестерни")) && !why->contains(QLatin1Char('\n')), qPrintable(*why));
    QVERIFY(c.w->tableText().isEmpty());
}

QTEST_MAIN(MeasuringTabTest)
#include "measuring_tab_test.moc"
