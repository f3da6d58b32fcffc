#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "design/design.h"
#include "measuring/measuring.h"
#include "ui/deferred_work.h"
#include "ui/design_exchange.h"
#include "ui/report_section.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// «Контроль и допуски»: each gear's thickness allowances, the accuracy
// class, the measuring balls and the center distance tolerance; the table
// of measuring dimensions and tolerances; each gear's working drawing
// saved as DXF or PDF, each with its own title block. The geometry's copy
// and PDF report carry the table and its notes as their section.
class MeasuringTab : public QWidget, public ui::ReportSection, public ui::DesignExchange {
    Q_OBJECT

public:
    explicit MeasuringTab(QWidget* parent = nullptr);

    enum class SheetFormat { dxf, pdf };
    // Writes the gear's working drawing; on failure returns why (Russian).
    std::optional<QString> saveSheet(bool pinion, SheetFormat format, const QString& path) const;

    // The measurement last shown; none while the fields give no geometry.
    const std::optional<measuring::Measures>& measuresShown() const { return current()->shown_; }

    // The table in the geometry's report, and on the clipboard by the tab's
    // own «Копировать»: its heading, the rows as the table shows them with
    // the desktop's decimal separator, then the notes, one a line.
    std::optional<QString> reportFailure() const override;
    QString reportText() const override;
    void paintReportPage(QPainter& p, double dotsPerMm) const override;

    // The allowances, the grade, the balls, the center distance tolerance,
    // the face width, and each gear's sheet: its dimension, bore, title
    // block, tolerance fields, runouts, roughness of the bore, faces and other
    // surfaces, hardness, case depth and technical requirements; the designer
    // is the pair's. A blank requirements list leaves the key out: the
    // defaults.
    void loadDesign(const design::Design& d) override;
    void storeDesign(design::Design& d) const override;
    void followDesign(const design::Design& d) override;

public slots:
    void setFields(const commands::Fields& fields);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Notes a change: the measurement is worked out once on the event
    // loop's next turn while the tab is shown, else when shown or asked for.
    void refresh();
    void recompute();
    void catchUp();
    // The tab with what the fields give now, shown or not.
    MeasuringTab* current() const;
    ui::DeferredWork deferred_{this, [this] { recompute(); }};
    QBoxLayout* box_ = nullptr;
    QWidget* inputsScroll_ = nullptr;
    void askAndSave(bool pinion, SheetFormat format);
    // The sheet's inputs shown are the gear's chosen in «Чертёж»; the
    // other gear's are kept here.
    struct SheetTexts {
        int control = 0;
        std::string bore, title, number, material;
        std::string tipField, widthField, boreField, tipRunout, faceRunout;
        std::string raBore, raFaces, raOther, hardness, caseDepth, requirements;
    };
    // The drawing's own fields: their sentences, and the defaults of the
    // shown gear as placeholders.
    void checkSheetFields(QStringList& problems);
    void showSheetDefaults(const design::Design& d);
    SheetTexts shownSheet() const;
    void showSheet(const SheetTexts& texts);
    void chooseSheetGear(int gear);
    std::array<SheetTexts, 2> sheets_{};
    // A gear whose design holds no requirements at all ([]), kept so while
    // its blank list is not edited: a blank list is otherwise the defaults.
    std::array<bool, 2> noRequirements_{};
    int sheetGear_ = 0;  // 0 the pinion, 1 the wheel
    design::Design shared_;

    commands::Fields fields_ = commands::initialFields();
    QLineEdit* faceWidth_ = nullptr;
    QLineEdit* asne1_ = nullptr;
    QLineEdit* asni1_ = nullptr;
    QLineEdit* asne2_ = nullptr;
    QLineEdit* asni2_ = nullptr;
    QComboBox* grade_ = nullptr;
    QLineEdit* ball1_ = nullptr;
    QLineEdit* ball2_ = nullptr;
    QLineEdit* awTol_ = nullptr;
    QComboBox* sheetGearBox_ = nullptr;
    QComboBox* control_ = nullptr;
    QLineEdit* bore_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* designer_ = nullptr;
    QLineEdit* material_ = nullptr;
    QToolButton* drawingToggle_ = nullptr;
    QWidget* drawingGroup_ = nullptr;
    QLineEdit* tipField_ = nullptr;
    QLineEdit* widthField_ = nullptr;
    QLineEdit* boreField_ = nullptr;
    QLineEdit* tipRunout_ = nullptr;
    QLineEdit* faceRunout_ = nullptr;
    QLineEdit* raBore_ = nullptr;
    QLineEdit* raFaces_ = nullptr;
    QLineEdit* raOther_ = nullptr;
    QLineEdit* hardness_ = nullptr;
    QLineEdit* caseDepth_ = nullptr;
    QPlainTextEdit* requirements_ = nullptr;
    QPushButton* requirementsDefaults_ = nullptr;
    QStringList defaultRequirements_;
    QTableWidget* table_ = nullptr;
    QLabel* notes_ = nullptr;
    QPushButton* copy_ = nullptr;
    // What the notes say, one a line; why there is no measurement without.
    QStringList noteLines_;
    QString failure_;
    measuring::Settings settings_;
    std::optional<measuring::Measures> shown_;
    std::optional<geometry::Geometry> geometry_;
};
