#include "ui/number_field.h"

#include <QLineEdit>
#include <cmath>
#include <string>

#include "platform/convert.h"

namespace ui {

namespace {

// Tints the field and puts the sentence in its tooltip; plain when empty.
void mark(QLineEdit* edit, const QString& problem) {
    const bool bad = !problem.isEmpty();
    if (edit->property("partialNumber").toBool() != bad || edit->toolTip() != problem) {
        QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : edit->palette();
        if (bad) {
            palette.setColor(QPalette::Base, partialMark());
        }
        edit->setPalette(palette);
        edit->setProperty("partialNumber", bad);
        edit->setToolTip(problem);
        edit->setAccessibleDescription(problem);
    }
}

}  // namespace

QColor partialMark() { return QColor(255, 234, 176); }
QColor resultMark() { return QColor(214, 240, 214); }

std::optional<double> readNumber(std::string_view text) { return platform::decimalNumber(text); }

NumberField readNumberField(QLineEdit* edit, const QString& name) {
    NumberField out;
    const QString text = edit->text();
    out.blank = text.trimmed().isEmpty();
    if (!out.blank) {
        out.value = readNumber(text.toStdString());
        if (!out.value) {
            // A pasted page must not make the tooltip a page.
            const QString shown = text.size() > 40 ? text.left(40) + QChar(0x2026) : text;
            out.problem = name + QString::fromUtf8(": «") + shown + QString::fromUtf8("» не число");
        }
    }
    mark(edit, out.problem);
    return out;
}

}  // namespace ui

namespace ui {

AllowanceFields readAllowances(QLineEdit* upper, const QString& upperName, QLineEdit* lower,
                               const QString& lowerName) {
    AllowanceFields out;
    const NumberField hi = readNumberField(upper, upperName);
    const NumberField lo = readNumberField(lower, lowerName);
    out.problem = !hi.problem.isEmpty() ? hi.problem : lo.problem;
    out.value.upper = hi.value.value_or(0);
    out.value.lower = lo.value.value_or(out.value.upper);
    if (out.value.lower > out.value.upper) {
        const QString why = lowerName + QString::fromUtf8(" больше, чем ") + upperName +
                            QString::fromUtf8(": нижнее отклонение не может быть выше верхнего");
        mark(lower, why);
        if (out.problem.isEmpty()) {
            out.problem = why;
        }
        out.value.lower = out.value.upper;
    }
    return out;
}

}  // namespace ui
