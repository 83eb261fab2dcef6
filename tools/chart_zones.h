// The zones of orx-chart's local moments: a zone named or given as an offset, a tz database
// zone's history, and the local date and time turned into Universal Time.
#pragma once

#include <string_view>

#include "tools/chart_args.h"

namespace tools {

// A zone name of the program ("MEZ", "+03", "LT"), a name people type for the same whole-hour
// offset ("CEST", "EDT", as the name form takes them) or an offset from Universal Time: +HH or +HH:MM
// (-12:00 to +14:00).
void ParseZone(std::string_view text, Request& req);

// A local date and time as a Julian day, not yet in Universal Time.
double ParseLocalJulianDay(std::string_view d, std::string_view t);

// The zone a tz database zone ("Europe/Berlin") showed at a local moment, into the request: the
// code of a whole-hour offset, an offset of whole minutes (+05:30), or the local mean time of the
// request's longitude before standard time. A time the zone skipped or showed twice is refused,
// naming both zones, since a command line cannot be asked.
void ZoneFromHistory(std::string_view tz, double local, Request& req);

// A local date and time in the zone of the request (already parsed into req) at the request's
// longitude, as a Julian day in Universal Time within the program's years.
double ParseLocalMoment(std::string_view d, std::string_view t, std::string_view zone, const Request& req);

}  // namespace tools
