#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <string>

#include "tests/ui/box_recorder.h"
#include "ui/Form1.h"

// A window with its fields reachable by their design names.
class FormFixture {
public:
    FormFixture() : form(std::make_unique<Form1>()) {}

    QLineEdit* field(int index) const {
        return form->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(index));
    }
    QComboBox* combo() const { return form->findChild<QComboBox*>(QStringLiteral("Combo1(0)")); }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }
    QPushButton* command(int index) const {
        return button(QStringLiteral("Command1(%1)").arg(index));
    }

    // Sets the module and the fields 1 to 8 (an empty key leaves a field).
    void set(const std::map<int, QString>& values) {
        for (const auto& [index, text] : values) {
            if (index == 0) {
                combo()->setEditText(text);
            } else {
                field(index)->setText(text);
            }
        }
    }

    // The texts of the module box (key 0) and the fields 1 to 8.
    std::map<int, QString> texts() const {
        std::map<int, QString> out{{0, combo()->currentText()}};
        for (int i = 1; i <= 8; ++i) {
            out[i] = field(i)->text();
        }
        return out;
    }

    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Clicks recalculation button `command` and says what is wrong with how
    // it failed; empty when it showed exactly one "stop" box whose prompt
    // contains `says`, and changed no field.
    QString failureProblem(int command, const QString& says) {
        boxes.boxes.clear();
        const auto before = texts();
        click(this->command(command));
        if (texts() != before) {
            return QStringLiteral("a field changed");
        }
        if (boxes.boxes.size() != 1) {
            return QStringLiteral("%1 boxes").arg(boxes.boxes.size());
        }
        const RecordedBox& box = boxes.boxes.front();
        const QString prompt = QString::fromStdString(box.prompt);
        if (box.kind != 48 || box.title != "stop" || !prompt.contains(says)) {
            return QStringLiteral("box %1 '%2': %3")
                .arg(box.kind)
                .arg(QString::fromStdString(box.title), prompt);
        }
        return {};
    }

    BoxRecorder boxes;
    std::unique_ptr<Form1> form;
};
