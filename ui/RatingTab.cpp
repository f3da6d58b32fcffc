#include "ui/RatingTab.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>

#include "design/inputs.h"
#include "design/load_collective_inputs.h"
#include "design/rating_inputs.h"
#include "geometry/format.h"
#include "platform/convert.h"
#include "platform/file_writer.h"
#include "rating/report.h"
#include "render/load_collective_chart.h"
#include "ui/number_field.h"
#include "ui/report_page.h"

namespace {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

constexpr rating::Material kMaterials[] = {
    rating::Material::Eh, rating::Material::V,  rating::Material::St,  rating::Material::IF,
    rating::Material::NT, rating::Material::NV, rating::Material::GGG, rating::Material::GG,
};

const char* const kDefault = "по умолчанию";

const QColor kGood(27, 122, 52);
const QColor kBad(190, 30, 30);

// A number in a table cell or field as the desktop writes it.
QString shown(double v) {
    return qs(platform::Str(v)).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// A table of figures by symbol and name, each gear's under its heading, the
// names taking the room the figures leave.
QTableWidget* gearTable(QWidget* parent, const char* name, const char* accessible) {
    auto* t = new QTableWidget(0, 4, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setAccessibleName(qs(accessible));
    t->setHorizontalHeaderLabels({qs("Обозначение"), qs("Параметр"), qs("Шестерня"), qs("Колесо")});
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->verticalHeader()->setDefaultSectionSize(parent->fontMetrics().height() + 6);
    return t;
}

// A form short of room puts a field under its name rather than cut either.
void narrowForm(QFormLayout* form) {
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

// A list of sentences that wraps each to the list's width, never scrolling
// sideways.
void wrapSentences(QListWidget* list) {
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The least width of a chart of the spectrum, which it is drawn for, and
// the width it needs for its legend and axes whole: two stand side by side
// only where each has that.
constexpr int kChartWidth = 260;
constexpr int kChartWholeWidth = 380;

// One gear pair's chart of one kind of damage, repainted from what the tab
// last showed.
class SpectrumChartView : public QWidget {
public:
    SpectrumChartView(const std::shared_ptr<const rating::SpectrumRating>* source,
                      render::SpectrumDamage damage, QWidget* parent)
        : QWidget(parent), source_(source), damage_(damage) {
        setMinimumSize(kChartWidth, 280);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!*source_) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        render::paintSpectrumChart(p, **source_, damage_, QSizeF(size()));
    }

private:
    const std::shared_ptr<const rating::SpectrumRating>* source_;
    render::SpectrumDamage damage_;
};

}  // namespace

RatingTab::RatingTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ratingTab"));
    box_ = new QBoxLayout(QBoxLayout::LeftToRight, this);

    // The inputs: beside the results a column of their own that scrolls
    // down, never sideways; above the results, shown whole (arrange).
    inputsScroll_ = new QScrollArea(this);
    inputsScroll_->setObjectName(QStringLiteral("ratingInputs"));
    inputsScroll_->setWidgetResizable(true);
    inputsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputsScroll_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    inputs_ = new QWidget(inputsScroll_);
    inputs_->setObjectName(QStringLiteral("ratingInputsColumn"));
    QWidget* inputs = inputs_;
    inputsScroll_->setWidget(inputs);
    box_->addWidget(inputsScroll_);
    auto* column = new QVBoxLayout(inputs);

    auto edit = [this](QFormLayout* form, const char* name, const char* label, const char* text) {
        auto* e = new QLineEdit(qs(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(qs(label));
        e->setProperty(ui::kDesignInput, true);
        form->addRow(qs(label), e);
        connect(e, &QLineEdit::textChanged, this, &RatingTab::refresh);
        return e;
    };
    auto group = [&](const char* title) {
        auto* box = new QGroupBox(qs(title), inputs);
        auto* form = new QFormLayout(box);
        narrowForm(form);
        column->addWidget(box);
        return form;
    };

    QFormLayout* load = group("Нагрузка");
    b_ = edit(load, "b", "ширина венца b, мм", "");
    b_->setProperty("sharedFaceWidth", true);
    torque_ = edit(load, "torque", "момент на шестерне T1, Н·м", "");
    power_ = edit(load, "power", "или мощность P, кВт", "");
    speed_ = edit(load, "speed", "частота вращения шестерни n1, мин⁻¹", "");
    life_ = edit(load, "life", "срок службы, ч", "");
    ka_ = edit(load, "ka", "коэффициент KA", "1");

    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        Gear& g = gears_[static_cast<std::size_t>(i)];
        QFormLayout* form = group(i == 0 ? "Материал шестерни" : "Материал колеса");
        g.material = new QComboBox(this);
        g.material->setObjectName(QStringLiteral("material") + n);
        g.material->setAccessibleName(qs("материал по ISO 6336-5"));
        for (rating::Material m : kMaterials) {
            g.material->addItem(
                qs(rating::abbreviation(m)) + qs(" — ") + qs(rating::russianName(m)),
                static_cast<int>(m));
        }
        g.material->setCurrentIndex(0);
        g.material->setProperty(ui::kDesignInput, true);
        form->addRow(qs("материал"), g.material);
        connect(g.material, &QComboBox::currentIndexChanged, this, &RatingTab::refresh);
        auto* hardnessRow = new QHBoxLayout;
        g.hardness = new QLineEdit(this);
        g.hardness->setPlaceholderText(qs(kDefault));
        g.hardness->setObjectName(QStringLiteral("hardness") + n);
        g.hardness->setAccessibleName(qs("твёрдость поверхности зубьев"));
        g.hardness->setProperty(ui::kDesignInput, true);
        g.unit = new QComboBox(this);
        g.unit->setObjectName(QStringLiteral("hardnessUnit") + n);
        g.unit->addItems({QStringLiteral("HV"), QStringLiteral("HB"), QStringLiteral("HRC")});
        g.unit->setProperty(ui::kDesignInput, true);
        hardnessRow->addWidget(g.hardness, 1);
        hardnessRow->addWidget(g.unit);
        form->addRow(qs("твёрдость"), hardnessRow);
        connect(g.hardness, &QLineEdit::textChanged, this, &RatingTab::refresh);
        connect(g.unit, &QComboBox::currentIndexChanged, this, &RatingTab::refresh);
        const std::string s = n.toStdString();
        g.sigmaHlim = edit(form, ("sigmaHlim" + s).c_str(), "σHlim, Н/мм²", "");
        g.sigmaFlim = edit(form, ("sigmaFlim" + s).c_str(), "σFlim, Н/мм²", "");
        g.asne = edit(form, ("asne" + s).c_str(), "верхнее отклонение толщины Asne, мкм", "");
        g.asni = edit(form, ("asni" + s).c_str(), "нижнее отклонение толщины Asni, мкм", "");
        // The gear's one pair of allowances, shown in «Контроль и допуски» too.
        for (QLineEdit* a : {g.asne, g.asni}) {
            a->setPlaceholderText(QStringLiteral("0"));
            a->setProperty(ui::kSharedKey, QString::fromLatin1(i == 0 ? "pinion." : "wheel.") +
                                               (a == g.asne ? "asne" : "asni"));
        }
        g.fpt = edit(form, ("fpt" + s).c_str(), "отклонение шага fpt, мкм", "");
        g.ffa = edit(form, ("ffa" + s).c_str(), "отклонение формы профиля ffα, мкм", "");
        g.fhb = edit(form, ("fhb" + s).c_str(), "отклонение наклона линии зуба fHβ, мкм", "");
        g.raFlank = edit(form, ("raFlank" + s).c_str(), "Ra боковой поверхности, мкм", "");
        g.raRoot = edit(form, ("raRoot" + s).c_str(), "Ra переходной поверхности, мкм", "");
        g.raFlank->setPlaceholderText(qs(kDefault));
        g.raRoot->setPlaceholderText(qs(kDefault));
        g.alternating = new QCheckBox(qs("знакопеременный изгиб (паразитное, реверс)"), this);
        g.alternating->setObjectName(QStringLiteral("alternating") + n);
        g.alternating->setProperty(ui::kDesignInput, true);
        form->addRow(QString(), g.alternating);
        connect(g.alternating, &QCheckBox::toggled, this, &RatingTab::refresh);
    }

    QFormLayout* accuracy = group("Точность и смазка");
    grade_ = edit(accuracy, "grade", "степень точности ISO 1328-1", "6");
    // The pair's one grade, the measuring tab's «класс точности».
    grade_->setProperty(ui::kSharedKey, QStringLiteral("pair.grade"));
    grade_->setPlaceholderText(qs("нет: допуски не назначены"));
    nu40_ = edit(accuracy, "nu40", "вязкость масла ν40, мм²/с", "");
    nu40_->setPlaceholderText(qs(kDefault) + qs(" 100"));
    raFlank_ = edit(accuracy, "raFlank", "шероховатость боковой поверхности Ra, мкм", "");
    raRoot_ = edit(accuracy, "raRoot", "шероховатость переходной поверхности Ra, мкм", "");
    raFlank_->setPlaceholderText(qs(kDefault) + qs(": по материалу"));
    raRoot_->setPlaceholderText(qs(kDefault) + qs(" 3.2"));
    ca_ = edit(accuracy, "ca", "фланкирование головки Ca, мкм", "0");

    QFormLayout* mounting = group("Опоры шестерни (KHβ)");
    khb_ = edit(mounting, "khb", "KHβ задан прямо", "");
    span_ = edit(mounting, "bearingSpan", "или пролёт между опорами l, мм", "");
    offset_ = edit(mounting, "pinionOffset", "смещение шестерни s, мм", "0");
    shaft_ = edit(mounting, "shaftDiameter", "диаметр вала dsh, мм", "");
    arrangement_ = new QComboBox(this);
    arrangement_->setObjectName(QStringLiteral("arrangement"));
    arrangement_->setAccessibleName(qs("схема расположения шестерни"));
    arrangement_->setProperty(ui::kDesignInput, true);
    for (const char* a : {"a", "b", "c", "d", "e"}) {
        arrangement_->addItem(qs("схема ") + QString::fromLatin1(a));
    }
    mounting->addRow(qs("схема по ISO 6336-1"), arrangement_);
    connect(arrangement_, &QComboBox::currentIndexChanged, this, &RatingTab::refresh);
    khb_->setPlaceholderText(qs(kDefault) + qs(": метод C, схема a, s = 0"));
    fma_ = edit(mounting, "fma", "погрешность монтажа fma, мкм", "");
    auto combo = [&](QFormLayout* form, const char* name, const char* label,
                     std::initializer_list<const char*> items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setAccessibleName(qs(label));
        c->setProperty(ui::kDesignInput, true);
        for (const char* item : items) {
            c->addItem(qs(item));
        }
        form->addRow(qs(label), c);
        connect(c, &QComboBox::currentIndexChanged, this, &RatingTab::refresh);
        return c;
    };
    // In the order of rating::HelixModification.
    helixModification_ =
        combo(mounting, "helixModification", "модификация линии зуба",
              {"нет", "бочкообразность Cβ = 0.5·fma", "бочкообразность Cβ = 0.5·(fma + fsh)",
               "коррекция линии зуба", "коррекция с бочкообразностью", "фланкирование торцов"});
    verifiedContact_ = new QCheckBox(qs("пятно контакта проверено"), this);
    verifiedContact_->setObjectName(QStringLiteral("verifiedContact"));
    verifiedContact_->setProperty(ui::kDesignInput, true);
    mounting->addRow(QString(), verifiedContact_);
    connect(verifiedContact_, &QCheckBox::toggled, this, &RatingTab::refresh);

    QFormLayout* drive = group("Направление сил");
    driving_ = combo(drive, "driving", "ведущее колесо", {"шестерня", "колесо"});
    hand_ = combo(drive, "hand", "направление зуба шестерни", {"по знаку β", "правое", "левое"});
    rotation_ = combo(drive, "rotation", "вращение ведущего (со своего торца)",
                      {"по часовой стрелке", "против часовой стрелки"});

    QFormLayout* tool = group("Инструмент и запасы");
    hfp_ = edit(tool, "hfp", "ножка исходного контура hfP/m", "1.25");
    rhofp_ = edit(tool, "rhofp", "радиус кривизны ρfP/m", "0.38");
    shMin_ = edit(tool, "shMin", "SHmin", "1");
    sfMin_ = edit(tool, "sfMin", "SFmin", "1");
    buildSpectrumGroup(inputs, column);
    column->addStretch(1);

    // The results. Each gear's safety factors stand in its own column under
    // its heading, SH above SF, so that they fit a narrow window too.
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("ratingResults"));
    results_ = right;
    box_->addWidget(right, 1);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* safety = new QGridLayout;
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    const char* heads[] = {"Шестерня", "Колесо"};
    const char* headNames[] = {"pinionHeading", "wheelHeading"};
    for (int i = 0; i < 2; ++i) {
        Gear& g = gears_[static_cast<std::size_t>(i)];
        auto* head = new QLabel(qs(heads[i]), right);
        head->setObjectName(QString::fromLatin1(headNames[i]));
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        safety->addWidget(head, 0, i, Qt::AlignCenter);
        const QString n = QString::number(i + 1);
        g.sh = new QLabel(right);
        g.sh->setObjectName(QStringLiteral("sh") + n);
        g.sf = new QLabel(right);
        g.sf->setObjectName(QStringLiteral("sf") + n);
        for (QLabel* l : {g.sh, g.sf}) {
            l->setFont(big);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        safety->addWidget(g.sh, 1, i, Qt::AlignCenter);
        safety->addWidget(g.sf, 2, i, Qt::AlignCenter);
        safety->setColumnStretch(i, 1);
    }
    layout->addLayout(safety);

    failure_ = new QLabel(right);
    failure_->setObjectName(QStringLiteral("ratingFailure"));
    failure_->setAccessibleName(qs("Расчёт на прочность невозможен"));
    failure_->setWordWrap(true);
    layout->addWidget(failure_);

    table_ = gearTable(right, "factors", "Коэффициенты и напряжения");
    layout->addWidget(table_, 1);

    checks_ = new QListWidget(right);
    checks_->setObjectName(QStringLiteral("ratingChecks"));
    checks_->setAccessibleName(qs("Проверки прочности"));
    wrapSentences(checks_);
    checks_->setMaximumHeight(150);
    layout->addWidget(checks_);
    buildSpectrumResults(right, layout);

    auto* buttons = new QHBoxLayout;
    copy_ = new QPushButton(qs("Копировать"), right);
    copy_->setObjectName(QStringLiteral("copyRating"));
    copy_->setAccessibleName(qs("Копировать расчёт на прочность"));
    savePdf_ = new QPushButton(qs("Сохранить PDF…"), right);
    savePdf_->setObjectName(QStringLiteral("saveRatingPdf"));
    savePdf_->setAccessibleName(qs("Сохранить расчёт на прочность в PDF"));
    buttons->addWidget(copy_);
    buttons->addWidget(savePdf_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(tableText()); });
    connect(savePdf_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, qs("Сохранить расчёт на прочность"),
                                                          qs("прочность.pdf"), qs("PDF (*.pdf)"));
        if (path.isEmpty()) {
            return;
        }
        if (const auto why = savePdf(path)) {
            QMessageBox::warning(this, qs("Сохранить PDF"), *why);
        }
    });

    using design::Group;
    texts_ = {{b_, Group::pair, "b", {}},
              {torque_, Group::pair, "torque", {}},
              {power_, Group::pair, "power", {}},
              {speed_, Group::pair, "speed", {}},
              {life_, Group::pair, "life", {}},
              {ka_, Group::pair, "ka", {}},
              {grade_, Group::pair, "grade", {}},
              {nu40_, Group::pair, "nu40", {}},
              {raFlank_, Group::pair, "ra_flank", {}},
              {raRoot_, Group::pair, "ra_root", {}},
              {ca_, Group::pair, "ca", {}},
              {khb_, Group::pair, "khb", {}},
              {span_, Group::pair, "bearing_span", {}},
              {offset_, Group::pair, "pinion_offset", {}},
              {shaft_, Group::pair, "shaft_d", {}},
              {fma_, Group::pair, "fma", {}},
              {hfp_, Group::pair, "hfp", {}},
              {rhofp_, Group::pair, "rhofp", {}},
              {shMin_, Group::pair, "sh_min", {}},
              {sfMin_, Group::pair, "sf_min", {}}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Gear& g = gears_[i];
        const Group gear = i == 0 ? Group::pinion : Group::wheel;
        for (const auto& [e, key] : {std::pair{g.hardness, "hardness"},
                                     {g.sigmaHlim, "sigma_hlim"},
                                     {g.sigmaFlim, "sigma_flim"},
                                     {g.asne, "asne"},
                                     {g.asni, "asni"},
                                     {g.fpt, "fpt"},
                                     {g.ffa, "ffa"},
                                     {g.fhb, "fhb"},
                                     {g.raFlank, "ra_flank"},
                                     {g.raRoot, "ra_root"}}) {
            texts_.push_back({e, gear, key, {}});
        }
    }
    for (Text& t : texts_) {
        t.initial = t.edit->text();
    }
    refresh();
}

namespace {

const char* const kDriving[] = {"pinion", "wheel"};
const char* const kHands[] = {"", "right", "left"};  // the first by the sign of β
const char* const kRotations[] = {"cw", "ccw"};

// The index of `text` among `names`, or 0.
template <std::size_t N>
int indexOf(const std::optional<std::string>& text, const char* const (&names)[N]) {
    for (std::size_t i = 0; text && i < N; ++i) {
        if (*text == names[i]) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

void RatingTab::loadDesign(const design::Design& d) {
    using design::Group;
    loading_ = true;
    for (const Text& t : texts_) {
        const auto text = d.text(t.group, t.key);
        t.edit->setText(text ? qs(*text) : t.initial);
    }
    arrangement_->setCurrentIndex(
        static_cast<int>(
            std::clamp(design::number(d, Group::pair, "arrangement").value_or(1), 1.0, 5.0)) -
        1);
    helixModification_->setCurrentIndex(
        indexOf(d.text(Group::pair, "helix_modification"), design::kHelixModifications));
    driving_->setCurrentIndex(indexOf(d.text(Group::pair, "driving"), kDriving));
    hand_->setCurrentIndex(indexOf(d.text(Group::pair, "hand"), kHands));
    rotation_->setCurrentIndex(indexOf(d.text(Group::pair, "rotation"), kRotations));
    verifiedContact_->setChecked(d.text(Group::pair, "verified_contact") == "true");
    for (std::size_t i = 0; i < 2; ++i) {
        const Gear& g = gears_[i];
        const Group gear = i == 0 ? Group::pinion : Group::wheel;
        const auto material =
            rating::materialFromAbbreviation(d.text(gear, "material").value_or(""));
        g.material->setCurrentIndex(
            std::max(0, g.material->findData(static_cast<int>(material.value_or(kMaterials[0])))));
        const int unit = g.unit->findText(qs(d.text(gear, "hardness_unit").value_or("HV")));
        g.unit->setCurrentIndex(std::max(0, unit));
        g.alternating->setChecked(d.text(gear, "alternating") == "true");
    }
    loadSpectrum(d);
    loading_ = false;
    refresh();
}

void RatingTab::loadSpectrum(const design::Design& d) {
    namespace key = design::spectrum_key;
    const nlohmann::ordered_json& o = d.spectrum;
    // A value of another type than the key's loads the default, as a key
    // left out does; a number in a bin keeps its text, so a save loses nothing.
    const auto value = [&](const char* k) {
        const auto it = o.is_object() ? o.find(k) : o.end();
        return o.is_object() && it != o.end() ? *it : nlohmann::ordered_json();
    };
    const auto text = [](const nlohmann::ordered_json& v, const char* fallback) {
        return v.is_string() ? qs(v.get<std::string>()) : qs(fallback);
    };
    filling_ = true;
    const QSignalBlocker blockGroup(spectrumGroup_), blockKind(spectrumKind_),
        blockDamage(spectrumDamage_);
    spectrumGroup_->setChecked(design::spectrumEnabled(d));
    spectrumKind_->setCurrentIndex(value(key::kind) == design::kSpectrumKinds[1] ? 1 : 0);
    bins_->horizontalHeaderItem(1)->setText(spectrumKind_->currentIndex() == 0 ? qs("циклы")
                                                                               : qs("доля"));
    spectrumDamage_->setCurrentIndex(value(key::damage) == design::kSpectrumDamages[1] ? 1 : 0);
    for (auto [e, k, fallback] : {std::tuple{spectrumPeriod_, key::period, ""},
                                  std::tuple{spectrumNominal_, key::nominal, ""},
                                  std::tuple{shStatMin_, key::shStatMin, "1"},
                                  std::tuple{sfStatMin_, key::sfStatMin, "1"}}) {
        const QSignalBlocker block(e);
        e->setText(text(value(k), fallback));
    }
    bins_->setRowCount(0);
    const nlohmann::ordered_json bins = value(key::bins);
    int row = 0;
    for (const nlohmann::ordered_json& bin : bins.is_array() ? bins : nlohmann::ordered_json()) {
        if (!bin.is_array()) {
            continue;
        }
        bins_->insertRow(row);
        for (int c = 0; c < 3; ++c) {
            const auto cell = static_cast<std::size_t>(c) < bin.size()
                                  ? bin[static_cast<std::size_t>(c)]
                                  : nlohmann::ordered_json("");
            bins_->setItem(
                row, c, new QTableWidgetItem(cell.is_number() ? qs(cell.dump()) : text(cell, "")));
        }
        ++row;
    }
    spectrumInputStatus_->hide();
    filling_ = false;
}

void RatingTab::storeSpectrum(design::Design& d) const {
    namespace key = design::spectrum_key;
    // Keys of a later version in the object stay as they were.
    nlohmann::ordered_json o =
        d.spectrum.is_object() ? d.spectrum : nlohmann::ordered_json::object();
    o[key::enabled] = spectrumGroup_->isChecked();
    o[key::kind] = design::kSpectrumKinds[spectrumKind_->currentIndex() == 1 ? 1 : 0];
    nlohmann::ordered_json bins = nlohmann::ordered_json::array();
    for (int r = 0; r < bins_->rowCount(); ++r) {
        nlohmann::ordered_json bin = nlohmann::ordered_json::array();
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = bins_->item(r, c);
            bin.push_back(item ? item->text().toStdString() : std::string());
        }
        bins.push_back(std::move(bin));
    }
    o[key::bins] = std::move(bins);
    o[key::period] = spectrumPeriod_->text().toStdString();
    o[key::nominal] = spectrumNominal_->text().toStdString();
    o[key::damage] = design::kSpectrumDamages[spectrumDamage_->currentIndex() == 1 ? 1 : 0];
    o[key::shStatMin] = shStatMin_->text().toStdString();
    o[key::sfStatMin] = sfStatMin_->text().toStdString();
    d.spectrum = std::move(o);
}

void RatingTab::storeDesign(design::Design& d) const {
    using design::Group;
    for (const Text& t : texts_) {
        d.set(t.group, t.key, t.edit->text().toStdString());
    }
    d.set(Group::pair, "arrangement", std::to_string(arrangement_->currentIndex() + 1));
    d.set(Group::pair, "helix_modification",
          design::kHelixModifications[std::clamp(helixModification_->currentIndex(), 0, 5)]);
    d.set(Group::pair, "driving", kDriving[std::clamp(driving_->currentIndex(), 0, 1)]);
    d.set(Group::pair, "hand", kHands[std::clamp(hand_->currentIndex(), 0, 2)]);
    d.set(Group::pair, "rotation", kRotations[std::clamp(rotation_->currentIndex(), 0, 1)]);
    d.set(Group::pair, "verified_contact", verifiedContact_->isChecked() ? "true" : "false");
    for (std::size_t i = 0; i < 2; ++i) {
        const Gear& g = gears_[i];
        const Group gear = i == 0 ? Group::pinion : Group::wheel;
        d.set(gear, "material",
              std::string(rating::abbreviation(
                  static_cast<rating::Material>(g.material->currentData().toInt()))));
        d.set(gear, "hardness_unit", g.unit->currentText().toStdString());
        d.set(gear, "alternating", g.alternating->isChecked() ? "true" : "false");
    }
    storeSpectrum(d);
}

void RatingTab::followDesign(const design::Design& d) {
    shared_ = d;
    refresh();
}

RatingTab::~RatingTab() {
    worker_.reset();  // joins: its result would find the tab gone
}

void RatingTab::buildSpectrumGroup(QWidget* inputs, QVBoxLayout* column) {
    spectrumGroup_ = new QGroupBox(qs("Спектр нагрузки"), inputs);
    spectrumGroup_->setObjectName(QStringLiteral("spectrumGroup"));
    spectrumGroup_->setCheckable(true);
    spectrumGroup_->setChecked(false);
    spectrumGroup_->setToolTip(qs("Расчёт по спектру нагрузки по ISO 6336-6:2019"));
    column->addWidget(spectrumGroup_);
    auto* box = new QVBoxLayout(spectrumGroup_);
    auto* form = new QFormLayout;
    narrowForm(form);
    box->addLayout(form);
    auto edit = [&](const char* name, const char* label, const char* text, const char* hint) {
        auto* e = new QLineEdit(qs(text), spectrumGroup_);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(qs(label));
        e->setPlaceholderText(qs(hint));
        e->setProperty(ui::kDesignInput, true);
        form->addRow(qs(label), e);
        connect(e, &QLineEdit::textChanged, this, &RatingTab::refresh);
        return e;
    };
    // The group, its table and its buttons are the design's inputs too: an
    // edit of them is a change of the design.
    spectrumGroup_->setProperty(ui::kDesignInput, true);
    spectrumKind_ = new QComboBox(spectrumGroup_);
    spectrumKind_->setObjectName(QStringLiteral("spectrumKind"));
    spectrumKind_->setAccessibleName(qs("что задано у ступени"));
    spectrumKind_->addItems({qs("число циклов шестерни"), qs("доля времени")});
    spectrumKind_->setProperty(ui::kDesignInput, true);
    form->addRow(qs("у ступени задано"), spectrumKind_);
    spectrumPeriod_ = edit("spectrumPeriod", "циклы сосчитаны за, ч", "",
                           "весь срок службы (иначе пересчёт на него)");
    spectrumNominal_ =
        edit("spectrumNominal", "номинальный момент Tn, Н·м", "", "по умолчанию: T1");
    spectrumDamage_ = new QComboBox(spectrumGroup_);
    spectrumDamage_->setObjectName(QStringLiteral("spectrumDamage"));
    spectrumDamage_->setAccessibleName(qs("напряжения ниже предела выносливости"));
    spectrumDamage_->addItems({qs("повреждают (с запасом)"), qs("не повреждают")});
    spectrumDamage_->setProperty(ui::kDesignInput, true);
    form->addRow(qs("ниже уровня 10¹⁰ циклов"), spectrumDamage_);
    shStatMin_ = edit("shStatMin", "SHstat,min", "1", "");
    sfStatMin_ = edit("sfStatMin", "SFstat,min", "1", "");

    bins_ = new QTableWidget(0, 3, spectrumGroup_);
    bins_->setObjectName(QStringLiteral("spectrumBins"));
    bins_->setAccessibleName(qs("Ступени спектра нагрузки"));
    bins_->setProperty(ui::kDesignInput, true);
    bins_->setHorizontalHeaderLabels({qs("T1, Н·м"), qs("циклы"), qs("n1, мин⁻¹")});
    bins_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    bins_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    bins_->setMinimumHeight(8 * (fontMetrics().height() + 6));
    bins_->setToolTip(
        qs("Момент на шестерне, число её оборотов или доля времени и, если "
           "не та же, что у расчёта, частота вращения; из таблицы можно "
           "вставить столбцы, разделённые табуляцией или точкой с запятой"));
    box->addWidget(bins_);
    connect(bins_, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) {
            refresh();
        }
    });
    connect(spectrumKind_, &QComboBox::currentIndexChanged, this, [this](int k) {
        bins_->horizontalHeaderItem(1)->setText(k == 0 ? qs("циклы") : qs("доля"));
        refresh();
    });
    connect(spectrumDamage_, &QComboBox::currentIndexChanged, this, &RatingTab::refresh);
    connect(spectrumGroup_, &QGroupBox::toggled, this, &RatingTab::refresh);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text, const char* accessible) {
        auto* b = new QPushButton(qs(text), spectrumGroup_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(qs(accessible));
        b->setProperty(ui::kDesignInput, true);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* add = button("spectrumAddRow", "Добавить", "Добавить ступень спектра");
    QPushButton* remove = button("spectrumRemoveRow", "Удалить", "Удалить выбранные ступени");
    QPushButton* paste = button("spectrumPaste", "Вставить", "Вставить ступени из буфера обмена");
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const int row = bins_->currentRow() >= 0 ? bins_->currentRow() + 1 : bins_->rowCount();
        filling_ = true;
        bins_->insertRow(row);
        for (int c = 0; c < 3; ++c) {
            bins_->setItem(row, c, new QTableWidgetItem);
        }
        filling_ = false;
        bins_->setCurrentCell(row, 0);
        refresh();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        std::vector<int> rows;
        for (const QTableWidgetSelectionRange& r : bins_->selectedRanges()) {
            for (int i = r.topRow(); i <= r.bottomRow(); ++i) {
                rows.push_back(i);
            }
        }
        if (rows.empty() && bins_->currentRow() >= 0) {
            rows.push_back(bins_->currentRow());
        }
        std::sort(rows.begin(), rows.end(), std::greater<>());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int r : rows) {
            bins_->removeRow(r);
        }
        refresh();
    });
    auto pasteClipboard = [this] { pasteSpectrum(QApplication::clipboard()->text()); };
    connect(paste, &QPushButton::clicked, this, pasteClipboard);
    auto* shortcut =
        new QShortcut(QKeySequence::Paste, bins_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Through the button, so that the paste counts as an edit of the design.
    connect(shortcut, &QShortcut::activated, paste, &QPushButton::click);
    spectrumInputStatus_ = new QLabel(spectrumGroup_);
    spectrumInputStatus_->setObjectName(QStringLiteral("spectrumInputStatus"));
    spectrumInputStatus_->setWordWrap(true);
    spectrumInputStatus_->hide();
    box->addWidget(spectrumInputStatus_);
}

void RatingTab::buildSpectrumResults(QWidget* right, QVBoxLayout* layout) {
    spectrumResults_ = new QGroupBox(qs("Спектр нагрузки: ISO 6336-6:2019"), right);
    spectrumResults_->setObjectName(QStringLiteral("spectrumResults"));
    auto* box = new QVBoxLayout(spectrumResults_);
    spectrumStatus_ = new QLabel(spectrumResults_);
    spectrumStatus_->setObjectName(QStringLiteral("spectrumStatus"));
    spectrumStatus_->setWordWrap(true);
    box->addWidget(spectrumStatus_);
    spectrumTable_ = gearTable(spectrumResults_, "spectrumTable", "Результаты расчёта по спектру");
    spectrumTable_->setMinimumHeight(11 * spectrumTable_->verticalHeader()->defaultSectionSize());
    box->addWidget(spectrumTable_);
    spectrumNotes_ = new QListWidget(spectrumResults_);
    spectrumNotes_->setObjectName(QStringLiteral("spectrumNotes"));
    spectrumNotes_->setAccessibleName(qs("Предложения расчёта по спектру"));
    wrapSentences(spectrumNotes_);
    spectrumNotes_->setMaximumHeight(96);
    box->addWidget(spectrumNotes_);
    // Side by side where the group has room for both, else one below the other.
    auto* charts = new QBoxLayout(QBoxLayout::LeftToRight);
    chartsBox_ = charts;
    const char* names[] = {"spectrumChartPitting", "spectrumChartBending"};
    const char* titles[] = {"Спектр и кривая усталости по контакту",
                            "Спектр и кривая усталости по изгибу"};
    for (int k = 0; k < 2; ++k) {
        charts_[static_cast<std::size_t>(k)] = new SpectrumChartView(
            &shownSpectrum_,
            k == 0 ? render::SpectrumDamage::pitting : render::SpectrumDamage::bending,
            spectrumResults_);
        charts_[static_cast<std::size_t>(k)]->setObjectName(QString::fromLatin1(names[k]));
        charts_[static_cast<std::size_t>(k)]->setAccessibleName(qs(titles[k]));
        charts->addWidget(charts_[static_cast<std::size_t>(k)]);
    }
    box->addLayout(charts, 1);
    spectrumResults_->hide();
    layout->addWidget(spectrumResults_, 2);
}

std::variant<RatingSpectrumForm, rating::Failure> RatingTab::readSpectrumForm() {
    RatingSpectrumForm f;
    f.enabled = spectrumGroup_->isChecked();
    f.kind =
        spectrumKind_->currentIndex() == 0 ? rating::Spectrum::cycles : rating::Spectrum::share;
    f.damageBelowEndurance = spectrumDamage_->currentIndex() == 0;
    QString bad;
    auto field = [&](QLineEdit* e) {
        const ui::NumberField n = ui::readNumberField(e, e->accessibleName());
        if (!n.problem.isEmpty() && bad.isEmpty()) {
            bad = n.problem;
        }
        return n.value;
    };
    f.period = field(spectrumPeriod_);
    f.nominalTorque = field(spectrumNominal_);
    f.SHstatMin = field(shStatMin_).value_or(1);
    f.SFstatMin = field(sfStatMin_).value_or(1);
    const QString what[] = {
        qs("момент"), f.kind == rating::Spectrum::cycles ? qs("число циклов") : qs("доля времени"),
        qs("частота вращения")};
    // Marks change the items, which must not read as typing.
    filling_ = true;
    for (int r = 0; r < bins_->rowCount(); ++r) {
        QString texts[3];
        bool blank = true;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = bins_->item(r, c);
            texts[c] = item ? item->text().trimmed() : QString();
            blank = blank && texts[c].isEmpty();
        }
        if (blank) {
            continue;  // a row added and not yet typed
        }
        double v[3] = {0, 0, 0};
        bool given[3] = {false, false, false};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* item = bins_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                bins_->setItem(r, c, item);
            }
            QString problem;
            if (!texts[c].isEmpty()) {
                const auto x = ui::readNumber(texts[c].toStdString());
                if (x) {
                    v[c] = *x;
                    given[c] = true;
                } else {
                    problem = qs("Спектр нагрузки, строка ") + QString::number(r + 1) + qs(": ") +
                              what[c] + qs(" «") + texts[c] + qs("» — не число");
                }
            } else if (c < 2) {
                problem = qs("Спектр нагрузки, строка ") + QString::number(r + 1) + qs(": ") +
                          what[c] + qs(" не задан") +
                          (c == 1 && f.kind == rating::Spectrum::share ? qs("а") : QString());
            }
            const bool marked = item->data(Qt::UserRole).toBool();
            if (marked != !problem.isEmpty()) {
                item->setData(Qt::UserRole, !problem.isEmpty());
                item->setBackground(problem.isEmpty() ? QBrush() : QBrush(ui::partialMark()));
                item->setToolTip(problem);
            }
            if (!problem.isEmpty() && bad.isEmpty()) {
                bad = problem;
            }
        }
        f.bins.push_back({v[0], v[1], given[2] ? std::optional<double>(v[2]) : std::nullopt});
    }
    filling_ = false;
    if (!bad.isEmpty()) {
        return rating::Failure{"spectrum", (bad + QStringLiteral(".")).toStdString()};
    }
    return f;
}

void RatingTab::setSpectrumForm(const RatingSpectrumForm& f) {
    filling_ = true;
    const QSignalBlocker blockGroup(spectrumGroup_), blockKind(spectrumKind_),
        blockDamage(spectrumDamage_);
    spectrumGroup_->setChecked(f.enabled);
    spectrumKind_->setCurrentIndex(f.kind == rating::Spectrum::cycles ? 0 : 1);
    bins_->horizontalHeaderItem(1)->setText(f.kind == rating::Spectrum::cycles ? qs("циклы")
                                                                               : qs("доля"));
    spectrumDamage_->setCurrentIndex(f.damageBelowEndurance ? 0 : 1);
    for (auto [e, v] :
         {std::pair{spectrumPeriod_, f.period}, std::pair{spectrumNominal_, f.nominalTorque},
          std::pair{shStatMin_, std::optional<double>(f.SHstatMin)},
          std::pair{sfStatMin_, std::optional<double>(f.SFstatMin)}}) {
        const QSignalBlocker block(e);
        e->setText(v ? shown(*v) : QString());
    }
    bins_->setRowCount(0);
    bins_->setRowCount(static_cast<int>(f.bins.size()));
    for (int r = 0; r < static_cast<int>(f.bins.size()); ++r) {
        const rating::SpectrumBin& b = f.bins[static_cast<std::size_t>(r)];
        bins_->setItem(r, 0, new QTableWidgetItem(shown(b.torque)));
        bins_->setItem(r, 1, new QTableWidgetItem(shown(b.count)));
        bins_->setItem(r, 2, new QTableWidgetItem(b.speed ? shown(*b.speed) : QString()));
    }
    filling_ = false;
    refresh();
}

bool RatingTab::pasteSpectrum(const QString& text) {
    std::string t = text.toStdString();
    // Rows without a header take the kind chosen: a header is added for
    // them, in the separator the rows use.
    std::size_t first = t.find_first_not_of(" \t\r\n");
    bool added = false;
    if (first != std::string::npos) {
        const std::size_t end = t.find('\n', first);
        const std::string line = t.substr(first, end == std::string::npos ? end : end - first);
        const char c = line[0];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
            c == ',') {
            const char sep = line.find('\t') != std::string::npos  ? '\t'
                             : line.find(';') != std::string::npos ? ';'
                                                                   : ',';
            const auto cells = std::count(line.begin(), line.end(), sep) + 1;
            std::string header = std::string("torque") + sep +
                                 (spectrumKind_->currentIndex() == 0 ? "cycles" : "share");
            if (cells >= 3) {
                header += sep + std::string("speed");
            }
            t = header + "\n" + t;
            added = true;
        }
    }
    const rating::SpectrumRead read = rating::readSpectrum(t);
    if (const auto* e = std::get_if<rating::SpectrumTextError>(&read)) {
        QString why = qs(e->text);
        if (e->line > 0) {
            const qsizetype colon = why.indexOf(QStringLiteral(": "));
            why = qs("строка ") + QString::number(e->line - (added ? 1 : 0)) +
                  (e->column > 0 ? qs(", столбец ") + QString::number(e->column) : QString()) +
                  qs(": ") + why.mid(colon + 2);
        }
        spectrumInputStatus_->setText(qs("Вставка не прочитана: ") + why);
        spectrumInputStatus_->setStyleSheet(QStringLiteral("color: #be1e1e"));
        spectrumInputStatus_->show();
        return false;
    }
    const auto& got = std::get<rating::SpectrumText>(read);
    // The rest of the group as it stands.
    RatingSpectrumForm f;
    f.enabled = true;
    f.damageBelowEndurance = spectrumDamage_->currentIndex() == 0;
    f.period = ui::readNumber(spectrumPeriod_->text().toStdString());
    f.nominalTorque = ui::readNumber(spectrumNominal_->text().toStdString());
    f.SHstatMin = ui::readNumber(shStatMin_->text().toStdString()).value_or(1);
    f.SFstatMin = ui::readNumber(sfStatMin_->text().toStdString()).value_or(1);
    f.kind = got.spectrum.kind;
    f.bins = got.spectrum.bins;
    QString said = qs("Вставлено ступеней: ") + QString::number(f.bins.size()) + qs(".");
    for (const std::string& note : got.notes) {
        said += QLatin1Char(' ') + qs(note);
    }
    spectrumInputStatus_->setText(said);
    spectrumInputStatus_->setStyleSheet(QString());
    spectrumInputStatus_->show();
    setSpectrumForm(f);
    return true;
}

void RatingTab::requestSpectrum(const rating::Inputs& in) {
    auto form = readSpectrumForm();
    if (auto* f = std::get_if<rating::Failure>(&form)) {
        ++generation_;  // whatever is on its way is for other inputs
        pending_.reset();
        spectrum_ = *f;
        showSpectrum();
        return;
    }
    const RatingSpectrumForm& sf = std::get<RatingSpectrumForm>(form);
    rating::SpectrumInputs si;
    si.rating = in;
    si.spectrum.bins = sf.bins;
    si.spectrum.kind = sf.kind;
    si.spectrum.period = sf.period;
    si.nominalTorque = sf.nominalTorque;
    si.damageBelowEndurance = sf.damageBelowEndurance;
    si.SHstatMin = sf.SHstatMin;
    si.SFstatMin = sf.SFstatMin;
    pending_ = std::move(si);
    pendingGeneration_ = ++generation_;
    setSpectrumStatus(qs("Считается…"));
    if (!worker_) {
        launchSpectrum();
    }
}

void RatingTab::launchSpectrum() {
    rating::SpectrumInputs in = std::move(*pending_);
    pending_.reset();
    const unsigned generation = pendingGeneration_;
    worker_ =
        std::make_unique<std::jthread>([this, in = std::move(in), generation, compute = compute_] {
            auto outcome = std::make_shared<rating::SpectrumOutcome>(compute(in));
            // Dropped unhandled if the tab is gone by then.
            QMetaObject::invokeMethod(
                this, [this, generation, outcome] { spectrumDone(generation, outcome); },
                Qt::QueuedConnection);
        });
}

void RatingTab::spectrumDone(unsigned generation,
                             std::shared_ptr<rating::SpectrumOutcome> outcome) {
    worker_.reset();  // it has posted its result and ends
    if (generation == generation_) {
        spectrum_ = std::move(*outcome);
        showSpectrum();
    }
    // A stale result is dropped; the newest request, if any, starts now.
    if (pending_) {
        launchSpectrum();
    }
}

void RatingTab::setSpectrumStatus(const QString& text) {
    spectrumStatus_->setText(text);
    spectrumStatus_->setVisible(!text.isEmpty());
}

void RatingTab::showSpectrum() {
    spectrumResults_->show();
    const auto* r = spectrum_ ? std::get_if<rating::SpectrumRating>(&*spectrum_) : nullptr;
    if (!r) {
        const auto* f = spectrum_ ? std::get_if<rating::Failure>(&*spectrum_) : nullptr;
        shownSpectrum_.reset();
        setSpectrumStatus(f ? qs(f->text) : QString());
        spectrumStatus_->setStyleSheet(QStringLiteral("color: #be1e1e"));
        spectrumTable_->hide();
        spectrumNotes_->hide();
        for (QWidget* c : charts_) {
            c->hide();
        }
    } else {
        // The minima the rating was read with: the result is for these fields.
        shownSHmin_ = ui::readNumber(shMin_->text().toStdString()).value_or(1);
        shownSFmin_ = ui::readNumber(sfMin_->text().toStdString()).value_or(1);
        shownSpectrum_ = std::make_shared<const rating::SpectrumRating>(*r);
        setSpectrumStatus(QString());
        spectrumStatus_->setStyleSheet(QString());
        const std::vector<rating::SpectrumRow> rows =
            rating::spectrumRows(*r, shownSHmin_, shownSFmin_);
        spectrumTable_->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const rating::SpectrumRow& row = rows[static_cast<std::size_t>(i)];
            const QString texts[] = {
                qs(row.symbol),
                row.unit.empty() ? qs(row.name) : qs(row.name) + qs(", ") + qs(row.unit),
                qs(row.pinion).replace(QLatin1Char('.'), QLocale().decimalPoint()),
                qs(row.wheel).replace(QLatin1Char('.'), QLocale().decimalPoint())};
            for (int c = 0; c < 4; ++c) {
                QTableWidgetItem* item = spectrumTable_->item(i, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    spectrumTable_->setItem(i, c, item);
                }
                item->setText(texts[c]);
                if (c == 1) {
                    item->setToolTip(texts[c]);
                }
            }
        }
        spectrumNotes_->clear();
        for (const std::string& sentence : rating::spectrumSentences(*r)) {
            auto* item = new QListWidgetItem(qs(sentence), spectrumNotes_);
            if (sentence.find("не обеспечена") != std::string::npos) {
                item->setForeground(kBad);
            }
        }
        spectrumTable_->show();
        spectrumNotes_->show();
        for (QWidget* c : charts_) {
            c->show();
            c->update();
        }
    }
    // What is still not rated, now that the peak load may be.
    if (checks_->count() > 0) {
        checks_->item(checks_->count() - 1)
            ->setText(qs(shownSpectrum_ ? rating::notRatedWithSpectrum : rating::notRated));
    }
    arrange();
    emit spectrumShown();
}

void RatingTab::setFields(const commands::Fields& fields) {
    fields_ = fields;
    refresh();
}

std::variant<rating::Inputs, rating::Failure> RatingTab::readInputs() {
    // The fields mark what does not read; the numbers come from the design.
    QString bad;
    const auto note = [&](const QString& problem) {
        if (!problem.isEmpty() && bad.isEmpty()) {
            bad = problem;
        }
    };
    for (const Text& t : texts_) {
        const bool allowance = t.edit == gears_[0].asne || t.edit == gears_[0].asni ||
                               t.edit == gears_[1].asne || t.edit == gears_[1].asni;
        // «нет» is a grade too: no tolerances.
        const bool noGrade = t.edit == grade_ && t.edit->text().trimmed() == qs(design::kNoGrade);
        if (!allowance && !noGrade) {
            note(ui::readNumberField(t.edit, t.edit->accessibleName()).problem);
        }
    }
    if (grade_->text().trimmed() == qs(design::kNoGrade) &&
        grade_->property("partialNumber").toBool()) {
        // Unmarked as a blank field is, once: «н» and «не» were marked.
        const QString text = grade_->text();
        const QSignalBlocker quiet(grade_);
        grade_->setText(QString());
        ui::readNumberField(grade_, {});
        grade_->setText(text);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        Gear& g = gears_[i];
        const QString whose = qs(i == 0 ? " шестерни" : " колеса");
        note(ui::readAllowances(g.asne, qs("верхнее отклонение толщины Asne") + whose, g.asni,
                                qs("нижнее отклонение толщины Asni") + whose)
                 .problem);
    }
    if (!bad.isEmpty()) {
        return rating::Failure{"", (bad + QStringLiteral(".")).toStdString()};
    }
    design::Design d = design::withFields(shared_, fields_);
    storeDesign(d);
    const auto grade = design::number(grade_->text().toStdString());
    if (grade && (*grade != std::floor(*grade) || std::fabs(*grade) > 100)) {
        return rating::Failure{"grade", "Степень точности по ISO 1328-1 — целое число от 1 до 11."};
    }
    return design::ratingInputs(d);
}

QString RatingTab::gradeNote() const {
    design::Design d;
    d.set(design::Group::pair, "grade", grade_->text().toStdString());
    if (!design::noGrade(d)) {
        return {};
    }
    return qs(
        "Степень точности не задана: допуски по ISO 1328-1 не назначены, прочность "
        "рассчитана по степени 6.");
}

void RatingTab::refresh() { deferred_.note(); }

void RatingTab::catchUp() { deferred_.catchUp(); }

RatingTab* RatingTab::current() const {
    auto* self = const_cast<RatingTab*>(this);
    self->catchUp();
    return self;
}

void RatingTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    catchUp();
    arrange();
}

void RatingTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void RatingTab::fitHints() {
    // A field is never narrower than its hint: short of room, the form puts
    // it under its name instead.
    for (QLineEdit* e : inputs_->findChildren<QLineEdit*>()) {
        const QString hint = e->placeholderText();
        if (e->property("fittedHint").toString() == hint && e->property("fittedHint").isValid()) {
            continue;  // measured already
        }
        e->setProperty("fittedHint", hint);
        const QFontMetrics fm = e->fontMetrics();
        const int frame = e->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        e->setMinimumWidth(hint.isEmpty() ? 0 : fm.horizontalAdvance(hint) + frame + 4);
    }
}

void RatingTab::arrange() {
    if (!spectrumResults_ || !isVisible()) {
        return;  // still being built, or arranged once shown
    }
    fitHints();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int spacing = std::max(0, box_->spacing());
    // The room across, less the bar of the window's scroll area should the
    // tab scroll down.
    const QMargins margins = box_->contentsMargins();
    const int room = width() - margins.left() - margins.right() - bar;
    // Beside the results the inputs have margins of their own (below).
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int inputsWidth = inputs_->sizeHint().width() + (beside_ ? 0 : 2 * margin) + bar +
                            2 * inputsScroll_->frameWidth();
    // A table needs its symbols and figures whole and some room for a name.
    const auto tableNeed = [&](const QTableWidget* t) {
        const QAbstractItemView* view = t;
        int w = 2 * t->frameWidth() + bar + 20 * fontMetrics().averageCharWidth();
        for (int c : {0, 2, 3}) {
            w += std::max(view->sizeHintForColumn(c), t->horizontalHeader()->sectionSizeHint(c));
        }
        return w;
    };
    const QMargins group = spectrumResults_->layout()->contentsMargins();
    const int frame =
        group.left() + group.right() + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    int need = tableNeed(table_);
    if (!spectrumResults_->isHidden()) {
        need = std::max({need, tableNeed(spectrumTable_) + frame, kChartWidth + frame});
    }
    const bool beside = room >= inputsWidth + spacing + need;
    if (beside != beside_) {
        // The field being typed in keeps the keyboard across the move.
        QWidget* focus = QApplication::focusWidget();
        const bool typing = focus && inputs_->isAncestorOf(focus);
        if (beside) {
            box_->removeWidget(inputs_);
            inputsScroll_->setWidget(inputs_);
            inputsScroll_->show();
        } else {
            inputsScroll_->takeWidget();
            box_->insertWidget(0, inputs_);
            inputs_->show();
            inputsScroll_->hide();
        }
        box_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // Above the results the groups take the tab's margins for their own.
        QMargins column = inputs_->layout()->contentsMargins();
        column.setLeft(beside ? margin : 0);
        column.setRight(beside ? margin : 0);
        inputs_->layout()->setContentsMargins(column);
        beside_ = beside;
        if (typing) {
            focus->setFocus();
        }
    }
    // Beside the inputs the table keeps a few rows however much the
    // spectrum shows; above them it shows every row, the tab scrolling down
    // as one page.
    const int rows = table_->verticalHeader()->length();
    const int few = 8 * table_->verticalHeader()->defaultSectionSize();
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             (beside ? std::min(rows, few) : rows) + 2 * table_->frameWidth());
    if (beside) {
        inputsScroll_->setFixedWidth(inputsWidth);
    }
    const int resultsWidth = beside ? room - inputsWidth - spacing : room;
    chartsBox_->setDirection(resultsWidth >= 2 * kChartWholeWidth + chartsBox_->spacing() + frame
                                 ? QBoxLayout::LeftToRight
                                 : QBoxLayout::TopToBottom);
}

void RatingTab::recompute() {
    if (loading_) {
        return;
    }
    auto read = readInputs();
    if (auto* f = std::get_if<rating::Failure>(&read)) {
        outcome_ = *f;
    } else {
        outcome_ = rating::compute(std::get<rating::Inputs>(read));
    }
    if (auto* f = std::get_if<rating::Failure>(&outcome_)) {
        showFailure(qs(f->text));
    } else {
        showRating(std::get<rating::Rating>(outcome_));
    }
    if (!spectrumGroup_) {
        return;  // still being built
    }
    if (!spectrumGroup_->isChecked()) {
        ++generation_;  // a result on its way is not wanted
        pending_.reset();
        spectrum_.reset();
        shownSpectrum_.reset();
        const bool shown = !spectrumResults_->isHidden();
        spectrumResults_->hide();
        if (checks_->count() > 0) {
            checks_->item(checks_->count() - 1)->setText(qs(rating::notRated));
        }
        if (shown) {
            arrange();  // the results need less room across now
        }
        return;
    }
    if (!std::holds_alternative<rating::Rating>(outcome_)) {
        ++generation_;
        pending_.reset();
        spectrum_ = rating::Failure{
            "", "Спектр нагрузки не рассчитывается: нет расчёта при постоянной нагрузке."};
        showSpectrum();
        return;
    }
    requestSpectrum(std::get<rating::Inputs>(read));
}

void RatingTab::showFailure(const QString& text) {
    copy_->setEnabled(false);
    savePdf_->setEnabled(false);
    failure_->setText(text);
    failure_->show();
    table_->hide();
    checks_->hide();
    for (Gear& g : gears_) {
        g.sh->setText(QStringLiteral("SH —"));
        g.sf->setText(QStringLiteral("SF —"));
        g.sh->setPalette(palette());
        g.sf->setPalette(palette());
        g.sh->setProperty("ok", QVariant());
        g.sf->setProperty("ok", QVariant());
        g.sigmaHlim->setPlaceholderText(QString());
        g.sigmaFlim->setPlaceholderText(QString());
    }
    if (isVisible()) {
        fitHints();
    }
}

void RatingTab::showRating(const rating::Rating& r) {
    const int rowsBefore = table_->rowCount();
    copy_->setEnabled(true);
    savePdf_->setEnabled(true);
    failure_->hide();
    const rating::GearFactors* gf[2] = {&r.pinion, &r.wheel};
    for (std::size_t i = 0; i < 2; ++i) {
        Gear& g = gears_[i];
        const rating::GearFactors& f = *gf[i];
        auto mark = [&](QLabel* l, const char* name, double value, const char* check) {
            bool ok = true;
            for (const rating::Check& c : r.checks) {
                if (c.check == check &&
                    c.subject == (i == 0 ? rating::Check::pinion : rating::Check::wheel)) {
                    ok = c.ok;
                }
            }
            l->setText(qs(name) + QStringLiteral(" ") + qs(geometry::fixed(value, 3)));
            QPalette p = palette();
            p.setColor(QPalette::WindowText, ok ? kGood : kBad);
            l->setPalette(p);
            l->setProperty("ok", ok);
        };
        mark(g.sh, "SH", f.SH, "contact_safety");
        mark(g.sf, "SF", f.SF, "root_safety");
        // The stress numbers the MQ line gives, shown in the empty fields.
        g.sigmaHlim->setPlaceholderText(qs(geometry::fixed(f.sigmaHlim, 0)));
        g.sigmaFlim->setPlaceholderText(qs(geometry::fixed(f.sigmaFlim, 0)));
        // The grade's tolerances and the defaults, in the fields left empty.
        const bool hardnessDefault =
            std::find(r.defaulted.begin(), r.defaulted.end(), "hardness" + std::to_string(i + 1)) !=
            r.defaulted.end();
        g.hardness->setPlaceholderText(
            hardnessDefault ? qs(kDefault) + qs(" ") + qs(rating::hardnessText(f)) : qs(kDefault));
        const QString grade = qs("по степени точности: ");
        g.fpt->setPlaceholderText(grade + qs(geometry::fixed(f.fpt, 1)));
        g.ffa->setPlaceholderText(grade + qs(geometry::fixed(f.ffalpha, 1)));
        g.fhb->setPlaceholderText(grade + qs(geometry::fixed(f.fHbeta, 1)));
        const bool flankCommon = !raFlank_->text().trimmed().isEmpty();
        const bool rootCommon = !raRoot_->text().trimmed().isEmpty();
        g.raFlank->setPlaceholderText(
            (flankCommon ? qs("как для обоих: ") : qs(kDefault) + qs(" ")) +
            qs(geometry::fixed(f.rzFlank / 6, 1)));
        g.raRoot->setPlaceholderText((rootCommon ? qs("как для обоих: ") : qs(kDefault) + qs(" ")) +
                                     qs(geometry::fixed(f.rzRoot / 6, 1)));
    }
    fma_->setPlaceholderText(qs("√(fHβ1² + fHβ2²) = ") + qs(geometry::fixed(r.pair.fma, 1)));
    const bool khbDefault =
        std::find(r.defaulted.begin(), r.defaulted.end(), "khb") != r.defaulted.end();
    khb_->setPlaceholderText((khbDefault ? qs(kDefault) + qs(": метод C, схема a, s = 0: ")
                                         : qs("метод C по опорам: ")) +
                             qs(geometry::fixed(r.pair.KHbeta, 4)));

    const std::vector<rating::Row> rows = rating::tableRows(r);
    table_->clearSpans();
    table_->setRowCount(static_cast<int>(rows.size()));
    auto cell = [&](int row, int col, const QString& text) {
        QTableWidgetItem* item = table_->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            table_->setItem(row, col, item);
        }
        if (item->text() != text) {
            item->setText(text);
        }
        return item;
    };
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const rating::Row& row = rows[static_cast<std::size_t>(i)];
        QTableWidgetItem* symbol = cell(i, 0, qs(row.symbol));
        symbol->setToolTip(row.gost.empty()                 ? QString()
                           : row.gost.starts_with("в ГОСТ") ? qs(row.gost)
                                                            : qs("ГОСТ 21354-87: ") + qs(row.gost));
        // A name cut short by a narrow column shows whole under the pointer.
        const QString name =
            row.unit.empty() ? qs(row.name) : qs(row.name) + qs(", ") + qs(row.unit);
        cell(i, 1, name)->setToolTip(name);
        if (row.pair) {
            cell(i, 2, qs(*row.pair));
            cell(i, 3, QString());
            table_->setSpan(i, 2, 1, 2);
        } else {
            cell(i, 2, qs(*row.pinion));
            cell(i, 3, qs(*row.wheel));
        }
    }
    table_->show();

    checks_->clear();
    for (const rating::Check& c : r.checks) {
        auto* item = new QListWidgetItem(qs(c.text), checks_);
        item->setForeground(c.ok ? kGood : kBad);
    }
    for (const std::string& note : rating::notes(r)) {
        new QListWidgetItem(qs(note), checks_);
    }
    if (const QString grade = gradeNote(); !grade.isEmpty()) {
        new QListWidgetItem(grade, checks_);
    }
    new QListWidgetItem(qs(shownSpectrum_ ? rating::notRatedWithSpectrum : rating::notRated),
                        checks_);
    checks_->show();
    // A figure a digit longer takes from the names' share of the room, so
    // the room the table needs is measured anew only with other rows.
    if (table_->rowCount() != rowsBefore) {
        arrange();
    } else if (isVisible()) {
        fitHints();
    }
}

QString RatingTab::tableText() const {
    const auto* r = std::get_if<rating::Rating>(&current()->outcome_);
    if (!r) {
        return {};
    }
    QString out = qs("Обозначение\tПараметр\tШестерня\tКолесо\tЕд.\n");
    for (const rating::Row& row : rating::tableRows(*r)) {
        out += qs(row.symbol) + QLatin1Char('\t') + qs(row.name) + QLatin1Char('\t');
        out += row.pair ? qs(*row.pair) + QLatin1Char('\t')
                        : qs(*row.pinion) + QLatin1Char('\t') + qs(*row.wheel);
        out += QLatin1Char('\t') + qs(row.unit) + QLatin1Char('\n');
    }
    for (const rating::Check& c : r->checks) {
        out += qs(c.text) + QLatin1Char('\n');
    }
    for (const std::string& note : rating::notes(*r)) {
        out += qs(note) + QLatin1Char('\n');
    }
    if (const QString grade = gradeNote(); !grade.isEmpty()) {
        out += grade + QLatin1Char('\n');
    }
    out += shownSpectrum_ ? spectrumText() : qs(rating::notRated) + QLatin1Char('\n');
    // The figures as the rating printed them, the sentences' too, with the
    // decimal comma: the copy reads the same on any desktop.
    return ui::decimalComma(out);
}

QString RatingTab::spectrumText() const {
    const rating::SpectrumRating& r = *shownSpectrum_;
    QString out = qs("Спектр нагрузки по ISO 6336-6:2019\n");
    out += qs("Обозначение\tПараметр\tШестерня\tКолесо\tЕд.\n");
    for (const rating::SpectrumRow& row : rating::spectrumRows(r, shownSHmin_, shownSFmin_)) {
        out += qs(row.symbol) + QLatin1Char('\t') + qs(row.name) + QLatin1Char('\t') +
               qs(row.pinion) + QLatin1Char('\t') + qs(row.wheel) + QLatin1Char('\t') +
               qs(row.unit) + QLatin1Char('\n');
    }
    // Its last sentence is what is still not rated, for the whole rating.
    for (const std::string& sentence : rating::spectrumSentences(r)) {
        out += qs(sentence) + QLatin1Char('\n');
    }
    return out;
}

namespace {

const char* const kTitle = "Расчёт на прочность по ISO 6336";

}  // namespace

std::optional<QString> RatingTab::reportFailure() const {
    const auto* f = std::get_if<rating::Failure>(&current()->outcome_);
    if (!f) {
        return std::nullopt;
    }
    // One line, whatever the sentence holds.
    QString why = qs(f->text);
    why.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (qs(kTitle) + qs(" не выполнен. ") + why).trimmed();
}

QString RatingTab::reportText() const { return qs(kTitle) + QLatin1Char('\n') + tableText(); }

void RatingTab::paintReportPage(QPainter& p, double mm) const {
    current();
    const auto* r = std::get_if<rating::Rating>(&outcome_);
    if (!r) {
        return;
    }
    const QRect page = p.viewport();
    const ui::ReportFonts fonts = ui::reportFonts();
    int y = ui::reportTitle(p, fonts, qs(kTitle), page.width());
    const int line = p.fontMetrics().lineSpacing();
    // The pair it rates.
    const geometry::Inputs& gi = r->geometry.inputs;
    auto str = [](double v) { return qs(platform::Str(v)); };
    p.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               qs("m ") + str(gi.m) + qs(" мм, z1 ") + str(gi.z1) + qs(", z2 ") + str(gi.z2) +
                   qs(", x1 ") + str(gi.x1) + qs(", x2 ") + str(gi.x2) + qs(", β ") +
                   qs(geometry::dms(gi.beta)) + qs(", aw ") +
                   qs(geometry::fixed(r->geometry.pair.aw, 3)) + qs(" мм, b ") +
                   str(gi.b.value_or(0)) + qs(" мм"));
    y += line + line / 2;
    const int columns[] = {0, static_cast<int>(18 * mm), static_cast<int>(118 * mm),
                           static_cast<int>(140 * mm), static_cast<int>(162 * mm)};
    auto cell = [&](int c, const QString& text) {
        const int right = c + 1 < 5 ? columns[c + 1] : page.width();
        p.drawText(QRect(columns[c], y, right - columns[c], line), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    };
    for (const rating::Row& row : rating::tableRows(*r)) {
        cell(0, qs(row.symbol));
        cell(1, qs(row.name));
        cell(2, qs(row.pair ? *row.pair : *row.pinion));
        if (row.wheel) {
            cell(3, qs(*row.wheel));
        }
        cell(4, qs(row.unit));
        y += line;
    }
    y += line / 2;
    for (const rating::Check& c : r->checks) {
        const QRect box(0, y, page.width(), 3 * line);
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, qs(c.text));
        p.setPen(c.ok ? kGood : kBad);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, qs(c.text));
        y += used.height();
    }
    p.setPen(Qt::black);
    for (const std::string& note : rating::notes(*r)) {
        const QRect box(0, y, page.width(), 4 * line);
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, qs(note));
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, qs(note));
        y += used.height();
    }
    if (const QString grade = gradeNote(); !grade.isEmpty()) {
        const QRect box(0, y, page.width(), 4 * line);
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, grade);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, grade);
        y += used.height();
    }
    p.drawText(QRect(0, y, page.width(), 2 * line), Qt::AlignLeft | Qt::TextWordWrap,
               qs(shownSpectrum_ ? rating::notRatedWithSpectrum : rating::notRated));
    if (shownSpectrum_) {
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(p.device()); paged && paged->newPage()) {
            paintSpectrumPage(p, mm);
        }
    }
}

void RatingTab::paintSpectrumPage(QPainter& p, double mm) const {
    const rating::SpectrumRating& r = *shownSpectrum_;
    const QRect page = p.viewport();
    const ui::ReportFonts fonts = ui::reportFonts();
    p.setPen(Qt::black);
    int y = ui::reportTitle(p, fonts, qs("Спектр нагрузки по ISO 6336-6:2019"), page.width());
    const int line = p.fontMetrics().lineSpacing();
    const int columns[] = {0, static_cast<int>(18 * mm), static_cast<int>(118 * mm),
                           static_cast<int>(140 * mm), static_cast<int>(162 * mm)};
    auto cell = [&](int c, const QString& text) {
        const int right = c + 1 < 5 ? columns[c + 1] : page.width();
        p.drawText(QRect(columns[c], y, right - columns[c], line), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    };
    p.setFont(fonts.bold);
    cell(2, qs("шестерня"));
    cell(3, qs("колесо"));
    p.setFont(fonts.body);
    y += line;
    for (const rating::SpectrumRow& row : rating::spectrumRows(r, shownSHmin_, shownSFmin_)) {
        cell(0, qs(row.symbol));
        cell(1, qs(row.name));
        cell(2, qs(row.pinion));
        cell(3, qs(row.wheel));
        cell(4, qs(row.unit));
        y += line;
    }
    y += line / 2;
    for (const std::string& sentence : rating::spectrumSentences(r)) {
        const QRect box(0, y, page.width(), 4 * line);
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, qs(sentence));
        p.setPen(sentence.find("не обеспечена") != std::string::npos ? kBad : Qt::black);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, qs(sentence));
        y += used.height();
    }
    y += line;
    // The charts at 4 pixels to the millimetre, the size their lines and
    // letters are drawn for.
    const double k = mm / 4;
    const double height = std::min(85 * mm, (page.height() - y) / 2.0 - line);
    for (render::SpectrumDamage d :
         {render::SpectrumDamage::pitting, render::SpectrumDamage::bending}) {
        if (height < 30 * mm) {
            break;
        }
        p.save();
        p.translate(0, y);
        p.scale(k, k);
        render::paintSpectrumChart(p, r, d, QSizeF(page.width() / k, height / k));
        p.restore();
        y += static_cast<int>(height) + line;
    }
}

std::optional<QString> RatingTab::savePdf(const QString& path) const {
    if (!std::holds_alternative<rating::Rating>(current()->outcome_)) {
        return qs("Расчёт на прочность не выполнен.");
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(qs("Расчёт на прочность"));
        pdf.setCreator(QStringLiteral("gearcalc"));
        QPainter p;
        if (!p.begin(&pdf)) {
            return qs("Не удалось начать запись PDF.");
        }
        paintReportPage(p, pdf.resolution() / 25.4);
        p.end();
    }
    const QByteArray bytes = buffer.data();
    if (auto failure = platform::writeFile(
            path.toStdString(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return qs(failure->russian);
    }
    return std::nullopt;
}
