// Text services: German upper-casing, counted-string helpers, the blank marker, splitting at
// blanks and the minutes notation of angles and times.
// Strings are code page 437 bytes; the program's texts never exceed 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace util {

inline constexpr std::size_t kMaxText = 255;

// ä ö ü to Ä Ö Ü and a-z to A-Z; everything else (ß, é, digits) unchanged.
char UpcaseGermanChar(char c);
std::string UpcaseGerman(std::string_view s);
void UpcaseGermanInPlace(std::string& s);

// Decimal digits without sign, leading blanks or zeros.
std::string WordToText(uint16_t value);

// Append while the string is shorter than 255 characters; the rest is dropped.
void AppendText(std::string& s, std::string_view more);
void AppendChar(std::string& s, char c);

std::string TrimRight(std::string_view s);                // trailing blanks (32) removed
std::string PadLeft(std::string_view s, uint8_t width);   // blanks in front up to width; never shortens
std::string PadRight(std::string_view s, uint8_t width);  // blanks behind up to width; never shortens
std::string ReplaceChar(std::string_view s, char from, char to);

// Inside one part of a text whose parts a blank separates (menu items, form fields, message
// lines, run-time error texts), '#' stands for a blank.
inline constexpr char kBlankMarker = '#';
std::string MarkBlanks(std::string_view s);    // every blank as the marker
std::string UnmarkBlanks(std::string_view s);  // every marker as a blank

// How blanks divide a text into parts.
enum class Blanks : uint8_t {
    kEachSeparates,  // every blank ends a part: two in a row make an empty part
    kRunsSeparate,   // a run of blanks is one gap: no empty parts, none for an empty text
};
// The parts of text between blanks, the characters of `blanks` counting as blanks.
std::vector<std::string_view> SplitAtBlanks(std::string_view text, Blanks gaps,
                                            std::string_view blanks = " ");

// A first character with code 0..31 stands for that many blanks (compressed indentation);
// the result is cut at 255 characters. Other strings stay as they are.
void ExpandLeadingBlanks(std::string& s);

// Minutes notation: the fraction carries minutes / 100 (51.08 is 51 degrees 8 minutes).
// Minutes that would round to 60 stay at 59, so the degree or hour never rolls over.
double ToMinutesNotation(double decimal);
double FromMinutesNotation(double minutes_notation);

}  // namespace util
