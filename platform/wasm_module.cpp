// Where a byte range of the program's memory comes from in a WebAssembly module file: the
// module's data section places each initialised segment at a fixed memory address, as the
// load segments of an ELF file do.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/internal.h"

namespace platform::internal {

namespace {

class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, std::size_t at, std::size_t end)
        : bytes_(bytes), at_(at), end_(end) {}
    std::size_t at() const { return at_; }
    bool AtEnd() const { return at_ >= end_; }
    std::optional<uint8_t> Byte() {
        if (at_ >= end_) return std::nullopt;
        return bytes_[at_++];
    }
    // An unsigned LEB128 number of at most 32 bits.
    std::optional<uint32_t> U32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::optional<uint8_t> b = Byte();
            if (!b || (shift == 28 && (*b & 0x70) != 0)) return std::nullopt;
            value |= static_cast<uint32_t>(*b & 0x7F) << shift;
            if ((*b & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    // A signed LEB128 number of at most 32 bits, as i32.const carries it.
    std::optional<int32_t> S32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::optional<uint8_t> b = Byte();
            if (!b) return std::nullopt;
            value |= static_cast<uint32_t>(*b & 0x7F) << shift;
            if ((*b & 0x80) == 0) {
                if (shift < 25 && (*b & 0x40) != 0) value |= ~0u << (shift + 7);
                return static_cast<int32_t>(value);
            }
        }
        return std::nullopt;
    }
    bool Skip(uint32_t n) {
        if (n > end_ - at_) return false;
        at_ += n;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t at_, end_;
};

constexpr uint8_t kDataSection = 11;
constexpr uint8_t kI32Const = 0x41, kEnd = 0x0B;

}  // namespace

int64_t WasmDataOffset(std::span<const uint8_t> module, uint32_t address, std::size_t size) {
    static constexpr uint8_t kHeader[8] = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    if (module.size() < sizeof kHeader || !std::equal(kHeader, kHeader + sizeof kHeader, module.begin()))
        return -1;
    Reader file(module, sizeof kHeader, module.size());
    while (!file.AtEnd()) {
        const std::optional<uint8_t> id = file.Byte();
        const std::optional<uint32_t> length = file.U32();
        if (!id || !length || *length > module.size() - file.at()) return -1;
        if (*id != kDataSection) {
            file.Skip(*length);
            continue;
        }
        Reader data(module, file.at(), file.at() + *length);
        const std::optional<uint32_t> count = data.U32();
        if (!count) return -1;
        for (uint32_t i = 0; i < *count; ++i) {
            const std::optional<uint32_t> flags = data.U32();
            if (!flags || *flags > 2) return -1;
            std::optional<int32_t> start;
            if (*flags != 1) {  // an active segment: placed at a constant address
                if (*flags == 2 && data.U32() != 0u) return -1;  // memory 0, the only one
                if (data.Byte() != kI32Const) return -1;
                start = data.S32();
                if (!start || data.Byte() != kEnd) return -1;
            }
            const std::optional<uint32_t> bytes = data.U32();
            if (!bytes) return -1;
            const std::size_t at = data.at();
            if (!data.Skip(*bytes)) return -1;
            const uint64_t first = static_cast<uint32_t>(start.value_or(0));
            if (start && address >= first && address - first + size <= *bytes)
                return static_cast<int64_t>(at + (address - first));
        }
        return -1;  // one data section only
    }
    return -1;
}

}  // namespace platform::internal
