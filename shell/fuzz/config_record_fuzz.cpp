// Fuzz target for the configuration record as a program file may carry it (a damaged or
// hand-edited file): any bytes as the record, then the program's start, main menu, work
// screen and dialogs with keys from the input. Input: byte 0 the number of keys (at most 24),
// two bytes per key (character, scan code), then the record's bytes (missing ones keep their
// defaults, so a short input is the shipped record). The run ends
// when the keys are used up (the way a used-up key script ends, without saving into the
// program file); the sanitizers watch every read and write.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "tui/fuzz/fuzz_input.h"
#include "tui/fuzz/key_feeder.h"

namespace {

// A program directory of its own, with the manual ORX needs to start and no data files, so
// that every run seeds them from its record.
const std::string& ProgramDir() {
    static const std::string dir = [] {
        const std::string& d = tui_fuzz::ScratchDirectory("config_fuzz");
        std::ofstream(d + "ORX.DOC") << "ORX\r\n";
        std::ofstream(d + "orx") << "not the program image\n";
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static tui_fuzz::KeyFeeder feeder;
    tui_fuzz::InputBytes input(data, size);
    std::vector<std::pair<uint8_t, uint8_t>> keys = input.TakeKeys();
    config::ConfigRecord& record = *config::ConfigPointer();
    record = config::DefaultConfig();
    std::memcpy(&record, input.Rest(), std::min(input.RestSize(), sizeof record));

    const std::string& dir = ProgramDir();
    unlink((dir + "ORX.KXN").c_str());
    unlink((dir + "ORX.KXO").c_str());
    platform::MachineOptions options;
    options.program_path = dir + "orx";
    options.clock = platform::DateTime{2026, 12, 22, 10, 0, 0};
    platform::InitMachine(options);
    feeder.Reset(std::move(keys));
    platform::SetFrontend(&feeder);
    try {
        shell::ProgramEntry();
    } catch (const platform::StopRun&) {
    }
    platform::SetFrontend(nullptr);
    return 0;
}
