#pragma once

#include <QString>

#include "platform/message_sink.h"

class QWidget;

namespace platform {

// Shows modal QMessageBox dialogs with one OK button.
class QtMessageBox final : public MessageSink {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void show(std::string_view prompt, int kind, std::string_view title) override;

private:
    QWidget* parent_;
};

// UTF-8 text with carriage returns as line breaks, as Qt widgets want it.
QString toDisplayText(std::string_view text);

}  // namespace platform
