#pragma once

#include <QIcon>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "geometry/pair.h"

class Form1;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// «Геометрия передачи»: the full geometry of the pair in the main window's
// fields, followed as they change. It never writes into the main window.
class PairGeometryWindow : public QWidget {
    Q_OBJECT

public:
    explicit PairGeometryWindow(Form1* form, QWidget* parent = nullptr);

    // Reads the main window's fields and the face width anew.
    void refresh();

    // The table as tab-separated text: the desktop's decimal separator,
    // angles in decimal degrees; empty without a geometry.
    QString tableText() const;

    // Writes the one-page A4 report; on failure returns why.
    std::optional<QString> savePdf(const QString& path) const;

    // The geometry last shown, or nothing when the fields give none.
    const geometry::Outcome& outcome() const { return outcome_; }

private:
    void copyTable();
    void askAndSavePdf();
    void showGeometry(const geometry::Geometry& g);
    // The face width as the field reads it; none while the field is blank.
    std::optional<double> faceWidth() const;
    // One line a field: how the fields are read.
    QString readingText(commands::Field f, const commands::Fields& fields) const;

    Form1* form_;
    std::array<QLabel*, commands::kFieldCount> readings_{};
    QLineEdit* faceWidth_ = nullptr;
    QLabel* failure_ = nullptr;
    QTableWidget* table_ = nullptr;
    QListWidget* checks_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* savePdf_ = nullptr;
    QIcon okIcon_, badIcon_;
    geometry::Outcome outcome_;
};
