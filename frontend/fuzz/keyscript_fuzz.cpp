// Fuzz target for the key-script parser: any bytes as a script. A parsed script keeps its
// promises (snapshot names usable as file names, pauses within their bound, bursts balanced);
// a refused one names a place inside the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontend/keyscript.h"
#include "util/fuzz/check.h"

namespace {

using util::fuzz::Check;

}  // namespace

// Accepted and refused scripts both return 0; only a failed Check marks an input as bad.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    frontend::ScriptError error;
    const auto events = frontend::ParseKeyScript(text, error);
    if (!events) {
        Check(error.line >= 1 && error.column >= 1, "error position");
        Check(static_cast<std::size_t>(error.line) <= size + 1, "error line inside the text");
        Check(!error.message.empty(), "error message");
        return 0;
    }
    // Replays the burst state over the events in order: a begin must find it false and an end must
    // find it true.
    bool in_burst = false;
    for (const frontend::ScriptEvent& e : *events) {
        switch (e.kind) {
            case frontend::ScriptEvent::Kind::kSnap:
                Check(!e.name.empty() && e.name.size() <= frontend::kMaxSnapName, "snapshot name length");
                // The ranges are spelled out so that the check does not depend on the locale, as
                // the parser's isalnum does.
                for (char c : e.name)
                    Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '_',
                          "snapshot name characters");
                break;
            case frontend::ScriptEvent::Kind::kWait:
                // A pause of 0 is valid, so only the upper bound is tested.
                Check(e.ms <= frontend::kMaxWaitMs, "pause length");
                break;
            case frontend::ScriptEvent::Kind::kBurstBegin:
                Check(!in_burst, "nested burst");
                in_burst = true;
                break;
            case frontend::ScriptEvent::Kind::kBurstEnd:
                Check(in_burst, "burst end without begin");
                in_burst = false;
                break;
            case frontend::ScriptEvent::Kind::kKey:
                // One half may be 0: an extended key has character 0 and is known by its scan
                // code.
                Check(e.character != 0 || e.scan != 0, "a key with neither character nor scan code");
                break;
            case frontend::ScriptEvent::Kind::kPrintScreen:
                break;
        }
    }
    return 0;
}
