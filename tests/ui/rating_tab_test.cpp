// The tab «Прочность»: it follows the main window and its own fields (read
// with a point or a comma), marks a field that is not a number, colours
// the safety factors against their minimums, names the ГОСТ 21354-87
// symbol in the tooltip, copies with the decimal comma on any desktop and
// fits a window of 640 x 480 without scrolling sideways.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

#include "geometry/format.h"
#include "rating/rating.h"
#include "tests/rating/example1.h"
#include "tests/ui/fit_check.h"
#include "tests/ui/form_fixture.h"
#include "ui/GeometryTab.h"
#include "ui/MeasuringTab.h"
#include "ui/PairGeometryWindow.h"
#include "ui/RatingTab.h"
#include "ui/ShiftsTab.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The tab that holds `w`, caught up with what it was last given: a tab
// works out its figures when shown or asked for.
void catchUp(QObject* w) {
    for (QObject* o = w; o; o = o->parent()) {
        if (auto* tab = qobject_cast<RatingTab*>(o)) {
            tab->outcome();
            return;
        }
    }
}

// Example 1 of ISO/TR 6336-30:2017 in the main window and the tab, the
// tab's numbers typed with a decimal comma where they have one.
struct Example1 {
    FormFixture f;
    RatingTab* tab = nullptr;

    Example1() {
        // The window's boxes: module, z1, z2, x1, x2, degrees, aw, minutes, seconds.
        f.set({{0, "8"},
               {1, "17"},
               {2, "103"},
               {3, "0.14522"},
               {4, "0"},
               {5, "15"},
               {6, "500"},
               {7, "48"},
               {8, "0"}});
        f.form->showPairGeometry(false);
        tab = f.form->pairGeometry()->findChild<RatingTab*>(QStringLiteral("ratingTab"));
        const std::pair<const char*, const char*> texts[] = {
            {"b", "100"},           {"torque", "9000"},     {"speed", "360"},
            {"life", "50000"},      {"grade", "5"},         {"nu40", "320"},
            {"ca", "70"},           {"raFlank", "1"},       {"raRoot", "3"},
            {"khb", "1,16"},        {"hfp", "1,4"},         {"rhofp", "0,39"},
            {"sigmaHlim1", "1500"}, {"sigmaHlim2", "1500"}, {"sigmaFlim1", "500"},
            {"sigmaFlim2", "500"},  {"asne1", "-160"},      {"asne2", "-160"},
            {"asni1", "-200"},      {"asni2", "-200"},
        };
        for (const auto& [name, text] : texts) {
            edit(name)->setText(u(text));
        }
        for (const char* m : {"material1", "material2"}) {
            auto* c = tab->findChild<QComboBox*>(QString::fromLatin1(m));
            c->setCurrentIndex(c->findData(static_cast<int>(rating::Material::Eh)));
            catchUp(c);
        }
    }

    // The tab caught up with what it was last given: a tab works out its
    // figures when shown or asked for.
    void settle() const { tab->outcome(); }
    QLineEdit* edit(const char* name) const {
        settle();
        return tab->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QLabel* label(const char* name) const {
        settle();
        return tab->findChild<QLabel*>(QString::fromLatin1(name));
    }

    // The group «Спектр нагрузки» on with two bins, rated.
    bool withSpectrum() const {
        tab->findChild<QGroupBox*>(QStringLiteral("spectrumGroup"))->setChecked(true);
        settle();
        if (!tab->pasteSpectrum(u("9000\t1,08e9\t360\n15000\t1e5\t120\n"))) {
            return false;
        }
        settle();
        QDeadlineTimer deadline(20000);
        while (tab->spectrumBusy() && !deadline.hasExpired()) {
            QTest::qWait(5);
        }
        QCoreApplication::processEvents();
        const auto& o = tab->spectrumOutcome();
        return o && std::holds_alternative<rating::SpectrumRating>(*o);
    }

    // The same pair computed directly.
    static rating::Rating direct(double z1 = 17) {
        // Example 1 as the tab's fields give it: 15°48′, the MQ line's
        // hardness beside the stress numbers, a lower allowance of its own,
        // the geometry's tips.
        rating::Inputs in = rating_examples::example1();
        in.geometry.z1 = z1;
        in.geometry.beta = (15 + 48.0 / 60) * std::atan(1.0) / 45;
        for (rating::GearInputs* g : {&in.pinion, &in.wheel}) {
            g->hardness = 300;
            g->allowances.lower = -200;
            g->da.reset();
        }
        return std::get<rating::Rating>(rating::compute(in));
    }
};

QString fixed3(const char* name, double v) {
    return u(name) + u(" ") + QString::fromStdString(geometry::fixed(v, 3));
}

// The figure of a safety label ("SH 1.031") as the copied text writes it.
QString copiedFigure(const QLabel* label) {
    return label->text()
        .section(QLatin1Char(' '), 1)
        .replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The line of the copied text that starts with `head`, or nothing.
QString lineStarting(const QString& text, const QString& head) {
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        if (l.startsWith(head)) {
            return l;
        }
    }
    return {};
}

// The text of each page of a PDF as pdftotext reads it.
QStringList pdfPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext is missing; scripts/setup.sh installs poppler-utils");
        return {};
    }
    QProcess run;
    run.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!run.waitForFinished(20000) || run.exitCode() != 0) {
        return {};
    }
    // Each page ends in a form feed.
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast();
    return pages;
}

// The report's pages after those of its inputs.
QStringList afterInputs(QStringList pages) {
    while (!pages.isEmpty() && pages.front().startsWith(u("Исходные данные"))) {
        pages.removeFirst();
    }
    return pages;
}

// Why the sentences of `list` are not all in reach: each must wrap to the
// list's width, which must itself be in reach.
QStringList unreachableSentences(const QListWidget* list) {
    QStringList out;
    if (const QString why = fit::outOfReach(list, list->objectName()); !why.isEmpty()) {
        return {why};
    }
    if (list->horizontalScrollBar()->isVisible()) {
        out << list->objectName() + u(": scrolls sideways");
    }
    for (int i = 0; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        if (r.left() < 0 || r.right() >= list->viewport()->width()) {
            out << list->objectName() + u(": «") + list->item(i)->text() + u("» cut across");
        }
    }
    return out;
}

// Why what the tab shows is not all in reach across and by scrolling down:
// every field and name, each gear's safety factors under its heading, the
// tables' figures, the sentences; and any scroll bar across.
QStringList unreachable(const RatingTab* tab) {
    QStringList out;
    for (const QWidget* w : tab->findChildren<QWidget*>()) {
        const bool value = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                           qobject_cast<const QCheckBox*>(w) ||
                           qobject_cast<const QPushButton*>(w) || qobject_cast<const QLabel*>(w);
        if (value && w->isVisible()) {
            const QString name =
                w->objectName().isEmpty()
                    ? w->metaObject()->className() + u(" ") +
                          (qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                          : w->accessibleName())
                    : w->objectName();
            if (const QString why = fit::outOfReach(w, name); !why.isEmpty()) {
                out << why;
            }
            // A name on one line shows whole, and so does a field's hint:
            // the frame and the margins take some 6 px either side.
            const auto* l = qobject_cast<const QLabel*>(w);
            if (l && !l->wordWrap() && l->width() < l->sizeHint().width()) {
                out << name + u(": cut short");
            }
            const auto* e = qobject_cast<const QLineEdit*>(w);
            if (e && e->text().isEmpty() &&
                e->width() < e->fontMetrics().horizontalAdvance(e->placeholderText()) + 12) {
                out << name + u(": its hint «") + e->placeholderText() + u("» cut short");
            }
        }
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
            area && area->isVisible() && area->horizontalScrollBar()->isVisible()) {
            out << w->objectName() + u(": a scroll bar across");
        }
    }
    // The window's scroll area around the tab.
    for (const QWidget* p = tab->parentWidget(); p; p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
            area && area->horizontalScrollBar()->isVisible()) {
            out << p->objectName() + u(": a scroll bar across");
        }
    }
    const char* heads[] = {"pinionHeading", "wheelHeading"};
    for (int i = 0; i < 2; ++i) {
        const auto* head = tab->findChild<QLabel*>(QString::fromLatin1(heads[i]));
        const QRect h(head->mapTo(tab, QPoint()), head->size());
        for (const char* figure : {"sh", "sf"}) {
            const auto* l =
                tab->findChild<QLabel*>(QString::fromLatin1(figure) + QString::number(i + 1));
            const QRect r(l->mapTo(tab, QPoint()), l->size());
            if (r.top() < h.bottom() || r.center().x() < h.left() || r.center().x() > h.right()) {
                out << l->objectName() + u(": not under «") + head->text() + u("»");
            }
        }
    }
    // The results shown: without a rating the tables, lists and charts hide.
    const auto shown = [&](const char* name) {
        auto* w = tab->findChild<QWidget*>(QString::fromLatin1(name));
        return w->isVisible() ? w : nullptr;
    };
    const auto gears = [](int c) { return c == 2 || c == 3; };
    for (const char* name : {"factors", "spectrumTable"}) {
        if (const auto* t = qobject_cast<const QTableWidget*>(shown(name))) {
            if (t->horizontalHeaderItem(2)->text() != u("Шестерня") ||
                t->horizontalHeaderItem(3)->text() != u("Колесо")) {
                out << t->objectName() + u(": the gears' headings");
            }
            out << fit::unreachableCells(t, gears);
            // A name cut short shows whole under the pointer.
            for (int r = 0; r < t->rowCount(); ++r) {
                if (t->item(r, 1)->toolTip() != t->item(r, 1)->text()) {
                    out << t->objectName() + u(": no tooltip for «") + t->item(r, 1)->text() +
                               u("»");
                }
            }
        }
    }
    out << fit::unreachableCells(tab->findChild<QTableWidget*>(QStringLiteral("spectrumBins")),
                                 [](int) { return true; });
    for (const char* name : {"ratingChecks", "spectrumNotes"}) {
        if (const auto* list = qobject_cast<const QListWidget*>(shown(name))) {
            out << unreachableSentences(list);
        }
    }
    for (const char* name : {"spectrumChartPitting", "spectrumChartBending"}) {
        if (const QWidget* chart = shown(name)) {
            out << fit::outOfReach(chart, QString::fromLatin1(name));
        }
    }
    out.removeAll(QString());
    return out;
}

}  // namespace

class RatingTabTest : public QObject {
    Q_OBJECT

private slots:
    void besideTheGeometry();
    void followsTheMainWindowAndItsOwnFields();
    void marksABadField();
    void idleWhileHidden();
    void safetyColoursAndTooltips();
    void copyAndPdf();
    void copyWithTheDecimalCommaOnAnyDesktop();
    void fitsInTheLeastRoom();
    void geometryReportCarriesTheRating();
    void geometryReportSaysWhyNoRating();
    void tolerancesDefaultsAndForces();
    void oneAllowanceAndGradeInBothTabs();
};

void RatingTabTest::besideTheGeometry() {
    FormFixture f;
    f.form->showPairGeometry(false);
    QTabWidget* tabs = f.form->pairGeometry()->tabs();
    QCOMPARE(tabs->tabText(0), u("Геометрия"));
    QCOMPARE(tabs->tabText(1), u("Прочность"));
    QCOMPARE(tabs->widget(1)->objectName(), u("ratingTab"));
}

void RatingTabTest::followsTheMainWindowAndItsOwnFields() {
    Example1 e;
    const rating::Rating r = Example1::direct();
    QCOMPARE(e.label("sh1")->text(), fixed3("SH", r.pinion.SH));
    QCOMPARE(e.label("sf2")->text(), fixed3("SF", r.wheel.SF));
    // The main window's field changes the rating at once.
    e.f.set({{1, "18"}});
    QCOMPARE(e.label("sh1")->text(), fixed3("SH", Example1::direct(18).pinion.SH));
    QVERIFY(e.label("sh1")->text() != fixed3("SH", r.pinion.SH));
    // The allowances move the root fillet, so the form factor.
    e.f.set({{1, "17"}});
    e.edit("asne1")->setText(u("0"));
    e.settle();
    QVERIFY(e.label("sf1")->text() != fixed3("SF", r.pinion.SF));
}

// Hidden behind «Геометрия», the tab works out nothing; shown, it catches
// up; asked, it answers with the fields as they are now.
void RatingTabTest::idleWhileHidden() {
    Example1 e;
    QLabel* sh1 = e.label("sh1");
    const QString before = sh1->text();
    PairGeometryWindow* w = e.f.form->pairGeometry();
    QVERIFY(w->tabs()->currentWidget() != e.tab);
    e.f.set({{1, "18"}});
    QCoreApplication::processEvents();
    QCOMPARE(sh1->text(), before);
    w->tabs()->setCurrentWidget(e.tab);
    QCoreApplication::processEvents();
    QCOMPARE(sh1->text(), fixed3("SH", Example1::direct(18).pinion.SH));
    w->tabs()->setCurrentIndex(0);
    e.f.set({{1, "17"}});
    QVERIFY(e.tab->tableText().contains(QString::number(Example1::direct(17).pinion.SH, 'f', 3)
                                            .replace(QLatin1Char('.'), QLatin1Char(','))));
    QCOMPARE(sh1->text(), before);
}

void RatingTabTest::marksABadField() {
    Example1 e;
    QLineEdit* torque = e.edit("torque");
    torque->setText(u("9000 Н·м"));
    catchUp(torque);
    QVERIFY(torque->property("partialNumber").toBool());
    QLabel* failure = e.label("ratingFailure");
    QVERIFY(!failure->isHidden());
    QVERIFY2(failure->text().contains(u("момент на шестерне T1")), qPrintable(failure->text()));
    QCOMPARE(e.label("sh1")->text(), u("SH —"));
    QVERIFY(e.tab->findChild<QTableWidget*>(QStringLiteral("factors"))->isHidden());
    // Torque and power together: the rating's own sentence.
    torque->setText(u("9000"));
    catchUp(torque);
    QVERIFY(!torque->property("partialNumber").toBool());
    e.edit("power")->setText(u("339,3"));
    e.settle();
    QVERIFY2(failure->text().contains(u("либо моментом T1, либо мощностью P")),
             qPrintable(failure->text()));
    e.edit("power")->clear();
    e.settle();
    QVERIFY(failure->isHidden());
    // A lower thickness allowance above the upper one, as on the command line.
    QLineEdit* asni2 = e.edit("asni2");
    asni2->setText(u("-100"));
    catchUp(asni2);
    QVERIFY(asni2->property("partialNumber").toBool());
    QVERIFY2(failure->text().contains(u("нижнее отклонение толщины Asni колеса больше")),
             qPrintable(failure->text()));
    asni2->setText(u("-200"));
    catchUp(asni2);
    QVERIFY(failure->isHidden());
}

void RatingTabTest::safetyColoursAndTooltips() {
    Example1 e;
    QLabel* sh1 = e.label("sh1");
    QVERIFY(sh1->property("ok").toBool());
    const QColor green = sh1->palette().color(QPalette::WindowText);
    // SH1 is near 1.03: a minimum of 1,05 turns it red, the wheel's stays.
    e.edit("shMin")->setText(u("1,05"));
    e.settle();
    QVERIFY(!sh1->property("ok").toBool());
    QVERIFY(sh1->palette().color(QPalette::WindowText) != green);
    QVERIFY(e.label("sf1")->property("ok").toBool());
    // The table: symbol, name, pinion, wheel; the ГОСТ symbol in the tooltip.
    auto* table = e.tab->findChild<QTableWidget*>(QStringLiteral("factors"));
    QCOMPARE(table->columnCount(), 4);
    bool found = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == u("ZNT")) {
            QCOMPARE(table->item(row, 0)->toolTip(), u("ГОСТ 21354-87: ZN"));
            found = true;
        }
        if (table->item(row, 0)->text() == u("ZL")) {
            QVERIFY(table->item(row, 0)->toolTip().isEmpty());
        }
    }
    QVERIFY(found);
    // σHlim left blank shows the MQ line's figure.
    e.edit("sigmaHlim1")->clear();
    e.settle();
    QCOMPARE(e.edit("sigmaHlim1")->placeholderText(), u("1500"));

    // scripts/screenshot.sh: the tab on Example 1 for the README.
    if (qEnvironmentVariableIsSet("GEARCALC_RATING_SHOT")) {
        e.edit("sigmaHlim1")->setText(u("1500"));
        e.settle();
        e.edit("shMin")->setText(u("1"));
        e.settle();
        PairGeometryWindow* w = e.f.form->pairGeometry();
        w->tabs()->setCurrentWidget(e.tab);
        w->resize(1440, 860);
        w->show();
        QTest::qWait(50);
        w->grab().save(qEnvironmentVariable("GEARCALC_RATING_SHOT"));
    }
}

// Copy: tab-separated, the decimal comma; the PDF through the
// program's writer, which refuses a folder with a sentence.
void RatingTabTest::copyAndPdf() {
    Example1 e;
    const QString text = e.tab->tableText();
    QVERIFY2(text.contains(u("ZNT\tкоэффициент долговечности (контакт)\t0,9101\t0,9618\t\n")),
             qPrintable(text));
    QVERIFY(text.contains(u("Контактная прочность колеса обеспечена")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rating.pdf"));
    QCOMPARE(e.tab->savePdf(path), std::optional<QString>());
    if (qEnvironmentVariableIsSet("GEARCALC_RATING_PDF")) {
        QFile::copy(path, qEnvironmentVariable("GEARCALC_RATING_PDF"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    const auto why = e.tab->savePdf(dir.path());
    QVERIFY(why.has_value());
    QVERIFY(!why->isEmpty());
    // No rating, nothing to copy or save.
    e.edit("life")->setText(u("0"));
    e.settle();
    QVERIFY(e.tab->tableText().isEmpty());
    QVERIFY(!e.tab->findChild<QPushButton*>(QStringLiteral("saveRatingPdf"))->isEnabled());
}

// The copy has the decimal comma and the digits the tab shows, the spectrum's
// and the sentences' figures too, on a desktop with a point or a comma.
void RatingTabTest::copyWithTheDecimalCommaOnAnyDesktop() {
    const QLocale before;
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    for (const auto& [locale, c] :
         {std::pair{QLocale::c(), "C"}, std::pair{QLocale(QLocale::Russian), "ru_RU.UTF-8"}}) {
        QLocale::setDefault(locale);
        std::setlocale(LC_NUMERIC, c);
        Example1 e;
        QVERIFY(e.withSpectrum());
        QApplication::clipboard()->clear();
        auto* copy = e.tab->findChild<QPushButton*>(QStringLiteral("copyRating"));
        QVERIFY(copy->isEnabled());
        copy->click();
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text, e.tab->tableText());
        const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
        QVERIFY2(!point.match(text).hasMatch(), qPrintable(point.match(text).captured()));
        QVERIFY2(text.contains(u("ZNT\tкоэффициент долговечности (контакт)\t0,9101\t0,9618\t\n")),
                 qPrintable(text));
        QVERIFY(text.contains(u("Силы в зацеплении: Ft = ")));
        // The safety factors to the digits of their labels.
        const QString sh = u("SH\tкоэффициент запаса по контактной выносливости\t");
        const auto figure = [&](const char* name) {
            return e.label(name)
                ->text()
                .section(QLatin1Char(' '), 1)
                .replace(QLatin1Char('.'), QLatin1Char(','));
        };
        QCOMPARE(lineStarting(text, sh), sh + figure("sh1") + u("\t") + figure("sh2") + u("\t"));
        // The spectrum's figures as its table shows them.
        const QString spectrum = text.section(u("Спектр нагрузки по ISO 6336-6:2019\n"), 1);
        QVERIFY(!spectrum.isEmpty());
        auto* table = e.tab->findChild<QTableWidget*>(QStringLiteral("spectrumTable"));
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString row =
                u("\t%1\t%2\t").arg(table->item(r, 2)->text(), table->item(r, 3)->text());
            QVERIFY2(spectrum.contains(QString(row).replace(locale.decimalPoint(), u(","))),
                     qPrintable(row));
        }
    }
    QLocale::setDefault(before);
    std::setlocale(LC_NUMERIC, numeric.c_str());
}

// At the window's least size, at 640 x 480, at 800 across and wider, with
// the spectrum on, every field, figure and sentence of the tab lies inside
// the window across and is reached by scrolling down alone; the inputs
// stand beside the results where both fit.
void RatingTabTest::fitsInTheLeastRoom() {
    Example1 e;
    QVERIFY(e.withSpectrum());
    PairGeometryWindow* w = e.f.form->pairGeometry();
    w->tabs()->setCurrentWidget(e.tab);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The field typed in keeps the keyboard as the tab moves its inputs.
    QLineEdit* typing = e.edit("torque");
    typing->setFocus();
    const struct {
        QSize size;
        bool beside;
    } sizes[] = {{w->minimumSizeHint(), false},
                 {{640, 480}, false},
                 {{800, 500}, false},
                 {{1200, 720}, true},
                 {{1600, 1000}, true}};
    const QString shots = qEnvironmentVariable("GEARCALC_RATING_FIT_SHOTS");
    for (const auto& [size, beside] : sizes) {
        w->resize(size);
        QTest::qWait(50);
        QCOMPARE(w->size(), size);
        if (!shots.isEmpty()) {
            w->grab().save(QDir(shots).filePath(u("rating-%1.png").arg(size.width())));
            // The whole page as scrolling down shows it, in screenfuls.
            const QPixmap page = e.tab->findChild<QScrollArea*>()->widget()->grab();
            for (int y = 0, i = 0; y < page.height(); y += 900, ++i) {
                page.copy(0, y, page.width(), 900)
                    .save(QDir(shots).filePath(u("rating-%1-page%2.png").arg(size.width()).arg(i)));
            }
        }
        const QStringList out = unreachable(e.tab);
        QVERIFY2(out.isEmpty(), qPrintable(u("%1x%2\n").arg(size.width()).arg(size.height()) +
                                           out.join(QLatin1Char('\n'))));
        auto* inputs = e.tab->findChild<QWidget*>(QStringLiteral("ratingInputsColumn"));
        auto* results = e.tab->findChild<QWidget*>(QStringLiteral("ratingResults"));
        const int left = results->mapTo(e.tab, QPoint()).x();
        QCOMPARE(left >= inputs->mapTo(e.tab, QPoint(inputs->width(), 0)).x(), beside);
        QCOMPARE(QApplication::focusWidget(), typing);
    }
    // No rating: its sentence wraps inside the window.
    w->resize(640, 480);
    e.edit("life")->setText(u("0"));
    e.settle();
    QTest::qWait(50);
    const QStringList out = unreachable(e.tab);
    QVERIFY2(out.isEmpty(), qPrintable(out.join(QLatin1Char('\n'))));
    QVERIFY(e.label("ratingFailure")->isVisible());
}

// The companion's copy and PDF report: the geometry, then the rating as
// this tab shows it, following the tab's own fields.
void RatingTabTest::geometryReportCarriesTheRating() {
    Example1 e;
    PairGeometryWindow* w = e.f.form->pairGeometry();
    const auto* measuring = w->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    const auto* shifts = w->findChild<ShiftsTab*>(QStringLiteral("shiftsTab"));
    GeometryTab alone;  // no window, so no sections
    alone.setFields(w->fields());
    QString text = w->tableText();
    // The measuring tab's and the shift choice's parts follow, in the tabs' order.
    // Every part with the copy's one separator.
    QCOMPARE(text, alone.tableText() + u("\nРасчёт на прочность по ISO 6336\n") +
                       ui::decimalComma(e.tab->tableText()) + u("\n") + measuring->reportText() +
                       u("\n") + ui::decimalComma(shifts->reportText()));
    const QString sh = u("SH\tкоэффициент запаса по контактной выносливости\t");
    const QString sf = u("SF\tкоэффициент запаса по изгибной выносливости\t");
    QCOMPARE(lineStarting(text, sh),
             sh + copiedFigure(e.label("sh1")) + u("\t") + copiedFigure(e.label("sh2")) + u("\t"));
    QCOMPARE(lineStarting(text, sf),
             sf + copiedFigure(e.label("sf1")) + u("\t") + copiedFigure(e.label("sf2")) + u("\t"));

    // A lower torque raises the safety factors in the copy as on the tab.
    const QString before = lineStarting(text, sh);
    e.edit("torque")->setText(u("7000"));
    e.settle();
    text = w->tableText();
    QVERIFY(lineStarting(text, sh) != before);
    QCOMPARE(lineStarting(text, sh),
             sh + copiedFigure(e.label("sh1")) + u("\t") + copiedFigure(e.label("sh2")) + u("\t"));

    // The geometry's page as it is without the rating, then the rating's
    // page as the tab's own PDF has it, then the measuring tab's and the
    // shift choice's.
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(w->savePdf(report), std::optional<QString>());
    const QStringList pages = afterInputs(pdfPages(report));
    QCOMPARE(pages.size(), 4);
    QVERIFY2(pages[2].startsWith(u("Контроль и допуски")), qPrintable(pages[2]));
    QVERIFY2(pages[3].startsWith(u("Выбор смещений")), qPrintable(pages[3]));
    const QString geometryOnly = dir.filePath(QStringLiteral("geometry.pdf"));
    QCOMPARE(alone.savePdf(geometryOnly), std::optional<QString>());
    QCOMPARE(afterInputs(pdfPages(geometryOnly)), QStringList{pages[0]});
    const QString rating = dir.filePath(QStringLiteral("rating.pdf"));
    QCOMPARE(e.tab->savePdf(rating), std::optional<QString>());
    QCOMPARE(pdfPages(rating), QStringList{pages[1]});
    QVERIFY2(pages[1].contains(u("Расчёт на прочность по ISO 6336")), qPrintable(pages[1]));
    QVERIFY2(pages[1].contains(e.label("sh1")->text().section(QLatin1Char(' '), 1)),
             qPrintable(pages[1]));
}

// No rating: the copy and the report's first page carry the rating's
// sentence, never leaving the rating out unsaid.
void RatingTabTest::geometryReportSaysWhyNoRating() {
    Example1 e;
    PairGeometryWindow* w = e.f.form->pairGeometry();
    e.edit("life")->setText(u("0"));
    e.settle();
    const QString why = e.label("ratingFailure")->text();
    QVERIFY(!why.isEmpty());
    const QString line = u("Расчёт на прочность по ISO 6336 не выполнен. ") + why;
    const auto* measuring = w->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    const auto* shifts = w->findChild<ShiftsTab*>(QStringLiteral("shiftsTab"));
    GeometryTab alone;
    alone.setFields(w->fields());
    QCOMPARE(w->tableText(), alone.tableText() + u("\n") + ui::decimalComma(line) + u("\n\n") +
                                 measuring->reportText() + u("\n") +
                                 ui::decimalComma(shifts->reportText()));

    // The line on the geometry's page; the measuring tab's and the shift
    // choice's pages after it.
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(w->savePdf(report), std::optional<QString>());
    const QStringList pages = afterInputs(pdfPages(report));
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].simplified().contains(line), qPrintable(pages[0]));
    // Without a geometry there is no report at all, the rating or not.
    e.f.set({{1, "abc"}});
    QVERIFY(w->tableText().isEmpty());
    QVERIFY(w->savePdf(report).has_value());
}

// The tolerances given per gear are used and checked on their field; the
// defaults stand as placeholders and are named in the copy with fε, the
// forces and the editions.
void RatingTabTest::tolerancesDefaultsAndForces() {
    Example1 e;
    QCOMPARE(e.edit("hardness1")->text(), QString());
    QVERIFY(e.edit("hardness1")->placeholderText().startsWith(u("по умолчанию")));
    QVERIFY(e.edit("fhb1")->placeholderText().startsWith(u("по степени точности")));
    e.edit("fhb1")->setText(u("8"));
    e.settle();
    e.edit("fhb2")->setText(u("9,0"));
    e.settle();
    e.edit("khb")->clear();
    e.settle();
    rating::Inputs in = rating_examples::example1();
    in.geometry.beta = (15 + 48.0 / 60) * std::atan(1.0) / 45;
    in.kHbeta.reset();
    in.pinion.fHbeta = 8;
    in.wheel.fHbeta = 9;
    for (rating::GearInputs* g : {&in.pinion, &in.wheel}) {
        g->allowances.lower = -200;
        g->da.reset();
    }
    const auto r = std::get<rating::Rating>(rating::compute(in));
    QCOMPARE(e.label("sh1")->text(), fixed3("SH", r.pinion.SH));
    QCOMPARE(
        e.edit("fma")->placeholderText(),
        u("√(fHβ1² + fHβ2²) = ") + QString::fromStdString(geometry::fixed(std::hypot(8, 9), 1)));
    const QString copy = e.tab->tableText();
    QVERIFY2(copy.contains(u("\nfε\t")), qPrintable(copy));
    QVERIFY2(copy.contains(u("Силы в зацеплении: Ft = ")), qPrintable(copy));
    QVERIFY2(copy.contains(u("По умолчанию: KHβ по методу C")), qPrintable(copy));
    QVERIFY2(copy.contains(u("ISO 6336-5:2016")), qPrintable(copy));

    // A tolerance that is no number, or past 1000 µm, is named.
    e.edit("ffa2")->setText(u("abc"));
    e.settle();
    QVERIFY2(e.label("ratingFailure")->text().contains(u("ffα")),
             qPrintable(e.label("ratingFailure")->text()));
    e.edit("ffa2")->setText(u("1200"));
    e.settle();
    QVERIFY2(e.label("ratingFailure")->text().contains(u("Отклонение формы профиля ffα колеса")),
             qPrintable(e.label("ratingFailure")->text()));
}

namespace {

// As the user types: the text, then the edit the companion passes on.
void type(QLineEdit* e, const QString& text) {
    e->setText(text);
    catchUp(e);
    emit e->textEdited(text);
}

void pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    catchUp(box);
    emit box->activated(index);
}

}  // namespace

// The allowances and the grade are one value for «Прочность» and «Контроль
// и допуски»: typed or picked in either, both show it and both compute by it.
void RatingTabTest::oneAllowanceAndGradeInBothTabs() {
    Example1 e;
    PairGeometryWindow* w = e.f.form->pairGeometry();
    auto* measuring = w->findChild<MeasuringTab*>(QStringLiteral("measuringTab"));
    auto* asne1 = measuring->findChild<QLineEdit*>(QStringLiteral("asne1"));
    auto* grade = measuring->findChild<QComboBox*>(QStringLiteral("grade"));
    QVERIFY(asne1 != e.edit("asne1"));
    const auto wmax = [&] { return lineStarting(measuring->reportText(), u("Wmax\t")); };
    const auto fpt = [&] { return lineStarting(measuring->reportText(), u("fpT\t")); };
    type(e.edit("asne1"), u("-160"));
    type(e.edit("asni1"), u("-200"));
    QCOMPARE(asne1->text(), u("-160"));
    const QString sf = e.label("sf1")->text(), before = wmax();

    type(e.edit("asne1"), u("-60"));
    QCOMPARE(asne1->text(), u("-60"));
    QVERIFY(e.label("sf1")->text() != sf);
    QVERIFY(wmax() != before);
    type(asne1, u("-160"));
    QCOMPARE(e.edit("asne1")->text(), u("-160"));
    QCOMPARE(e.label("sf1")->text(), sf);
    QCOMPARE(wmax(), before);

    // The grade: 5 typed in the rating is the measuring tab's class.
    type(e.edit("grade"), u("5"));
    QCOMPARE(grade->currentText(), u("5"));
    const QString sh = e.label("sh1")->text(), tolerance = fpt();
    pick(grade, 8);
    QCOMPARE(e.edit("grade")->text(), u("8"));
    QVERIFY(e.label("sh1")->text() != sh);
    QVERIFY(fpt() != tolerance);
    type(e.edit("grade"), u("6"));
    QCOMPARE(grade->currentText(), u("6"));
    const QString six = e.label("sh1")->text();
    // «нет»: no tolerances to measure by, the rating by 6, saying so.
    pick(grade, 0);
    QCOMPARE(e.edit("grade")->text(), u("нет"));
    QCOMPARE(e.label("sh1")->text(), six);
    QVERIFY(fpt().isEmpty());
    QVERIFY(!e.edit("grade")->property("partialNumber").toBool());
    type(e.edit("grade"), u("не"));  // half typed: marked, then read as «нет»
    QVERIFY(e.edit("grade")->property("partialNumber").toBool());
    type(e.edit("grade"), u("нет"));
    QVERIFY(!e.edit("grade")->property("partialNumber").toBool());
    QCOMPARE(e.label("sh1")->text(), six);
    QVERIFY2(e.tab->tableText().contains(u("Степень точности не задана")),
             qPrintable(e.tab->tableText()));
    // The tool is one too: the geometry's root follows the rating's hfP.
    const QString geometry = w->geometryTab()->tableText();
    type(e.edit("hfp"), u("1,25"));
    QVERIFY(w->geometryTab()->tableText() != geometry);
    type(e.edit("hfp"), u("1,4"));
    QCOMPARE(w->geometryTab()->tableText(), geometry);

    // A grade that reads as no class is said in both tabs.
    type(e.edit("grade"), u("7,5"));
    QCOMPARE(grade->currentText(), u("7,5"));
    QVERIFY(e.label("ratingFailure")->text().contains(u("целое число от 1 до 11")));
    QVERIFY2(measuring->reportText().contains(u("Класс точности «7,5» не прочитан")),
             qPrintable(measuring->reportText()));
}

QTEST_MAIN(RatingTabTest)
#include "rating_tab_test.moc"
