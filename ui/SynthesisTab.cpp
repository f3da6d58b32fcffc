#include "ui/SynthesisTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "design/inputs.h"
#include "platform/message_sink.h"
#include "rating/materials.h"
#include "synthesis/design_of.h"
#include "synthesis/row_cells.h"
#include "ui/number_field.h"
#include "ui/save_dialog.h"

namespace {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

constexpr rating::Material kMaterials[] = {
    rating::Material::Eh, rating::Material::V,  rating::Material::St,  rating::Material::IF,
    rating::Material::NT, rating::Material::NV, rating::Material::GGG, rating::Material::GG,
};

// The progress bar shows only for a search that lasts.
constexpr int kProgressAfterMs = 200;

const char* const kColumns[] = {"aw", "m",   "z1",  "z2",  "u",   "Δu, %", "β",  "x1", "x2",   "b",
                                "d1", "da2", "SH1", "SH2", "SF1", "SF2",   "εα", "εβ", "m, кг"};

// A candidate's cells, one for each column of kColumns.
std::array<QString, std::size(kColumns)> cellsOf(const synthesis::Candidate& c) {
    static_assert(std::size(kColumns) == synthesis::kRowCells);
    const auto cells = synthesis::rowCells(c);
    std::array<QString, std::size(kColumns)> out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out[i] = qs(cells[i]);
    }
    return out;
}

// The pane's rows: a figure's symbol, the columns of kColumns it shows for
// the pinion and the wheel (one for both when they are the same, none for
// a gear the row does not give) and its unit.
struct DetailRow {
    const char* symbol;
    int pinion, wheel;
    const char* unit;
};
constexpr int kBoth = -2, kNone = -1;
constexpr DetailRow kDetailRows[] = {
    {"aw", 0, kBoth, "мм"},   {"m", 1, kBoth, "мм"}, {"u", 4, kBoth, ""},
    {"Δu", 5, kBoth, "%"},    {"β", 6, kBoth, ""},   {"b", 9, kBoth, "мм"},
    {"z", 2, 3, ""},          {"x", 7, 8, ""},       {"d1", 10, kNone, "мм"},
    {"da2", kNone, 11, "мм"}, {"SH", 12, 13, ""},    {"SF", 14, 15, ""},
    {"εα", 16, kBoth, ""},    {"εβ", 17, kBoth, ""}, {"масса", 18, kBoth, "кг"},
};
const char* const kDetailColumns[] = {"Обозн.", "Шестерня", "Колесо", "Ед."};

// The inputs as the keys of the design's "synthesis" object, in the order a
// file lists them (docs/design-format.md), each by its control's name.
enum class Input { text, material, unit, shifts, rank, flag };
struct InputKey {
    const char* key;
    const char* name;
    Input kind;
};
constexpr InputKey kInputKeys[] = {
    {"torque", "torque", Input::text},
    {"speed", "speed", Input::text},
    {"ratio", "ratio", Input::text},
    {"ratio_tolerance", "ratioTolerance", Input::text},
    {"life", "life", Input::text},
    {"ka", "ka", Input::text},
    {"grade", "grade", Input::text},
    {"sh_min", "shMin", Input::text},
    {"sf_min", "sfMin", Input::text},
    {"material1", "material1", Input::material},
    {"hardness1", "hardness1", Input::text},
    {"hardness_unit1", "hardnessUnit1", Input::unit},
    {"material2", "material2", Input::material},
    {"hardness2", "hardness2", Input::text},
    {"hardness_unit2", "hardnessUnit2", Input::unit},
    {"m_min", "mMin", Input::text},
    {"m_max", "mMax", Input::text},
    {"aw_min", "awMin", Input::text},
    {"aw_max", "awMax", Input::text},
    {"beta_min", "betaMin", Input::text},
    {"beta_max", "betaMax", Input::text},
    {"psi_min", "psiMin", Input::text},
    {"psi_max", "psiMax", Input::text},
    {"spur", "spur", Input::flag},
    {"helical", "helical", Input::flag},
    {"shifts", "shifts", Input::shifts},
    {"rank", "rank", Input::rank},
};
// A choice's values by its items' order.
const std::vector<std::string> kUnitValues = {"HV", "HB", "HRC"};
const std::vector<std::string> kShiftValues = {"zero", "zero-sum", "contour"};
const std::vector<std::string> kRankValues = {"aw", "mass", "margin", "ratio"};

const std::vector<std::string>& choiceValues(Input kind) {
    return kind == Input::unit ? kUnitValues : kind == Input::shifts ? kShiftValues : kRankValues;
}

// What an input holds when the tab opens: a key left out loads it.
const char* const kDefault = "synthesisDefault";

// The part of a file name a figure gives: a comma for the point, so that
// the name's only suffix is the format's.
QString namePart(const std::string& text) {
    return qs(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

SynthesisTab::SynthesisTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("synthesisTab"));
    auto* outer = new QVBoxLayout(this);
    inputs_ = new QGridLayout;
    outer->addLayout(inputs_);
    std::size_t groups = 0;
    auto group = [&](const char* title) {
        auto* box = new QGroupBox(qs(title), this);
        auto* form = new QFormLayout(box);
        // A narrow group puts a field under its long name.
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        groups_.at(groups++) = box;
        return form;
    };
    auto edit = [&](QFormLayout* form, const char* name, const char* label, const char* text) {
        auto* e = new QLineEdit(qs(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(qs(label));
        form->addRow(qs(label), e);
        return e;
    };
    // Two fields on one row: a range.
    auto pair = [&](QFormLayout* form, const char* label, const char* lo, const char* loText,
                    const char* hi, const char* hiText, QLineEdit*& a, QLineEdit*& b) {
        auto* row = new QHBoxLayout;
        a = new QLineEdit(qs(loText), this);
        b = new QLineEdit(qs(hiText), this);
        a->setObjectName(QString::fromLatin1(lo));
        b->setObjectName(QString::fromLatin1(hi));
        a->setAccessibleName(qs(label) + qs(", от"));
        b->setAccessibleName(qs(label) + qs(", до"));
        row->addWidget(a);
        row->addWidget(new QLabel(qs("…"), this));
        row->addWidget(b);
        form->addRow(qs(label), row);
    };

    QFormLayout* duty = group("Нагрузка");
    torque_ = edit(duty, "torque", "момент на шестерне T1, Н·м", "500");
    speed_ = edit(duty, "speed", "частота вращения n1, мин⁻¹", "1000");
    ratio_ = edit(duty, "ratio", "передаточное число u", "4");
    tolerance_ = edit(duty, "ratioTolerance", "допуск u, %", "2.5");
    life_ = edit(duty, "life", "срок службы, ч", "20000");
    ka_ = edit(duty, "ka", "коэффициент KA", "1.25");
    grade_ = edit(duty, "grade", "степень точности", "7");
    shMin_ = edit(duty, "shMin", "SHmin", "1.1");
    sfMin_ = edit(duty, "sfMin", "SFmin", "1.5");

    QFormLayout* materials = group("Материалы");
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        Gear& g = gears_[static_cast<std::size_t>(i)];
        g.material = new QComboBox(this);
        g.material->setObjectName(QStringLiteral("material") + n);
        g.material->setAccessibleName(qs(i == 0 ? "материал шестерни" : "материал колеса"));
        for (rating::Material m : kMaterials) {
            g.material->addItem(
                qs(rating::abbreviation(m)) + qs(" — ") + qs(rating::russianName(m)),
                static_cast<int>(m));
        }
        g.material->setCurrentIndex(i == 0 ? 0 : 1);
        materials->addRow(qs(i == 0 ? "шестерня" : "колесо"), g.material);
        auto* row = new QHBoxLayout;
        g.hardness = new QLineEdit(i == 0 ? QStringLiteral("58") : QStringLiteral("300"), this);
        g.hardness->setObjectName(QStringLiteral("hardness") + n);
        g.hardness->setAccessibleName(qs(i == 0 ? "твёрдость шестерни" : "твёрдость колеса"));
        g.unit = new QComboBox(this);
        g.unit->setObjectName(QStringLiteral("hardnessUnit") + n);
        g.unit->addItems({QStringLiteral("HV"), QStringLiteral("HB"), QStringLiteral("HRC")});
        g.unit->setCurrentIndex(i == 0 ? 2 : 1);
        row->addWidget(g.hardness, 1);
        row->addWidget(g.unit);
        materials->addRow(qs("твёрдость"), row);
    }

    QFormLayout* bounds = group("Границы");
    pair(bounds, "модуль, мм", "mMin", "1.5", "mMax", "10", mMin_, mMax_);
    pair(bounds, "межосевое расстояние, мм", "awMin", "80", "awMax", "400", awMin_, awMax_);
    pair(bounds, "угол наклона, °", "betaMin", "8", "betaMax", "20", betaMin_, betaMax_);
    pair(bounds, "ψba", "psiMin", "0.2", "psiMax", "0.63", psiMin_, psiMax_);
    auto* kinds = new QHBoxLayout;
    spur_ = new QCheckBox(qs("прямозубая"), this);
    spur_->setObjectName(QStringLiteral("spur"));
    helical_ = new QCheckBox(qs("косозубая"), this);
    helical_->setObjectName(QStringLiteral("helical"));
    spur_->setChecked(true);
    helical_->setChecked(true);
    kinds->addWidget(spur_);
    kinds->addWidget(helical_);
    bounds->addRow(qs("вид"), kinds);
    shifts_ = new QComboBox(this);
    shifts_->setObjectName(QStringLiteral("shifts"));
    shifts_->addItems({qs("нулевые"), qs("нулевая сумма"), qs("по блокирующему контуру")});
    shifts_->setCurrentIndex(1);
    bounds->addRow(qs("смещения"), shifts_);
    rank_ = new QComboBox(this);
    rank_->setObjectName(QStringLiteral("rank"));
    rank_->addItems(
        {qs("наименьшее aw"), qs("наименьшая масса"), qs("наибольший запас"), qs("ближайшее u")});
    bounds->addRow(qs("порядок"), rank_);

    // The search with its progress, and the row's actions: one row where
    // both fit across, else one under the other.
    bar_ = new QBoxLayout(QBoxLayout::LeftToRight);
    outer->addLayout(bar_);
    auto* buttons = new QHBoxLayout;
    rowActions_ = new QHBoxLayout;
    bar_->addLayout(buttons, 1);
    bar_->addLayout(rowActions_);
    search_ = new QPushButton(qs("Подобрать"), this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setAccessibleName(qs("Подобрать передачу"));
    cancel_ = new QPushButton(qs("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAccessibleName(qs("Отменить подбор"));
    cancel_->setEnabled(false);
    apply_ = new QPushButton(qs("Применить"), this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setAccessibleName(qs("Применить выбранную пару"));
    apply_->setEnabled(false);
    save_ = new QPushButton(qs("Сохранить как проект…"), this);
    save_->setObjectName(QStringLiteral("saveDesign"));
    save_->setAccessibleName(qs("Сохранить выбранную пару как проект"));
    save_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 1000);
    progress_->setVisible(false);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("counts"));
    buttons->addWidget(search_);
    buttons->addWidget(cancel_);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(counts_, 1);
    rowActions_->addStretch(1);
    rowActions_->addWidget(apply_);
    rowActions_->addWidget(save_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    outer->addWidget(message_);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("candidates"));
    table_->setAccessibleName(qs("Найденные пары"));
    table_->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList heads;
    for (const char* c : kColumns) {
        heads << qs(c);
    }
    table_->setHorizontalHeaderLabels(heads);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    // Some rows to choose from, also where the tab scrolls down.
    table_->setMinimumHeight(table_->fontMetrics().lineSpacing() * 10);
    outer->addWidget(table_, 1);

    detailsCaption_ = new QLabel(this);
    detailsCaption_->setObjectName(QStringLiteral("detailsCaption"));
    detailsCaption_->setWordWrap(true);
    outer->addWidget(detailsCaption_);
    details_ = new QTableWidget(static_cast<int>(std::size(kDetailRows)),
                                static_cast<int>(std::size(kDetailColumns)), this);
    details_->setObjectName(QStringLiteral("candidateDetails"));
    details_->setAccessibleName(qs("Выбранная пара"));
    QStringList detailHeads;
    for (const char* c : kDetailColumns) {
        detailHeads << qs(c);
    }
    details_->setHorizontalHeaderLabels(detailHeads);
    details_->verticalHeader()->setVisible(false);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setSelectionMode(QAbstractItemView::NoSelection);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* across = details_->horizontalHeader();
    across->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    across->setSectionResizeMode(1, QHeaderView::Stretch);
    across->setSectionResizeMode(2, QHeaderView::Stretch);
    across->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    for (int r = 0; r < static_cast<int>(std::size(kDetailRows)); ++r) {
        const DetailRow& row = kDetailRows[r];
        // Each figure under its heading, one for the pair under both.
        const Qt::Alignment figure = Qt::AlignHCenter | Qt::AlignVCenter;
        const std::pair<int, Qt::Alignment> cells[] = {{0, Qt::AlignLeft | Qt::AlignVCenter},
                                                       {1, figure},
                                                       {2, figure},
                                                       {3, Qt::AlignLeft | Qt::AlignVCenter}};
        for (const auto& [column, align] : cells) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(align);
            details_->setItem(r, column, item);
        }
        details_->item(r, 0)->setText(qs(row.symbol));
        details_->item(r, 3)->setText(qs(row.unit));
        if (row.wheel == kBoth) {
            details_->setSpan(r, 1, 1, 2);
        }
    }
    outer->addWidget(details_);
    detailsCaption_->setVisible(false);
    details_->setVisible(false);
    connect(table_, &QTableWidget::currentCellChanged, this, &SynthesisTab::showDetails);

    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, [this] {
        if (QDateTime::currentMSecsSinceEpoch() - startedMs_ >= kProgressAfterMs) {
            progress_->setVisible(true);
        }
        progress_->setValue(static_cast<int>(share_.load() * 1000));
    });
    connect(search_, &QPushButton::clicked, this, &SynthesisTab::start);
    connect(cancel_, &QPushButton::clicked, this, &SynthesisTab::cancel);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &SynthesisTab::cancel);
    // A row's own actions, also on its context menu.
    auto* applyRow = new QAction(qs("Применить"), this);
    applyRow->setObjectName(QStringLiteral("applyRow"));
    auto* saveRow = new QAction(qs("Сохранить как проект…"), this);
    saveRow->setObjectName(QStringLiteral("saveRow"));
    table_->addAction(applyRow);
    table_->addAction(saveRow);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto enableRow = [this, applyRow, saveRow] {
        const bool row = currentCandidate() >= 0;
        for (QAction* a : {applyRow, saveRow}) {
            a->setEnabled(row);
        }
        apply_->setEnabled(row);
        save_->setEnabled(row);
    };
    connect(table_, &QTableWidget::itemSelectionChanged, this, enableRow);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &SynthesisTab::showDetails);
    connect(this, &SynthesisTab::searchFinished, this, enableRow);
    connect(apply_, &QPushButton::clicked, this, &SynthesisTab::applyCurrent);
    connect(applyRow, &QAction::triggered, this, &SynthesisTab::applyCurrent);
    connect(save_, &QPushButton::clicked, this, &SynthesisTab::saveCurrent);
    connect(saveRow, &QAction::triggered, this, &SynthesisTab::saveCurrent);
    enableRow();

    // The design's inputs, and what a key left out gives each.
    for (const InputKey& k : kInputKeys) {
        auto* w = findChild<QWidget*>(QString::fromLatin1(k.name));
        Q_ASSERT(w);
        w->setProperty(ui::kDesignInput, true);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setProperty(kDefault, e->text());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setProperty(kDefault, c->currentIndex());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            b->setProperty(kDefault, b->isChecked());
        }
    }
    arrange();
}

int SynthesisTab::room() const {
    // The tab's own layout, which may have moved into a scroll area.
    const auto* outer = qobject_cast<const QLayout*>(inputs_->parent());
    const QMargins m = outer ? outer->contentsMargins() : QMargins();
    return width() - m.left() - m.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
}

void SynthesisTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void SynthesisTab::arrange() {
    const int across = room();
    const int gap = inputs_->horizontalSpacing() >= 0 ? inputs_->horizontalSpacing() : 6;
    // A group takes a column where it has about halfway from its least
    // width to its preferred one: its fields still hold a few figures
    // beside their names. Three in a row; the duty beside the materials
    // over the bounds; or each under the other.
    const auto wide = [](const QWidget* w) {
        return (w->sizeHint().width() + w->minimumSizeHint().width()) / 2;
    };
    const int three = wide(groups_[0]) + wide(groups_[1]) + wide(groups_[2]) + 2 * gap;
    const int two = wide(groups_[0]) + std::max(wide(groups_[1]), wide(groups_[2])) + gap;
    const int columns = across >= three ? 3 : across >= two ? 2 : 1;
    if (columns != columns_) {
        columns_ = columns;
        for (QGroupBox* g : groups_) {
            inputs_->removeWidget(g);
        }
        for (int c = 0; c < 3; ++c) {
            inputs_->setColumnStretch(c, 0);
        }
        if (columns == 3) {
            for (int i = 0; i < 3; ++i) {
                inputs_->addWidget(groups_[static_cast<std::size_t>(i)], 0, i);
            }
        } else if (columns == 2) {
            inputs_->addWidget(groups_[0], 0, 0, 2, 1);
            inputs_->addWidget(groups_[1], 0, 1);
            inputs_->addWidget(groups_[2], 1, 1);
        } else {
            for (int i = 0; i < 3; ++i) {
                inputs_->addWidget(groups_[static_cast<std::size_t>(i)], i, 0);
            }
        }
        for (int c = 0; c < columns; ++c) {
            inputs_->setColumnStretch(c, 1);
        }
    }

    const int beside = bar_->itemAt(0)->layout()->sizeHint().width() +
                       rowActions_->sizeHint().width() + bar_->spacing() + 40;
    const auto direction = across >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (bar_->direction() != direction) {
        bar_->setDirection(direction);
    }

    // The table scrolls sideways only with the pane under it, where its
    // current row reads in full.
    const int frame = 2 * table_->frameWidth();
    const int table = table_->horizontalHeader()->length() + frame +
                      table_->verticalScrollBar()->sizeHint().width();
    const bool pane = !shown_.empty() && table > across;
    if (details_->isHidden() == pane) {
        detailsCaption_->setVisible(pane);
        details_->setVisible(pane);
        showDetails();
    }
}

void SynthesisTab::showDetails() {
    if (details_->isHidden()) {
        return;
    }
    const int rows = static_cast<int>(shown_.size());
    const int current = table_->currentRow();
    const int row = current >= 0 && current < rows ? current : 0;
    if (rows == 0) {
        return;
    }
    detailsCaption_->setText(current == row
                                 ? qs("Выделенная пара, строка ") + QString::number(row + 1) +
                                       qs(" из ") + QString::number(rows) + qs(":")
                                 : qs("Первая пара из ") + QString::number(rows) +
                                       qs("; выделите строку таблицы, чтобы увидеть её здесь:"));
    const synthesis::Candidate& candidate = shown_[static_cast<std::size_t>(row)];
    const auto cells = cellsOf(candidate);
    // The row's notes and its Pareto bold, as the table gives them.
    const QString notes = table_->item(row, 0) ? table_->item(row, 0)->toolTip() : QString();
    QFont font = details_->font();
    font.setBold(candidate.pareto);
    for (int r = 0; r < static_cast<int>(std::size(kDetailRows)); ++r) {
        const DetailRow& d = kDetailRows[r];
        const auto text = [&](int column) {
            return column >= 0 ? cells[static_cast<std::size_t>(column)] : QString();
        };
        details_->item(r, 1)->setText(text(d.pinion));
        details_->item(r, 2)->setText(d.wheel == kBoth ? QString() : text(d.wheel));
        for (int c = 0; c < details_->columnCount(); ++c) {
            details_->item(r, c)->setToolTip(notes);
            details_->item(r, c)->setFont(font);
        }
    }
    // Every row shows: the pane does not scroll.
    details_->resizeRowsToContents();
    details_->setFixedHeight(details_->horizontalHeader()->height() +
                             details_->verticalHeader()->length() + 2 * details_->frameWidth());
}

void SynthesisTab::setFields(const commands::Fields& fields) {
    // The search starts from the duty, not from the fields; they are kept
    // as every tab keeps them.
    fields_ = fields;
}

int SynthesisTab::currentCandidate() const {
    // While a search runs the rows shown are the last one's, under another duty.
    const int row = table_->currentRow();
    return !running() && row >= 0 && static_cast<std::size_t>(row) < shown_.size() ? row : -1;
}

design::Design SynthesisTab::rowDesign(std::size_t row) const {
    design::Design d = synthesis::designOf(shown_.at(row), duty_, bounds_);
    d.synthesis = searched_;
    return d;
}

void SynthesisTab::applyCurrent() {
    const int row = currentCandidate();
    if (row < 0) {
        return;
    }
    const synthesis::Candidate c = shown_[static_cast<std::size_t>(row)];
    const design::Design d = rowDesign(static_cast<std::size_t>(row));
    emit writeRequested(synthesis::fieldWrites(c));
    emit rowApplied(d);
    emit applyRequested(c, duty_);
}

void SynthesisTab::saveCurrent() {
    const int row = currentCandidate();
    if (row < 0) {
        return;
    }
    const synthesis::Candidate& c = shown_[static_cast<std::size_t>(row)];
    const design::Design d = rowDesign(static_cast<std::size_t>(row));
    const QString name = qs("передача aw") + namePart(c.fields[8]) + qs(" m") +
                         namePart(c.fields[0]) + qs(" z") + namePart(c.fields[1]) + qs("-") +
                         namePart(c.fields[2]) + qs(".gear");
    const QString path = ui::askSavePath(this, qs("Сохранить проект"), name, qs("Проект gearcalc"),
                                         QStringLiteral("gear"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto failed = design::save(path.toStdString(), d)) {
        platform::MsgBox(failed->russian, platform::kWarning, "Сохранение проекта");
    }
}

nlohmann::ordered_json SynthesisTab::inputsObject() const {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const InputKey& k : kInputKeys) {
        const auto* w = findChild<const QWidget*>(QString::fromLatin1(k.name));
        switch (k.kind) {
            case Input::text:
                o[k.key] = qobject_cast<const QLineEdit*>(w)->text().toStdString();
                break;
            case Input::material:
                o[k.key] = std::string(rating::abbreviation(static_cast<rating::Material>(
                    qobject_cast<const QComboBox*>(w)->currentData().toInt())));
                break;
            case Input::flag:
                o[k.key] = qobject_cast<const QCheckBox*>(w)->isChecked();
                break;
            default: {
                const int i = qobject_cast<const QComboBox*>(w)->currentIndex();
                const auto& values = choiceValues(k.kind);
                o[k.key] = values.at(static_cast<std::size_t>(std::max(i, 0)));
            }
        }
    }
    return o;
}

void SynthesisTab::storeDesign(design::Design& d) const {
    // Keys of a later version in the object stay as they were.
    nlohmann::ordered_json o =
        d.synthesis.is_object() ? d.synthesis : nlohmann::ordered_json::object();
    o.update(inputsObject());
    d.synthesis = std::move(o);
}

void SynthesisTab::loadDesign(const design::Design& d) {
    const nlohmann::ordered_json& o = d.synthesis;
    // The value of a key; null when it is left out. A value of another type
    // than the key's loads the default, as a key left out does.
    const auto value = [&](const char* key) {
        const auto it = o.is_object() ? o.find(key) : o.end();
        return o.is_object() && it != o.end() ? *it : nlohmann::ordered_json();
    };
    for (const InputKey& k : kInputKeys) {
        auto* w = findChild<QWidget*>(QString::fromLatin1(k.name));
        const nlohmann::ordered_json v = value(k.key);
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            b->setChecked(v.is_boolean() ? v.get<bool>() : b->property(kDefault).toBool());
            continue;
        }
        const std::string text = v.is_string() ? v.get<std::string>() : std::string();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(v.is_string() ? qs(text) : e->property(kDefault).toString());
            continue;
        }
        auto* c = qobject_cast<QComboBox*>(w);
        int index = -1;
        if (k.kind == Input::material) {
            if (const auto m = rating::materialFromAbbreviation(text)) {
                index = c->findData(static_cast<int>(*m));
            }
        } else {
            const auto& values = choiceValues(k.kind);
            const auto at = std::find(values.begin(), values.end(), text);
            index = at == values.end() ? -1 : static_cast<int>(at - values.begin());
        }
        c->setCurrentIndex(index >= 0 ? index : c->property(kDefault).toInt());
    }
    clearMarks();
}

void SynthesisTab::followDesign(const design::Design& d) { tool_ = design::tool(d); }

SynthesisTab::~SynthesisTab() {
    stop_ = true;
    worker_.reset();  // joins
}

void SynthesisTab::clearMarks() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e->property("boundsProblem").toBool()) {
            e->setPalette(palette());
            e->setToolTip({});
            e->setAccessibleDescription({});
            e->setProperty("boundsProblem", false);
        }
    }
}

void SynthesisTab::markField(const std::string& field, const QString& sentence) {
    std::vector<QLineEdit*> edits;
    if (field == "modules") {
        edits = {mMin_, mMax_};
    } else if (field == "aw") {
        edits = {awMin_, awMax_};
    } else if (field == "beta") {
        edits = {betaMin_, betaMax_};
    } else if (field == "psi-ba") {
        edits = {psiMin_, psiMax_};
    } else if (field == "ratio") {
        edits = {ratio_};
    } else if (field == "ratio-tolerance") {
        edits = {tolerance_};
    } else if (field == "torque" || field == "power") {
        edits = {torque_};
    } else if (field == "speed") {
        edits = {speed_};
    } else if (field == "life") {
        edits = {life_};
    } else if (field == "ka") {
        edits = {ka_};
    } else if (field == "grade") {
        edits = {grade_};
    } else if (field == "sh-min") {
        edits = {shMin_};
    } else if (field == "sf-min") {
        edits = {sfMin_};
    } else if (field == "hardness1" || field == "hardness2") {
        edits = {gears_[field == "hardness1" ? 0 : 1].hardness};
    }
    for (QLineEdit* e : edits) {
        QPalette p = palette();
        p.setColor(QPalette::Base, ui::partialMark());
        e->setPalette(p);
        e->setToolTip(sentence);
        e->setAccessibleDescription(sentence);
        e->setProperty("boundsProblem", true);
    }
}

SynthesisTab::Reading SynthesisTab::read() {
    Reading r;
    QString problem;
    auto number = [&](QLineEdit* e, const QString& name) -> std::optional<double> {
        const ui::NumberField f = ui::readNumberField(e, name);
        if (!f.problem.isEmpty() && problem.isEmpty()) {
            problem = f.problem;
        }
        if (f.blank && problem.isEmpty()) {
            problem = name + qs(": поле пусто");
        }
        return f.value;
    };
    synthesis::Duty& d = r.duty;
    d.torque = number(torque_, qs("момент T1"));
    d.speed = number(speed_, qs("частота n1")).value_or(0);
    d.ratio = number(ratio_, qs("передаточное число")).value_or(0);
    d.tolerance = number(tolerance_, qs("допуск u")).value_or(2.5);
    d.life = number(life_, qs("срок службы")).value_or(0);
    d.KA = number(ka_, qs("KA")).value_or(1);
    d.grade = static_cast<int>(number(grade_, qs("степень точности")).value_or(7));
    d.SHmin = number(shMin_, qs("SHmin")).value_or(1);
    d.SFmin = number(sfMin_, qs("SFmin")).value_or(1);
    rating::GearInputs* gi[2] = {&d.pinion, &d.wheel};
    for (std::size_t i = 0; i < 2; ++i) {
        const Gear& g = gears_[i];
        gi[i]->material = static_cast<rating::Material>(g.material->currentData().toInt());
        gi[i]->hardness =
            number(g.hardness, qs(i == 0 ? "твёрдость шестерни" : "твёрдость колеса"));
        const int u = g.unit->currentIndex();
        gi[i]->scale = u == 0   ? rating::HardnessScale::HV
                       : u == 1 ? rating::HardnessScale::HB
                                : rating::HardnessScale::HRC;
    }
    synthesis::Bounds& b = r.bounds;
    b.mMin = number(mMin_, qs("модуль, от")).value_or(0);
    b.mMax = number(mMax_, qs("модуль, до")).value_or(0);
    b.awMin = number(awMin_, qs("межосевое расстояние, от")).value_or(0);
    b.awMax = number(awMax_, qs("межосевое расстояние, до")).value_or(0);
    b.betaMin = number(betaMin_, qs("угол наклона, от")).value_or(0);
    b.betaMax = number(betaMax_, qs("угол наклона, до")).value_or(0);
    b.psiMin = number(psiMin_, qs("ψba, от")).value_or(0);
    b.psiMax = number(psiMax_, qs("ψba, до")).value_or(0);
    b.tool = tool_;
    b.spur = spur_->isChecked();
    b.helical = helical_->isChecked();
    const int s = shifts_->currentIndex();
    b.shifts = s == 0   ? synthesis::ShiftRule::zero
               : s == 1 ? synthesis::ShiftRule::zeroSum
                        : synthesis::ShiftRule::contour;
    const int k = rank_->currentIndex();
    r.options.rank = k == 0   ? synthesis::Rank::aw
                     : k == 1 ? synthesis::Rank::mass
                     : k == 2 ? synthesis::Rank::margin
                              : synthesis::Rank::ratio;
    if (!problem.isEmpty()) {
        message_->setText(problem + qs("."));
        r.ok = false;
    }
    return r;
}

void SynthesisTab::start() {
    if (worker_) {
        return;
    }
    clearMarks();
    message_->clear();
    Reading r = read();
    if (!r.ok) {
        return;
    }
    stop_ = false;
    share_ = 0;
    r.options.cancel = &stop_;
    r.options.progress = [this](double share) { share_ = share; };
    duty_ = r.duty;
    bounds_ = r.bounds;
    searched_ = inputsObject();
    search_->setEnabled(false);
    cancel_->setEnabled(true);
    apply_->setEnabled(false);
    save_->setEnabled(false);
    for (QAction* a : table_->actions()) {
        a->setEnabled(false);
    }
    counts_->setText(qs("Идёт подбор…"));
    startedMs_ = QDateTime::currentMSecsSinceEpoch();
    poll_->start();
    worker_ = std::make_unique<std::jthread>([this, r = std::move(r)] {
        auto outcome =
            std::make_shared<synthesis::Outcome>(synthesis::search(r.duty, r.bounds, r.options));
        // Dropped unhandled if the tab is gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
}

void SynthesisTab::cancel() { stop_ = true; }

void SynthesisTab::finish(std::shared_ptr<synthesis::Outcome> outcome) {
    worker_.reset();
    poll_->stop();
    progress_->setVisible(false);
    search_->setEnabled(true);
    cancel_->setEnabled(false);
    if (const auto* e = std::get_if<synthesis::BoundsError>(outcome.get())) {
        const QString sentence = qs(e->text);
        markField(e->field, sentence);
        message_->setText(sentence);
        counts_->clear();
        shown_.clear();
        fill();
        emit searchFinished();
        return;
    }
    auto& r = std::get<synthesis::Result>(*outcome);
    shown_ = std::move(r.candidates);
    fill();
    counts_->setText(qs("Найдено: ") + QString::number(shown_.size()) + qs(", рассмотрено: ") +
                     QString::number(r.examined));
    if (r.cancelled) {
        message_->setText(qs("Подбор прерван: показаны пары, найденные до отмены."));
    } else if (!r.nothing.empty()) {
        message_->setText(qs(r.nothing));
    } else if (r.preliminary) {
        message_->setText(qs(r.preliminary->text));
    }
    emit searchFinished();
}

void SynthesisTab::fill() {
    table_->setRowCount(static_cast<int>(shown_.size()));
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const synthesis::Candidate& c = shown_[i];
        const auto cells = cellsOf(c);
        // The checks shown but not gating: the series, the rating's validity.
        QStringList notes;
        if (c.pareto) {
            notes << qs("На границе Парето межосевого расстояния и запаса.");
        }
        for (const std::string& n : c.notes) {
            notes << qs(n);
        }
        for (int k = 0; k < static_cast<int>(std::size(cells)); ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (c.pareto) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            item->setToolTip(notes.join(QLatin1Char('\n')));
            table_->setItem(static_cast<int>(i), k, item);
        }
    }
    table_->resizeColumnsToContents();
    arrange();
    showDetails();
}
