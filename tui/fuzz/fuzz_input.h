// What the fuzz targets share around the program under test: their input taken byte by byte
// (zeros once it is used up) with the keys at its head, a directory of their own for the files
// they write, and a broken promise that ends the run as a finding.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tui_fuzz {

class InputBytes {
  public:
    InputBytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t Take() { return at_ < size_ ? data_[at_++] : 0; }
    // A count (at most 24), then that many keys as character and scan code.
    std::vector<std::pair<uint8_t, uint8_t>> TakeKeys() {
        std::vector<std::pair<uint8_t, uint8_t>> keys(std::min<std::size_t>(Take(), 24));
        for (auto& key : keys) {
            key.first = Take();
            key.second = Take();
        }
        return keys;
    }
    // What has not been taken.
    const uint8_t* Rest() const { return data_ + std::min(at_, size_); }
    std::size_t RestSize() const { return size_ - std::min(at_, size_); }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A directory for this process alone, in memory where the machine offers it, ending in '/'.
inline const std::string& ScratchDirectory(const char* name) {
    static const std::string dir = [name] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string d = std::string(base) + "/orx_" + name + "_" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

inline void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace tui_fuzz
