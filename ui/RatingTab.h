#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "design/design.h"
#include "rating/load_collective.h"
#include "rating/rating.h"
#include "ui/deferred_work.h"
#include "ui/design_exchange.h"
#include "ui/report_section.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QScrollArea;
class QPushButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QGroupBox;
class QVBoxLayout;
class QWidget;

// The load spectrum as the tab «Прочность» holds it, read from its group
// «Спектр нагрузки» by RatingTab::readSpectrumForm and written back by
// setSpectrumForm: what a design file keeps of it.
struct RatingSpectrumForm {
    bool enabled = false;
    rating::Spectrum::Kind kind = rating::Spectrum::cycles;
    std::vector<rating::SpectrumBin> bins;
    std::optional<double> period;         // hours the cycles were counted over
    std::optional<double> nominalTorque;  // Tn, N·m
    bool damageBelowEndurance = true;
    double SHstatMin = 1, SFstatMin = 1;
};

// The companion's tab «Прочность»: the load capacity of the pair in the
// main window's fields by ISO 6336, from the tab's own fields for the load,
// the materials, the accuracy, the lubricant, the mounting and the tool.
// The geometry's copy and PDF report carry the rating as its section.
class RatingTab : public QWidget, public ui::ReportSection, public ui::DesignExchange {
    Q_OBJECT

public:
    explicit RatingTab(QWidget* parent = nullptr);
    ~RatingTab() override;

    // Notes that the fields changed: the rating is worked out once on the
    // event loop's next turn while the tab is shown, else when it is shown
    // or asked for.
    void refresh();

    // The tab scrolls its fields and its table: it asks the companion for no
    // more room than the geometry's tab does.
    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {320, 240}; }

    // The rating last shown, or why there is none.
    const rating::Outcome& outcome() const { return current()->outcome_; }

    // The table and the checks as tab-separated text, every figure with the
    // decimal comma to the digits the tab shows, whatever the desktop's
    // separator; empty without a rating.
    QString tableText() const;

    // Writes a one-page A4 report of the rating; on failure returns why.
    std::optional<QString> savePdf(const QString& path) const;

    // The rating in the geometry's report: the same text under its heading
    // and the same page as the tab's own copy and PDF.
    std::optional<QString> reportFailure() const override;
    QString reportText() const override;
    void paintReportPage(QPainter& p, double dotsPerMm) const override;

    // Every input of the tab, as typed; the allowances and the grade are
    // the pair's one value, which the measuring tab shows too.
    void loadDesign(const design::Design& d) override;
    void storeDesign(design::Design& d) const override;
    void followDesign(const design::Design& d) override;

    // The spectrum's controls, read in one place (a bad cell or field is its
    // sentence, the cell marked) and filled from one struct.
    std::variant<RatingSpectrumForm, rating::Failure> readSpectrumForm();
    void setSpectrumForm(const RatingSpectrumForm& form);
    // Rows from a spreadsheet's or a CSV's text, with or without a header,
    // in place of the table's; false with the sentence shown when it is none.
    bool pasteSpectrum(const QString& text);

    // The spectrum's rating last shown; none while it is off or has none.
    const std::optional<rating::SpectrumOutcome>& spectrumOutcome() const {
        return current()->spectrum_;
    }
    bool spectrumBusy() const { return static_cast<bool>(current()->worker_); }
    // What rates a spectrum off the GUI thread; tests put a slower one in.
    using SpectrumCompute = std::function<rating::SpectrumOutcome(const rating::SpectrumInputs&)>;
    void setSpectrumCompute(SpectrumCompute compute) { compute_ = std::move(compute); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

signals:
    // A spectrum's rating, or why there is none, has just been shown.
    void spectrumShown();

public slots:
    void setFields(const commands::Fields& fields);

private:
    // Reads the main window's fields as last given and the tab's own anew.
    void recompute();
    void catchUp();
    // The tab with what the fields give now, shown or not.
    RatingTab* current() const;
    ui::DeferredWork deferred_{this, [this] { recompute(); }, [this] { return !loading_; }};

    // The inputs beside the results where both fit across, else above them.
    void arrange();
    // Each field at least as wide as its placeholder.
    void fitHints();
    QBoxLayout* box_ = nullptr;
    QScrollArea* inputsScroll_ = nullptr;
    QWidget* inputs_ = nullptr;
    QWidget* results_ = nullptr;
    QBoxLayout* chartsBox_ = nullptr;
    bool beside_ = true;

    void buildSpectrumGroup(QWidget* inputs, QVBoxLayout* column);
    // The group's texts in the design's "spectrum" as typed, and back.
    void loadSpectrum(const design::Design& d);
    void storeSpectrum(design::Design& d) const;
    void buildSpectrumResults(QWidget* right, QVBoxLayout* layout);
    void requestSpectrum(const rating::Inputs& in);
    void launchSpectrum();
    void spectrumDone(unsigned generation, std::shared_ptr<rating::SpectrumOutcome> outcome);
    void showSpectrum();
    void setSpectrumStatus(const QString& text);
    void paintSpectrumPage(QPainter& p, double dotsPerMm) const;
    QString spectrumText() const;

    // The tab's own inputs, read by the design's one reading; a field that
    // is not a number stops the rating with its sentence.
    std::variant<rating::Inputs, rating::Failure> readInputs();
    // The design's line held in one text field, and its text when none is saved.
    struct Text {
        QLineEdit* edit;
        design::Group group;
        const char* key;
        QString initial;
    };
    std::vector<Text> texts_;
    // The design as every tab holds it, for what other tabs and the file keep.
    design::Design shared_;
    bool loading_ = false;
    // «нет» or blank in the grade: the rating takes 6 and says so.
    QString gradeNote() const;
    void showRating(const rating::Rating& r);
    void showFailure(const QString& text);

    struct Gear {
        QComboBox* material = nullptr;
        QLineEdit* hardness = nullptr;
        QComboBox* unit = nullptr;
        QLineEdit* sigmaHlim = nullptr;
        QLineEdit* sigmaFlim = nullptr;
        QLineEdit* asne = nullptr;
        QLineEdit* asni = nullptr;
        QLineEdit *fpt = nullptr, *ffa = nullptr, *fhb = nullptr;
        QLineEdit *raFlank = nullptr, *raRoot = nullptr;
        QCheckBox* alternating = nullptr;
        QLabel* sh = nullptr;
        QLabel* sf = nullptr;
    };

    commands::Fields fields_ = commands::initialFields();
    rating::Outcome outcome_ = rating::Failure{};
    QLineEdit *b_, *torque_, *power_, *speed_, *life_, *ka_, *grade_, *nu40_, *raFlank_, *raRoot_,
        *ca_, *khb_, *span_, *offset_, *shaft_, *hfp_, *rhofp_, *shMin_, *sfMin_;
    QComboBox* arrangement_ = nullptr;
    QLineEdit* fma_ = nullptr;
    QComboBox *helixModification_ = nullptr, *hand_ = nullptr, *rotation_ = nullptr,
              *driving_ = nullptr;
    QCheckBox* verifiedContact_ = nullptr;
    std::array<Gear, 2> gears_;
    QLabel* failure_ = nullptr;
    QTableWidget* table_ = nullptr;
    QListWidget* checks_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* savePdf_ = nullptr;

    // The spectrum: its inputs, its results, the worker that rates it.
    QGroupBox* spectrumGroup_ = nullptr;
    QTableWidget* bins_ = nullptr;
    QComboBox *spectrumKind_ = nullptr, *spectrumDamage_ = nullptr;
    QLineEdit *spectrumPeriod_ = nullptr, *spectrumNominal_ = nullptr, *shStatMin_ = nullptr,
              *sfStatMin_ = nullptr;
    QLabel* spectrumInputStatus_ = nullptr;
    QGroupBox* spectrumResults_ = nullptr;
    QLabel* spectrumStatus_ = nullptr;
    QTableWidget* spectrumTable_ = nullptr;
    QListWidget* spectrumNotes_ = nullptr;
    std::array<QWidget*, 2> charts_{};
    bool filling_ = false;  // the table is being filled, not typed in
    std::optional<rating::SpectrumOutcome> spectrum_;
    std::shared_ptr<const rating::SpectrumRating> shownSpectrum_;  // what the charts paint
    double shownSHmin_ = 1, shownSFmin_ = 1;
    SpectrumCompute compute_ = &rating::computeSpectrum;
    std::unique_ptr<std::jthread> worker_;
    std::optional<rating::SpectrumInputs> pending_;  // the newest request not yet started
    unsigned generation_ = 0, pendingGeneration_ = 0;
};
