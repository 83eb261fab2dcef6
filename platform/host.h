#pragma once
// The host's face of the emulated PC: what frontends and tests use to set the machine up,
// feed it keys and time, and show its screens. Program code never includes this header;
// it sees the machine through platform/pc.h alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace platform {

// ---------------------------------------------------------------------------------
// Machine set-up
// ---------------------------------------------------------------------------------

enum class Adapter { kVga, kEga, kCga };

// Where the bytes written to a printer port go.
struct PrinterTarget {
    enum class Kind { kFile, kCommand, kOffline } kind = Kind::kFile;
    std::string path;               // kFile: appended to; relative paths are taken from the program directory
    std::vector<std::string> argv;  // kCommand: run without a shell, bytes on its standard input
};

// What makes a target unable to take any output, found before the machine starts: a file
// whose directory does not exist or that is a directory, a command not found on PATH (or
// not executable). Whether a file can be written and a command runs stays the printer's
// status at the time of printing.
enum class PrinterTargetProblem { kNone, kNoDirectory, kIsDirectory, kCommandNotFound };
PrinterTargetProblem CheckPrinterTarget(const PrinterTarget& target);

struct MachineOptions {
    Adapter adapter = Adapter::kVga;
    std::size_t heap_bytes = 450 * 1024;  // what a DOS program had left below 640 KB
    std::optional<DateTime> clock;        // local clock at start; the host's when absent
    PrinterTarget lpt[2];                 // defaults: LPT1.PRN and LPT2.PRN in the program directory
    std::string program_path;             // full path of the program file; /proc/self/exe when empty
    std::optional<int64_t> disk_free;     // pretend this many free bytes on every file system
    bool mono = false;                    // monochrome text adapter (video mode 7)
};

// Resets the whole machine: blank screen in text mode 3 (or 7), empty keyboard buffer,
// fresh heap, clock set. Call once at program start; tests call it before each case.
void InitMachine(const MachineOptions& options);
const MachineOptions& Options();

// The end message the program noted (NoteEndMessage, RunError), as it noted it; empty when
// none. InitMachine clears it.
const std::string& EndMessage();

// ---------------------------------------------------------------------------------
// For frontends
// ---------------------------------------------------------------------------------

// The reasons the program hands control to the frontend.
enum class PollKind {
    kKeyTest,  // the program asks whether a key is waiting
    kKeyWait,  // the program waits for a key and the buffer is empty: supply one or end the run
    kDelay,    // ms milliseconds are to pass
};

class Frontend {
  public:
    virtual ~Frontend() = default;
    // Called at every poll point. The frontend feeds keys (PushKey), lets time pass
    // (AdvanceClock), shows the machine's state and raises interrupt 5 as it sees fit.
    virtual void Poll(PollKind kind, uint32_t ms) = 0;
    // The speaker changed frequency (0 = silent).
    virtual void SpeakerChanged(uint16_t /*hz*/) {}
};

void SetFrontend(Frontend* frontend);  // nullptr: no frontend; key waits then end the run

// BIOS key buffer entries: (character, scan code); extended keys have character 0.
inline constexpr std::size_t kKeyBufferCapacity = 15;
bool PushKey(uint8_t character, uint8_t scan);  // false when the buffer is full
std::size_t KeysBuffered();
void AdvanceClock(uint64_t ms);
void RaisePrintScreen();  // runs the interrupt-5 handler at the program's next poll point

// The graphics screen's pixels (GetMaxX()+1 by GetMaxY()+1 colour numbers 0..15, row by row)
// and the colour each palette entry shows (0..15 of the standard 16 colours).
const uint8_t* GraphicsPixels();
int GraphicsWidth();
int GraphicsHeight();
int PaletteEntry(int index);

// Counts changes to the graphics pixels and palette, so frontends redraw only after a change.
// (Text screen memory is written directly by the program: frontends compare its 4000 bytes.)
uint64_t GraphicsGeneration();

// The font of the text screen (256 glyphs of 8 x 16, one byte per row, bit 7 leftmost) and
// the 8 x 8 font of graphics text (256 glyphs of 8 bytes).
const uint8_t* Font8x16();
const uint8_t* Font8x8();

// ---------------------------------------------------------------------------------
// The page's program file
// ---------------------------------------------------------------------------------

// In the browser the program is the WebAssembly module the site serves (served_path), and its
// program file (program_path, in the program directory) is that module with the configuration
// record in a section of its own. Starts the program as a loader would: the record the program
// file carries (one starting with expected_start) becomes the running one at address. A program
// file of another build, or none, is replaced by the served module with the running record.
// False when the served module cannot be read or the program file cannot be written.
bool AdoptProgramFile(const std::string& served_path, const std::string& program_path, void* address,
                      std::size_t size, std::string_view expected_start);

}  // namespace platform
