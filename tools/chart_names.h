// The names and places files orx-chart takes a person or a place from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/records.h"

namespace tools {

// The person's Birth record by name from a names file.
config::Birth FindPerson(std::string_view name, std::string_view file);

// The places file of --place: the one given, else ORX.KXO beside orx-chart, or the atlas
// ORXATLAS.KXO there before the program's first start has made ORX.KXO.
std::string PlacesPath(std::optional<std::string_view> given);

// The zone companion of a places file: its own (ORX.KXZ beside ORX.KXO), else ORX.KXZ beside it.
std::string ZonesPath(const std::string& places);

// The place of that name in a places file, within the latitudes of the houses.
config::Place FindPlaceByName(std::string_view name, const std::string& path);

}  // namespace tools
