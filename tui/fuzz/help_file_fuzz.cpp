// Fuzz target for the help window's reading of ORX.HLP: any bytes as the help file, shown
// with keys from the input. Input: byte 0 the number of keys (at most 24), two bytes per key
// (character, scan code), a topic name (its length byte first, at most 19), then the file.
// The window must give back every heap block and window, leave the bytes behind the header
// alone and never read or write outside its buffers (the sanitizers see to that).

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc.h"
#include "tui/fuzz/fuzz_input.h"
#include "tui/fuzz/key_feeder.h"
#include "tui/help.h"
#include "tui/helpfile.h"
#include "tui/windows.h"

namespace {

using tui_fuzz::Check;

std::string Path() {
    return tui_fuzz::ScratchDirectory("help_fuzz") + "ORX.HLP";
}

std::string ReadBack() {
    std::ifstream in(Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static tui_fuzz::KeyFeeder feeder;
    tui_fuzz::InputBytes input(data, size);
    std::vector<std::pair<uint8_t, uint8_t>> keys = input.TakeKeys();
    std::string topic(std::min<std::size_t>(input.Take(), tui::kHelpNameMax), '\0');
    for (char& c : topic) c = static_cast<char>(input.Take());
    const std::string file(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }

    // A fresh machine costs more than the rest of a run: it is set up again only after a run
    // that was cut off inside the window. Every other run must give back all it took.
    static bool fresh = false;
    static std::size_t heap = 0;
    if (!fresh) {
        platform::InitMachine({});
        platform::SetTextAttr(0x1F);
        tui::InitWindows();
        tui::OpenWindowCentered(23, 78, tui::kFramed, "ORX");
        heap = platform::MemAvail();
        fresh = true;
    }
    platform::SetFrontend(&feeder);
    feeder.Reset(std::move(keys));
    try {
        tui::ShowHelp(Path(), topic);
        Check(tui::WindowCount() == 1, "the help window is closed");
        Check(platform::MemAvail() == heap, "every heap block given back");
        // Only the header is written back, and only into a help file.
        std::string padded = file;
        padded.resize(std::max(file.size(), tui::kHelpIndexBytes), '\0');
        const std::string after = ReadBack();
        const std::size_t header = sizeof(tui::HelpHeader);
        if (!tui::HelpMagicMatches(reinterpret_cast<const uint8_t*>(padded.data()))) {
            Check(after == file, "a file that is no help file is left alone");
        } else {
            Check(after.size() == std::max(file.size(), header), "the file keeps its length");
            if (file.size() > header)
                Check(after.substr(header) == file.substr(header), "the bytes behind the header stay");
        }
    } catch (const platform::StopRun&) {
        fresh = false;
    }
    platform::SetFrontend(nullptr);
    return 0;
}
