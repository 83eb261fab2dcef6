#pragma once
// What a terminal's bytes mean as PC keys. Terminals send printable text as UTF-8, control
// keys as control characters, and the cursor and function keys as escape sequences (those of
// xterm and of the Linux console, with xterm's modifier parameter for Shift, Alt and Ctrl).
// A lone ESC is the Esc key only once no sequence follows it in time, so the decoder keeps it
// until the caller says that time is up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard.h"

namespace frontend {

struct TermKey {
    enum class Kind { kKey, kPrintScreen };
    Kind kind = Kind::kKey;
    platform::BiosKey key;
    bool operator==(const TermKey&) const = default;
};

class TermKeyDecoder {
  public:
    // Decodes what can be decoded; an unfinished sequence waits for more bytes.
    std::vector<TermKey> Feed(std::string_view bytes);
    // No more bytes came in time: a waiting ESC is the Esc key, a cut sequence is dropped.
    std::vector<TermKey> Flush();
    // Bytes are waiting for the rest of a sequence (or for the time-out of a lone ESC).
    bool Pending() const { return !pending_.empty(); }

  private:
    std::string pending_;
};

}  // namespace frontend
