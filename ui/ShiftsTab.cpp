#include "ui/ShiftsTab.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "design/inputs.h"
#include "design/shift_inputs.h"
#include "geometry/format.h"
#include "platform/convert.h"
#include "platform/file_writer.h"
#include "platform/message_sink.h"
#include "render/chart_png.h"
#include "shifts/chart.h"
#include "shifts/fields.h"
#include "ui/report_page.h"

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

const shifts::Contour* contourOf(const shifts::Outcome& o) {
    return std::get_if<shifts::Contour>(&o);
}

const char* const kTitle = "Выбор смещений";
const char* const kOutside = " — вне допустимой области";

// A line of what the tab states: a figure's name, its value as the tab
// writes it and its unit; words alone have no value.
struct Stated {
    QString name, value, unit;
    bool heading = false;
};

// What the readout states at (x1, x2): the shifts and the pair's figures
// there, or why the pair has no geometry there.
struct Reading {
    std::vector<Stated> figures;
    QString failure;
};

Reading readingAt(const shifts::Request& rq, double x1, double x2) {
    Reading r;
    r.figures = {{QStringLiteral("x1"), qs(geometry::fixed(x1, 3)), {}},
                 {QStringLiteral("x2"), qs(geometry::fixed(x2, 3)), {}}};
    const geometry::Inputs in{rq.m, rq.z1, rq.z2, x1, x2, rq.beta, 0, std::nullopt};
    const geometry::Outcome g = geometry::compute(in);
    if (const auto* f = std::get_if<geometry::Failure>(&g)) {
        r.failure = qs(f->text);
        return r;
    }
    const auto& geo = std::get<geometry::Geometry>(g);
    const QString mm = QStringLiteral("мм");
    r.figures.push_back({QStringLiteral("aw"), qs(geometry::fixed(geo.pair.aw, 3)), mm});
    r.figures.push_back({QStringLiteral("εα"), qs(geometry::fixed(geo.pair.epsAlpha, 3)), {}});
    r.figures.push_back({QStringLiteral("san1"), qs(geometry::fixed(geo.pinion.san, 3)), mm});
    r.figures.push_back({QStringLiteral("san2"), qs(geometry::fixed(geo.wheel.san, 3)), mm});
    return r;
}

// The report's lines: the suggestion as the tab says it, the chosen point
// with the readout's figures for it, the suggested point, then the names
// of the lines the chart draws, as its legend gives them.
std::vector<Stated> reportLines(const shifts::Request& rq, const shifts::Contour& c,
                                std::optional<double> chosen) {
    std::vector<Stated> out;
    if (!c.suggestion.empty()) {
        out.push_back({qs(c.suggestion), {}, {}});
    }
    if (chosen && c.sum) {
        const double x2 = *c.sum - *chosen;
        out.push_back({QStringLiteral("Выбранная точка") +
                           (shifts::admissible(rq, {*chosen, x2}) ? QString() : qs(kOutside)),
                       {},
                       {},
                       true});
        const Reading r = readingAt(rq, *chosen, x2);
        out.insert(out.end(), r.figures.begin(), r.figures.end());
        if (!r.failure.isEmpty()) {
            out.push_back({r.failure, {}, {}});
        }
    }
    if (c.suggested) {
        out.push_back({QStringLiteral("Предложенная точка"), {}, {}, true});
        out.push_back({QStringLiteral("x1"), qs(geometry::fixed(c.suggested->x1, 3)), {}});
        out.push_back({QStringLiteral("x2"), qs(geometry::fixed(c.suggested->x2, 3)), {}});
    }
    out.push_back({QStringLiteral("Линии диаграммы"), {}, {}, true});
    for (const shifts::Line& line : c.lines) {
        if (!line.parts.empty()) {
            out.push_back({qs(shifts::legendName(line)), {}, {}});
        }
    }
    return out;
}

bool sameRequest(const shifts::Request& a, const shifts::Request& b) {
    return a.m == b.m && a.z1 == b.z1 && a.z2 == b.z2 && a.beta == b.beta && a.x1 == b.x1 &&
           a.x2 == b.x2 && a.sum == b.sum && a.tool.hfP == b.tool.hfP &&
           a.tool.rhoFP == b.tool.rhoFP && a.upper1 == b.upper1 && a.upper2 == b.upper2;
}

}  // namespace

// The chart: painted as the PNG is, the pointer's readout on hover, a click
// choosing the point of the line under it.
class ChartView : public QWidget {
public:
    explicit ChartView(ShiftsTab* tab) : QWidget(tab), tab_(tab) {
        setObjectName(QStringLiteral("chart"));
        setMouseTracking(true);
        // Its 12 px labels come out at 7 px here, still legible; the tab
        // then fits 640 px across.
        setMinimumSize(540, 384);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Диаграмма смещений"));
    }

    // The plane's point under a widget position, or none outside the plot.
    std::optional<shifts::Point> plane(QPointF at) const {
        const auto* c = contourOf(tab_->outcome_);
        if (!c) {
            return std::nullopt;
        }
        const shifts::Frame f = shifts::chartFrame(900, 640);
        const double x = at.x() * 900 / width(), y = at.y() * 640 / height();
        if (x < f.left || x > f.right || y < f.top || y > f.bottom) {
            return std::nullopt;
        }
        const shifts::Range& r = c->range;
        return shifts::Point{r.x1lo + (x - f.left) / (f.right - f.left) * (r.x1hi - r.x1lo),
                             r.x2lo + (f.bottom - y) / (f.bottom - f.top) * (r.x2hi - r.x2lo)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // What was worked out last, while a newer one is under way.
        const auto* c = contourOf(tab_->outcome_);
        if (!c) {
            p.fillRect(rect(), palette().window());
            return;
        }
        // Painted once for each contour, choice and size: the window
        // repaints the tab for its neighbours' sake at many a keystroke.
        const qreal ratio = devicePixelRatioF();
        const std::pair key{tab_->shownVersion_, tab_->chosen_};
        if (cachedFor_ != key || cache_.size() != size() * ratio ||
            cache_.devicePixelRatio() != ratio) {
            cache_ = QPixmap(size() * ratio);
            cache_.setDevicePixelRatio(ratio);
            cache_.fill(Qt::white);
            QPainter chart(&cache_);
            chart.setFont(font());
            std::optional<shifts::Point> chosen;
            if (tab_->chosen_ && c->sum) {
                chosen = shifts::Point{*tab_->chosen_, *c->sum - *tab_->chosen_};
            }
            render::paintChart(chart, *c, QSizeF(size()), chosen);
            cachedFor_ = key;
        }
        p.drawPixmap(0, 0, cache_);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const auto at = plane(e->position());
        tab_->readout_->setText(at ? tab_->readout(at->x1, at->x2) : QString());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (const auto at = plane(e->position())) {
            tab_->choose(at->x1, at->x2);
        }
        setFocus();
    }
    void keyPressEvent(QKeyEvent* e) override { tab_->keyPressEvent(e); }

private:
    ShiftsTab* tab_;
    QPixmap cache_;
    std::pair<std::uint64_t, std::optional<double>> cachedFor_;  // contour, choice
};

ContourWorker::ContourWorker(Compute compute, Done done, QObject* parent)
    : QObject(parent),
      compute_(std::move(compute)),
      done_(std::move(done)),
      thread_([this](std::stop_token stop) { serve(stop); }) {}

ContourWorker::~ContourWorker() {
    thread_.request_stop();
    thread_.join();
}

void ContourWorker::post(const shifts::Request& request) {
    {
        const std::lock_guard lock(mutex_);
        next_.emplace(++asked_, request);
    }
    wake_.notify_one();
}

void ContourWorker::cancel() {
    const std::lock_guard lock(mutex_);
    next_.reset();
    answered_ = ++asked_;
}

void ContourWorker::serve(std::stop_token stop) {
    for (;;) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return next_.has_value(); })) {
            return;
        }
        const auto [id, request] = *next_;
        next_.reset();
        lock.unlock();
        auto outcome = std::make_shared<const shifts::Outcome>(compute_(request));
        // Queued to this object: dropped with it if it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, id, request, outcome] {
                if (id == asked_) {
                    answered_ = id;
                    done_(request, *outcome);
                }
            },
            Qt::QueuedConnection);
    }
}

ShiftsTab::ShiftsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shiftsTab"));
    setCompute([](const shifts::Request& rq) { return shifts::contour(rq); });
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("suggestion"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    chart_ = new ChartView(this);
    layout->addWidget(chart_, 1);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("readout"));
    // A long reason for no geometry wraps; empty, it keeps its line.
    readout_->setWordWrap(true);
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing());
    layout->addWidget(readout_);
    bar_ = new QBoxLayout(QBoxLayout::LeftToRight);
    choose_ = new QHBoxLayout;
    choice_ = new QLabel(this);
    choice_->setObjectName(QStringLiteral("choice"));
    choice_->setWordWrap(true);
    choose_->addWidget(choice_, 1);
    apply_ = new QPushButton(QStringLiteral("Применить"), this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setAccessibleName(QStringLiteral("Применить выбранные смещения"));
    suggest_ = new QPushButton(QStringLiteral("Предложить"), this);
    suggest_->setObjectName(QStringLiteral("suggest"));
    suggest_->setAccessibleName(QStringLiteral("Применить предложенные смещения"));
    choose_->addWidget(apply_);
    choose_->addWidget(suggest_);
    bar_->addLayout(choose_, 1);
    files_ = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Копировать"), this);
    copy->setObjectName(QStringLiteral("shiftsCopy"));
    copy->setAccessibleName(QStringLiteral("Копировать выбор смещений"));
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(copyText()); });
    files_->addWidget(copy);
    for (const char* format : {"svg", "png", "dxf", "csv"}) {
        auto* b =
            new QPushButton(QString::fromLatin1(format).toUpper() + QStringLiteral("…"), this);
        b->setObjectName(QStringLiteral("export_") + QString::fromLatin1(format));
        b->setAccessibleName(QStringLiteral("Сохранить диаграмму в ") +
                             QString::fromLatin1(format).toUpper());
        connect(b, &QPushButton::clicked, this, [this, format] { exportAs(format); });
        files_->addWidget(b);
    }
    // Under the choice, the buttons stand at the left.
    files_->addStretch(1);
    bar_->addLayout(files_);
    layout->addLayout(bar_);
    connect(apply_, &QPushButton::clicked, this, &ShiftsTab::apply);
    connect(suggest_, &QPushButton::clicked, this, &ShiftsTab::suggest);
    refresh();
}

void ShiftsTab::setCompute(ContourWorker::Compute compute) {
    worker_.reset();
    worker_ = std::make_unique<ContourWorker>(
        std::move(compute),
        [this](const shifts::Request& rq, const shifts::Outcome& outcome) { accept(rq, outcome); });
}

void ShiftsTab::setFields(const commands::Fields& fields) {
    fields_ = fields;
    stale_ = true;
    if (isVisible()) {
        schedule();
    }
}

void ShiftsTab::followDesign(const design::Design& d) {
    shared_ = d;
    setFields(fields_);
}

void ShiftsTab::showEvent(QShowEvent* event) {
    schedule();
    QWidget::showEvent(event);
}

void ShiftsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Beside the buttons the choice's longest sentence stands on one line;
    // where that does not fit, the copy and the files go under the choice.
    // The room counts a scroll bar that may take some of it.
    const QString longest = QStringLiteral("Выбрано: x1 = -0.000, x2 = -0.000") + qs(kOutside);
    int beside = choice_->fontMetrics().horizontalAdvance(longest) + apply_->sizeHint().width() +
                 suggest_->sizeHint().width() + files_->sizeHint().width() + 4 * bar_->spacing();
    // The tab's own layout, which may have moved into a scroll area.
    if (const auto* outer = qobject_cast<const QLayout*>(bar_->parent())) {
        const QMargins m = outer->contentsMargins();
        beside += m.left() + m.right();
    }
    beside += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 20;
    const auto direction = width() < beside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (bar_->direction() != direction) {
        bar_->setDirection(direction);
    }
}

void ShiftsTab::schedule() {
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        catchUp();
    });
}

void ShiftsTab::catchUp() {
    if (!stale_ || !isVisible()) {
        refresh();
        return;
    }
    const shifts::Request rq = design::shiftRequest(design::withFields(shared_, fields_));
    if (contourOf(outcome_) && sameRequest(rq, request_)) {
        stale_ = false;
        worker_->cancel();
        refresh();
        return;
    }
    worker_->post(rq);
}

void ShiftsTab::accept(const shifts::Request& rq, const shifts::Outcome& outcome) const {
    ++shownVersion_;
    request_ = rq;
    outcome_ = outcome;
    // The choice starts at the current pinion shift, on the line.
    chosen_.reset();
    if (const auto* c = contourOf(outcome_); c && c->sum) {
        chosen_ = c->current.x1;
    }
    // The fields may have moved on meanwhile: their own turn is to come.
    stale_ = !sameRequest(design::shiftRequest(design::withFields(shared_, fields_)), rq);
    refresh();
}

void ShiftsTab::ensure() const {
    if (!stale_) {
        return;
    }
    // What is under way is older than this.
    worker_->cancel();
    const shifts::Request rq = design::shiftRequest(design::withFields(shared_, fields_));
    if (contourOf(outcome_) && sameRequest(rq, request_)) {
        stale_ = false;
        return;
    }
    accept(rq, shifts::contour(rq));
}

void ShiftsTab::refresh() const {
    const auto* c = contourOf(outcome_);
    if (!c) {
        message_->setText(qs(std::get<geometry::Failure>(outcome_).text));
    } else {
        message_->setText(qs(c->suggestion));
    }
    apply_->setEnabled(c && c->sum && chosen_);
    suggest_->setEnabled(c && c->suggested);
    if (c && c->sum && chosen_) {
        const double x2 = *c->sum - *chosen_;
        choice_->setText(QStringLiteral("Выбрано: x1 = ") + qs(geometry::fixed(*chosen_, 3)) +
                         QStringLiteral(", x2 = ") + qs(geometry::fixed(x2, 3)) +
                         (shifts::admissible(request_, {*chosen_, x2}) ? QString() : qs(kOutside)));
    } else {
        choice_->setText(QString());
    }
    chart_->update();
}

void ShiftsTab::choose(double x1, double x2) {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c || !c->sum) {
        return;
    }
    // A point off the line goes to its foot on it.
    chosen_ = (x1 - x2 + *c->sum) / 2;
    refresh();
}

void ShiftsTab::keyPressEvent(QKeyEvent* e) {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c || !c->sum) {
        QWidget::keyPressEvent(e);
        return;
    }
    const double x1 = chosen_.value_or(c->current.x1);
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            chosen_ = std::round((x1 - 0.01) * 1000) / 1000;
            refresh();
            return;
        case Qt::Key_Right:
        case Qt::Key_Up:
            chosen_ = std::round((x1 + 0.01) * 1000) / 1000;
            refresh();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            apply();
            return;
        case Qt::Key_Escape:
            chosen_.reset();
            refresh();
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void ShiftsTab::apply() {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c || !c->sum || !chosen_) {
        return;
    }
    emit writeRequested(shifts::applyShift(fields_, *chosen_));
}

void ShiftsTab::suggest() {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c || !c->suggested) {
        return;
    }
    emit writeRequested(shifts::applyShift(fields_, c->suggested->x1));
}

QString ShiftsTab::readout(double x1, double x2) const {
    ensure();
    const Reading r = readingAt(request_, x1, x2);
    QString text;
    for (const Stated& f : r.figures) {
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + f.name +
                QStringLiteral(" = ") + f.value +
                (f.unit.isEmpty() ? QString() : QLatin1Char(' ') + f.unit);
    }
    return r.failure.isEmpty() ? text : text + QStringLiteral(": ") + r.failure;
}

QString ShiftsTab::copyText() const {
    if (const auto why = reportFailure()) {
        return ui::decimalComma(*why) + QLatin1Char('\n');
    }
    return ui::decimalComma(reportText());
}

std::optional<QString> ShiftsTab::reportFailure() const {
    ensure();
    const auto* f = std::get_if<geometry::Failure>(&outcome_);
    if (!f) {
        return std::nullopt;
    }
    // One line, whatever the sentence holds.
    QString why = qs(f->text);
    why.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (qs(kTitle) + QStringLiteral(" не выполнен. ") + why).trimmed();
}

QString ShiftsTab::reportText() const {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c) {
        return {};
    }
    QString out = qs(kTitle) + QLatin1Char('\n');
    for (const Stated& s : reportLines(request_, *c, chosen_)) {
        out += s.name;
        if (!s.value.isEmpty()) {
            out += QLatin1Char('\t') + s.value;
            if (!s.unit.isEmpty()) {
                out += QLatin1Char('\t') + s.unit;
            }
        }
        out += QLatin1Char('\n');
    }
    return out;
}

void ShiftsTab::paintReportPage(QPainter& p, double mm) const {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c) {
        return;
    }
    const QRect page = p.viewport();
    const ui::ReportFonts fonts = ui::reportFonts();
    const QFont& font = fonts.body;
    const QFont& bold = fonts.bold;
    int y = ui::reportTitle(p, fonts, qs(kTitle), page.width());
    const int line = p.fontMetrics().lineSpacing();
    // The pair whose plane it is.
    auto str = [](double v) { return qs(platform::Str(v)); };
    p.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("m ") + str(request_.m) + QStringLiteral(" мм, z1 ") +
                   str(request_.z1) + QStringLiteral(", z2 ") + str(request_.z2) +
                   QStringLiteral(", β ") + qs(geometry::dms(request_.beta)) +
                   QStringLiteral(", x1 ") + str(request_.x1) + QStringLiteral(", x2 ") +
                   str(request_.x2));
    y += line + line / 2;

    // Words span the page; a figure's name, its value standing right, and
    // its unit in columns.
    const std::vector<Stated> lines = reportLines(request_, *c, chosen_);
    const int valueLeft = static_cast<int>(12 * mm), valueRight = static_cast<int>(30 * mm);
    const int unitLeft = static_cast<int>(32 * mm);
    auto height = [&](const Stated& s) {
        if (!s.value.isEmpty()) {
            return line;
        }
        p.setFont(s.heading ? bold : font);
        const int h =
            p.boundingRect(QRect(0, 0, page.width(), 1 << 20), Qt::TextWordWrap, s.name).height();
        return s.heading ? h + line / 4 : h;
    };
    int words = 0;
    for (const Stated& s : lines) {
        words += height(s);
    }
    // The chart as wide as the page in its own proportions, smaller only
    // when the lines would not fit under it.
    const double room = page.height() - y - line / 2 - words;
    QSizeF chart(page.width(), page.width() * 640.0 / 900);
    if (chart.height() > room) {
        chart = QSizeF(std::max(room, 0.0) * 900 / 640, std::max(room, 0.0));
    }
    std::optional<shifts::Point> chosen;
    if (chosen_ && c->sum) {
        chosen = shifts::Point{*chosen_, *c->sum - *chosen_};
    }
    p.save();
    p.translate(0, y);
    render::paintChart(p, *c, chart, chosen);
    p.restore();
    y += static_cast<int>(std::ceil(chart.height())) + line / 2;

    for (const Stated& s : lines) {
        const int h = height(s);
        if (s.value.isEmpty()) {
            p.drawText(QRect(0, y + (s.heading ? line / 4 : 0), page.width(), h), Qt::TextWordWrap,
                       s.name);
        } else {
            p.setFont(font);
            p.drawText(QRect(0, y, valueLeft, line), Qt::AlignLeft | Qt::AlignVCenter, s.name);
            p.drawText(QRect(valueLeft, y, valueRight - valueLeft, line),
                       Qt::AlignRight | Qt::AlignVCenter, s.value);
            p.drawText(QRect(unitLeft, y, page.width() - unitLeft, line),
                       Qt::AlignLeft | Qt::AlignVCenter, s.unit);
        }
        y += h;
    }
}

std::optional<std::string> ShiftsTab::fileBytes(const std::string& format) const {
    ensure();
    const auto* c = contourOf(outcome_);
    if (!c) {
        return std::nullopt;
    }
    if (format == "svg") {
        return shifts::chartSvg(*c);
    }
    if (format == "dxf") {
        return shifts::chartDxf(*c);
    }
    if (format == "csv") {
        return shifts::chartCsv(*c);
    }
    return render::chartPng(*c);
}

void ShiftsTab::exportAs(const std::string& format) {
    const QString ext = QString::fromStdString(format);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить диаграмму"), QStringLiteral("смещения.") + ext,
        ext.toUpper() + QStringLiteral(" (*.") + ext + ')');
    if (path.isEmpty()) {
        return;
    }
    const auto bytes = fileBytes(format);
    if (!bytes) {
        return;
    }
    if (const auto why = platform::writeFile(path.toStdString(), *bytes)) {
        platform::MsgBox(why->russian, platform::kWarning, "Сохранение диаграммы");
    }
}
