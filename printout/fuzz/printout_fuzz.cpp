// Fuzz target for the virtual printer's interpreter: any bytes as a printer stream. Every
// page it makes lies on its paper with dot grids as large as they say, and a problem names
// an offset inside the stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "printout/printout.h"

namespace {

// The interpreter uses nothing of ours; neither does its fuzz target.
void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const printout::Result result = printout::Interpret({data, size});
    if (result.problem) {
        Check(result.problem->offset < size, "problem offset inside the stream");
        Check(!result.problem->message.empty(), "problem message");
    }
    for (const printout::Job& job : result.jobs) {
        Check(!job.pages.empty(), "a job has pages");
        for (const printout::Page& page : job.pages) {
            Check(!page.Empty(), "a page holds something");
            for (const printout::DotImage& image : page.images) {
                Check(image.dots.size() == static_cast<std::size_t>(image.columns) * image.rows,
                      "dot grid size");
                Check(image.left >= 0 && image.top >= 0 && image.dot_width > 0 && image.dot_height > 0,
                      "image placement");
                Check(image.left + image.columns * image.dot_width <= page.width + 1e-6,
                      "image within the width");
            }
            for (const printout::TextLine& line : page.text)
                Check(!line.text.empty() && line.left >= 0 && line.top >= 0, "text placement");
        }
    }
    return 0;
}
