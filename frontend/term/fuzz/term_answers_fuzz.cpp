// Any bytes as the terminal's answers, fed in pieces whose sizes the input chooses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/term/term_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    frontend::TermAnswerParser parser;
    std::string keys;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = 1 + data[at] % 16;
        const std::size_t n = std::min(piece, size - at - 1);
        parser.Feed(std::string_view(reinterpret_cast<const char*>(data) + at + 1, n), keys);
        at += 1 + n;
    }
    if (keys.size() > size) __builtin_trap();  // every key byte came in
    return 0;
}
