#pragma once

#include <string>
#include <string_view>

#include "platform/box_kinds.h"

namespace platform {

// Where message boxes go. The program shows modal Qt boxes; tests install a
// recorder so that nothing blocks. Prompts are UTF-8; a carriage return
// (code 13) starts a new line.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has closed the box.
    virtual void show(std::string_view prompt, int kind, std::string_view title) = 0;
};

// The one sink every box goes through. Until one is installed, boxes are
// dropped.
MessageSink& messageSink();

// Installs `sink` (not owned; nullptr restores the silent default) and
// returns the previous one.
MessageSink* setMessageSink(MessageSink* sink);

// Shows a box through the installed sink.
void MsgBox(std::string_view prompt, int kind, std::string_view title);

}  // namespace platform
