// The forms that work on the current person: "lade Namen" with the list "wähle Namen",
// "trage Namen ein" and "ändere Namen". Each receives the names file and, where a birth
// place may have to be found, the places file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/records.h"

namespace data {

// Turns the fields of the name form into the record's name, local birth moment (Julian day,
// not yet in Universal Time), zone, comments and place name. The coordinates stay as they are.
void ParseNameForm(const std::vector<std::string>& fields, config::Birth& record);

// The name form's initial values for "ändere Namen" as the form editor reads them: the
// person's fields, the date and time shown again in the person's own zone
// ("07 03 1994 13:45 MEZ").
std::string ChangeNameAnswer(const config::Birth& person);

// "trage Namen ein": a new person, stored and made current. False when cancelled.
bool EnterName(const std::string& names, const std::string& places, config::Birth& current);
// "ändere Namen": the current person edited, renamed or not. False when cancelled. A changed
// person that cannot be stored leaves the names file as it was, with a message.
bool ChangeName(const std::string& names, const std::string& places, config::Birth& current);
// "lade Namen": a stored person chosen from the list becomes current. False when nothing was.
bool LoadName(const std::string& names, config::Birth& current);
// "wähle Namen": the list around record start; the record chosen with Enter.
std::optional<config::Birth> ChooseName(const std::string& names, int32_t start);

}  // namespace data
