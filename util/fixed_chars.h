#pragma once
// Doubles in fixed notation to and from text, without the locale. Where the standard library
// lacks the floating-point forms of to_chars and from_chars (the libc++ of the WebAssembly
// build), the C library's conversions stand in; they round correctly as well, so both builds
// give the same digits.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace util {

// Writes value with precision decimals into [first, last); the end of the text, or first
// when it does not fit.
inline char* FixedToChars(char* first, char* last, double value, int precision) {
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result result =
        std::to_chars(first, last, value, std::chars_format::fixed, precision);
    return result.ec == std::errc() ? result.ptr : first;
#else
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", precision, value);
    return n < 0 || n >= last - first ? first : first + n;
#endif
}

// Reads all of text, digits with at most one point and at least one digit before it (no sign,
// no exponent), as a finite double; false for anything else.
inline bool ParseFixedDigits(std::string_view text, double& value) {
    if (text.empty() || text[0] == '.') return false;
    std::size_t points = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    if (points > 1) return false;
    double parsed = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
#else
    const std::string copy(text);
    char* end = nullptr;
    parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
#endif
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace util
