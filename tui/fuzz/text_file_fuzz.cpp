// Fuzz target for the text viewer's reading of a file: any bytes as the file, shown with an
// initial search text and keys from the input, on a heap of the default size or one that is
// too small for some files. Input: byte 0 the number of keys (at most 24), two bytes per key
// (character, scan code), a byte choosing the heap, a search text (its length byte first, at
// most 20), then the file. The viewer must give back every heap block and window and never
// read or write outside its buffers (the sanitizers see to that).

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc.h"
#include "tui/fuzz/fuzz_input.h"
#include "tui/fuzz/key_feeder.h"
#include "tui/viewer.h"
#include "tui/windows.h"

namespace {

using tui_fuzz::Check;

std::string Path() {
    return tui_fuzz::ScratchDirectory("text_fuzz") + "ORX.DOC";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static tui_fuzz::KeyFeeder feeder;
    tui_fuzz::InputBytes input(data, size);
    std::vector<std::pair<uint8_t, uint8_t>> keys = input.TakeKeys();
    const uint8_t heap_choice = input.Take();
    std::string search(std::min<std::size_t>(input.Take(), tui::kSearchTextMax), '\0');
    for (char& c : search) c = static_cast<char>(input.Take());
    {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.Rest()),
                  static_cast<std::streamsize>(input.RestSize()));
    }

    // Odd choices: from too small to open the viewer up to a few thousand short lines. A
    // fresh machine costs more than the rest of a run: it is set up again only for another
    // heap or after a run that was cut off inside the viewer. Every other run must give back
    // all it took.
    static bool fresh = false;
    static std::size_t heap_bytes = 0;
    static std::size_t heap = 0;
    platform::MachineOptions options;
    if (heap_choice % 2 == 1) options.heap_bytes = 70000 + std::size_t{heap_choice} * 256;
    if (!fresh || options.heap_bytes != heap_bytes) {
        for (platform::PrinterTarget& lpt : options.lpt) lpt.path = "/dev/null";
        platform::InitMachine(options);
        platform::SetTextAttr(0x1F);
        tui::InitWindows();
        tui::OpenWindowCentered(23, 78, tui::kFramed, "ORX");
        heap = platform::MemAvail();
        heap_bytes = options.heap_bytes;
        fresh = true;
    }
    platform::SetFrontend(&feeder);
    feeder.Reset(std::move(keys));
    try {
        tui::ShowTextFile(Path(), search, static_cast<uint8_t>(1 + heap_choice / 128));
        Check(tui::WindowCount() == 1, "the viewer's windows are closed");
        Check(platform::MemAvail() == heap, "every heap block given back");
        Check(platform::Cursor().visible(), "the cursor is back");
    } catch (const platform::StopRun&) {
        fresh = false;
    }
    platform::SetFrontend(nullptr);
    return 0;
}
