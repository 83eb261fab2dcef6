// ORX in the page: the program directory is /orx/, kept in the browser's storage (the page
// mounts it and fills it from IndexedDB before the program starts); the files the site
// serves beside the page are in /site/. The program file is the WebAssembly module: its
// copy /orx/orx.wasm carries the configuration record, as the desktop program's file does.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "frontend/options.h"
#include "frontend/program.h"
#include "frontend/web/web_frontend.h"
#include "platform/host.h"
#include "util/cp437.h"

// The page's parameter of that name (from the address's query), or "".
EM_JS(char*, orx_page_parameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(void, orx_ended, (const char* message, int exit_code),
      { Module.orxEnded(UTF8ToString(message), exit_code); });

namespace {

constexpr char kProgramDir[] = "/orx/";
constexpr char kProgramFile[] = "/orx/orx.wasm";
constexpr char kServedProgram[] = "/site/orx.wasm";

std::string PageParameter(const char* name) {
    char* text = orx_page_parameter(name);
    std::string value(text);
    std::free(text);
    return value;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    bool ok;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        ok = static_cast<bool>(out);
    }
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// The served files the program directory does not hold yet (the help file's header and the
// stored program file change there, so a copy made once stays the user's).
void InstallSiteFiles() {
    for (const char* name : {"ORX.DOC", "ORX.HLP"}) {
        const std::string stored = std::string(kProgramDir) + name;
        struct stat st;
        if (stat(stored.c_str(), &st) == 0) continue;
        std::vector<uint8_t> bytes;
        if (ReadWhole(std::string("/site/") + name, bytes)) WriteWhole(stored, bytes);
    }
}

// Starts the program as a loader would from the stored program file: its configuration
// record becomes the running one. A stored file of another build (a new site) gets the
// served module in its place, with the record carried over.
void LoadProgramFile() {
    void* record = shell::ConfigPointer();
    const std::size_t size = shell::kConfigSize;
    const std::string_view magic = shell::kConfigMagic;
    std::vector<uint8_t> served, stored;
    const int64_t served_at = platform::ProgramFileOffset(record, size, kServedProgram);
    if (!ReadWhole(kServedProgram, served) || served_at < 0) return;
    const int64_t stored_at = platform::ProgramFileOffset(record, size, kProgramFile);
    if (ReadWhole(kProgramFile, stored) && stored_at >= 0 &&
        std::memcmp(stored.data() + stored_at, magic.data(), magic.size()) == 0)
        std::memcpy(record, stored.data() + stored_at, size);
    const auto at = static_cast<std::size_t>(served_at);
    const bool same_build =
        stored.size() == served.size() && stored_at == served_at &&
        std::equal(served.begin(), served.begin() + served_at, stored.begin()) &&
        std::equal(served.begin() + served_at + size, served.end(), stored.begin() + served_at + size);
    if (same_build) return;
    std::memcpy(served.data() + at, record, size);
    WriteWhole(kProgramFile, served);
}

}  // namespace

int main() {
    InstallSiteFiles();
    LoadProgramFile();

    platform::MachineOptions machine;
    machine.program_path = kProgramFile;
    machine.lpt[0] = {platform::PrinterTarget::Kind::kFile, "/print/LPT1.PRN", {}};
    machine.lpt[1] = {platform::PrinterTarget::Kind::kFile, "/print/LPT2.PRN", {}};
    mkdir("/print", 0700);
    if (const std::string clock = PageParameter("clock"); !clock.empty())
        machine.clock = frontend::ParseClock(clock);
    if (PageParameter("adapter") == "ega") machine.adapter = platform::Adapter::kEga;

    frontend::WebFrontend web(PageParameter("still") == "1");
    platform::InitMachine(machine);
    platform::SetFrontend(&web);
    int exit_code = 0;
    try {
        exit_code = RunProgram();
    } catch (const platform::StopRun& stop) {
        exit_code = stop.exit_code;
    }
    platform::SetFrontend(nullptr);
    platform::ClosePrinter(1);
    platform::ClosePrinter(2);
    web.Present();
    web.Settle();
    std::string message = util::Cp437ToUtf8(platform::EndMessage(), true);
    for (char& c : message)
        if (c == '#') c = ' ';
    orx_ended(message.c_str(), exit_code);
    return exit_code;
}
