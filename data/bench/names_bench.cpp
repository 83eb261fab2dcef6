// What saving a person costs in a full names file: inserting before the first of 32 766
// records, measured against copying the same file in the same run, and finding a name.
// Prints the medians and the ratio; the goal is an insert at most twice the copy. The insert
// writes the new file to the disk before it renames it over the old one, so the copy is also
// measured once more with that flush, which on a real disk costs more than the copy itself.
// usage: orx_data_bench [DIR] [RUNS]   (DIR: where the files go, default the temp directory)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/names.h"
#include "platform/host.h"
#include "util/bench/timing.h"
#include "util/real48.h"

namespace fs = std::filesystem;

namespace {

using util::bench::Median;
using util::bench::Seconds;

config::Birth Person(const char* name) {
    config::Birth b{};
    b.Name = name;
    b.JulianDay = util::ToReal48(2449419.0);
    b.Zone = 1;
    b.Place.Name = "Kassel";
    return b;
}

// 32 766 records named B00000 ... in order: one insertion short of full.
void WriteFullFile(const std::string& path) {
    std::vector<config::Birth> records;
    records.reserve(32766);
    for (int i = 0; i < 32766; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "B%05d", i);
        records.push_back(Person(name));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()),
              static_cast<std::streamsize>(records.size() * sizeof(config::Birth)));
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) /
                         ("orx_names_bench_" + std::to_string(getpid()));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    fs::create_directories(dir);
    const std::string names = (dir / "ORX.KXN").string();
    const std::string copy = (dir / "COPY.KXN").string();
    platform::InitMachine({});

    std::vector<double> copies, flushed_copies, inserts;
    for (int run = 0; run < runs; ++run) {
        WriteFullFile(names);
        copies.push_back(Seconds([&] { fs::copy_file(names, copy, fs::copy_options::overwrite_existing); }));
        fs::remove(copy);
        flushed_copies.push_back(Seconds([&] {
            fs::copy_file(names, copy, fs::copy_options::overwrite_existing);
            const int fd = ::open(copy.c_str(), O_RDONLY);
            if (fd >= 0) ::fsync(fd), ::close(fd);
        }));
        fs::remove(copy);
        bool saved = false;
        inserts.push_back(Seconds([&] { saved = data::SaveName(names, Person("A")); }));
        if (!saved || fs::file_size(names) != 32767 * sizeof(config::Birth)) {
            std::fprintf(stderr, "the insert failed\n");
            return 1;
        }
    }

    // Finding every 97th name and one missing name in the now full file.
    int most_reads = 0;
    int searches = 0;
    const double find_seconds = Seconds([&] {
        for (int i = 0; i < 32766; i += 97) {
            char text[16];
            std::snprintf(text, sizeof text, "B%05d", i);
            config::Name name(text);
            most_reads = std::max(most_reads, data::FindName(names, name).reads);
            ++searches;
        }
        config::Name missing("C");
        most_reads = std::max(most_reads, data::FindName(names, missing).reads);
        ++searches;
    });
    fs::remove_all(dir);

    const double copy_median = Median(copies);
    const double flushed_median = Median(flushed_copies);
    const double insert_median = Median(inserts);
    std::printf("names file of 32766 records (%zu bytes), %d runs, medians:\n", 32766 * sizeof(config::Birth),
                runs);
    std::printf("  plain copy of the file        %8.3f ms\n", copy_median * 1e3);
    std::printf("  copy flushed to the disk      %8.3f ms\n", flushed_median * 1e3);
    std::printf("  insert before the first       %8.3f ms\n", insert_median * 1e3);
    std::printf("  insert / copy                 %8.2f   (goal: at most 2)\n", insert_median / copy_median);
    std::printf("  insert / flushed copy         %8.2f\n", insert_median / flushed_median);
    std::printf("  find a name                   %8.3f ms, at most %d record reads (goal: at most 15)\n",
                find_seconds / searches * 1e3, most_reads);
    return 0;
}
