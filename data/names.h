// The names file ORX.KXN: Birth records without a header, sorted by name, at most 32767.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "config/records.h"
#include "data/sorted_file.h"

namespace data {

inline constexpr std::size_t kNameBlockSize = 35584;  // 256 Birth records

// The names around one record of the names file, indexed -126..126; an empty entry means
// that no record lies there. Entries -126 and 126 always stay empty and end every scan.
struct NameWindow {
    static constexpr int kFirst = -126;
    static constexpr int kLast = 126;
    config::Name entries[kLast - kFirst + 1];

    // Outside -126..126 an empty name, so a scan can never leave the window.
    const config::Name& at(int i) const {
        static const config::Name kNone;
        return i < kFirst || i > kLast ? kNone : entries[i - kFirst];
    }
    config::Name& operator[](int i) { return entries[i - kFirst]; }
};
static_assert(sizeof(NameWindow) == 6072);

// Binary search. On a match name receives the stored spelling. A file that cannot be opened
// gives no match.
FindResult FindName(const std::string& path, config::Name& name);

// Fills entry i with the name of record centre + i for i = -125..125 where such a record
// exists (the window is expected empty). False when the file cannot be opened.
bool ReadNameWindow(const std::string& path, int32_t centre, NameWindow& window);

// Record index; an index below 0 reads the first, the index just past the end the last.
// Nothing for a file without records or an index further out.
std::optional<config::Birth> ReadNameAt(const std::string& path, int32_t index);

// Overwrites the record of the same name (keeping the stored spelling) or inserts it in
// order, creating the file when it does not exist. False when memory is short, the file is
// full or a write fails.
bool SaveName(const std::string& path, const config::Birth& record);

// Removes the record of that name. False when there is none, memory is short or a write fails.
bool DeleteName(const std::string& path, const config::Birth& record);

// Saves the changed person and, when its name differs from the old one's (CompareNames: a
// change of case alone is no rename), removes the old record, both within one turn of the
// directory's lock. The old record goes only once the changed one is stored: false, and the
// file as it was, when that save failed. A removal that fails leaves both records.
bool SaveChangedName(const std::string& path, const config::Birth& changed, const config::Birth& old);

// The Julian day of a local moment in the zone (and, for "LT", at the longitude) in
// Universal Time.
double LocalToUniversal(double julian_day, double longitude, int8_t zone);

}  // namespace data
