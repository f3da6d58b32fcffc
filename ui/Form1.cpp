#include "ui/Form1.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "calc/gear.h"
#include "calc/helix.h"
#include "calc/sums.h"
#include "platform/convert.h"
#include "platform/message_sink.h"
#include "ui/gears.xpm"
#include "ui/qt_message_box.h"

using platform::Fix;
using platform::Int;
using platform::Str;
using platform::Val;

double round3(double v) { return Int(v * 1000 + 0.5) / 1000; }

namespace {

// Places are given in twips, 15 to the pixel at 96 dots per inch.
QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return static_cast<int>(std::lround(t / 15.0)); };
    return QRect(px(left), px(top), px(width), px(height));
}

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kModules[] = {"1.0", "1.25", "1.5", "2",  "2.5", "3",  "4",
                                "5",   "6",    "8",   "10", "12",  "16", "20",
                                "25",  "32",   "40",  "50", "60",  "80", "100"};

}  // namespace

QFont Form1::controlFont() {
    QFont font(qs("DejaVu Sans Condensed"));
    font.setStretch(QFont::SemiCondensed);
    font.setPixelSize(11);
    return font;
}

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(qs("Основные геометричекие параметры (проектировочный расчет)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QPixmap(gears_xpm)));
    setFont(controlFont());
    resize(312, 238);

    auto makeText = [this](int index, const char* initial, QRect place) {
        auto* edit = new QLineEdit(qs(initial), this);
        edit->setObjectName(QStringLiteral("Text1(%1)").arg(index));
        edit->setGeometry(place);
        Text1_[index] = edit;
    };
    auto makeCommand = [this](int index, const char* caption, QRect place) {
        auto* button = new QPushButton(qs(caption), this);
        button->setObjectName(QStringLiteral("Command1(%1)").arg(index));
        button->setGeometry(place);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, index] { Command1_Click(static_cast<short>(index)); });
        Command1_[index] = button;
    };
    auto makeMark = [this](int index, const char* mark, QRect place) {
        auto* label = new QLabel(qs(mark), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(place);
        Label1_[index] = label;
    };

    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1(0)"));
    Combo1_->setEditable(true);
    // What the user types stays as typed: no completion, no new entries.
    Combo1_->setCompleter(nullptr);
    Combo1_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : kModules) {
        Combo1_->addItem(qs(entry));
    }
    Combo1_->setEditText(qs("1"));
    Combo1_->setToolTip(qs("МОДУЛЬ"));
    Combo1_->setGeometry(twips(120, 120, 1100, 315));

    makeCommand(6, "Модуль", twips(1320, 100, 3300, 300));
    makeText(1, "1", twips(100, 450, 1095, 300));
    makeCommand(5, "Число зубьев шестерни", twips(1320, 450, 3300, 300));
    makeText(2, "1", twips(120, 800, 1095, 300));
    makeCommand(4, "Число зубьев колеса", twips(1320, 800, 3300, 300));
    makeText(3, "0", twips(100, 1150, 1095, 300));
    makeCommand(3, "Коэффициент смещения для шестерни", twips(1320, 1150, 3300, 300));
    makeText(4, "0", twips(120, 1500, 1095, 300));
    makeCommand(2, "Коэффициент смещения для колеса", twips(1320, 1500, 3300, 300));
    makeMark(0, "o", twips(270, 1850, 195, 195));
    makeMark(1, "'", twips(600, 1920, 195, 195));
    makeMark(2, "\"", twips(960, 1920, 195, 195));
    makeText(5, "0", twips(100, 2085, 375, 300));
    makeText(7, "0", twips(480, 2085, 375, 300));
    makeText(8, "0", twips(840, 2085, 375, 300));
    makeCommand(1, "Угол наклона зуба", twips(1320, 2085, 1980, 300));

    Command3_ = new QPushButton(qs("сброс угла"), this);
    Command3_->setObjectName(QStringLiteral("Command3"));
    Command3_->setGeometry(twips(3360, 2085, 1250, 300));
    Command3_->setAutoDefault(false);
    connect(Command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });

    makeText(6, "1", twips(100, 2445, 1095, 300));
    makeCommand(0, "Межцентровое расстояние", twips(1320, 2445, 3300, 300));

    Label2_ = new QLabel(this);
    Label2_->setObjectName(QStringLiteral("Label2"));
    Label2_->setAlignment(Qt::AlignCenter);
    Label2_->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2_->setLineWidth(1);
    Label2_->setGeometry(twips(120, 2760, 2895, 735));

    Command2_ = new QPushButton(qs("HELP"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    Command2_->setGeometry(twips(3120, 2880, 1335, 615));
    Command2_->setAutoDefault(false);
    connect(Command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Focus order: the fields, the recalculation buttons, the minute and
    // second fields, the module box, help, reset.
    QWidget* order[] = {Text1_[1],    Text1_[2],    Text1_[3],    Text1_[4],    Text1_[5],
                        Text1_[6],    Command1_[0], Command1_[1], Command1_[2], Command1_[3],
                        Command1_[4], Command1_[5], Command1_[6], Text1_[7],    Text1_[8],
                        Combo1_,      Command2_,    Command3_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    for (QLabel* label : Label1_) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    Label2_->setFocusPolicy(Qt::NoFocus);

    // What a screen reader says for each field; the buttons speak their captions.
    const std::pair<int, const char*> fieldNames[] = {
        {1, "Число зубьев шестерни"},         {2, "Число зубьев колеса"},
        {3, "Коэффициент смещения шестерни"}, {4, "Коэффициент смещения колеса"},
        {5, "Угол наклона зуба, градусы"},    {7, "Угол наклона зуба, минуты"},
        {8, "Угол наклона зуба, секунды"},    {6, "Межцентровое расстояние"},
    };
    for (const auto& [index, name] : fieldNames) {
        Text1_[index]->setAccessibleName(qs(name));
    }
    // On Linux Qt names an editable combo box by its text, so the name goes on
    // its edit line too, which is what takes the focus.
    Combo1_->setAccessibleName(qs("Модуль"));
    Combo1_->lineEdit()->setAccessibleName(qs("Модуль"));

    Form_Load();
    Text1_[1]->setFocus();
}

void Form1::Form_Load() {
    alfa0_ = std::atan(1.0) * 20 / 45;
    const std::string caption =
        std::string("Автор: Зорехт") + '\r' + "16.03.2002 года." + '\r' + "I версия.";
    Label2_->setText(ui::toDisplayText(caption));
}

std::string Form1::text(int index) const { return Text1_[index]->text().toStdString(); }

void Form1::setText(int index, const std::string& value) {
    Text1_[index]->setText(QString::fromStdString(value));
}

std::string Form1::comboText() const { return Combo1_->currentText().toStdString(); }

void Form1::setComboText(const std::string& value) {
    Combo1_->setEditText(QString::fromStdString(value));
}

double Form1::readNumber(int index) const { return Val(text(index)); }

Form1::Inputs Form1::readInputs() const {
    Inputs in{};
    in.m = Val(comboText());
    in.z1 = readNumber(1);
    in.z2 = readNumber(2);
    in.x1 = readNumber(3);
    in.x2 = readNumber(4);
    const double minutes = readNumber(7);
    const double seconds = readNumber(8);
    const double degrees = readNumber(5);
    in.bet = ((degrees + minutes / 60) + seconds / 3600) * std::atan(1.0) / 45;
    in.aw = readNumber(6);
    in.xsi = in.x1 + in.x2;
    in.zsi = in.z1 + in.z2;
    return in;
}

void Form1::Command1_Click(short Index) {
    const Inputs in = readInputs();
    switch (Index) {
        case 0:
            centerDistanceCommand(in);
            break;
        case 1:
            helixAngleCommand(in);
            break;
        case 2:
        case 3:
            shiftCommand(Index, in);
            break;
        case 4:
        case 5:
            teethCommand(Index, in);
            break;
        case 6:
            moduleCommand(in);
            break;
        default:
            break;
    }
}

namespace {

const char* const kModule = "модуль";
const char* const kZ1 = "число зубьев шестерни";
const char* const kZ2 = "число зубьев колеса";
const char* const kX1 = "коэффициент смещения шестерни";
const char* const kX2 = "коэффициент смещения колеса";
const char* const kBeta = "угол наклона зуба";
const char* const kAw = "межцентровое расстояние";

}  // namespace

void Form1::centerDistanceCommand(const Inputs& in) {
    if (!requireFinite({{in.m, kModule},
                        {in.z1, kZ1},
                        {in.z2, kZ2},
                        {in.x1, kX1},
                        {in.x2, kX2},
                        {in.bet, kBeta}})) {
        return;
    }
    const auto shown = roundedOrStop(calc::aw(in.z1, in.z2, in.m, in.bet, in.x1, in.x2, alfa0_));
    if (shown) {
        setText(6, Str(*shown));
    }
}

void Form1::moduleCommand(const Inputs& in) {
    if (!requireFinite({{in.z1, kZ1},
                        {in.z2, kZ2},
                        {in.aw, kAw},
                        {in.x1, kX1},
                        {in.x2, kX2},
                        {in.bet, kBeta}})) {
        return;
    }
    const auto shown =
        roundedOrStop(calc::modul(in.z1, in.z2, in.aw, in.bet, in.x1, in.x2, alfa0_));
    if (shown) {
        setComboText(Str(*shown));
    }
}

void Form1::helixAngleCommand(const Inputs& in) {
    // The angle fields are what this command writes; bet is not used.
    if (!requireFinite({{in.m, kModule},
                        {in.z1, kZ1},
                        {in.z2, kZ2},
                        {in.x1, kX1},
                        {in.x2, kX2},
                        {in.aw, kAw}})) {
        return;
    }
    bool warning = false;
    const calc::Result r = calc::ugol(in.zsi, in.aw, in.xsi, alfa0_, in.m, warning);
    if (warning) {
        stop("необходимо увеличить межцентровое расстояние");
    }
    if (!r) {
        if (r.fault() == calc::Fault::noWorkingAngle) {
            // The helix angle is the unknown here, so the user cannot lower it.
            stop(
                "Угол зацепления получается не меньше 90°. Уменьшите межцентровое расстояние "
                "или сумму коэффициентов смещения либо увеличьте числа зубьев.");
        } else {
            reportFault(r.fault());
        }
        return;
    }
    // Each part is truncated, never rounded: 59.9 seconds show as 59.
    const double g = (r.value() / std::atan(1.0)) * 45;
    const double D = Fix(g);
    const double q = (g - D) * 60;
    const double M = Fix(q);
    const double w = (q - M) * 60;
    const double S = Int(w);
    setText(5, Str(D));
    setText(7, Str(M));
    setText(8, Str(S));
}

void Form1::shiftCommand(short Index, const Inputs& in) {
    const bool wheel = Index == 2;
    const int otherField = wheel ? 3 : 4;
    const int ownField = wheel ? 4 : 3;
    const double y = readNumber(otherField);
    if (!requireFinite({{in.m, kModule},
                        {in.z1, kZ1},
                        {in.z2, kZ2},
                        {y, wheel ? kX1 : kX2},
                        {in.bet, kBeta},
                        {in.aw, kAw}})) {
        return;
    }
    const auto s = valueOrStop(calc::xsum(in.z1, in.z2, in.aw, in.bet, in.m, alfa0_));
    if (!s) {
        return;
    }
    // The sum is rounded before the other coefficient is taken off.
    const auto shown = roundedOrStop(round3(*s) - y);
    if (shown) {
        setText(ownField, Str(*shown));
    }
}

namespace {

// Fewest teeth free of undercut for shift coefficient x; none when the
// arithmetic leaves the double range.
std::optional<double> minimumTeeth(double x, double bet, double alfa) {
    const double c = std::cos(bet);
    const double t = std::tan(alfa);
    double e = ((c * c) / t) / t;
    e = e + 1;
    double d = 1 - x;
    d = d + d;
    const double f = d * c;
    const double zr = e * f;
    if (!std::isfinite(zr)) {
        return std::nullopt;
    }
    return Fix(zr) + 1;
}

}  // namespace

void Form1::teethCommand(short Index, const Inputs& in) {
    const bool wheel = Index == 4;
    const int otherField = wheel ? 1 : 2;
    const int ownField = wheel ? 2 : 1;
    const int shiftField = wheel ? 4 : 3;
    const double y = readNumber(otherField);
    if (!requireFinite({{in.m, kModule},
                        {y, wheel ? kZ1 : kZ2},
                        {in.x1, kX1},
                        {in.x2, kX2},
                        {in.bet, kBeta},
                        {in.aw, kAw}})) {
        return;
    }
    double zsi = in.zsi;
    const auto s = valueOrStop(calc::zsum(zsi, in.aw, in.bet, in.xsi, alfa0_, in.m));
    if (!s) {
        return;
    }
    const double z = *s - y;
    const double x = readNumber(shiftField);
    const std::optional<double> zmin = minimumTeeth(x, in.bet, alfa0_);
    setText(ownField, Str(z));
    // Advice only: the number stays written.
    if (zmin && z < *zmin) {
        stop("zmin=" + Str(*zmin));
    }
}

void Form1::Command2_Click() {
    const char* const lines[] = {
        "Данная программа позволяет осуществить проектировочный расчет",
        "основных геометрических параметров цилиндрической",
        "зубчатой передачи внешнего зацепления.",
        "При этом можно, изменяя одни параметры нажатием",
        "соответствующих клавиш, переопределять другие",
        "геометрические параметры, удовлетворяющие заданным",
        "условиям.",
    };
    std::string prompt;
    for (const char* line : lines) {
        prompt += line;
        prompt += '\r';
    }
    platform::MsgBox(prompt, platform::kInformation, "");
}

void Form1::Command3_Click() {
    setText(5, Str(0));
    setText(7, Str(0));
    setText(8, Str(0));
}

bool Form1::requireFinite(std::initializer_list<std::pair<double, const char*>> values) {
    for (const auto& [value, name] : values) {
        if (!std::isfinite(value)) {
            stop(std::string("Слишком большое значение: ") + name + ". Введите число поменьше.");
            return false;
        }
    }
    return true;
}

namespace {

// What is wrong and what to change, for a calculation without a result.
std::string faultPrompt(calc::Fault fault) {
    switch (fault) {
        case calc::Fault::zeroTeethSum:
            return "Сумма чисел зубьев шестерни и колеса равна нулю. Задайте числа зубьев.";
        case calc::Fault::noWorkingAngle:
            return "Угол зацепления получается не меньше 90°. Уменьшите сумму коэффициентов "
                   "смещения или угол наклона зуба либо увеличьте числа зубьев.";
        case calc::Fault::notFinite:
            return "Результат слишком велик. Уменьшите введённые значения.";
        case calc::Fault::zeroCenterDistance:
            return "Межцентровое расстояние равно нулю. Задайте межцентровое расстояние.";
        case calc::Fault::centerDistanceTooSmall:
            return "Межцентровое расстояние слишком мало для этих чисел зубьев, модуля и угла "
                   "наклона зуба. Увеличьте межцентровое расстояние.";
        case calc::Fault::needLargerCenterDistance:
            return "необходимо увеличить межцентровое расстояние";
        case calc::Fault::signMismatch:
            return "Межцентровое расстояние, модуль и сумма чисел зубьев должны быть "
                   "положительными, а угол наклона зуба — меньше 90°. Исправьте значения.";
        case calc::Fault::teethSumNotFound:
            return "Подходящая сумма чисел зубьев не найдена: она больше 1000000 или модуль не "
                   "больше нуля. Задайте положительный модуль или уменьшите межцентровое "
                   "расстояние.";
        case calc::Fault::noHelixAngle:
            return "Ни при каком угле наклона зуба от 0 до 90° межцентровое расстояние не "
                   "получается равным заданному. Измените межцентровое расстояние или сумму "
                   "коэффициентов смещения.";
    }
    return "Результат не определён. Проверьте введённые значения.";
}

}  // namespace

void Form1::reportFault(calc::Fault fault) { stop(faultPrompt(fault)); }

std::optional<double> Form1::valueOrStop(const calc::Result& r) {
    if (!r) {
        reportFault(r.fault());
        return std::nullopt;
    }
    return r.value();
}

std::optional<double> Form1::roundedOrStop(double v) {
    const double shown = round3(v);
    if (!std::isfinite(shown)) {
        reportFault(calc::Fault::notFinite);
        return std::nullopt;
    }
    return shown;
}

std::optional<double> Form1::roundedOrStop(const calc::Result& r) {
    const auto v = valueOrStop(r);
    return v ? roundedOrStop(*v) : std::nullopt;
}

void Form1::stop(const std::string& prompt) {
    platform::MsgBox(prompt, platform::kWarning, "stop");
}
