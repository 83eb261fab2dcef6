// The places file ORX.KXO: Place records without a header, sorted by name, at most 32767;
// the place list "Ortsliste", the place form "trage Ort ein" and "lade Ort".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/records.h"

namespace data {

inline constexpr std::size_t kPlaceBlockSize = 36864;  // 1024 Place records

struct PlaceSearch {
    bool found = false;
    int32_t position = -1;  // the match, or the last place sorting before the name (-1 if none)
};

// Looks up place.Name. A match gives the stored place; when the next place contains the
// matched name (Frankfurt, Frankfurt/Oder) and the list is allowed, the list decides. Without
// a match the list opens at the neighbouring places. A missing file gives no match, no list.
PlaceSearch FindPlace(const std::string& path, Place& place, bool list);

// "Ortsliste": up to ten places from index start on, behind "zurück". True and the place
// when one was chosen. Del deletes the highlighted place after a yes/no question.
bool PlaceList(const std::string& path, int32_t start, Place& place);

// Overwrites the place of the same name with this one as given (name as typed, new
// coordinates) or inserts it in order, creating the file when it does not exist. False when
// memory is short, the file is full or a write fails.
bool SavePlace(const std::string& path, const Place& place);

// Removes the place of that name; the file is rewritten as by an insert. False when there is
// none, memory is short or a write fails.
bool DeletePlace(const std::string& path, const Place& place);

// The form "trage Ort ein", prefilled with the place's name, the cursor in startField; saves
// the place typed. True, and place replaced, when it was saved; false when cancelled or when
// the save failed.
bool EnterPlace(const std::string& path, Place& place, uint8_t startField);

// "lade Ort": a place by name, from the file, the list or the place form. True, and place
// replaced, when one was found, chosen or entered.
bool LoadPlace(const std::string& path, Place& place);

}  // namespace data
