#pragma once

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "design/design.h"
#include "drawing/scene.h"
#include "geometry/pair.h"
#include "render/paint.h"
#include "ui/deferred_work.h"
#include "ui/design_exchange.h"

class MeshView;
class QCheckBox;
class QComboBox;
class QIODevice;
class QSlider;
class QSplitter;
namespace ui {
class ElidedLabel;
class ReportSection;
}  // namespace ui
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The companion's first tab, «Геометрия»: the full geometry of the pair in
// the main window's fields, followed as they change.
class GeometryTab : public QWidget, public ui::DesignExchange {
    Q_OBJECT

public:
    explicit GeometryTab(QWidget* parent = nullptr);

    // Reads the fields and the face width anew, now.
    void refresh();
    // Brings what the tab shows up to date now if a change is waiting for
    // the next turn of the event loop or for the tab to be shown.
    void catchUp();

    // The other tabs' parts of the report, in their order; the window that
    // holds the tab gives them, so that it never learns the tabs themselves.
    using ReportSections = std::function<std::vector<const ui::ReportSection*>()>;
    void setReportSections(ReportSections sections) { sections_ = std::move(sections); }
    // The design as every tab holds it, whose inputs open the report; the
    // window gives it. Without one, the tab's own view of the design.
    using ReportDesign = std::function<design::Design()>;
    void setReportDesign(ReportDesign design) { reportDesign_ = std::move(design); }

    // The table as tab-separated text: the desktop's decimal separator,
    // angles in decimal degrees; then each section's text, or its line of
    // why it has none. Empty without a geometry.
    QString tableText() const;

    // Writes the A4 report: the design's inputs on pages of their own, the
    // geometry's page, then a page for each section with a result, a line on
    // the geometry's page for each without; on failure returns why, a sentence.
    std::optional<QString> savePdf(const QString& path) const;

    // The picture as it stands in a file: its rotation, its framing and only
    // the layers shown, in the picture's own colours; on failure returns why,
    // a sentence.
    using Format = render::FileFormat;
    std::optional<QString> exportPicture(Format format, const QString& path) const;

    MeshView* meshView() const { return meshView_; }
    // What the picture shows now: its framing and layers.
    render::View view() const;

    // The geometry of the fields as they stand, or nothing when they give none.
    const geometry::Outcome& outcome() const;

    // The table's and the checks' heights and the size hint anew, now rather
    // than on the next turn of the event loop.
    void updateLayout();

    // The face width; the tool and the allowances of the other tabs.
    void loadDesign(const design::Design& d) override;
    void storeDesign(design::Design& d) const override;
    void followDesign(const design::Design& d) override;

public slots:
    // The main window's nine field texts, as they stand.
    void setFields(const commands::Fields& fields);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A change to follow: once per turn of the event loop while shown,
    // once on being shown again while hidden.
    void markStale();
    // The accessors' way to a tab brought up to date.
    GeometryTab* current() const;
    void copyTable();
    std::vector<const ui::ReportSection*> sections() const;
    design::Design reportDesign() const;
    void askAndExport(Format format);
    // Follows the table once per turn of the event loop, so that typing
    // costs no more than the table does.
    void schedulePicture();
    void updatePicture();
    void updateVisibility();
    // The pinion's rotation the slider sets, in radians.
    double rotationAngle() const;
    // The scene at the current rotation, or none without a geometry.
    std::optional<drawing::Scene> currentScene() const;
    void askAndSavePdf();
    // The report as PDF bytes on `device`; on failure why.
    std::optional<QString> writePdf(QIODevice& device, const geometry::Geometry& g) const;
    void showGeometry(const geometry::Geometry& g);
    // Each returns whether a width or height changed.
    bool fitColumns();
    // Each row as high as its name needs at the name column's width.
    bool fitRows();
    // The layout brought up to date; `force` lays it out even where no
    // width or height changed.
    void layOut(bool force);
    void placeSplitter();
    void scheduleLayout();
    // The face width as the field reads it; none while the field is blank.
    std::optional<double> faceWidth() const;
    // One line a field, how it is read: its symbol first, then its value.
    QString readingText(commands::Field f, const commands::Fields& fields) const;

    commands::Fields fields_ = commands::initialFields();
    // The design as the tabs hold it: the tool and the allowances.
    design::Design shared_;
    ReportSections sections_;
    ReportDesign reportDesign_;
    class TableAndChecks;

    std::array<ui::ElidedLabel*, commands::kFieldCount> readings_{};
    // Each reading's place in the grid, which holds it.
    std::array<QWidget*, commands::kFieldCount> readingCells_{};
    QSplitter* splitter_ = nullptr;
    TableAndChecks* tableAndChecks_ = nullptr;
    QLineEdit* faceWidth_ = nullptr;
    QLabel* failure_ = nullptr;
    QTableWidget* table_ = nullptr;
    QListWidget* checks_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* savePdf_ = nullptr;
    QWidget* picturePanel_ = nullptr;
    MeshView* meshView_ = nullptr;
    QLabel* pictureLimit_ = nullptr;
    std::vector<QPushButton*> exports_;
    QComboBox* framing_ = nullptr;
    QSlider* rotation_ = nullptr;
    std::array<QCheckBox*, 6> shown_{};
    ui::DeferredWork deferred_{this, [this] { refresh(); }};
    bool picturePending_ = false;
    bool splitterMoved_ = false;
    bool layoutPending_ = false;
    bool columnsPending_ = false;
    bool rowsPending_ = false;
    // A change that moves the layout: a row, a sentence, a reserve.
    bool reshapePending_ = false;
    // The width of each table cell's text, by row and column.
    std::vector<std::array<int, 5>> textWidths_;
    QIcon okIcon_, badIcon_;
    geometry::Outcome outcome_;
};
