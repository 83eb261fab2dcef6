// Little-endian integers as the stored files hold them: fields of records that read and write
// the same bytes on any host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace util {

// A little-endian integer stored in a record, readable on any host.
template <typename T>
struct LittleEndian {
    std::array<uint8_t, sizeof(T)> bytes{};

    constexpr T get() const {
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
        return static_cast<T>(value);
    }
    constexpr void set(T value) {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<decltype(u)>(u >> 8))
            bytes[i] = static_cast<uint8_t>(u & 0xFF);
    }
};
using Le16 = LittleEndian<uint16_t>;
using Le32 = LittleEndian<int32_t>;

}  // namespace util
