#include "ui/GeometryTab.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "commands/prompts.h"
#include "design/inputs.h"
#include "design/report_inputs.h"
#include "drawing/export.h"
#include "drawing/pair_blank.h"
#include "geometry/format.h"
#include "geometry/report.h"
#include "geometry/tool.h"
#include "platform/convert.h"
#include "platform/message_sink.h"
#include "ui/MeshView.h"
#include "ui/elided_label.h"
#include "ui/number_field.h"
#include "ui/report_section.h"
#include "ui/save_dialog.h"
#include "ui/save_file.h"

namespace {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Each field's symbol, which starts its reading so that a reading cut
// short still says what it is.
constexpr const char* kReadingSymbols[commands::kFieldCount] = {
    "m", "z1", "z2", "x1", "x2", "β°", "β′", "β″", "aw",
};

// How each field is named in its reading's tooltip.
constexpr const char* kReadingNames[commands::kFieldCount] = {
    commands::kModule,
    commands::kZ1,
    commands::kZ2,
    commands::kX1,
    commands::kX2,
    "угол наклона зуба, градусы",
    "угол наклона зуба, минуты",
    "угол наклона зуба, секунды",
    commands::kAw,
};

// The geometry's Qt-free captions say «межосевое», the standard's word; this
// window says «межцентровое», as the main window does.
QString windowTerm(std::string_view caption) {
    QString s = qs(caption);
    s.replace(QStringLiteral("Межосев"), QStringLiteral("Межцентров"));
    s.replace(QStringLiteral("межосев"), QStringLiteral("межцентров"));
    return s;
}

// Positions of the rotation slider across one angular pitch.
constexpr int kRotationSteps = 360;

const char* const kColumns[] = {"Обозначение", "Параметр", "Шестерня", "Колесо", "Ед."};
// The same over the window's narrow symbol column, the whole word in its tooltip.
const char* const kShownColumns[] = {"Обозн.", "Параметр", "Шестерня", "Колесо", "Ед."};

// An angle shown in degrees, minutes and seconds carries its units already.
QString shownUnit(const geometry::Row& row) {
    return row.kind == geometry::Kind::angle ? QString() : qs(row.unit);
}

// The sentence of a save that failed before the file writer was reached.
QString cannotSave(const QString& path, const QString& why) {
    return qs("Не удалось сохранить «") + path + qs("»: ") + why + qs(".");
}

// The checks, then the tool's note where a tip radius is taken as the full
// round, as the command line prints it.
std::vector<geometry::Check> shownChecks(const geometry::Geometry& g) {
    std::vector<geometry::Check> lines = g.checks;
    if (auto note = geometry::toolNote(g.inputs.tool)) {
        lines.push_back({geometry::Check::pair, "tool", false, std::move(*note)});
    }
    return lines;
}

// A reading's place in the grid. It has no layout of its own, so that a new
// text of the same hint lays nothing out again: a label's every new text
// asks its parent's layout anew, and the whole companion would repaint.
class ReadingCell : public QWidget {
public:
    explicit ReadingCell(ui::ElidedLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
        label->setParent(this);
        setSizePolicy(label->sizePolicy());
    }
    QSize sizeHint() const override { return label_->sizeHint(); }
    QSize minimumSizeHint() const override { return label_->minimumSizeHint(); }
    // Only a hint that changed is passed on.
    void setText(const QString& text) {
        const QSize before = label_->sizeHint();
        label_->setText(text);
        if (label_->sizeHint() != before) {
            updateGeometry();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { label_->setGeometry(rect()); }

private:
    ui::ElidedLabel* label_;
};

// Past this many characters a field's text is shown cut in its reading.
constexpr qsizetype kQuotedChars = 60;

// A text's lines at `width` on the painter's device, its own line breaks
// kept, a word longer than the width broken inside.
QStringList wrapped(const QString& text, const QFont& font, int width, QPaintDevice* device) {
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            out << paragraph.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (out.isEmpty()) {
        out << QString();
    }
    return out;
}

// The design's inputs, from the top of the page the painter is on, onto as
// many pages as they take: each row whole on one page where it fits on one,
// a heading never alone at a page's foot, and on every page that goes on
// with a section its heading and its gears' columns again.
std::optional<QString> paintInputs(QPdfWriter& pdf, QPainter& p,
                                   const std::vector<design::InputSection>& sections) {
    const QRect page = p.viewport();
    const int width = page.width(), height = page.height();
    const double mm = pdf.resolution() / 25.4;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(9);
    body.setStyleStrategy(QFont::PreferNoShaping);
    QFont bold = body, italic = body, tabFont = body, title = body;
    bold.setBold(true);
    italic.setItalic(true);
    tabFont.setPointSizeF(10.5);
    tabFont.setBold(true);
    title.setPointSizeF(13);
    title.setBold(true);
    const int line = QFontMetrics(body, &pdf).lineSpacing();
    const int tabLine = QFontMetrics(tabFont, &pdf).lineSpacing();
    const int titleHeight = 2 * QFontMetrics(title, &pdf).lineSpacing();
    // The caption, then the pinion's and the wheel's columns; a pair's value
    // spans both, centred under the two where a section has gears.
    const int captionWidth = static_cast<int>(78 * mm);
    const int gearX[2] = {static_cast<int>(80 * mm), static_cast<int>(131 * mm)};
    const int gearWidth = static_cast<int>(49 * mm);
    const int valueWidth = width - gearX[0];

    int y = 0;
    bool firstPage = true;
    const auto draw = [&](const QFont& font, int x, int w, const QString& s,
                          Qt::Alignment align = Qt::AlignLeft) {
        p.setFont(font);
        p.drawText(QRect(x, y, w, line), align | Qt::AlignVCenter, s);
    };
    const auto newPage = [&]() -> bool {
        if (!firstPage && !pdf.newPage()) {
            return false;
        }
        p.setFont(title);
        p.drawText(QRect(0, 0, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   firstPage ? qs("Исходные данные") : qs("Исходные данные (продолжение)"));
        firstPage = false;
        y = titleHeight;
        return true;
    };
    const auto gearHeads = [&] {
        draw(bold, gearX[0], gearWidth, qs("Шестерня"));
        draw(bold, gearX[1], gearWidth, qs("Колесо"));
        y += line;
        p.drawLine(0, y, width, y);
    };
    if (!newPage()) {
        return qs("не удалось начать новую страницу PDF");
    }
    QString tab;
    for (const design::InputSection& s : sections) {
        const bool gears = std::any_of(s.rows.begin(), s.rows.end(),
                                       [](const design::InputRow& r) { return r.pinion; });
        // Each row's cells as lines: the caption, then the values.
        struct Cell {
            QStringList lines;
            int x, w;
            Qt::Alignment align;
            bool italic;
        };
        std::vector<std::vector<Cell>> rows;
        for (const design::InputRow& r : s.rows) {
            std::vector<Cell> cells = {{wrapped(qs(r.caption), body, captionWidth, &pdf), 0,
                                        captionWidth, Qt::AlignLeft, false}};
            const auto add = [&](const design::InputCell& c, int x, int w, Qt::Alignment align) {
                cells.push_back({wrapped(qs(c.text), c.defaulted ? italic : body, w, &pdf), x, w,
                                 align, c.defaulted});
            };
            if (r.value) {
                add(*r.value, gearX[0], valueWidth, gears ? Qt::AlignHCenter : Qt::AlignLeft);
            }
            if (r.pinion) {
                add(*r.pinion, gearX[0], gearWidth, Qt::AlignLeft);
            }
            if (r.wheel) {
                add(*r.wheel, gearX[1], gearWidth, Qt::AlignLeft);
            }
            rows.push_back(std::move(cells));
        }
        const auto linesOf = [](const std::vector<Cell>& cells) {
            qsizetype n = 1;
            for (const Cell& c : cells) {
                n = std::max(n, c.lines.size());
            }
            return static_cast<int>(n);
        };
        const bool newTab = qs(s.tab) != tab;
        const QString heading = qs(s.group.empty() ? s.tab : s.group);
        const int headingHeight =
            (newTab ? tabLine + line / 4 : 0) + (s.group.empty() ? 0 : line) + (gears ? line : 0);
        const int firstRow = rows.empty() ? 0 : std::min(linesOf(rows.front()) * line, height / 2);
        if (y + line / 2 + headingHeight + firstRow > height) {
            if (!newPage()) {
                return qs("не удалось начать новую страницу PDF");
            }
        } else {
            y += line / 2;
        }
        if (newTab) {
            tab = qs(s.tab);
            p.setFont(tabFont);
            p.drawText(QRect(0, y, width, tabLine), Qt::AlignLeft | Qt::AlignVCenter, tab);
            y += tabLine + line / 4;
        }
        if (!s.group.empty()) {
            draw(bold, 0, width, heading);
            y += line;
        }
        if (gears) {
            gearHeads();
        }
        // A page that goes on with the section names it again.
        const auto goOn = [&]() -> bool {
            if (!newPage()) {
                return false;
            }
            draw(bold, 0, width,
                 tab + (s.group.empty() ? QString() : qs(" — ") + heading) + qs(" (продолжение)"));
            y += line;
            if (gears) {
                gearHeads();
            }
            return true;
        };
        for (const std::vector<Cell>& cells : rows) {
            const int n = linesOf(cells);
            // A row that fits on a page starts on the next rather than split.
            if (y + n * line > height && n * line <= height - titleHeight - 3 * line && !goOn()) {
                return qs("не удалось начать новую страницу PDF");
            }
            for (int i = 0; i < n; ++i) {
                if (y + line > height && !goOn()) {
                    return qs("не удалось начать новую страницу PDF");
                }
                for (const Cell& c : cells) {
                    if (i < c.lines.size()) {
                        draw(c.italic ? italic : body, c.x, c.w, c.lines[i], c.align);
                    }
                }
                y += line;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// The table above the checks. Height beyond what both need at the least
// goes to the checks until every sentence shows, then to the table: the
// table scrolls well, a sentence cut in half does not.
class GeometryTab::TableAndChecks : public QWidget {
public:
    TableAndChecks(QTableWidget* table, QListWidget* checks, QWidget* parent)
        : QWidget(parent), table_(table), checks_(checks) {
        table->setParent(this);
        checks->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // All the rows of the table, header and frame included.
    int tableNeed() const {
        int rows = reserve_ * table_->verticalHeader()->defaultSectionSize();
        for (int r = 0; r < table_->rowCount(); ++r) {
            rows += table_->rowHeight(r);
        }
        return table_->horizontalHeader()->sizeHint().height() + rows + 2 * table_->frameWidth() +
               2;
    }
    // Every sentence whole at this width; measured again only when the
    // width or a sentence changes, since typing must stay cheap.
    int checksNeed(int width) const {
        if (width != needWidth_) {
            need_ = measureChecks(width);
            needWidth_ = width;
        }
        return need_;
    }
    // Returns whether the sentences now need another height at the width
    // last measured.
    bool checksChanged() {
        const int width = std::exchange(needWidth_, -1);
        const int before = need_;
        return width < 0 || checksNeed(width) != before;
    }
    int measureChecks(int width) const {
        const QFontMetrics fm = checks_->fontMetrics();
        const int icon = checks_->iconSize().width() + 12;
        const int room =
            std::max(40, width - 2 * checks_->frameWidth() - icon -
                             checks_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        int h = 2 * checks_->frameWidth() + 2;
        for (int i = 0; i < checks_->count(); ++i) {
            const QRect r = fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap,
                                            checks_->item(i)->text());
            h += std::max(r.height(), checks_->iconSize().height()) + 4;
        }
        return h;
    }
    // Rows the table may gain (the overlap ratios, with a face width), so
    // that typing one does not leave the last rows to scroll.
    // Returns whether it changed.
    bool setReserve(int rows) { return std::exchange(reserve_, rows) != rows; }

    int tableLeast() const {
        // Three rows at the least, so that the whole companion goes down to
        // 480 px high; the table scrolls down to the others.
        return table_->horizontalHeader()->sizeHint().height() + 3 * (fontMetrics().height() + 6);
    }
    int checksLeast() const { return 3 * fontMetrics().height(); }

    // Every column whole and every name on one line.
    int tableWidth() const {
        int w = 2 * table_->frameWidth() +
                table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 + nameWidth_;
        for (int c = 0; c < table_->columnCount(); ++c) {
            if (c != 1) {
                w += table_->columnWidth(c);
            }
        }
        return w;
    }
    bool setNameWidth(int width) { return std::exchange(nameWidth_, width) != width; }

    QSize sizeHint() const override {
        const int w = tableWidth();
        return QSize(w, tableNeed() + kGap + (checks_->isHidden() ? 0 : checksNeed(w)));
    }
    QSize minimumSizeHint() const override {
        return QSize(table_->minimumSizeHint().width(), tableLeast() + kGap + checksLeast());
    }
    void relayout() {
        const int w = width();
        const int room = std::max(0, height() - kGap);
        if (checks_->isHidden()) {
            table_->setGeometry(0, 0, w, height());
            return;
        }
        const int tableHeight = std::min(room, std::max(tableLeast(), room - checksNeed(w)));
        table_->setGeometry(0, 0, w, tableHeight);
        checks_->setGeometry(0, tableHeight + kGap, w, room - tableHeight);
    }

    // Called, once the table has taken a new width, to wrap the names anew.
    std::function<void()> widthChanged;

protected:
    void resizeEvent(QResizeEvent* event) override {
        relayout();
        if (widthChanged && event->size().width() != event->oldSize().width()) {
            QTimer::singleShot(0, this, [this] { widthChanged(); });
        }
    }

private:
    static constexpr int kGap = 6;
    int reserve_ = 0;
    int nameWidth_ = 0;
    mutable int needWidth_ = -1;
    mutable int need_ = 0;
    QTableWidget* table_;
    QListWidget* checks_;
};

GeometryTab::GeometryTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("geometryTab"));

    auto* layout = new QVBoxLayout(this);
    // The readings as a compact grid at the top: the module and the teeth,
    // the shifts and the center distance, the angle, the face width.
    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(18);
    inputs->setVerticalSpacing(2);
    constexpr int kCells[commands::kFieldCount][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                                      {0, 2}, {1, 2}, {2, 2}, {2, 1}};
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        auto* label = new ui::ElidedLabel(this);
        label->setObjectName(QStringLiteral("reading_%1")
                                 .arg(qs(commands::fieldKey(static_cast<commands::Field>(i)))));
        label->setLead(qs(kReadingNames[i]));
        label->setAccessibleDescription(qs(kReadingNames[i]));
        readings_[i] = label;
        auto* cell = new ReadingCell(label, this);
        readingCells_[i] = cell;
        inputs->addWidget(cell, kCells[i][0], kCells[i][1]);
    }
    auto* bLabel = new QLabel(qs("ширина венца b, мм"), this);
    faceWidth_ = new QLineEdit(this);
    faceWidth_->setObjectName(QStringLiteral("faceWidth"));
    faceWidth_->setProperty("sharedFaceWidth", true);
    faceWidth_->setAccessibleName(qs("Ширина венца b, мм"));
    faceWidth_->setMaximumWidth(fontMetrics().averageCharWidth() * 12);
    bLabel->setBuddy(faceWidth_);
    auto* bRow = new QHBoxLayout;
    bRow->addWidget(bLabel);
    bRow->addWidget(faceWidth_);
    bRow->addStretch(1);
    inputs->addLayout(bRow, 0, 3);
    for (int c = 0; c < 3; ++c) {
        inputs->setColumnStretch(c, 1);
    }
    layout->addLayout(inputs);

    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("failure"));
    failure_->setAccessibleName(qs("Геометрия не определена"));
    failure_->setWordWrap(true);
    // However the sentence runs, it wraps inside the window.
    failure_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(failure_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_, 1);

    table_ = new QTableWidget(0, 5);
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(qs("Таблица геометрии передачи"));
    QStringList headers;
    for (const char* c : kShownColumns) {
        headers << qs(c);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->horizontalHeaderItem(0)->setToolTip(qs(kColumns[0]));
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A name wraps where its column is narrower than it; nothing is cut.
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(24);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 1) {
            fitRows();
        }
    });
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    checks_ = new QListWidget;
    checks_->setObjectName(QStringLiteral("checks"));
    checks_->setAccessibleName(qs("Проверки"));
    checks_->setWordWrap(true);
    checks_->setResizeMode(QListView::Adjust);
    checks_->setIconSize(QSize(16, 16));
    tableAndChecks_ = new TableAndChecks(table_, checks_, splitter_);
    tableAndChecks_->widthChanged = [this] { fitRows(); };

    auto* buttons = new QHBoxLayout;
    copy_ = new QPushButton(qs("Копировать"), this);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setAccessibleName(qs("Копировать таблицу"));
    savePdf_ = new QPushButton(qs("Сохранить PDF…"), this);
    savePdf_->setObjectName(QStringLiteral("savePdf"));
    savePdf_->setAccessibleName(qs("Сохранить PDF"));
    buttons->addWidget(copy_);
    buttons->addWidget(savePdf_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Without a geometry the sentence stands under the readings and the
    // rest of the height stays empty below the buttons.
    layout->addStretch(0);

    picturePanel_ = new QWidget(splitter_);
    auto* picture = new QVBoxLayout(picturePanel_);
    picture->setContentsMargins(0, 0, 0, 0);
    auto* viewRow = new QHBoxLayout;
    framing_ = new QComboBox(picturePanel_);
    framing_->setObjectName(QStringLiteral("framing"));
    framing_->setAccessibleName(qs("Что показать"));
    framing_->addItem(qs("Вся передача"));
    framing_->addItem(qs("Зона зацепления"));
    viewRow->addWidget(framing_);
    viewRow->addSpacing(12);
    // Short captions under one heading keep the picture's column narrow; a
    // screen reader hears each whole name.
    struct LayerToggle {
        const char* object;
        const char* caption;
        const char* name;
    };
    const LayerToggle toggles[] = {
        {"showReference", "делительные", "делительные окружности"},
        {"showBase", "основные", "основные окружности"},
        {"showWorkingPitch", "начальные", "начальные окружности"},
        {"showTip", "вершин", "окружности вершин"},
        {"showRoot", "впадин", "окружности впадин"},
        {"showLineOfAction", "линия зацепления", "линия зацепления"},
    };
    auto* layers = new QGridLayout;
    layers->addWidget(new QLabel(qs("окружности:"), picturePanel_), 0, 0, 1, 2);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        auto* box = new QCheckBox(qs(toggles[i].caption), picturePanel_);
        box->setObjectName(QString::fromLatin1(toggles[i].object));
        box->setAccessibleName(qs(toggles[i].name));
        box->setToolTip(qs(toggles[i].name));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &GeometryTab::updateVisibility);
        shown_[i] = box;
        if (i + 1 == shown_.size()) {
            viewRow->addWidget(box);
        } else {
            layers->addWidget(box, 1 + static_cast<int>(i / 2), static_cast<int>(i % 2));
        }
    }
    layers->setColumnStretch(2, 1);
    viewRow->addStretch(1);
    picture->addLayout(viewRow);
    picture->addLayout(layers);
    meshView_ = new MeshView(picturePanel_);
    picture->addWidget(meshView_, 1);
    pictureLimit_ = new QLabel(picturePanel_);
    pictureLimit_->setObjectName(QStringLiteral("pictureLimit"));
    pictureLimit_->setAccessibleName(qs("Чертёж не построен"));
    pictureLimit_->setWordWrap(true);
    pictureLimit_->setAlignment(Qt::AlignCenter);
    pictureLimit_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    pictureLimit_->hide();
    picture->addWidget(pictureLimit_, 1);
    auto* rotationRow = new QHBoxLayout;
    auto* rotationLabel = new QLabel(qs("поворот шестерни"), picturePanel_);
    rotation_ = new QSlider(Qt::Horizontal, picturePanel_);
    rotation_->setObjectName(QStringLiteral("rotation"));
    rotation_->setAccessibleName(qs("Поворот шестерни на один угловой шаг"));
    rotation_->setRange(0, kRotationSteps);
    rotationLabel->setBuddy(rotation_);
    rotationRow->addWidget(rotationLabel);
    rotationRow->addWidget(rotation_, 1);
    picture->addLayout(rotationRow);
    auto* exportRow = new QHBoxLayout;
    const std::pair<const char*, Format> exports[] = {
        {"SVG…", Format::svg}, {"PNG…", Format::png}, {"DXF…", Format::dxf}};
    for (const auto& [caption, format] : exports) {
        auto* button = new QPushButton(qs(caption), picturePanel_);
        const QString name = qs(caption).chopped(1);
        button->setObjectName(QStringLiteral("export") + name);
        button->setAccessibleName(qs("Сохранить чертёж в ") + name);
        connect(button, &QPushButton::clicked, this, [this, f = format] { askAndExport(f); });
        exportRow->addWidget(button);
        exports_.push_back(button);
    }
    exportRow->addStretch(1);
    picture->addLayout(exportRow);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);

    connect(framing_, &QComboBox::currentIndexChanged, this, [this](int index) {
        meshView_->setFraming(index == 1 ? render::Framing::meshZone : render::Framing::wholePair);
        updatePicture();
    });
    connect(rotation_, &QSlider::valueChanged, this, [this] { updatePicture(); });
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitterMoved_ = true; });
    connect(copy_, &QPushButton::clicked, this, &GeometryTab::copyTable);
    connect(savePdf_, &QPushButton::clicked, this, &GeometryTab::askAndSavePdf);
    connect(faceWidth_, &QLineEdit::textChanged, this, &GeometryTab::markStale);

    okIcon_ = style()->standardIcon(QStyle::SP_DialogApplyButton);
    badIcon_ = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    refresh();
}

std::optional<double> GeometryTab::faceWidth() const {
    return ui::readNumberField(faceWidth_, qs("Ширина венца b")).value;
}

QString GeometryTab::readingText(commands::Field f, const commands::Fields& fields) const {
    const std::string& text = fields[static_cast<std::size_t>(f)];
    // The figure with the tabs' decimal comma.
    QString value = qs(platform::Str(platform::Val(text)));
    value.replace(QLatin1Char('.'), QLatin1Char(','));
    QString line = qs(kReadingSymbols[static_cast<std::size_t>(f)]) + qs(" = ") + value;
    if (!platform::isNumber(text)) {
        QString quoted = qs(std::string_view(text).substr(0, 4 * kQuotedChars));
        if (quoted.size() > kQuotedChars || text.size() > 4 * kQuotedChars) {
            quoted = quoted.left(kQuotedChars) + QChar(0x2026);
        }
        line += qs(" (из «") + quoted + qs("»)");
    }
    return line;
}

void GeometryTab::loadDesign(const design::Design& d) {
    faceWidth_->setText(QString::fromStdString(d.text(design::Group::pair, "b").value_or("")));
}

void GeometryTab::storeDesign(design::Design& d) const {
    d.set(design::Group::pair, "b", faceWidth_->text().toStdString());
}

void GeometryTab::followDesign(const design::Design& d) {
    shared_ = d;
    markStale();
}

void GeometryTab::setFields(const commands::Fields& fields) {
    fields_ = fields;
    markStale();
}

void GeometryTab::markStale() { deferred_.note(); }

void GeometryTab::catchUp() { deferred_.catchUp(); }

GeometryTab* GeometryTab::current() const {
    // What is asked for is what the fields give now, shown or not.
    auto* self = const_cast<GeometryTab*>(this);
    self->catchUp();
    return self;
}

const geometry::Outcome& GeometryTab::outcome() const { return current()->outcome_; }

void GeometryTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    catchUp();
}

void GeometryTab::refresh() {
    deferred_.done();
    const commands::Fields& fields = fields_;
    for (std::size_t i = 0; i < commands::kFieldCount; ++i) {
        static_cast<ReadingCell*>(readingCells_[i])
            ->setText(readingText(static_cast<commands::Field>(i), fields));
    }
    faceWidth();  // marks the field
    design::Design d = design::withFields(shared_, fields);
    storeDesign(d);
    outcome_ = geometry::compute(design::geometryInputs(d));

    if (const auto* failure = std::get_if<geometry::Failure>(&outcome_)) {
        failure_->setText(qs(failure->text));
        failure_->show();
        table_->hide();
        checks_->hide();
        splitter_->hide();
        copy_->setEnabled(false);
        savePdf_->setEnabled(false);
        picturePanel_->hide();
        schedulePicture();
        return;
    }
    failure_->hide();
    table_->show();
    checks_->show();
    splitter_->show();
    copy_->setEnabled(true);
    savePdf_->setEnabled(true);
    picturePanel_->show();
    showGeometry(std::get<geometry::Geometry>(outcome_));
    schedulePicture();
}

void GeometryTab::schedulePicture() {
    if (!picturePending_) {
        picturePending_ = true;
        QTimer::singleShot(0, this, [this] {
            picturePending_ = false;
            updatePicture();
        });
    }
}

double GeometryTab::rotationAngle() const {
    const auto* g = std::get_if<geometry::Geometry>(&outcome_);
    if (!g) {
        return 0;
    }
    // Through one angular pitch of the pinion.
    return 2 * std::numbers::pi / g->pinion.z * rotation_->value() / kRotationSteps;
}

void GeometryTab::updatePicture() {
    const auto* g = std::get_if<geometry::Geometry>(&outcome_);
    if (!g) {
        meshView_->setPair(std::nullopt);
        return;
    }
    const drawing::PairBlank blank = drawing::pairBlank(*g);
    // A pair that cannot be drawn in this view: its sentence in place of the
    // picture, and nothing to export until another view can draw it.
    const std::optional<std::string> limit = drawing::drawLimit(blank, meshView_->framing());
    pictureLimit_->setText(limit ? qs(*limit) : QString());
    pictureLimit_->setVisible(limit.has_value());
    meshView_->setVisible(!limit);
    for (QPushButton* b : exports_) {
        b->setEnabled(!limit);
    }
    if (limit) {
        meshView_->setPair(std::nullopt);
        return;
    }
    if (meshView_->pair() != blank) {
        meshView_->setPair(blank);
    }
    meshView_->setRotation(rotationAngle());
}

void GeometryTab::updateVisibility() {
    render::Visibility v;
    v.reference = shown_[0]->isChecked();
    v.base = shown_[1]->isChecked();
    v.workingPitch = shown_[2]->isChecked();
    v.tip = shown_[3]->isChecked();
    v.root = shown_[4]->isChecked();
    v.lineOfAction = shown_[5]->isChecked();
    meshView_->setVisibility(v);
}

std::optional<drawing::Scene> GeometryTab::currentScene() const {
    const auto* g = std::get_if<geometry::Geometry>(&outcome_);
    if (!g) {
        return std::nullopt;
    }
    return drawing::makeScene(drawing::pairBlank(*g), rotationAngle());
}

render::View GeometryTab::view() const { return {meshView_->framing(), meshView_->visibility()}; }

std::optional<QString> GeometryTab::exportPicture(Format format, const QString& path) const {
    const auto* g = std::get_if<geometry::Geometry>(&current()->outcome_);
    const std::optional<drawing::Scene> scene = currentScene();
    if (!g || !scene) {
        return cannotSave(path, qs("геометрия передачи не определена"));
    }
    const drawing::PairBlank blank = drawing::pairBlank(*g);
    if (const auto limit = drawing::drawLimit(blank, view().framing)) {
        return qs(*limit);
    }
    // What the window shows: its framing, its layers, the picture's colours.
    const std::optional<std::string> bytes = render::fileBytes(format, *scene, blank, view());
    if (!bytes) {
        return cannotSave(path, qs("не удалось закодировать PNG"));
    }
    return ui::saveBytes(path, *bytes);
}

void GeometryTab::askAndExport(Format format) {
    const char* names[] = {"svg", "png", "dxf"};
    const QString ext = QString::fromLatin1(names[static_cast<int>(format)]);
    const QString path =
        ui::askSavePath(this, qs("Сохранить чертёж"), qs("передача.") + ext, ext.toUpper(), ext);
    if (path.isEmpty()) {
        return;
    }
    if (const auto why = exportPicture(format, path)) {
        platform::MsgBox(why->toStdString(), platform::kWarning, "Сохранение чертежа");
    }
}

namespace {

// Room a cell's text leaves for itself: the item's margins and the text's
// own either side, and the grid line.
int cellPadding(const QTableWidget* t) {
    return 4 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
}

}  // namespace

bool GeometryTab::fitColumns() {
    // The figures' columns as wide as their widest text; the names take the
    // rest, wrapping where that is less than the longest.
    const QFontMetrics fm = table_->fontMetrics();
    const QFontMetrics header = table_->horizontalHeader()->fontMetrics();
    const int pad = cellPadding(table_);
    int longestName = 0;
    bool changed = false;
    for (int c = 0; c < 5; ++c) {
        int widest = header.horizontalAdvance(qs(kShownColumns[c])) + 8;
        for (int r = 0; r < table_->rowCount(); ++r) {
            int& w = textWidths_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (w < 0) {
                w = fm.horizontalAdvance(table_->item(r, c)->text());
            }
            if (table_->columnSpan(r, c) == 1) {
                widest = std::max(widest, w);
            }
        }
        if (c == 1) {
            longestName = widest + pad;
        } else if (table_->columnWidth(c) != widest + pad) {
            table_->setColumnWidth(c, widest + pad);
            changed = true;
        }
    }
    return tableAndChecks_->setNameWidth(longestName) || changed;
}

bool GeometryTab::fitRows() {
    const QFontMetrics fm = table_->fontMetrics();
    // Before the window shows the column has no width yet: one line a name.
    const int width = table_->isVisible() ? table_->columnWidth(1) : 1 << 16;
    const int room = std::max(20, width - cellPadding(table_));
    const int one = table_->verticalHeader()->defaultSectionSize();
    bool changed = false;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem* name = table_->item(r, 1);
        int h = one;
        if (name && fm.horizontalAdvance(name->text()) > room) {
            const QRect need =
                fm.boundingRect(QRect(0, 0, room, 1 << 16), Qt::TextWordWrap, name->text());
            h = need.height() + one - fm.height();
        }
        if (table_->rowHeight(r) != h) {
            table_->setRowHeight(r, h);
            changed = true;
        }
    }
    if (changed) {
        tableAndChecks_->updateGeometry();
        tableAndChecks_->relayout();
    }
    return changed;
}

void GeometryTab::scheduleLayout() {
    // Measuring the wrapped sentences costs more than the table: like Qt's
    // own layouts, once per turn of the event loop, not once a keystroke.
    if (layoutPending_) {
        return;
    }
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] { layOut(false); });
}

void GeometryTab::updateLayout() {
    catchUp();
    layOut(true);
}

void GeometryTab::layOut(bool force) {
    layoutPending_ = false;
    // New figures of the same widths move nothing: nothing is laid out again.
    bool changed = std::exchange(reshapePending_, false);
    if (std::exchange(columnsPending_, false)) {
        changed = fitColumns() || changed;
    }
    if (std::exchange(rowsPending_, false)) {
        changed = fitRows() || changed;
        placeSplitter();
    }
    if (!changed && !force) {
        return;
    }
    // The window's size hint follows the rows and sentences, shown or not.
    tableAndChecks_->updateGeometry();
    splitter_->updateGeometry();
    layout()->invalidate();
    tableAndChecks_->relayout();
}

void GeometryTab::placeSplitter() {
    // Until the user moves it, the table gets its whole width and the
    // picture the rest.
    if (splitterMoved_ || splitter_->isHidden() || splitter_->width() <= 0) {
        return;
    }
    const int total = splitter_->width() - splitter_->handleWidth();
    const int picture = std::max(picturePanel_->minimumSizeHint().width(), total / 4);
    const int left = std::max(total / 3, std::min(tableAndChecks_->tableWidth(), total - picture));
    if (splitter_->sizes().value(0) != left) {
        splitter_->setSizes({left, total - left});
    }
}

void GeometryTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSplitter();
}

void GeometryTab::showGeometry(const geometry::Geometry& g) {
    const std::vector<geometry::Row> rows = geometry::tableRows(g);
    // Only what changed is touched: a keystroke must stay cheap.
    const bool reshaped = table_->rowCount() != static_cast<int>(rows.size());
    if (reshaped) {
        table_->clearSpans();
        table_->setRowCount(static_cast<int>(rows.size()));
        textWidths_.assign(rows.size(), {-1, -1, -1, -1, -1});
    }
    bool widened = reshaped;
    auto set = [&](int row, int column, const QString& text, Qt::Alignment align) {
        QTableWidgetItem* item = table_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            table_->setItem(row, column, item);
        }
        if (item->text() != text) {
            item->setText(text);
            // Measured when the layout is next brought up to date.
            textWidths_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = -1;
            widened = true;
        }
        const Qt::Alignment wanted = align | Qt::AlignVCenter;
        if (item->textAlignment() != static_cast<int>(wanted)) {
            item->setTextAlignment(wanted);
        }
    };
    const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const geometry::Row& row = rows[static_cast<std::size_t>(r)];
        set(r, 0, qs(row.symbol), left);
        set(r, 1, windowTerm(row.name), left);
        if (reshaped) {
            QTableWidgetItem* name = table_->item(r, 1);
            name->setToolTip(name->text());
            name->setData(Qt::AccessibleDescriptionRole, name->text());
        }
        if (row.pair) {
            set(r, 2, qs(row.pair->text), Qt::AlignHCenter);
            set(r, 3, QString(), right);
            if (reshaped) {
                table_->setSpan(r, 2, 1, 2);
            }
        } else {
            set(r, 2, qs(row.pinion->text), right);
            set(r, 3, qs(row.wheel->text), right);
        }
        set(r, 4, shownUnit(row), left);
    }
    if (reshaped) {
        rowsPending_ = true;
    }
    if (widened) {
        columnsPending_ = true;
        scheduleLayout();
    }

    const std::vector<geometry::Check> lines = shownChecks(g);
    bool checksChanged = checks_->count() != static_cast<int>(lines.size());
    while (checks_->count() > static_cast<int>(lines.size())) {
        delete checks_->takeItem(checks_->count() - 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const geometry::Check& c = lines[i];
        QListWidgetItem* item = checks_->item(static_cast<int>(i));
        if (!item) {
            item = new QListWidgetItem(checks_);
        }
        const QString text = qs(c.text);
        if (item->text() != text) {
            item->setText(text);
            checksChanged = true;
        }
        if (!item->data(Qt::UserRole).isValid() || item->data(Qt::UserRole).toBool() != c.ok) {
            item->setData(Qt::UserRole, c.ok);
            item->setIcon(c.ok ? okIcon_ : badIcon_);
        }
    }
    const bool reserveChanged = tableAndChecks_->setReserve(g.inputs.b ? 0 : 2);
    const bool checksMoved = checksChanged && tableAndChecks_->checksChanged();
    if (reshaped || checksMoved || reserveChanged) {
        reshapePending_ = true;
        scheduleLayout();
    }
}

QString GeometryTab::tableText() const {
    const auto* g = std::get_if<geometry::Geometry>(&current()->outcome_);
    if (!g) {
        return {};
    }
    // The digits the table shows; an angle in decimal degrees, to 0.0001°
    // as its seconds are.
    auto number = [&](geometry::Kind kind, const geometry::Cell& c) {
        return qs(kind == geometry::Kind::angle && std::isfinite(c.value)
                      ? geometry::fixed(geometry::exportValue(kind, c.value), 4)
                      : geometry::displayText(kind, c.value));
    };
    QString out;
    for (const char* c : kColumns) {
        out += qs(c) + (c == kColumns[4] ? '\n' : '\t');
    }
    for (const geometry::Row& row : geometry::tableRows(*g)) {
        out += qs(row.symbol) + '\t' + windowTerm(row.name) + '\t';
        if (row.pair) {
            out += number(row.kind, *row.pair) + '\t';
        } else {
            out += number(row.kind, *row.pinion) + '\t' + number(row.kind, *row.wheel);
        }
        out += '\t' + qs(row.unit) + '\n';
    }
    for (const ui::ReportSection* section : sections()) {
        out += '\n';
        if (const auto why = section->reportFailure()) {
            out += *why + '\n';
        } else {
            out += section->reportText();
        }
    }
    return ui::decimalComma(out);
}

design::Design GeometryTab::reportDesign() const {
    if (reportDesign_) {
        return reportDesign_();
    }
    design::Design d = design::withFields(shared_, fields_);
    storeDesign(d);
    return d;
}

std::vector<const ui::ReportSection*> GeometryTab::sections() const {
    return sections_ ? sections_() : std::vector<const ui::ReportSection*>();
}

void GeometryTab::copyTable() { QApplication::clipboard()->setText(tableText()); }

std::optional<QString> GeometryTab::savePdf(const QString& path) const {
    const auto* g = std::get_if<geometry::Geometry>(&current()->outcome_);
    if (!g) {
        return cannotSave(path, qs("геометрия передачи не определена"));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (const auto why = writePdf(buffer, *g)) {
        return cannotSave(path, *why);
    }
    buffer.close();
    const QByteArray& bytes = buffer.data();
    return ui::saveBytes(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::optional<QString> GeometryTab::writePdf(QIODevice& device,
                                             const geometry::Geometry& geometry) const {
    const geometry::Geometry* g = &geometry;
    QPdfWriter pdf(&device);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(qs("Геометрия передачи"));
    pdf.setCreator(QStringLiteral("gearcalc"));
    QPainter p;
    if (!p.begin(&pdf)) {
        return qs("не удалось начать запись PDF");
    }
    const QRect page = p.viewport();
    const double mm = pdf.resolution() / 25.4;

    // The inputs first, so that the report alone lets a checker redo the design.
    p.save();
    const auto inputs = paintInputs(pdf, p, design::reportInputs(reportDesign()));
    p.restore();
    if (inputs) {
        return inputs;
    }
    if (!pdf.newPage()) {
        return qs("не удалось начать новую страницу PDF");
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    p.setFont(font);
    const int line = p.fontMetrics().lineSpacing();
    int y = 0;
    auto text = [&](int x, const QString& s, int width = 0, int flags = Qt::AlignLeft) {
        p.drawText(QRect(x, y, width ? width : page.width() - x, line), flags | Qt::AlignVCenter,
                   s);
    };

    QFont title = font;
    title.setPointSizeF(13);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, y, page.width(), 2 * line), Qt::AlignLeft | Qt::AlignVCenter,
               qs("Геометрия передачи"));
    p.setFont(font);
    y += 2 * line;

    for (const ui::ElidedLabel* r : readings_) {
        text(0, r->lead() + qs(": ") + r->text());
        y += line;
    }
    if (g->inputs.b) {
        text(0, qs("ширина венца b ") + qs(platform::Str(*g->inputs.b)) + qs(" мм"));
        y += line;
    }
    y += line / 2;

    const int columns[] = {0, static_cast<int>(27 * mm), static_cast<int>(122 * mm),
                           static_cast<int>(149 * mm), static_cast<int>(172 * mm)};
    const int cellWidth = static_cast<int>(25 * mm);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    // Each header stands over its figures: the gears' right-aligned to the
    // same edge, the units' where they start.
    text(columns[0], qs(kColumns[0]), columns[1] - columns[0]);
    text(columns[1], qs(kColumns[1]), columns[2] - columns[1] - cellWidth);
    text(columns[2] - cellWidth, qs(kColumns[2]), 2 * cellWidth, Qt::AlignRight);
    text(columns[3] - cellWidth, qs(kColumns[3]), 2 * cellWidth, Qt::AlignRight);
    text(columns[4] + static_cast<int>(3 * mm), qs(kColumns[4]), cellWidth);
    p.setFont(font);
    y += line;
    p.drawLine(0, y, page.width(), y);
    for (const geometry::Row& row : geometry::tableRows(*g)) {
        text(columns[0], qs(row.symbol), cellWidth);
        text(columns[1], windowTerm(row.name), columns[2] - columns[1] - static_cast<int>(2 * mm));
        if (row.pair) {
            text(columns[2], qs(row.pair->text), columns[4] - columns[2] - cellWidth,
                 Qt::AlignRight);
        } else {
            text(columns[2] - cellWidth, qs(row.pinion->text), 2 * cellWidth, Qt::AlignRight);
            text(columns[3] - cellWidth, qs(row.wheel->text), 2 * cellWidth, Qt::AlignRight);
        }
        text(columns[4] + static_cast<int>(3 * mm), shownUnit(row), cellWidth);
        y += line;
    }
    p.drawLine(0, y, page.width(), y);
    y += line / 2;

    for (const geometry::Check& c : shownChecks(*g)) {
        const QString s = (c.ok ? qs("✓ ") : qs("! ")) + qs(c.text);
        const QRect box =
            p.boundingRect(QRect(0, y, page.width(), page.height() - y), Qt::TextWordWrap, s);
        p.drawText(QRect(0, y, page.width(), box.height()), Qt::TextWordWrap, s);
        y += box.height() + line / 4;
    }
    // A section without a result says why here; one with a result has a
    // page of its own after this one.
    const std::vector<const ui::ReportSection*> parts = sections();
    std::vector<const ui::ReportSection*> pages;
    for (const ui::ReportSection* section : parts) {
        if (const auto why = section->reportFailure()) {
            y += line / 4;
            const QRect box = p.boundingRect(QRect(0, y, page.width(), page.height() - y),
                                             Qt::TextWordWrap, *why);
            p.drawText(QRect(0, y, page.width(), box.height()), Qt::TextWordWrap, *why);
            y += box.height() + line / 4;
        } else {
            pages.push_back(section);
        }
    }
    // The picture as the window shows it, in what is left of the page.
    const drawing::PairBlank blank = drawing::pairBlank(*g);
    const std::optional<std::string> limit = drawing::drawLimit(blank, view().framing);
    if (const auto scene = currentScene(); scene && page.height() - y > 30 * mm) {
        const QRectF area(0, y + line / 2, page.width(), page.height() - y - line / 2);
        if (limit) {
            p.drawText(area.toRect(), Qt::TextWordWrap | Qt::AlignTop, qs(*limit));
        } else {
            render::paint(p, *scene, area, blank, view());
        }
    }
    for (const ui::ReportSection* section : pages) {
        if (!pdf.newPage()) {
            return qs("не удалось начать новую страницу PDF");
        }
        p.save();
        section->paintReportPage(p, mm);
        p.restore();
    }
    if (!p.end()) {
        return qs("не удалось завершить запись PDF");
    }
    return std::nullopt;
}

void GeometryTab::askAndSavePdf() {
    const QString path = ui::askSavePath(this, qs("Сохранить PDF"), qs("геометрия передачи.pdf"),
                                         QStringLiteral("PDF"), QStringLiteral("pdf"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto why = savePdf(path)) {
        platform::MsgBox(why->toStdString(), platform::kWarning, "Сохранение PDF");
    }
}
