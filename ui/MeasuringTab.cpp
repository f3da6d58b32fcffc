#include "ui/MeasuringTab.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "design/inputs.h"
#include "fits/fits.h"
#include "geometry/format.h"
#include "platform/convert.h"
#include "platform/message_sink.h"
#include "render/sheet_pdf.h"
#include "sheet/gear_sheet.h"
#include "ui/number_field.h"
#include "ui/report_page.h"
#include "ui/save_dialog.h"
#include "ui/save_file.h"

namespace {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const char* const kTitle = "Контроль и допуски";
const char* const kColumns[] = {"Обозначение", "Параметр", "Шестерня", "Колесо", "Ед."};
// The columns sized to their contents: the symbol, the two figures, the unit.
constexpr int kFitted[] = {0, 2, 3, 4};

QLineEdit* numberEdit(const char* name, const char* placeholder) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty(ui::kDesignInput, true);
    e->setPlaceholderText(qs(placeholder));
    e->setMaximumWidth(120);
    return e;
}

QLineEdit* textEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty(ui::kDesignInput, true);
    return e;
}

// A labelled row whose control a screen reader names by the label.
void addRow(QFormLayout* form, const char* label, QWidget* control) {
    control->setAccessibleName(qs(label));
    form->addRow(qs(label), control);
}

}  // namespace

MeasuringTab::MeasuringTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("measuringTab"));
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    box_ = layout;

    // The inputs scroll, so that the tab asks the window for no more height
    // than the other tabs do.
    auto* panel = new QWidget;
    auto* left = new QVBoxLayout(panel);
    auto* inputs = new QFormLayout;
    faceWidth_ = numberEdit("measuringFaceWidth", "нет");
    faceWidth_->setProperty("sharedFaceWidth", true);
    asne1_ = numberEdit("asne1", "0");
    asni1_ = numberEdit("asni1", "0");
    asne2_ = numberEdit("asne2", "0");
    asni2_ = numberEdit("asni2", "0");
    // The classes 1 to 11 after «нет»: an index is its class.
    grade_ = new QComboBox;
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->addItem(qs("нет"));
    for (int c = 1; c <= 11; ++c) {
        grade_->addItem(QString::fromStdString(std::to_string(c)));
    }
    // One grade for the rating, the measuring and the sheet: 6 unless set.
    grade_->setCurrentIndex(6);
    grade_->setProperty(ui::kDesignInput, true);
    // The pair's one grade, the rating's «степень точности» too: a text as
    // typed there, so the box takes any text beside its list.
    grade_->setEditable(true);
    grade_->setInsertPolicy(QComboBox::NoInsert);
    grade_->lineEdit()->setObjectName(QStringLiteral("gradeText"));
    grade_->lineEdit()->setAccessibleName(qs("Класс точности ISO 1328-1"));
    grade_->lineEdit()->setProperty(ui::kDesignInput, true);
    grade_->setProperty(ui::kSharedKey, QStringLiteral("pair.grade"));
    for (const auto& [e, key] : {std::pair{asne1_, "pinion.asne"},
                                 {asni1_, "pinion.asni"},
                                 {asne2_, "wheel.asne"},
                                 {asni2_, "wheel.asni"}}) {
        e->setProperty(ui::kSharedKey, QString::fromLatin1(key));
    }
    ball1_ = numberEdit("ball1", "по DIN 3977");
    ball2_ = numberEdit("ball2", "по DIN 3977");
    awTol_ = numberEdit("awTolerance", "нет");
    addRow(inputs, "Ширина венца b, мм", faceWidth_);
    addRow(inputs, "Шестерня: Asne1, мкм", asne1_);
    addRow(inputs, "Шестерня: Asni1, мкм", asni1_);
    addRow(inputs, "Колесо: Asne2, мкм", asne2_);
    addRow(inputs, "Колесо: Asni2, мкм", asni2_);
    addRow(inputs, "Класс точности ISO 1328-1", grade_);
    addRow(inputs, "Шарик шестерни D1, мм", ball1_);
    addRow(inputs, "Шарик колеса D2, мм", ball2_);
    addRow(inputs, "Допуск межосевого ±, мкм", awTol_);
    left->addLayout(inputs);

    auto* sheetBox = new QFormLayout;
    sheetGearBox_ = new QComboBox;
    sheetGearBox_->setObjectName(QStringLiteral("sheetGear"));
    sheetGearBox_->addItems({qs("шестерни"), qs("колеса")});
    control_ = new QComboBox;
    control_->setProperty(ui::kDesignInput, true);
    control_->setObjectName(QStringLiteral("sheetControl"));
    control_->addItems(
        {qs("длина общей нормали W"), qs("размер по шарикам M"), qs("постоянная хорда sc")});
    bore_ = numberEdit("sheetBore", "нет");
    title_ = textEdit("sheetTitle");
    number_ = textEdit("sheetDrawingNumber");
    designer_ = textEdit("sheetDesigner");
    material_ = textEdit("sheetMaterial");
    addRow(sheetBox, "Чертёж", sheetGearBox_);
    addRow(sheetBox, "Контрольный размер", control_);
    addRow(sheetBox, "Диаметр отверстия, мм", bore_);
    addRow(sheetBox, "Наименование", title_);
    addRow(sheetBox, "Обозначение", number_);
    addRow(sheetBox, "Разработал", designer_);
    addRow(sheetBox, "Материал", material_);
    left->addLayout(sheetBox);

    // The rest of the drawing's inputs fold away, so that the tab asks for
    // no more room than before.
    drawingToggle_ = new QToolButton;
    drawingToggle_->setObjectName(QStringLiteral("sheetMoreToggle"));
    drawingToggle_->setText(qs("Допуски и требования чертежа"));
    drawingToggle_->setAccessibleName(drawingToggle_->text());
    drawingToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    drawingToggle_->setArrowType(Qt::RightArrow);
    drawingToggle_->setCheckable(true);
    drawingToggle_->setAutoRaise(true);
    left->addWidget(drawingToggle_);
    drawingGroup_ = new QWidget;
    drawingGroup_->setObjectName(QStringLiteral("sheetMore"));
    auto* more = new QFormLayout(drawingGroup_);
    more->setContentsMargins(0, 0, 0, 0);
    tipField_ = numberEdit("sheetTipField", "h11");
    widthField_ = numberEdit("sheetWidthField", "h12");
    boreField_ = numberEdit("sheetBoreField", "H7");
    tipRunout_ = numberEdit("sheetTipRunout", "нет");
    faceRunout_ = numberEdit("sheetFaceRunout", "нет");
    raBore_ = numberEdit("sheetRaBore", "1,6");
    raFaces_ = numberEdit("sheetRaFaces", "3,2");
    raOther_ = numberEdit("sheetRaOther", "6,3");
    hardness_ = textEdit("sheetHardness");
    caseDepth_ = numberEdit("sheetCaseDepth", "");
    addRow(more, "Поле допуска da", tipField_);
    addRow(more, "Поле допуска b", widthField_);
    addRow(more, "Поле допуска отверстия", boreField_);
    addRow(more, "Радиальное биение da, мм", tipRunout_);
    addRow(more, "Торцовое биение, мм", faceRunout_);
    addRow(more, "Ra отверстия, мкм", raBore_);
    addRow(more, "Ra торцов, мкм", raFaces_);
    addRow(more, "Ra остальных, мкм", raOther_);
    addRow(more, "Твёрдость", hardness_);
    addRow(more, "Глубина слоя h, мм", caseDepth_);
    auto* requirementsLabel = new QLabel(qs("Технические требования, по одному в строке:"));
    requirementsLabel->setObjectName(QStringLiteral("sheetRequirementsLabel"));
    requirementsLabel->setWordWrap(true);
    more->addRow(requirementsLabel);
    requirements_ = new QPlainTextEdit;
    requirements_->setObjectName(QStringLiteral("sheetRequirements"));
    requirements_->setProperty(ui::kDesignInput, true);
    requirements_->setAccessibleName(qs("Технические требования"));
    requirements_->setTabChangesFocus(true);
    requirements_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    requirements_->setMinimumHeight(requirements_->fontMetrics().lineSpacing() * 5);
    requirements_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    more->addRow(requirements_);
    requirementsDefaults_ = new QPushButton(qs("Требования по умолчанию"));
    requirementsDefaults_->setObjectName(QStringLiteral("sheetRequirementsDefaults"));
    requirementsDefaults_->setAccessibleName(
        qs("Вписать технические требования по умолчанию для правки"));
    more->addRow(requirementsDefaults_);
    drawingGroup_->setVisible(false);
    left->addWidget(drawingGroup_);
    connect(drawingToggle_, &QToolButton::toggled, this, [this](bool open) {
        drawingToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        drawingGroup_->setVisible(open);
    });
    connect(requirementsDefaults_, &QPushButton::clicked, this, [this] {
        // An edit like any other: the window counts it by the text's change.
        requirements_->setPlainText(defaultRequirements_.join(QLatin1Char('\n')));
    });

    auto* buttons = new QGridLayout;
    struct Button {
        const char* name;
        const char* text;
        bool pinion;
        SheetFormat format;
    };
    const Button list[] = {
        {"pinionSheetDxf", "Чертёж шестерни, DXF…", true, SheetFormat::dxf},
        {"pinionSheetPdf", "Чертёж шестерни, PDF…", true, SheetFormat::pdf},
        {"wheelSheetDxf", "Чертёж колеса, DXF…", false, SheetFormat::dxf},
        {"wheelSheetPdf", "Чертёж колеса, PDF…", false, SheetFormat::pdf},
    };
    int i = 0;
    for (const Button& b : list) {
        auto* button = new QPushButton(qs(b.text));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAccessibleName(qs(b.text).remove(QChar(0x2026)));
        connect(button, &QPushButton::clicked, this, [this, b] { askAndSave(b.pinion, b.format); });
        buttons->addWidget(button, i / 2, i % 2);
        ++i;
    }
    left->addLayout(buttons);
    left->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("measuringInputs"));
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(panel->sizeHint().width() + 20);
    inputsScroll_ = scroll;
    layout->addWidget(scroll);

    auto* right = new QVBoxLayout;
    table_ = new QTableWidget(0, 5);
    table_->setObjectName(QStringLiteral("measuringTable"));
    table_->setAccessibleName(qs("Контрольные размеры и допуски"));
    QStringList heads;
    for (const char* c : kColumns) {
        heads << qs(c);
    }
    table_->setHorizontalHeaderLabels(heads);
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The figures and symbols keep their width; the names take what is left.
    for (int c : kFitted) {
        table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(24);
    table_->setWordWrap(true);
    right->addWidget(table_, 1);
    notes_ = new QLabel;
    notes_->setObjectName(QStringLiteral("measuringNotes"));
    notes_->setAccessibleName(qs("Что не измеряется и не рассчитано"));
    notes_->setWordWrap(true);
    notes_->setMinimumHeight(0);
    right->addWidget(notes_);
    auto* copyRow = new QHBoxLayout;
    copy_ = new QPushButton(qs("Копировать"));
    copy_->setObjectName(QStringLiteral("measuringCopy"));
    copy_->setAccessibleName(qs("Копировать контрольные размеры и допуски"));
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(reportText()); });
    copyRow->addWidget(copy_);
    copyRow->addStretch(1);
    right->addLayout(copyRow);
    layout->addLayout(right, 1);

    for (QLineEdit* e : {faceWidth_, asne1_, asni1_, asne2_, asni2_, ball1_, ball2_, awTol_,
                         tipField_, widthField_, boreField_, tipRunout_, faceRunout_, raBore_,
                         raFaces_, raOther_, hardness_, caseDepth_, bore_}) {
        connect(e, &QLineEdit::textChanged, this, &MeasuringTab::refresh);
    }
    connect(requirements_, &QPlainTextEdit::textChanged, this, [this] {
        noRequirements_[static_cast<std::size_t>(sheetGear_)] = false;
        refresh();
    });
    connect(grade_, &QComboBox::currentTextChanged, this, &MeasuringTab::refresh);
    connect(sheetGearBox_, &QComboBox::currentIndexChanged, this, &MeasuringTab::chooseSheetGear);
    refresh();
}

MeasuringTab::SheetTexts MeasuringTab::shownSheet() const {
    const auto text = [](const QLineEdit* e) { return e->text().toStdString(); };
    return {control_->currentIndex(),
            text(bore_),
            text(title_),
            text(number_),
            text(material_),
            text(tipField_),
            text(widthField_),
            text(boreField_),
            text(tipRunout_),
            text(faceRunout_),
            text(raBore_),
            text(raFaces_),
            text(raOther_),
            text(hardness_),
            text(caseDepth_),
            requirements_->toPlainText().toStdString()};
}

void MeasuringTab::showSheet(const SheetTexts& t) {
    control_->setCurrentIndex(t.control);
    for (const auto& [e, text] :
         {std::pair{bore_, &t.bore}, std::pair{title_, &t.title}, std::pair{number_, &t.number},
          std::pair{material_, &t.material}, std::pair{tipField_, &t.tipField},
          std::pair{widthField_, &t.widthField}, std::pair{boreField_, &t.boreField},
          std::pair{tipRunout_, &t.tipRunout}, std::pair{faceRunout_, &t.faceRunout},
          std::pair{raBore_, &t.raBore}, std::pair{raFaces_, &t.raFaces},
          std::pair{raOther_, &t.raOther}, std::pair{hardness_, &t.hardness},
          std::pair{caseDepth_, &t.caseDepth}}) {
        e->setText(qs(*text));
    }
    // Written in, not typed: the window counts no edit.
    const QSignalBlocker quiet(requirements_);
    requirements_->setPlainText(qs(t.requirements));
}

void MeasuringTab::chooseSheetGear(int gear) {
    if (gear == sheetGear_ || gear < 0 || gear > 1) {
        return;
    }
    sheets_[static_cast<std::size_t>(sheetGear_)] = shownSheet();
    sheetGear_ = gear;
    showSheet(sheets_[static_cast<std::size_t>(gear)]);
    refresh();
}

namespace {

const char* const kControls[] = {"span", "balls", "chord"};

}  // namespace

void MeasuringTab::loadDesign(const design::Design& d) {
    using design::Group;
    const auto text = [&](Group g, const char* key) { return qs(d.text(g, key).value_or("")); };
    faceWidth_->setText(text(Group::pair, "b"));
    asne1_->setText(text(Group::pinion, "asne"));
    asni1_->setText(text(Group::pinion, "asni"));
    asne2_->setText(text(Group::wheel, "asne"));
    asni2_->setText(text(Group::wheel, "asni"));
    ball1_->setText(text(Group::pinion, "ball"));
    ball2_->setText(text(Group::wheel, "ball"));
    awTol_->setText(text(Group::pair, "aw_tol"));
    designer_->setText(text(Group::pair, "designer"));
    // As saved, a text that is no class of the list («7.5») too.
    const QString grade = qs(d.text(Group::pair, "grade").value_or("6"));
    if (const int index = grade_->findText(grade); index >= 0) {
        grade_->setCurrentIndex(index);
    }
    grade_->setEditText(grade);
    for (std::size_t i = 0; i < 2; ++i) {
        const Group g = i == 0 ? Group::pinion : Group::wheel;
        SheetTexts& t = sheets_[i];
        const std::string control = d.text(g, "control").value_or("span");
        t.control = 0;
        for (int c = 0; c < 3; ++c) {
            if (control == kControls[c]) {
                t.control = c;
            }
        }
        t.bore = d.text(g, "bore").value_or("");
        t.title = d.text(g, "title").value_or("");
        t.number = d.text(g, "drawing_number").value_or("");
        t.material = d.text(g, "material_name").value_or("");
        for (const auto& [key, to] :
             {std::pair{"tip_field", &t.tipField}, std::pair{"width_field", &t.widthField},
              std::pair{"bore_field", &t.boreField}, std::pair{"tip_runout", &t.tipRunout},
              std::pair{"face_runout", &t.faceRunout}, std::pair{"ra_bore", &t.raBore},
              std::pair{"ra_faces", &t.raFaces}, std::pair{"ra_other", &t.raOther},
              std::pair{"hardness_text", &t.hardness}, std::pair{"case_depth", &t.caseDepth},
              std::pair{"requirements", &t.requirements}}) {
            *to = d.text(g, key).value_or("");
        }
        const auto list = d.text(g, "requirements");
        noRequirements_[i] = list && design::listItems(*list).empty();
    }
    showSheet(sheets_[static_cast<std::size_t>(sheetGear_)]);
    refresh();
}

void MeasuringTab::storeDesign(design::Design& d) const {
    using design::Group;
    const auto put = [&](Group g, const char* key, const QLineEdit* e) {
        d.set(g, key, e->text().toStdString());
    };
    put(Group::pair, "b", faceWidth_);
    put(Group::pinion, "asne", asne1_);
    put(Group::pinion, "asni", asni1_);
    put(Group::wheel, "asne", asne2_);
    put(Group::wheel, "asni", asni2_);
    put(Group::pinion, "ball", ball1_);
    put(Group::wheel, "ball", ball2_);
    put(Group::pair, "aw_tol", awTol_);
    put(Group::pair, "designer", designer_);
    d.set(Group::pair, "grade", grade_->currentText().toStdString());
    std::array<SheetTexts, 2> sheets = sheets_;
    sheets[static_cast<std::size_t>(sheetGear_)] = shownSheet();
    for (std::size_t i = 0; i < 2; ++i) {
        const Group g = i == 0 ? Group::pinion : Group::wheel;
        const SheetTexts& t = sheets[i];
        d.set(g, "control", kControls[std::clamp(t.control, 0, 2)]);
        d.set(g, "bore", t.bore);
        d.set(g, "title", t.title);
        d.set(g, "drawing_number", t.number);
        d.set(g, "material_name", t.material);
        for (const auto& [key, text] :
             {std::pair{"tip_field", &t.tipField}, std::pair{"width_field", &t.widthField},
              std::pair{"bore_field", &t.boreField}, std::pair{"tip_runout", &t.tipRunout},
              std::pair{"face_runout", &t.faceRunout}, std::pair{"ra_bore", &t.raBore},
              std::pair{"ra_faces", &t.raFaces}, std::pair{"ra_other", &t.raOther},
              std::pair{"hardness_text", &t.hardness}, std::pair{"case_depth", &t.caseDepth}}) {
            d.set(g, key, *text);
        }
        // A blank list is the defaults: the key left out ("" would be none).
        if (QString::fromStdString(t.requirements).trimmed().isEmpty()) {
            if (noRequirements_[i]) {
                d.set(g, "requirements", "");
            } else {
                d.group(g).erase("requirements");
            }
        } else {
            d.set(g, "requirements", t.requirements);
        }
    }
}

namespace {

// Tints a text field whose text the drawing cannot take, the sentence in
// its tooltip, as a number field that does not read is marked.
template <class Edit>
void markText(Edit* edit, const QString& problem) {
    const bool bad = !problem.isEmpty();
    if (edit->property("partialNumber").toBool() == bad && edit->toolTip() == problem) {
        return;
    }
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : edit->palette();
    if (bad) {
        palette.setColor(QPalette::Base, ui::partialMark());
    }
    edit->setPalette(palette);
    edit->setProperty("partialNumber", bad);
    edit->setToolTip(problem);
    edit->setAccessibleDescription(problem);
}

}  // namespace

void MeasuringTab::checkSheetFields(QStringList& problems) {
    const auto note = [&](const QString& problem) {
        if (!problem.isEmpty()) {
            problems << problem;
        }
    };
    for (const auto& [e, name] :
         {std::pair{bore_, "диаметр отверстия"}, std::pair{tipRunout_, "радиальное биение"},
          std::pair{faceRunout_, "торцовое биение"},
          std::pair{raBore_, "шероховатость отверстия Ra"},
          std::pair{raFaces_, "шероховатость торцов Ra"},
          std::pair{raOther_, "шероховатость остальных поверхностей Ra"}}) {
        note(ui::readNumberField(e, qs(name)).problem);
    }
    for (const auto& [e, name] :
         {std::pair{tipField_, "поле допуска da"}, std::pair{widthField_, "поле допуска b"},
          std::pair{boreField_, "поле допуска отверстия"}}) {
        const std::string text = e->text().trimmed().toStdString();
        QString problem;
        if (!text.empty()) {
            // Any size in the system: whether the program computes the field.
            const fits::Outcome field = fits::limits(text, 10);
            if (const auto* why = std::get_if<std::string>(&field)) {
                problem = qs(name) + qs(": ") + qs(*why);
            }
        }
        markText(e, problem);
        note(problem);
    }
    for (const auto& [e, name] :
         {std::pair{hardness_, "твёрдость"}, std::pair{caseDepth_, "глубина слоя"}}) {
        const auto why = sheet::textIssue(e->text().toStdString(), name);
        const QString problem = why ? qs(*why) : QString();
        markText(e, problem);
        note(problem);
    }
    QString problem;
    for (const QString& line : requirements_->toPlainText().split(QLatin1Char('\n'))) {
        if (const auto why = sheet::textIssue(line.toStdString(), "технические требования");
            why && problem.isEmpty()) {
            problem = qs(*why);
        }
    }
    markText(requirements_, problem);
    note(problem);
}

void MeasuringTab::showSheetDefaults(const design::Design& d) {
    const bool pinion = sheetGear_ == 0;
    const auto data = sheet::gearData(*geometry_, *shown_, pinion, design::grade(d));
    sheet::Options o =
        design::sheetOptions(d, pinion ? design::Group::pinion : design::Group::wheel);
    const std::string hardness =
        design::ratedHardness(d, pinion ? design::Group::pinion : design::Group::wheel, o.treatment)
            .value_or(sheet::defaultHardness(o.treatment));
    const std::string depth = sheet::defaultCaseDepth(o.treatment, geometry_->inputs.m);
    hardness_->setPlaceholderText(qs(hardness));
    caseDepth_->setPlaceholderText(qs(depth));
    defaultRequirements_.clear();
    if (data) {
        o.requirements.reset();
        for (const std::string& r : sheet::defaultRequirements(*data, o)) {
            defaultRequirements_ << qs(r);
        }
    }
    QStringList numbered;
    for (int i = 0; i < defaultRequirements_.size(); ++i) {
        numbered << QString::number(i + 1) + qs(". ") + defaultRequirements_[i];
    }
    requirements_->setPlaceholderText(
        noRequirements_[static_cast<std::size_t>(sheetGear_)] ? qs("без технических требований")
        : numbered.isEmpty() ? qs("для требований нужна ширина венца b")
                             : numbered.join(QLatin1Char('\n')));
    requirementsDefaults_->setEnabled(!defaultRequirements_.isEmpty());
}

void MeasuringTab::followDesign(const design::Design& d) {
    shared_ = d;
    refresh();
}

void MeasuringTab::setFields(const commands::Fields& fields) {
    fields_ = fields;
    refresh();
}

void MeasuringTab::refresh() { deferred_.note(); }

void MeasuringTab::catchUp() { deferred_.catchUp(); }

MeasuringTab* MeasuringTab::current() const {
    auto* self = const_cast<MeasuringTab*>(this);
    self->catchUp();
    return self;
}

void MeasuringTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Too narrow for the inputs beside the table, the table goes below them
    // with the whole width, so that its figures are never cut across.
    const int beside = inputsScroll_->minimumWidth() + table_->horizontalHeader()->length() +
                       table_->verticalScrollBar()->sizeHint().width() + 40;
    box_->setDirection(width() < beside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void MeasuringTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    catchUp();
}

void MeasuringTab::recompute() {
    // The fields mark what does not read; the numbers come from the design.
    QStringList problems;
    auto read = [&](QLineEdit* e, const char* name) {
        const ui::NumberField f = ui::readNumberField(e, qs(name));
        if (!f.problem.isEmpty()) {
            problems << f.problem;
        }
    };
    read(faceWidth_, "ширина венца b");
    for (const auto& [upper, upperName, lower, lowerName] :
         {std::tuple{asne1_, "верхнее отклонение Asne1", asni1_, "нижнее отклонение Asni1"},
          std::tuple{asne2_, "верхнее отклонение Asne2", asni2_, "нижнее отклонение Asni2"}}) {
        const ui::AllowanceFields a =
            ui::readAllowances(upper, qs(upperName), lower, qs(lowerName));
        if (!a.problem.isEmpty()) {
            problems << a.problem;
        }
    }
    read(ball1_, "шарик шестерни D1");
    read(ball2_, "шарик колеса D2");
    read(awTol_, "допуск межосевого расстояния");
    if (const QString grade = grade_->currentText().trimmed();
        !grade.isEmpty() && grade != qs(design::kNoGrade) && ![&] {
            design::Design own;
            own.set(design::Group::pair, "grade", grade.toStdString());
            return design::grade(own);
        }()) {
        problems
            << qs("Класс точности «") + grade +
                   qs("» не прочитан: «нет» или целое число от 1 до 11; допуски не назначены.");
    }
    checkSheetFields(problems);
    design::Design d = design::withFields(shared_, fields_);
    storeDesign(d);
    const geometry::Inputs g = design::geometryInputs(d);
    const measuring::Settings s = design::measuringSettings(d);
    for (const QLineEdit* ball : {ball1_, ball2_}) {
        const auto v = ui::readNumber(ball->text().toStdString());
        if (v && !(*v > 0)) {
            problems << qs("Диаметр шарика должен быть больше нуля.");
        }
    }
    settings_ = s;

    const geometry::Outcome outcome = geometry::compute(g);
    if (const auto* failure = std::get_if<geometry::Failure>(&outcome)) {
        shown_.reset();
        geometry_.reset();
        table_->setRowCount(0);
        failure_ = qs(failure->text);
        noteLines_.clear();
        notes_->setText(failure_);
        copy_->setEnabled(false);
        return;
    }
    failure_.clear();
    copy_->setEnabled(true);
    geometry_ = std::get<geometry::Geometry>(outcome);
    shown_ = measuring::measure(*geometry_, s);
    showSheetDefaults(d);
    const auto rows = measuring::tableRows(*shown_);
    // Columns sized to their contents measure the whole column at each
    // cell's change: held fixed while filling, they are measured once.
    QHeaderView* header = table_->horizontalHeader();
    for (int c : kFitted) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    }
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        const std::string* cells[] = {&row.symbol, &row.name, &row.pinion, &row.wheel, &row.unit};
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(r, c, item);
            }
            item->setText(qs(*cells[c]));
            if (c >= 2 && c <= 3) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    for (int c : kFitted) {
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    for (const auto& n : measuring::notes(*shown_)) {
        problems << qs(n.text);
    }
    noteLines_ = problems;
    notes_->setText(problems.join('\n'));
}

namespace {

// A figure with the tabs' decimal comma.
QString local(const std::string& figure) { return ui::decimalComma(qs(figure)); }

}  // namespace

std::optional<QString> MeasuringTab::reportFailure() const {
    if (current()->shown_) {
        return std::nullopt;
    }
    // One line, whatever the sentence holds.
    QString why = failure_;
    why.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (qs(kTitle) + qs(" не рассчитаны. ") + why).trimmed();
}

QString MeasuringTab::reportText() const {
    if (!current()->shown_) {
        return {};
    }
    QString out = qs(kTitle) + QLatin1Char('\n');
    for (const char* c : kColumns) {
        out += qs(c) + QLatin1Char(c == kColumns[4] ? '\n' : '\t');
    }
    for (const measuring::Row& row : measuring::tableRows(*shown_)) {
        out += qs(row.symbol) + QLatin1Char('\t') + qs(row.name) + QLatin1Char('\t') +
               local(row.pinion) + QLatin1Char('\t') + local(row.wheel) + QLatin1Char('\t') +
               qs(row.unit) + QLatin1Char('\n');
    }
    for (const QString& n : noteLines_) {
        out += ui::decimalComma(n) + QLatin1Char('\n');
    }
    return out;
}

namespace {

// The largest font up to `font` in which `text` keeps inside `width`,
// broken at its spaces where `wrap`; returns its height there too.
std::pair<QFont, int> fitted(QPainter& p, QFont font, const QString& text, int width, bool wrap) {
    const int flags = wrap ? Qt::TextWordWrap : 0;
    for (;;) {
        p.setFont(font);
        const QRect used = p.boundingRect(QRect(0, 0, width, 1 << 20), flags, text);
        if (used.width() <= width || font.pointSizeF() < 3) {
            return {font, used.height()};
        }
        font.setPointSizeF(font.pointSizeF() * 0.9);
    }
}

}  // namespace

void MeasuringTab::paintReportPage(QPainter& p, double mm) const {
    if (!current()->shown_ || !geometry_) {
        return;
    }
    const QRect page = p.viewport();
    const geometry::Inputs& gi = geometry_->inputs;
    auto str = [](double v) { return qs(platform::Str(v)); };
    QString pair = qs("m ") + str(gi.m) + qs(" мм, z1 ") + str(gi.z1) + qs(", z2 ") + str(gi.z2) +
                   qs(", x1 ") + str(gi.x1) + qs(", x2 ") + str(gi.x2) + qs(", β ") +
                   qs(geometry::dms(gi.beta)) + qs(", aw ") +
                   qs(geometry::fixed(geometry_->pair.aw, 3)) + qs(" мм");
    if (gi.b) {
        pair += qs(", b ") + str(*gi.b) + qs(" мм");
    }
    if (settings_.grade) {
        pair += qs(", класс точности ") + str(*settings_.grade);
    }
    if (settings_.awTolUm) {
        pair += qs(", допуск межосевого ±") + str(*settings_.awTolUm) + qs(" мкм");
    }
    std::vector<std::array<QString, 5>> rows;
    for (const measuring::Row& row : measuring::tableRows(*shown_)) {
        rows.push_back({qs(row.symbol), qs(row.name), qs(row.pinion), qs(row.wheel), qs(row.unit)});
    }
    // Each column's left edge and width; the gears' figures stand right.
    const auto at = [&](double from, double to) {
        return std::pair(static_cast<int>(from * mm), static_cast<int>((to - from) * mm));
    };
    const std::pair<int, int> columns[] = {at(0, 22), at(23, 116), at(117, 139), at(141, 161),
                                           at(164, page.width() / mm)};
    const int align[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight,
                         Qt::AlignLeft};

    // Laid out at the rating page's size, smaller only if it would not fit.
    for (double scale = 1;; scale *= 0.9) {
        for (const bool draw : {false, true}) {
            const ui::ReportFonts fonts = ui::reportFonts(scale);
            const QFont& font = fonts.body;
            const QFont& bold = fonts.bold;
            int y = ui::reportTitle(p, fonts, qs(kTitle), page.width(), draw);
            const int line = p.fontMetrics().lineSpacing();
            auto paragraph = [&](const QString& text) {
                p.setFont(font);
                const QRect used =
                    p.boundingRect(QRect(0, y, page.width(), 1 << 20), Qt::TextWordWrap, text);
                if (draw) {
                    p.drawText(QRect(0, y, page.width(), used.height()), Qt::TextWordWrap, text);
                }
                y += used.height();
            };
            paragraph(pair);
            y += line / 2;
            auto row = [&](const std::array<QString, 5>& cells, const QFont& base) {
                std::pair<QFont, int> fit[5];
                int height = 0;
                for (int c = 0; c < 5; ++c) {
                    fit[c] = fitted(p, base, cells[c], columns[c].second, c == 1);
                    height = std::max(height, fit[c].second);
                }
                if (draw) {
                    for (int c = 0; c < 5; ++c) {
                        p.setFont(fit[c].first);
                        p.drawText(QRect(columns[c].first, y, columns[c].second, height),
                                   align[c] | Qt::AlignVCenter | (c == 1 ? Qt::TextWordWrap : 0),
                                   cells[c]);
                    }
                }
                y += height;
            };
            std::array<QString, 5> heads;
            for (int c = 0; c < 5; ++c) {
                heads[c] = qs(kColumns[c]);
            }
            row(heads, bold);
            if (draw) {
                p.drawLine(0, y, page.width(), y);
            }
            for (const auto& r : rows) {
                row(r, font);
            }
            if (draw) {
                p.drawLine(0, y, page.width(), y);
            }
            y += line / 2;
            for (const QString& n : noteLines_) {
                paragraph(n);
                y += line / 4;
            }
            if (!draw && y > page.height() && scale > 0.3) {
                break;  // smaller
            }
            if (draw) {
                return;
            }
        }
    }
}

std::optional<QString> MeasuringTab::saveSheet(bool pinion, SheetFormat format,
                                               const QString& path) const {
    if (!current()->geometry_ || !shown_) {
        return qs("геометрия передачи не определена");
    }
    // The whole design: the rating's material, hardness and roughness too.
    design::Design d = shared_;
    storeDesign(d);
    const auto data = sheet::gearData(*geometry_, *shown_, pinion, design::grade(d));
    if (!data) {
        return qs("для чертежа нужна ширина венца b");
    }
    const sheet::Options o =
        design::sheetOptions(d, pinion ? design::Group::pinion : design::Group::wheel);
    const sheet::Outcome drawn = sheet::makeSheet(*data, o);
    if (const auto* why = std::get_if<std::string>(&drawn)) {
        return qs(*why);
    }
    const auto& s = std::get<sheet::Sheet>(drawn);
    std::string bytes;
    if (format == SheetFormat::dxf) {
        bytes = sheet::toDxf(s);
    } else if (auto pdf = render::sheetPdf(s)) {
        bytes = std::move(*pdf);
    } else {
        return qs("не удалось составить PDF");
    }
    return ui::saveBytes(path, bytes);
}

void MeasuringTab::askAndSave(bool pinion, SheetFormat format) {
    const QString ext = format == SheetFormat::dxf ? QStringLiteral("dxf") : QStringLiteral("pdf");
    const QString path = ui::askSavePath(
        this, qs("Сохранить чертёж"), pinion ? qs("шестерня") : qs("колесо"), ext.toUpper(), ext);
    if (path.isEmpty()) {
        return;
    }
    if (const auto why = saveSheet(pinion, format, path)) {
        platform::MsgBox((qs("Не удалось сохранить «") + path + qs("»: ") + *why).toStdString(),
                         platform::kWarning, "Сохранение чертежа");
    }
}
