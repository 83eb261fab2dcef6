// The chart record and the chart computation: Sun, Moon, planets, mean node, angles and house cusps.
#pragma once

#include <array>
#include <string_view>

namespace engine {

inline constexpr int kBodyCount = 11;
inline constexpr int kCuspCount = 12;

// Indexes into the body arrays of the chart record.
enum Body : int { kSun, kMoon, kMercury, kVenus, kMars, kJupiter, kSaturn, kUranus, kNeptune, kPluto, kNode };

// The names the program shows for the bodies and the two angles (code page 437).
inline constexpr std::array<std::string_view, kBodyCount> kBodyNames = {
    "Sonne",  "Mond",   "Merkur", "Venus", "Mars",      "Jupiter",
    "Saturn", "Uranus", "Neptun", "Pluto", "Mondknoten"};
inline constexpr std::string_view kAscendantName = "Ascendent";
inline constexpr std::string_view kMediumCoeliName = "Medium-Coeli";

struct Chart {
    // Filled by the caller. 'P' Placidus, 'K' the "GOH." system; 'p' and 'k' compute the houses only.
    char houseSystem = 'P';
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double moment = 0;     // Julian day, Universal Time

    // Filled by ComputeChart. Longitudes in degrees.
    std::array<char, kBodyCount> retrograde = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::array<double, kBodyCount> bodies{};
    double ascendant = 0;
    double mediumCoeli = 0;
    std::array<double, kCuspCount> cusps{};  // cusps[0] is house 1
};

// What outlives one computation: the house-cusp work array (entry 0 the sidereal angle, entries 1..12
// the cusps; a house system writes only its own entries, the rest keep what an earlier chart left) and
// the retrograde flags.
struct EngineState {
    std::array<double, 13> cuspWork{};
    std::array<char, kBodyCount> flags = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The state the program shares between all its charts.
EngineState& ProgramEngineState();

// Fills the chart from its house system, latitude, longitude and moment. With 'p' or 'k' only the
// Ascendant, the Medium Coeli and the cusps are written; the bodies and flags keep their contents.
void ComputeChart(Chart& chart, EngineState& state);
inline void ComputeChart(Chart& chart) {
    ComputeChart(chart, ProgramEngineState());
}

}  // namespace engine
