// Compiled by cp437_literal_reject.cmake, not linked: with ORX_TEXT_OUTSIDE_CP437 the literal
// holds a character code page 437 lacks, and the compilation must stop.
#include "util/cp437.h"

using namespace util::literals;

#ifdef ORX_TEXT_OUTSIDE_CP437
constexpr std::string_view kPrice = "5 €"_cp437;
#else
constexpr std::string_view kPrice = "5 DM"_cp437;
#endif

int PriceLength() {
    return static_cast<int>(kPrice.size());
}
