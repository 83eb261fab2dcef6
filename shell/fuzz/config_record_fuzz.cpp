// Fuzz target for the configuration record as a program file may carry it (a damaged or
// hand-edited file): any bytes as the record, then the program's start, main menu, work
// screen and dialogs with keys from the input. Input: byte 0 the number of keys (at most 24),
// two bytes per key (character, scan code), then the record's bytes (missing ones keep their
// defaults, so a short input is the shipped record). The run ends
// when the keys are used up (the way a used-up key script ends, without saving into the
// program file); the sanitizers watch every read and write.
#include <sys/stat.h>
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
#include "tui/fuzz/key_feeder.h"

namespace {

// A program directory of its own, with the manual ORX needs to start and no data files, so
// that every run seeds them from its record.
const std::string& ProgramDir() {
    static const std::string dir = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string d = std::string(base) + "/orx_config_fuzz_" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        std::ofstream(d + "ORX.DOC") << "ORX\r\n";
        std::ofstream(d + "orx") << "not the program image\n";
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static tui_fuzz::KeyFeeder feeder;
    std::size_t at = 0;
    const auto take = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    std::vector<std::pair<uint8_t, uint8_t>> keys(std::min<std::size_t>(take(), 24));
    for (auto& key : keys) {
        key.first = take();
        key.second = take();
    }
    shell::ConfigRecord& record = *shell::ConfigPointer();
    record = shell::DefaultConfig();
    std::memcpy(&record, data + at, std::min(size - at, sizeof record));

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
