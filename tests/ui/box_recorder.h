#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/message_sink.h"

// Records message boxes instead of showing them, and snapshots of the
// window's fields at the moment each box is shown.
struct RecordedBox {
    std::string prompt;
    int kind;
    std::string title;
};

class BoxRecorder final : public platform::MessageSink {
public:
    BoxRecorder() { previous_ = platform::setMessageSink(this); }
    ~BoxRecorder() override { platform::setMessageSink(previous_); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void show(std::string_view prompt, int kind, std::string_view title) override {
        boxes.push_back({std::string(prompt), kind, std::string(title)});
        if (onShow) {
            onShow();
        }
    }

    std::vector<RecordedBox> boxes;
    std::function<void()> onShow;

private:
    platform::MessageSink* previous_ = nullptr;
};
