// «Геометрия передачи»: it follows the main window's fields, shows the
// geometry or why there is none, copies its table and writes its report.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "tests/ui/form_fixture.h"
#include "tests/ui/report_pdf.h"
#include "ui/GeometryTab.h"
#include "ui/MeshView.h"
#include "ui/PairGeometryWindow.h"
#include "ui/elided_label.h"
#include "ui/placement.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The helical shifted design the window's own examples use.
const std::map<int, QString> kDesign = {{0, "2.5"}, {1, "18"}, {2, "45"}, {3, "0.3"},   {4, "0.2"},
                                        {5, "12"},  {7, "30"}, {8, "0"},  {6, "81.852"}};

struct Companion {
    FormFixture f;
    PairGeometryWindow* w;

    Companion() {
        f.set(kDesign);
        f.form->showPairGeometry(false);
        w = f.form->pairGeometry();
    }
    template <class T>
    T* child(const char* name) const {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    QTableWidget* table() const { return child<QTableWidget>("table"); }
    // The geometry tab shows the fields now, not on the next turn.
    void follow() const { w->geometryTab()->catchUp(); }
    // The text in the table of the row with this symbol, pinion column.
    QString cell(const QString& symbol, int column = 2) const {
        follow();
        return shownCell(symbol, column);
    }
    // The same as the table shows it, without bringing it up to date.
    QString shownCell(const QString& symbol, int column = 2) const {
        for (int r = 0; r < table()->rowCount(); ++r) {
            if (table()->item(r, 0)->text() == symbol) {
                return table()->item(r, column)->text();
            }
        }
        return QStringLiteral("<none>");
    }
};

}  // namespace

class PairGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void followsTypingAndCommands();
    void failureSentenceInsteadOfTable();
    void showsHowFieldsAreRead();
    void followsOnceATurnAndOnlyWhenShown();
    void keystrokeRepaintsOnlyWhatChanged();
    void captionsSayCenterDistanceAsTheMainWindow();
    void copiesTableForASpreadsheet();
    void writesTheReportPdf();
    void saveFailureSaysWhy();
    void reportTextDoesNotOverlap();
    void reportStartsWithEveryInput();
    void longInputsFlowOntoFurtherPages();
    void pictureFollowsAfterTheTable();
    void rotationTurnsThroughOnePitch();
    void exportsThePicture();
    void exportShowsWhatTheScreenShows();
    void tooLargeToDrawWholeSaysWhy();
    void opensWithF2AndFromMenus();
    void opensBesideWithoutTakingTheFocus();
    void controlsHaveNames();
};

void PairGeometryTest::followsTypingAndCommands() {
    Companion c;
    QVERIFY(c.table()->isVisible() || !c.w->isVisible());
    QCOMPARE(c.cell(u("d")), u("46.093"));  // 18 · 2.5 / cos 12°30′
    QCOMPARE(c.cell(u("d"), 3), u("115.231"));
    QCOMPARE(c.cell(u("αt")), u("20°26′45″"));
    QCOMPARE(c.cell(u("αt"), 4), QString());  // no second unit beside the angle's own
    QCOMPARE(c.cell(u("d"), 4), u("мм"));
    // Typing a new tooth count updates the pinion's figures at once.
    c.f.field(1)->setFocus();
    c.f.field(1)->selectAll();
    QTest::keyClicks(c.f.field(1), QStringLiteral("20"));
    QCOMPARE(c.cell(u("d")), u("51.214"));
    // A command's write is followed as well.
    c.f.click(c.f.command(0));
    QCOMPARE(c.f.field(6)->text(), u("84.414"));
    const auto& g = std::get<geometry::Geometry>(c.w->geometryTab()->outcome());
    QCOMPARE(g.inputs.awField, 84.414);
    // The face width adds the overlap ratio.
    const int rows = c.table()->rowCount();
    c.child<QLineEdit>("faceWidth")->setText(QStringLiteral("30"));
    c.follow();
    QCOMPARE(c.table()->rowCount(), rows + 2);
    QVERIFY(c.cell(u("εβ")) != u("<none>"));
    // Its own field takes a decimal comma as well.
    c.child<QLineEdit>("faceWidth")->setText(QStringLiteral("30,5"));
    QCOMPARE(std::get<geometry::Geometry>(c.w->geometryTab()->outcome()).inputs.b,
             std::optional<double>(30.5));
    // It never writes into the main window.
    QCOMPARE(c.f.field(1)->text(), u("20"));
}

void PairGeometryTest::failureSentenceInsteadOfTable() {
    Companion c;
    c.w->show();
    auto* failure = c.child<QLabel>("failure");
    QVERIFY(failure->isHidden());
    c.f.set({{1, "abc"}});
    c.follow();
    QVERIFY(!failure->isHidden());
    QVERIFY(c.table()->isHidden());
    QVERIFY2(failure->text().contains(u("шестерни")), qPrintable(failure->text()));
    QVERIFY(c.f.boxes.boxes.empty());
    QVERIFY(c.w->tableText().isEmpty());
    c.f.set({{1, "18"}});
    c.follow();
    QVERIFY(failure->isHidden());
    QVERIFY(!c.table()->isHidden());
}

// Each reading starts with its symbol, the figure with a decimal comma, and
// says what the field's text was where it reads otherwise; its tooltip names
// the field.
void PairGeometryTest::showsHowFieldsAreRead() {
    Companion c;
    c.f.set({{0, "2,5"}, {3, "0,3"}, {4, "-0.1"}, {7, "30"}});
    c.follow();
    const struct {
        const char* name;
        const char* text;
        const char* tip;
    } cases[] = {
        {"reading_m", "m = 2 (из «2,5»)", "модуль: m = 2 (из «2,5»)"},
        {"reading_z1", "z1 = 18", "число зубьев шестерни: z1 = 18"},
        {"reading_x1", "x1 = 0 (из «0,3»)", "коэффициент смещения шестерни: x1 = 0 (из «0,3»)"},
        {"reading_x2", "x2 = -0,1", "коэффициент смещения колеса: x2 = -0,1"},
        {"reading_min", "β′ = 30", "угол наклона зуба, минуты: β′ = 30"},
        {"reading_aw", "aw = 81,852", "межцентровое расстояние: aw = 81,852"},
    };
    for (const auto& k : cases) {
        auto* label = c.child<ui::ElidedLabel>(k.name);
        QCOMPARE(label->text(), u(k.text));
        QCOMPARE(label->toolTip(), u(k.tip));
    }
}

// The tab computes once a turn of the event loop while it is shown, nothing
// while another tab is, and catches up once when shown again.
void PairGeometryTest::followsOnceATurnAndOnlyWhenShown() {
    Companion c;
    c.w->show();
    QTRY_COMPARE(c.shownCell(u("d")), u("46.093"));
    c.f.set({{1, "20"}});
    QCOMPARE(c.shownCell(u("d")), u("46.093"));  // not yet: on the next turn
    QTRY_COMPARE(c.shownCell(u("d")), u("51.214"));
    c.w->tabs()->setCurrentIndex(1);
    c.f.set({{1, "18"}});
    QTest::qWait(20);
    QCOMPARE(c.shownCell(u("d")), u("51.214"));  // hidden: nothing done
    c.w->tabs()->setCurrentIndex(0);
    QCOMPARE(c.shownCell(u("d")), u("46.093"));
    // What the tab is asked for is current even while it waits.
    c.w->tabs()->setCurrentIndex(1);
    c.f.set({{1, "20"}});
    QCOMPARE(std::get<geometry::Geometry>(c.w->geometryTab()->outcome()).pinion.z, 20.0);
}

// New figures of the same widths repaint what shows them and nothing else:
// the buttons, the tab bar and the picture's controls stay as they are.
void PairGeometryTest::keystrokeRepaintsOnlyWhatChanged() {
    struct Paints : QObject {
        QMap<QString, int> count;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                ++count[o->objectName()];
            }
            return false;
        }
    } paints;
    Companion c;
    c.w->show();
    QTest::qWait(100);
    const QStringList still = {u("copy"), u("savePdf"), u("framing"), u("showBase"),
                               u("faceWidth")};
    for (const QString& name : still + QStringList{u("reading_z1"), u("meshView")}) {
        c.w->findChild<QWidget*>(name)->installEventFilter(&paints);
    }
    c.f.set({{1, "19"}});
    QTRY_COMPARE(c.shownCell(u("d")), u("48.653"));
    QTest::qWait(50);
    QVERIFY(paints.count.value(u("reading_z1")) > 0);
    QVERIFY(paints.count.value(u("meshView")) > 0);
    for (const QString& name : still) {
        QVERIFY2(paints.count.value(name) == 0, qPrintable(name));
    }
}

// The tab's captions say «межцентровое», as the main window does; the
// checks' sentences, which the command line prints too, keep «межосевое».
// A tool tip radius past the full round adds its sentence to the checks.
void PairGeometryTest::captionsSayCenterDistanceAsTheMainWindow() {
    Companion c;
    c.follow();
    QStringList names;
    for (int r = 0; r < c.table()->rowCount(); ++r) {
        names << c.table()->item(r, 1)->text();
    }
    QVERIFY2(names.contains(u("Межцентровое расстояние")), qPrintable(names.join('|')));
    QVERIFY(names.contains(u("Делительное межцентровое расстояние")));
    QVERIFY(!names.join('|').contains(u("межосев"), Qt::CaseInsensitive));
    QVERIFY(!c.w->tableText().contains(u("межосев"), Qt::CaseInsensitive));
    auto* checks = c.child<QListWidget>("checks");
    QString sentences;
    for (int i = 0; i < checks->count(); ++i) {
        sentences += checks->item(i)->text();
    }
    QVERIFY2(sentences.contains(u("межосев")), qPrintable(sentences));
    QVERIFY(!sentences.contains(u("ρfP*")));

    design::Design d;
    d.set(design::Group::pair, "rhofp", "0.6");
    c.w->geometryTab()->followDesign(d);
    c.follow();
    const QString note = checks->item(checks->count() - 1)->text();
    QVERIFY2(note.startsWith(u("Радиус скругления головки инструмента ρfP* = 0.600")),
             qPrintable(note));
    d.set(design::Group::pair, "rhofp", "0.38");
    c.w->geometryTab()->followDesign(d);
    c.follow();
    QVERIFY(!checks->item(checks->count() - 1)->text().contains(u("ρfP*")));
}

void PairGeometryTest::copiesTableForASpreadsheet() {
    Companion c;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    c.w->findChild<QPushButton*>(QStringLiteral("copy"))->click();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QLocale::setDefault(QLocale::c());
    QVERIFY(lines.size() > 20);
    QCOMPARE(lines[0].split(QLatin1Char('\t')).size(), 5);
    QString dRow, alphaRow;
    for (const QString& l : lines) {
        if (l.startsWith(u("d\t"))) {
            dRow = l;
        }
        if (l.startsWith(u("αt\t"))) {
            alphaRow = l;
        }
    }
    // The figures as the table prints them, with the comma; angles in
    // decimal degrees.
    const QStringList d = dRow.split(QLatin1Char('\t'));
    QCOMPARE(d.size(), 5);
    QCOMPARE(d[2], u("46,093"));
    QCOMPARE(alphaRow.split(QLatin1Char('\t'))[2], u("20,4458"));

    // The whole copy, every tab's part, whatever the desktop: one separator,
    // the comma, and no figure longer than the tabs print (4 decimals).
    for (const QLocale& desktop : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()}) {
        QLocale::setDefault(desktop);
        c.w->findChild<QPushButton*>(QStringLiteral("copy"))->click();
        QLocale::setDefault(QLocale::c());
        const QString all = QApplication::clipboard()->text();
        QVERIFY(all.contains(u("Контроль")));
        const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
        const QRegularExpression longer(QStringLiteral("\\d,\\d{5}"));
        QVERIFY2(!point.match(all).hasMatch(), qPrintable(point.match(all).captured()));
        const auto tooLong = longer.match(all);
        QVERIFY2(!tooLong.hasMatch(),
                 qPrintable(all.mid(std::max<qsizetype>(0, tooLong.capturedStart() - 40), 80)));
    }
}

void PairGeometryTest::writesTheReportPdf() {
    Companion c;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(c.w->savePdf(path), std::optional<QString>());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    // The inputs' pages, the geometry's, then the measuring tab's and the
    // shift choice's; the rating, without a load, is a line on the geometry's.
    const std::vector<report_pdf::Page> pages = report_pdf::pdfPages(path);
    const std::size_t inputs = report_pdf::inputPageCount(pages);
    QVERIFY(inputs >= 1);
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
             qsizetype(inputs + 3));
    QVERIFY2(pages[inputs].text().startsWith(u("Геометрия передачи")),
             qPrintable(pages[inputs].text()));
}

// The words of the report's first page as pdftotext places them: none runs
// into another, and an angle carries no unit beside its degrees, minutes
// and seconds.
void PairGeometryTest::reportTextDoesNotOverlap() {
    Companion c;
    c.child<QLineEdit>("faceWidth")->setText(QStringLiteral("20"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(c.w->savePdf(pdf), std::optional<QString>());
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!tool.isEmpty(), "pdftotext is missing; scripts/setup.sh installs poppler-utils");
    QProcess run;
    run.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 0);
    // The geometry's own page, after the inputs'; the pages after it are the
    // other tabs'.
    QString html = QString::fromUtf8(run.readAllStandardOutput());
    const std::size_t inputs = report_pdf::inputPageCount(report_pdf::pdfPages(pdf));
    for (std::size_t i = 0; i < inputs; ++i) {
        html.remove(0, html.indexOf(QStringLiteral("</page>")) + 7);
    }
    html.truncate(html.indexOf(QStringLiteral("</page>")));

    struct Word {
        QRectF box;
        QString text;
    };
    std::vector<Word> words;
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    QVERIFY(words.size() > 200);
    QStringList overlaps, texts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        texts << words[i].text;
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            // Lines touch; words on one line must keep apart.
            const QRectF common = words[i].box.intersected(words[j].box);
            if (common.width() > 0.2 && common.height() > 0.5 * words[i].box.height()) {
                overlaps << words[i].text + QStringLiteral(" / ") + words[j].text;
            }
        }
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
    QVERIFY(texts.contains(u("Колесо")) && texts.contains(u("Ед.")));
    QVERIFY(texts.contains(u("20°26′45″")));
    QVERIFY2(!texts.contains(u("°")), "a unit beside an angle in degrees, minutes and seconds");
}

namespace {

// The report's pages of inputs.
std::vector<report_pdf::Page> inputPages(const Companion& c, const QString& path) {
    if (c.w->savePdf(path)) {
        return {};
    }
    std::vector<report_pdf::Page> pages = report_pdf::pdfPages(path);
    pages.resize(report_pdf::inputPageCount(pages));
    return pages;
}

// The words, from the left, of the line that starts with `caption`.
std::vector<report_pdf::Word> lineOf(const report_pdf::Page& page, const QString& caption) {
    const QStringList first = caption.split(QLatin1Char(' '));
    for (std::size_t i = 0; i < page.words.size(); ++i) {
        // The whole caption, word by word from here.
        bool all = i + static_cast<std::size_t>(first.size()) <= page.words.size();
        for (qsizetype k = 0; all && k < first.size(); ++k) {
            all = page.words[i + static_cast<std::size_t>(k)].text == first[k];
        }
        if (!all) {
            continue;
        }
        const double mid = page.words[i].box.center().y();
        std::vector<report_pdf::Word> out;
        for (const report_pdf::Word& w : page.words) {
            if (std::abs(w.box.center().y() - mid) < 0.4 * page.words[i].box.height()) {
                out.push_back(w);
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
        return out;
    }
    return {};
}

// The text of a line's words that start in [from, to) across the page.
QString wordsBetween(const std::vector<report_pdf::Word>& line, double from, double to) {
    QStringList out;
    for (const report_pdf::Word& w : line) {
        if (w.box.left() >= from - 0.5 && w.box.left() < to - 0.5) {
            out << w.text;
        }
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

// The report opens with every input of every tab, each under its tab's
// heading and caption: the pinion's under «Шестерня», the wheel's under
// «Колесо», a typed point as the decimal comma, a blank the rating fills
// marked with the value it took.
void PairGeometryTest::reportStartsWithEveryInput() {
    Companion c;
    c.child<QLineEdit>("faceWidth")->setText(QStringLiteral("20.5"));
    // The rating tab's own fields: the synthesis has fields of the same names.
    auto* rating = c.child<QWidget>("ratingTab");
    for (const auto& [name, text] : {std::pair{"torque", "120"},
                                     {"speed", "1500"},
                                     {"life", "20000"},
                                     {"hardness2", "300"},
                                     {"asne1", "-40"}}) {
        auto* e = rating->findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY2(e, name);
        // Typed, so that the other tabs showing the same key follow.
        QTest::keyClicks(e, u(text));
    }
    rating->findChild<QComboBox*>(QStringLiteral("hardnessUnit2"))
        ->setCurrentText(QStringLiteral("HB"));
    QTemporaryDir dir;
    const std::vector<report_pdf::Page> pages =
        inputPages(c, dir.filePath(QStringLiteral("report.pdf")));
    QVERIFY(!pages.empty());
    QString all;
    for (const report_pdf::Page& page : pages) {
        const report_pdf::Faults faults = report_pdf::layoutFaults(page);
        QVERIFY2(faults.outside.isEmpty(), qPrintable(faults.outside.join(u(" "))));
        QVERIFY2(faults.overlaps.isEmpty(), qPrintable(faults.overlaps.join(u("; "))));
        all += page.lines().join(u("\n")) + u("\n");
    }
    for (const char* heading : {"Главное окно", "Геометрия", "Прочность", "Нагрузка",
                                "Спектр нагрузки", "Контроль и допуски", "Чертёж"}) {
        QVERIFY2(all.contains(u(heading)), heading);
    }
    const report_pdf::Page& first = pages.front();
    const report_pdf::Word* pinion = first.find(u("Шестерня"));
    const report_pdf::Word* wheel = first.find(u("Колесо"));
    QVERIFY(pinion && wheel && pinion->box.left() < wheel->box.left());
    const double edge = first.size.width();
    struct Row {
        const char* caption;
        const char* pinion;
        const char* wheel;
    } rows[] = {
        {"число зубьев z", "18", "45"},
        {"коэффициент смещения x", "0,3", "0,2"},
        {"твёрдость", "по умолчанию: 700 HV", "300"},
        {"шкала твёрдости", "HV", "HB"},
        {"верхнее отклонение толщины Asne, мкм", "-40", "по умолчанию: 0"},
        {"нижнее отклонение толщины Asni, мкм", "по умолчанию: -40", "по умолчанию: 0"},
    };
    for (const Row& r : rows) {
        std::vector<report_pdf::Word> line;
        for (const report_pdf::Page& page : pages) {
            if (line.empty()) {
                line = lineOf(page, u(r.caption));
            }
        }
        QVERIFY2(!line.empty(), r.caption);
        QCOMPARE(wordsBetween(line, pinion->box.left(), wheel->box.left()), u(r.pinion));
        QCOMPARE(wordsBetween(line, wheel->box.left(), edge), u(r.wheel));
    }
    // A pair's inputs in one value each, as typed or as the rating took them.
    for (const char* line : {"ширина венца b, мм 20,5", "межцентровое расстояние aw, мм 81,852",
                             "угол наклона зуба β 12° 30′ 0″", "момент на шестерне T1, Н·м 120",
                             "вязкость масла ν40, мм²/с по умолчанию: 100",
                             "KHβ задан прямо по умолчанию: метод C, схема a, s = 0"}) {
        QVERIFY2(all.contains(u(line)), line);
    }
}

// A list of inputs longer than a page goes on over the next: every item is
// there, none past a page's margins, each page that goes on saying so.
void PairGeometryTest::longInputsFlowOntoFurtherPages() {
    Companion c;
    auto* requirements = c.child<QPlainTextEdit>("sheetRequirements");
    QVERIFY(requirements);
    QStringList items;
    for (int i = 1; i <= 120; ++i) {
        items << u("Требование %1.").arg(i);
    }
    requirements->setPlainText(items.join(QLatin1Char('\n')));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const std::vector<report_pdf::Page> pages = inputPages(c, path);
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    QString all;
    for (const report_pdf::Page& page : pages) {
        const report_pdf::Faults faults = report_pdf::layoutFaults(page);
        QVERIFY2(faults.outside.isEmpty(), qPrintable(faults.outside.join(u(" "))));
        QVERIFY2(faults.overlaps.isEmpty(), qPrintable(faults.overlaps.join(u("; "))));
        all += page.lines().join(u("\n")) + u("\n");
    }
    for (int i = 1; i <= 120; ++i) {
        QVERIFY2(all.contains(u("%1. Требование %1.").arg(i)), qPrintable(QString::number(i)));
    }
    QVERIFY(pages[1].text().startsWith(u("Исходные данные (продолжение)")));
    QVERIFY(all.contains(u("Контроль и допуски — Чертёж (продолжение)")));
    // The geometry's page still follows whole.
    const std::vector<report_pdf::Page> rest = report_pdf::afterInputs(report_pdf::pdfPages(path));
    QVERIFY(!rest.empty() && rest.front().text().startsWith(u("Геометрия передачи")));
}

void PairGeometryTest::saveFailureSaysWhy() {
    Companion c;
    const auto why = c.w->savePdf(QStringLiteral("/nonexistent-folder/report.pdf"));
    QVERIFY(why.has_value());
    QVERIFY(!why->isEmpty());
}

// The outlines are recomputed once per turn of the event loop, after the
// table, and not at all without a geometry.
void PairGeometryTest::pictureFollowsAfterTheTable() {
    Companion c;
    c.w->show();
    QTRY_VERIFY(c.w->meshView()->pair().has_value());
    QCOMPARE(c.w->meshView()->pair()->pinion.z, 18.0);
    c.f.set({{1, "20"}});
    QCOMPARE(c.cell(u("d")), u("51.214"));
    QCOMPARE(c.w->meshView()->pair()->pinion.z, 18.0);
    QTRY_COMPARE(c.w->meshView()->pair()->pinion.z, 20.0);
    c.f.set({{1, "40.5"}});
    c.follow();
    QVERIFY(!c.w->meshView()->isVisibleTo(c.w));
    QTRY_VERIFY(!c.w->meshView()->pair().has_value());
    QVERIFY(c.w->meshView()->scene().layers.empty());
}

void PairGeometryTest::rotationTurnsThroughOnePitch() {
    Companion c;
    c.w->show();
    auto* slider = c.child<QSlider>("rotation");
    slider->setValue(slider->maximum());
    QTRY_COMPARE(c.w->meshView()->rotation(), 2 * std::acos(-1.0) / 18);
    const auto before = c.w->meshView()->scene().layers[0].outlines[0];
    slider->setValue(slider->maximum() / 2);
    QVERIFY(c.w->meshView()->scene().layers[0].outlines[0].front().y != before.front().y);
}

void PairGeometryTest::exportsThePicture() {
    Companion c;
    QTemporaryDir dir;
    using F = PairGeometryWindow::Format;
    const std::pair<F, QByteArray> formats[] = {
        {F::svg, "<svg"}, {F::png, "\x89PNG"}, {F::dxf, "AC1009"}};
    for (const auto& [format, mark] : formats) {
        const QString path = dir.filePath(QStringLiteral("pair.%1").arg(int(format)));
        QCOMPARE(c.w->exportPicture(format, path), std::optional<QString>());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains(mark), path.toUtf8().constData());
        const auto failed = c.w->exportPicture(format, QStringLiteral("/nonexistent/pair"));
        QVERIFY(failed && !failed->isEmpty());
    }
}

namespace {

QByteArray exported(const PairGeometryWindow* w, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("view.svg"));
    if (w->exportPicture(PairGeometryWindow::Format::svg, path)) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double viewBoxWidth(const QByteArray& svg) {
    static const QRegularExpression re(QStringLiteral(R"re(viewBox="\S+ \S+ (\S+) )re"));
    return re.match(QString::fromUtf8(svg)).captured(1).toDouble();
}

}  // namespace

// The file is the picture on the screen: the mesh zone's extent, only the
// layers shown, the picture's own fills.
void PairGeometryTest::exportShowsWhatTheScreenShows() {
    Companion c;
    QTemporaryDir dir;
    const QByteArray whole = exported(c.w, dir);
    QVERIFY(whole.contains("id=\"CIRCLES\"") && whole.contains("id=\"LINE_OF_ACTION\""));
    c.child<QComboBox>("framing")->setCurrentIndex(1);
    for (const char* name : {"showReference", "showBase", "showWorkingPitch", "showTip", "showRoot",
                             "showLineOfAction"}) {
        c.child<QCheckBox>(name)->setChecked(false);
    }
    const QByteArray zone = exported(c.w, dir);
    QVERIFY(viewBoxWidth(zone) > 0);
    QVERIFY2(
        viewBoxWidth(zone) < viewBoxWidth(whole) / 2,
        qPrintable(QStringLiteral("%1 of %2").arg(viewBoxWidth(zone)).arg(viewBoxWidth(whole))));
    QVERIFY(!zone.contains("id=\"CIRCLES\""));
    QVERIFY(!zone.contains("id=\"LINE_OF_ACTION\""));
    QVERIFY(zone.contains("id=\"PINION\"") && zone.contains("id=\"WHEEL\""));
    QVERIFY(zone.contains("fill=\"#a8c4ec\""));  // the pinion as the screen fills it
    c.child<QCheckBox>("showTip")->setChecked(true);
    QVERIFY(exported(c.w, dir).contains("id=\"CIRCLES\""));
}

// Too many vertices for the whole pair: the sentence in place of the
// picture, the table as ever, and the mesh zone drawn.
void PairGeometryTest::tooLargeToDrawWholeSaysWhy() {
    Companion c;
    c.w->show();
    c.f.set({{0, "2"}, {1, "20"}, {2, "2000"}, {3, "0"}, {4, "0"}, {5, "0"}, {7, "0"}});
    auto* limit = c.child<QLabel>("pictureLimit");
    QTRY_VERIFY(limit->isVisible());
    QVERIFY2(limit->text().contains(u("нельзя начертить целиком")), qPrintable(limit->text()));
    QVERIFY(!c.w->meshView()->isVisible());
    QVERIFY(c.table()->isVisible());
    QCOMPARE(c.cell(u("d"), 3), u("4000.000"));
    QVERIFY(!c.child<QPushButton>("exportSVG")->isEnabled());
    QTemporaryDir dir;
    QCOMPARE(
        c.w->exportPicture(PairGeometryWindow::Format::svg, dir.filePath(QStringLiteral("x.svg"))),
        std::optional<QString>(limit->text()));
    c.child<QComboBox>("framing")->setCurrentIndex(1);
    QTRY_VERIFY(c.w->meshView()->isVisible());
    QVERIFY(!limit->isVisible());
    QVERIFY(c.w->meshView()->pair().has_value());
    QVERIFY(c.child<QPushButton>("exportSVG")->isEnabled());
    QVERIFY(exported(c.w, dir).contains("id=\"WHEEL\""));
}

void PairGeometryTest::opensWithF2AndFromMenus() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QVERIFY(!f.form->pairGeometry());
    QTest::keyClick(f.field(1), Qt::Key_F2);
    QVERIFY(f.form->pairGeometry() && f.form->pairGeometry()->isVisible());
    // The same entry closes each field's own edit menu.
    auto* action = f.form->findChild<QAction*>(QStringLiteral("pairGeometryAction"));
    QVERIFY(action);
    QCOMPARE(action->text(), u("Геометрия передачи…"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F2));
    auto* edit = f.field(6);
    emit edit->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QVERIFY(!menu->actions().isEmpty());
    QCOMPARE(menu->actions().back(), action);
    menu->close();
    // Closing it leaves the main window as it is.
    f.form->pairGeometry()->close();
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.form->pairGeometry()->testAttribute(Qt::WA_QuitOnClose));
}

// As with --pair-geometry: the companion opens beside the main window and
// leaves the focus in its first field.
void PairGeometryTest::opensBesideWithoutTakingTheFocus() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->activateWindow();
    f.form->showPairGeometry(false);
    PairGeometryWindow* w = f.form->pairGeometry();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(w->x() > f.form->frameGeometry().right());
    QTRY_COMPARE(QApplication::focusWidget(), f.field(1));
    QTRY_VERIFY(f.form->isActiveWindow());
}

void PairGeometryTest::controlsHaveNames() {
    Companion c;
    for (QWidget* w : c.w->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
            qobject_cast<QTableWidget*>(w) || qobject_cast<QListWidget*>(w)) {
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
    if (qEnvironmentVariableIsSet("GEARCALC_SHOT")) {
        c.w->show();
        QTest::qWait(50);
        if (qEnvironmentVariableIsSet("GEARCALC_SHOT_DESKTOP")) {
            // Both windows with the window manager's frames, the whole screen,
            // the companion opened as F2 opens it.
            c.w->hide();
            FormFixture d;
            d.set(kDesign);
            ui::moveToScreenLeft(d.form.get());  // as gearcalc --pair-geometry opens them
            d.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.form.get()));
            QTest::qWait(500);
            d.form->showPairGeometry(false);
            QTest::qWait(1500);
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                qEnvironmentVariable("GEARCALC_SHOT_DESKTOP"));
        }
        c.w->grab().save(qEnvironmentVariable("GEARCALC_SHOT"));
        c.child<QComboBox>("framing")->setCurrentIndex(1);
        c.child<QSlider>("rotation")->setValue(120);
        QTest::qWait(50);
        QString zone = qEnvironmentVariable("GEARCALC_SHOT");
        zone.replace(QStringLiteral(".png"), QStringLiteral("-zone.png"));
        c.w->meshView()->grab().save(zone);
        if (qEnvironmentVariableIsSet("GEARCALC_SHOT_PDF")) {
            QVERIFY(!c.w->savePdf(qEnvironmentVariable("GEARCALC_SHOT_PDF")));
        }
    }
}

QTEST_MAIN(PairGeometryTest)
#include "pair_geometry_test.moc"
