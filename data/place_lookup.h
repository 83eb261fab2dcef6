// Looking a typed place name up the way a user of the atlas expects: "Fulda" finds
// "Fulda/D", the atlas's name in the configured location's country, when no place is
// called "Fulda" itself.
#pragma once

#include <string>

#include "config/records.h"
#include "data/place_forms.h"

namespace data {

// FindPlace with the list allowed, after two tries without it: the name as typed, then, for
// a name without "/", the name with the country suffix of the configured location's place
// ("/D" for "Melsungen/D").
PlaceSearch FindTypedPlace(const std::string& path, config::Place& place);

}  // namespace data
