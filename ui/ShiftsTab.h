#pragma once

#include <QWidget>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "commands/commands.h"
#include "design/design.h"
#include "shifts/contour.h"
#include "ui/design_exchange.h"
#include "ui/report_section.h"

class QBoxLayout;
class QLabel;
class QPushButton;

// Works out contours on a thread of its own, one at a time: what is asked
// for while one is in hand waits, and only the newest waits. A result comes
// back on the object's thread, and only when nothing newer has been asked
// for since; an older one is dropped.
class ContourWorker : public QObject {
public:
    using Compute = std::function<shifts::Outcome(const shifts::Request&)>;
    using Done = std::function<void(const shifts::Request&, const shifts::Outcome&)>;
    ContourWorker(Compute compute, Done done, QObject* parent = nullptr);
    // Waits for the contour in hand; its result is dropped.
    ~ContourWorker() override;

    void post(const shifts::Request& request);
    // Drops what was asked for: nothing comes back for it.
    void cancel();
    // Asked for and not yet come back nor dropped.
    bool pending() const { return asked_ != answered_; }

private:
    void serve(std::stop_token stop);

    Compute compute_;
    Done done_;
    std::uint64_t asked_ = 0, answered_ = 0;  // the object's thread only
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<std::pair<std::uint64_t, shifts::Request>> next_;
    std::jthread thread_;  // last: started once the rest is there
};

// «Выбор смещений»: the blocking contour of the pair in the main window's
// fields. A point chosen on the center distance's line (a click, or the
// arrow keys in steps of 0.01) goes to «Применить», which writes x1 and then
// x2 as the window's x2 command computes it; «Предложить» writes the
// suggested split. These writes travel by writeRequested only. The
// geometry's copy and PDF report carry the chosen and the suggested point
// and the chart's lines as their section; «Копировать» puts that section
// alone on the clipboard.
class ShiftsTab : public QWidget, public ui::ReportSection, public ui::DesignExchange {
    Q_OBJECT

public:
    explicit ShiftsTab(QWidget* parent = nullptr);

    const shifts::Outcome& outcome() const {
        ensure();
        return outcome_;
    }
    // The pinion shift of the chosen point, on the center distance's line.
    std::optional<double> chosen() const {
        ensure();
        return chosen_;
    }
    // What the chart shows: the last contour come back, while a newer one
    // may be under way.
    const shifts::Outcome& shown() const { return outcome_; }
    bool computing() const { return worker_->pending(); }
    // How the worker works a contour out: shifts::contour unless a test
    // puts another in.
    void setCompute(ContourWorker::Compute compute);

    // Chooses the point of the line nearest (x1, x2); nothing without a line.
    void choose(double x1, double x2);
    // The chart's file bytes: "svg", "png", "dxf" or "csv"; none without a chart.
    std::optional<std::string> fileBytes(const std::string& format) const;
    // The readout the pointer at (x1, x2) shows.
    QString readout(double x1, double x2) const;
    // What «Копировать» puts on the clipboard: the section with the decimal
    // comma, or the sentence saying why there is none.
    QString copyText() const;

    // The section of the geometry's report: the suggestion, the chosen
    // point's figures as the readout states them, the suggested point, the
    // lines the chart draws. Computes the contour when it is stale.
    // Figures keep their decimal point: the copy gives them the comma.
    std::optional<QString> reportFailure() const override;
    QString reportText() const override;
    void paintReportPage(QPainter& p, double dotsPerMm) const override;

    // No inputs of its own; the tool and the upper allowances are followed.
    void loadDesign(const design::Design&) override {}
    void storeDesign(design::Design&) const override {}
    void followDesign(const design::Design& d) override;

public slots:
    void setFields(const commands::Fields& fields);
    void apply();
    void suggest();

signals:
    void writeRequested(const commands::Outcome& outcome);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ChartView;
    // The contour of the fields, worked out here and now when they changed
    // since: for what the tab is asked, not for what it shows.
    void ensure() const;
    // Once a turn of the event loop while shown: the contour of the fields
    // asked of the worker, the last one shown until it comes back.
    void schedule();
    void catchUp();
    void accept(const shifts::Request& request, const shifts::Outcome& outcome) const;
    // The words and buttons for what is shown.
    void refresh() const;
    void exportAs(const std::string& format);

    commands::Fields fields_ = commands::initialFields();
    design::Design shared_;
    mutable bool stale_ = true;
    mutable shifts::Request request_;
    // Nothing to show until the first contour comes.
    mutable shifts::Outcome outcome_ = geometry::Failure{geometry::Field::none, {}};
    mutable std::optional<double> chosen_;
    QWidget* chart_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* choice_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* suggest_ = nullptr;
    // The choice with its buttons, and the copy and the files: one row
    // where both fit across, else one under the other.
    QBoxLayout* bar_ = nullptr;
    QBoxLayout* choose_ = nullptr;
    QBoxLayout* files_ = nullptr;
    bool scheduled_ = false;
    mutable std::uint64_t shownVersion_ = 1;  // the contour's, counted as each comes
    std::unique_ptr<ContourWorker> worker_;   // last: gone before the rest
};
