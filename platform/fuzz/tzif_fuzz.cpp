// Any bytes as a zone file of the tz database: a zone read from them answers for moments and
// wall-clock times far before, within and after its changes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/tzif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::optional<platform::tzif::Zone> zone =
        platform::tzif::Read(std::span<const uint8_t>(data, size));
    if (!zone) return 0;
    for (int64_t t : {int64_t{-8'000'000'000}, int64_t{0}, int64_t{1'700'000'000}, int64_t{4'000'000'000}}) {
        (void)platform::tzif::AtUniversalTime(*zone, t);
        (void)platform::tzif::AtLocalTime(*zone, t);
    }
    return 0;
}
