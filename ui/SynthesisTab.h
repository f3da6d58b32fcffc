#pragma once

#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "design/design.h"
#include "synthesis/synthesis.h"
#include "ui/design_exchange.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

// The companion's tab «Подбор передачи»: the duty and the bounds, the search
// off the GUI thread, and the table of the pairs found. «Применить» asks for
// the row's nine texts to be written into the main window (writeRequested)
// and hands its design to the companion for the other tabs (rowApplied);
// «Сохранить как проект…» saves the row as a design file. The duty and the
// bounds are the design's "synthesis" object. Where the table cannot show
// all its columns across, a pane under it lays out the selected row (or the
// first) down the page, each gear's figures under its heading.
class SynthesisTab : public QWidget, public ui::DesignExchange {
    Q_OBJECT
public:
    explicit SynthesisTab(QWidget* parent = nullptr);
    ~SynthesisTab() override;

    // The candidates shown, best first.
    const std::vector<synthesis::Candidate>& candidates() const { return shown_; }
    bool running() const { return worker_ != nullptr; }
    // The design of a row shown: the candidate as synthesis::designOf gives
    // it, with the duty and the bounds it was found under as "synthesis".
    design::Design rowDesign(std::size_t row) const;

    void loadDesign(const design::Design& d) override;
    void storeDesign(design::Design& d) const override;
    // The tool is the companion's.
    void followDesign(const design::Design& d) override;

signals:
    // The row for «Применить»: its fields, face width and the duty's materials.
    void applyRequested(const synthesis::Candidate& candidate, const synthesis::Duty& duty);
    // «Применить»: the writes of the row's texts into the main window's fields.
    void writeRequested(const commands::Outcome& outcome);
    // «Применить», after the writes: the row's design, whose face width, load
    // and materials the companion gives its tabs.
    void rowApplied(const design::Design& row);
    // A search ended, found or not, cancelled or not.
    void searchFinished();

public slots:
    void setFields(const commands::Fields& fields);
    void start();
    void cancel();
    // The current row: «Применить» and «Сохранить как проект…».
    void applyCurrent();
    void saveCurrent();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Gear {
        QComboBox* material;
        QLineEdit* hardness;
        QComboBox* unit;
    };
    struct Reading {
        synthesis::Duty duty;
        synthesis::Bounds bounds;
        synthesis::Options options;
        bool ok = true;
    };
    Reading read();
    void finish(std::shared_ptr<synthesis::Outcome> outcome);
    void fill();
    // The groups of inputs in as many columns as fit across, and the pane
    // of the row shown where the table does not fit.
    void arrange();
    void showDetails();
    // The room across for the tab's content, a scroll bar counted in.
    int room() const;
    void markField(const std::string& field, const QString& sentence);
    void clearMarks();
    // The inputs as the design's "synthesis" object.
    nlohmann::ordered_json inputsObject() const;
    int currentCandidate() const;

    QLineEdit *torque_, *speed_, *ratio_, *tolerance_, *life_, *ka_, *grade_, *shMin_, *sfMin_;
    QLineEdit *mMin_, *mMax_, *awMin_, *awMax_, *betaMin_, *betaMax_, *psiMin_, *psiMax_;
    std::array<Gear, 2> gears_;
    QCheckBox *spur_, *helical_;
    QComboBox *shifts_, *rank_;
    QPushButton *search_, *cancel_, *apply_, *save_;
    QProgressBar* progress_;
    QTimer* poll_;
    QLabel *counts_, *message_;
    QTableWidget* table_;
    QLabel* detailsCaption_;
    QTableWidget* details_;
    std::array<QGroupBox*, 3> groups_;
    QGridLayout* inputs_;
    QBoxLayout *bar_, *rowActions_;
    int columns_ = 0;  // of the groups, as last arranged

    commands::Fields fields_ = commands::initialFields();
    geometry::Tool tool_;  // the companion's
    // What the rows shown were found under.
    synthesis::Duty duty_;
    synthesis::Bounds bounds_;
    nlohmann::ordered_json searched_;
    std::vector<synthesis::Candidate> shown_;
    std::atomic<bool> stop_{false};
    std::atomic<double> share_{0};
    qint64 startedMs_ = 0;
    std::unique_ptr<std::jthread> worker_;
};
