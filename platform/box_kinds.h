#pragma once

namespace platform {

// Kinds of message box, by their classic numeric codes.
inline constexpr int kInformation = 64;
inline constexpr int kWarning = 48;

}  // namespace platform
