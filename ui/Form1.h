#pragma once

#include <QWidget>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "calc/result.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Three-decimal rounding of a result: Int(v * 1000 + 0.5) / 1000.
double round3(double v);

// The calculator's only window.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    // Recomputes parameter Index (0 to 6) from the other six.
    void Command1_Click(short Index);
    // Shows the help box.
    void Command2_Click();
    // Sets the helix angle back to zero.
    void Command3_Click();

    double alfa0() const { return alfa0_; }

    // The default font of every control: narrow enough that the longest
    // caption fits its button.
    static QFont controlFont();

private:
    // The working values of one click, read anew from the fields.
    struct Inputs {
        double m, z1, z2, x1, x2, bet, aw, xsi, zsi;
    };

    void Form_Load();
    Inputs readInputs() const;
    double readNumber(int index) const;

    void centerDistanceCommand(const Inputs& in);
    void moduleCommand(const Inputs& in);
    void helixAngleCommand(const Inputs& in);
    void shiftCommand(short Index, const Inputs& in);
    void teethCommand(short Index, const Inputs& in);

    // Shows one "stop" box for the first value that is not a finite number
    // and returns false; true when all are finite.
    bool requireFinite(std::initializer_list<std::pair<double, const char*>> values);
    // Shows the "stop" box for a calculation without result.
    void reportFault(calc::Fault fault);
    // The result's number, or nullopt after the "stop" box saying why there
    // is none.
    std::optional<double> valueOrStop(const calc::Result& r);
    // The three-decimal figure to write, or nullopt after a "stop" box when
    // it leaves the double range.
    std::optional<double> roundedOrStop(double v);
    std::optional<double> roundedOrStop(const calc::Result& r);
    void stop(const std::string& prompt);

    std::string text(int index) const;
    void setText(int index, const std::string& value);
    std::string comboText() const;
    void setComboText(const std::string& value);

    std::array<QLineEdit*, 9> Text1_{};  // indices 1 to 8
    std::array<QPushButton*, 7> Command1_{};
    std::array<QLabel*, 3> Label1_{};
    QComboBox* Combo1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QPushButton* Command3_ = nullptr;
    double alfa0_ = 0.0;
};
