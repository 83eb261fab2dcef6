#pragma once
// Code page 437, the character set of the program's screens, files and records, and its
// mapping to Unicode for the host (frontends, terminal output, key scripts).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// The Unicode code point each CP437 code shows on screen (0 to 31 as the PC's glyphs).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code showing a code point; nothing when no code shows it. Control
// characters 0..31 map to themselves, not to the PC glyphs.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// CP437 text as UTF-8. With glyphs, codes 0..31 and 127 come out as the PC shows them
// (☺, ♥, ...); without, they pass through as control characters.
std::string Cp437ToUtf8(std::string_view cp437, bool glyphs = true);

// UTF-8 text for a terminal line, with no control in it: the codes 0..31 and 127 come out as
// the glyphs the PC shows for them (as Cp437ToUtf8 with glyphs writes them), the controls
// 128..159 and malformed bytes as '?' (as Utf8ToCp437 takes them); other characters as they are.
std::string Utf8WithGlyphs(std::string_view utf8);

// UTF-8 text as CP437; characters with no CP437 code become '?'. Malformed bytes also become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// Decodes one UTF-8 character at pos, advancing pos; U+FFFD for a malformed sequence (a
// stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
char32_t DecodeUtf8(std::string_view s, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace util
