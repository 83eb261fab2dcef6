/*
 * Helpers for text in code page 437, where one byte is one character, and for angles written as
 * degrees and minutes. Functions that append or expand stop at kMaxText and drop what does not
 * fit; padding does not check that limit. Apart from SplitAtBlanks, whose parts point into the
 * caller's text, results are new strings or changes made in place.
 */
#include "util/text.h"

#include <cmath>
#include <cstdio>

namespace util {

char UpcaseGermanChar(char c) {
    // Where char is signed, 132 would be negative and match no case without the cast.
    switch (static_cast<uint8_t>(c)) {
        case 132:
            return static_cast<char>(142);  // ä
        case 148:
            return static_cast<char>(153);  // ö
        case 129:
            return static_cast<char>(154);  // ü
        default:
            break;
    }
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

std::string UpcaseGerman(std::string_view s) {
    std::string out(s);
    UpcaseGermanInPlace(out);
    return out;
}

void UpcaseGermanInPlace(std::string& s) {
    for (char& c : s) c = UpcaseGermanChar(c);
}

std::string WordToText(uint16_t value) {
    return std::to_string(value);
}

void AppendText(std::string& s, std::string_view more) {
    for (char c : more) {
        if (s.size() >= kMaxText) break;
        s.push_back(c);
    }
}

void AppendChar(std::string& s, char c) {
    if (s.size() < kMaxText) s.push_back(c);
}

std::string TrimRight(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    // npos means that the text is empty or all blanks.
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string PadLeft(std::string_view s, uint8_t width) {
    std::string out;
    // The sizes are unsigned, so without this test a longer text would wrap to a huge count.
    if (s.size() < width) out.assign(width - s.size(), ' ');
    out += s;
    return out;
}

std::string PadRight(std::string_view s, uint8_t width) {
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string ReplaceChar(std::string_view s, char from, char to) {
    std::string out(s);
    for (char& c : out) {
        if (c == from) c = to;
    }
    return out;
}

std::string MarkBlanks(std::string_view s) {
    return ReplaceChar(s, ' ', kBlankMarker);
}

std::string UnmarkBlanks(std::string_view s) {
    return ReplaceChar(s, kBlankMarker, ' ');
}

// The parts are views, so the memory behind text must outlive them.
std::vector<std::string_view> SplitAtBlanks(std::string_view text, Blanks gaps, std::string_view blanks) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    for (;;) {
        if (gaps == Blanks::kRunsSeparate) {
            pos = text.find_first_not_of(blanks, pos);
            if (pos == std::string_view::npos) break;
        }
        const std::size_t end = text.find_first_of(blanks, pos);
        parts.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        // After a closing blank pos equals text.size(); substr accepts that and yields the empty
        // last part of "a  b ", while a run of blanks ends the loop above.
        pos = end + 1;
    }
    return parts;
}

void ExpandLeadingBlanks(std::string& s) {
    // Bytes from 32 up are ordinary text; the cast keeps umlauts, negative as signed char, from
    // passing for a count.
    if (s.empty() || static_cast<uint8_t>(s[0]) > 31) return;
    std::string out(static_cast<uint8_t>(s[0]), ' ');
    out.append(s, 1);
    if (out.size() > kMaxText) out.resize(kMaxText);
    s = std::move(out);
}

double ToMinutesNotation(double decimal) {
    const double t = std::trunc(decimal);
    const double f = decimal - t;
    // 59.49 minutes and more would be rounded to 60 when shown: keep them at 59.
    if (std::fabs(f) > 0.9915) return decimal < 0 ? t - 0.5949 : t + 0.5949;
    return t + 0.6 * f;
}

double FromMinutesNotation(double minutes_notation) {
    const double t = std::trunc(minutes_notation);
    const double f = minutes_notation - t;
    // 5/3 undoes the factor 0.6, so 51.30 becomes 51.5. A value held at 59.49 minutes comes back
    // as that: 12.5949 gives 12.9915.
    return t + f * (5.0 / 3.0);
}

}  // namespace util
