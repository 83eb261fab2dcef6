// orx-chart: the chart computation from the command line, for one chart or a batch of them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/records.h"
#include "data/names.h"
#include "data/place_zones.h"
#include "data/sorted_file.h"
#include "engine/calendar.h"
#include "engine/chart.h"
#include "format/format.h"
#include "frontend/options.h"
#include "platform/pc.h"
#include "tools/chart_picture.h"
#include "util/cp437.h"
#include "util/real48.h"
#include "util/text.h"
#include "util/zone.h"

namespace {

#ifndef ORX_VERSION
#define ORX_VERSION "unknown"
#endif

constexpr int kExitReadWriteFailed = 1;
constexpr int kExitBadInput = 2;

constexpr int kFirstYear = 1100;
constexpr int kLastYear = 3300;
// The house systems have no solution beyond the polar circles (about 66.5 degrees); the program's
// place form stops at 65:59.
constexpr double kLatitudeLimit = 65 + 59.0 / 60;

// Code page 437, like every text of the program: 148 is "ö", 129 "ü", 132 "ä".
constexpr std::string_view kSignNames[12] = {
    "Widder", "Stier",    "Zwillinge",  "Krebs",     "L\x94we",    "Jungfrau",
    "Waage",  "Skorpion", "Sch\x81tze", "Steinbock", "Wassermann", "Fische",
};

// Help and error messages are UTF-8 for the terminal; the chart's own texts are code page 437.
constexpr const char* kUsage =
    "Aufruf:\n"
    "  orx-chart --jd JD --lat BREITE --lon LÄNGE [--houses P|K] [--json]\n"
    "  orx-chart --date JJJJ-MM-TT --time HH:MM[:SS] --zone ZONE --lat BREITE --lon LÄNGE [--houses P|K] "
    "[--json]\n"
    "  orx-chart --date JJJJ-MM-TT --time HH:MM[:SS] [--zone auto | --tz TZ] --place ORT [--places DATEI]\n"
    "  orx-chart --name NAME --names ORX.KXN [--houses P|K] [--json]\n"
    "  orx-chart PERSON --png DATEI [--scale N] [--at-jd JD | --at-date JJJJ-MM-TT --at-time HH:MM[:SS]]\n"
    "  orx-chart --batch [--threads N]   < Zeilen \"JD BREITE LÄNGE H\" oder\n"
    "                                      \"JJJJ-MM-TT HH:MM ZONE BREITE LÄNGE H\" (H: P, K, p, k)\n"
    "  orx-chart --version\n"
    "\n"
    "--ephemeris swiss rechnet jede dieser Formen mit der Swiss Ephemeris (ihre analytischen Reihen,\n"
    "auf Bogensekunden genau, bis April 3003) statt mit ORX' eigenen Reihen (--ephemeris orx, Vorgabe).\n"
    "\n"
    "PERSON sind die Angaben einer der ersten vier Zeilen. --png zeichnet den Arbeitsbildschirm\n"
    "(640 x 480, mit --scale N N-fach vergrößert, N bis 8): das Radix und rings darum die Transite\n"
    "des Zeitpunkts --at-jd (Weltzeit) oder --at-date/--at-time (in der Zone der Person), ohne\n"
    "Zeitpunkt die des Radix selbst.\n"
    "\n"
    "JD ist ein julianisches Datum in Weltzeit von 2122832.5 bis 2926762.5 (die Jahre 1100 bis 3300),\n"
    "das Datum ein Tag der Jahre 1100 bis 3300. BREITE (Nord positiv, -65:59 bis 65:59: jenseits\n"
    "der Polarkreise gibt es keine Häuser) und LÄNGE (Ost positiv, -180:59 bis 180:59) in Dezimalgrad\n"
    "(50.5) oder Grad:Minuten (50:30).\n"
    "ZONE: GMT, UTC, MEZ, MES, OEZ, EST, CST, MST, PST, JST, LT (Ortszeit nach der Länge)\n"
    "oder ein Abstand zur Weltzeit wie +03, -04 oder +05:30, auch die heute üblichen Namen derselben\n"
    "vollen Stunde (MESZ und CEST für MES, CET, EET, EDT, CDT, MDT, PDT, BST, WET, WEST, UT, Z).\n"
    "--zone auto nimmt die Zone aus der Geschichte der Zeitzone des Ortes (aus der Zonendatei\n"
    "ORX.KXZ, sonst des nächsten Atlas-Ortes), --tz TZ aus der einer Zone der tz-Datenbank wie\n"
    "Europe/Berlin: mit Sommerzeit und vor der Zonenzeit der Ortszeit LT. --place ORT nimmt Breite\n"
    "und Länge aus der Ortsdatei (Vorgabe: ORX.KXO, sonst der Atlas ORXATLAS.KXO neben orx-chart).\n"
    "In --batch darf ZONE auch eine Zone der tz-Datenbank sein. --json gibt ein JSON-Objekt mit\n"
    "Dezimalgrad aus.\n"
    "--batch gibt je Zeile aus: JD BREITE LÄNGE H, die 11 Längen, die 11 Rückläufig-Zeichen\n"
    "(R oder -), Ascendent, Medium-Coeli und die 12 Häuser, in Grad mit 7 Nachkommastellen;\n"
    "eine Zeile mit p oder k (nur Häuser) hat \"-\" in allen 22 Feldern der Himmelskörper. Leere\n"
    "Zeilen und Zeilen, die mit # beginnen, werden übergangen. Die Zeilen werden auf N Kernen\n"
    "zugleich gerechnet (ohne --threads auf allen) und in ihrer Reihenfolge ausgegeben; die erste\n"
    "fehlerhafte Zeile beendet den Lauf.\n";

struct BadInput {
    std::string message;
};

// A message on standard error. The parts of the input it repeats (arguments, paths, fields of
// a line) show their control codes as the screen's glyphs, so none reaches the terminal.
void PrintError(std::string_view message, std::string_view after = "") {
    const std::string text = "orx-chart: " + util::Utf8WithGlyphs(message) + "\n" + std::string(after);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string Utf8(std::string_view cp437) {
    return util::Cp437ToUtf8(cp437, false);
}

// A finite decimal number taking the whole text (a leading "+" allowed), read without the locale.
std::optional<double> ParseNumber(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty() || text.size() > 64) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Decimal degrees ("50.5", "-9.25") or degrees and minutes ("50:30", "-0:30").
double ParseAngle(std::string_view text, const char* what, double min, double max) {
    std::optional<double> value;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        value = ParseNumber(text);
    } else {
        const bool negative = !text.empty() && text[0] == '-';
        const auto deg = ParseInt(text.substr(negative ? 1 : 0, colon - (negative ? 1 : 0)));
        const auto min60 = ParseInt(text.substr(colon + 1));
        if (deg && min60 && text.size() - colon - 1 == 2) {
            if (*min60 >= 60)
                throw BadInput{std::string(what) + ": die Minuten müssen unter 60 liegen: \"" +
                               std::string(text) + "\""};
            value = (*deg + *min60 / 60.0) * (negative ? -1 : 1);
        }
    }
    if (!value) throw BadInput{std::string(what) + " ist keine Zahl: \"" + std::string(text) + "\""};
    if (*value < min || *value > max) {
        throw BadInput{std::string(what) + " außerhalb des Bereichs: " + std::string(text)};
    }
    return *value;
}

constexpr double kLongitudeLimit = 180 + 59.0 / 60;  // the place form reaches 180:59

double ParseLatitude(std::string_view t) {
    const double lat = ParseAngle(t, "Breite", -90, 90);
    if (std::fabs(lat) > kLatitudeLimit) {
        throw BadInput{
            "Breite jenseits der Polarkreise, dort gibt es keine Häuser (erlaubt -65:59 bis 65:59): " +
            std::string(t)};
    }
    return lat;
}
double ParseLongitude(std::string_view t) {
    return ParseAngle(t, "Länge", -kLongitudeLimit, kLongitudeLimit);
}

std::string MomentRangeMessage(std::string_view what) {
    return "Zeitpunkt außerhalb der Jahre 1100 bis 3300 (JD 2122832.5 bis 2926762.5): " + std::string(what);
}

// What the Swiss Ephemeris refuses: a moment after its range (the program's years begin within it).
BadInput SwissRangeRefusal(double moment) {
    char jd[48];
    std::snprintf(jd, sizeof jd, "JD %.5f", moment);
    return BadInput{"Zeitpunkt außerhalb der Swiss Ephemeris (bis April 3003, JD 2818000.5): " +
                    std::string(jd)};
}

// --ephemeris orx|swiss, taken out of the arguments wherever it stands.
engine::Ephemeris TakeEphemeris(std::vector<std::string_view>& args) {
    engine::Ephemeris ephemeris = engine::Ephemeris::kOrx;
    for (size_t i = 0; i < args.size();) {
        if (args[i] != "--ephemeris") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) throw BadInput{"--ephemeris braucht einen Wert: orx oder swiss"};
        if (args[i + 1] == "swiss") {
            ephemeris = engine::Ephemeris::kSwiss;
        } else if (args[i + 1] == "orx") {
            ephemeris = engine::Ephemeris::kOrx;
        } else {
            throw BadInput{"--ephemeris muss orx oder swiss sein: \"" + std::string(args[i + 1]) + "\""};
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    return ephemeris;
}

double ParseJulianDay(std::string_view t) {
    const auto v = ParseNumber(t);
    if (!v) throw BadInput{"julianisches Datum ist keine Zahl: \"" + std::string(t) + "\""};
    if (*v < data::kFirstMoment || *v > data::kLastMoment) throw BadInput{MomentRangeMessage(t)};
    return *v;
}

char ParseHouseSystem(std::string_view t, bool housesOnlyAllowed) {
    if (t == "P" || t == "K" || (housesOnlyAllowed && (t == "p" || t == "k"))) return t[0];
    throw BadInput{std::string("Häusersystem muss ") + (housesOnlyAllowed ? "P, K, p oder k" : "P oder K") +
                   " sein: \"" + std::string(t) + "\""};
}

struct SignPosition {
    int sign;       // 0 Widder .. 11 Fische
    double inSign;  // degrees within the sign
};

SignPosition InSign(double lon) {
    const int s = static_cast<int>(std::trunc(lon)) / 30;
    if (s >= 12) return {s - 12, lon - 360};  // a cusp of exactly 360 degrees is 0 Widder
    return {s, lon - 30.0 * s};
}

// Pads UTF-8 text with blanks to a width counted in characters, not bytes.
std::string PadRight(std::string s, size_t width) {
    size_t chars = 0;
    for (unsigned char ch : s) chars += (ch & 0xC0) != 0x80;
    if (chars < width) s.append(width - chars, ' ');
    return s;
}

constexpr int8_t kUniversalTime = 24;

struct Request {
    engine::Chart chart;
    int8_t zone = kUniversalTime;  // the zone the date line is shown in; Universal Time unless one was given
    std::optional<int> zoneMinutes;  // instead of a zone code: an offset such as +05:30, in minutes
    bool json = false;
    std::optional<data::Birth> person;    // read from the names file
    std::optional<std::string_view> png;  // draw the work screen into this file
    int scale = 1;
    double transit = 0;  // the second chart's moment, Universal Time
};

// "+05:30" for an offset in minutes.
std::string OffsetName(int minutes) {
    const int m = std::abs(minutes);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', m / 60, m % 60);
    return buf;
}

// The date line as the program writes it, in the zone of the request.
std::string DateLine(const Request& req) {
    const engine::Chart& c = req.chart;
    if (!req.zoneMinutes)
        return format::FormatDateTime(c.moment, format::DateStyleGerman, req.zone, c.longitude);
    // Shown as Universal Time shifted by the offset, with the offset in place of the zone's name.
    std::string line = format::FormatDateTime(c.moment + *req.zoneMinutes / 1440.0, format::DateStyleGerman,
                                              kUniversalTime, 0);
    line.resize(line.size() - util::ZoneName(kUniversalTime).size());
    return line + OffsetName(*req.zoneMinutes);
}

void PrintText(const Request& req) {
    const engine::Chart& c = req.chart;
    std::string out;
    out += "Radix " + Utf8(DateLine(req));
    char jd[48];
    std::snprintf(jd, sizeof jd, "   (JD %.5f)\n", c.moment);
    out += jd;
    out += format::FormatLatLon(c.latitude, c.longitude);
    out += c.houseSystem == 'P' ? "   Placidus\n\n" : "   GOH.\n\n";

    auto line = [&](std::string_view name, double lon, char flag) {
        const SignPosition p = InSign(lon);
        // As the position table shows it: degrees and minutes within the sign, "R" right behind them.
        out += PadRight(Utf8(name), 13) + " " + format::FormatDegMin(p.inSign, 5) +
               (flag == 'R' ? "R " : "  ") + Utf8(kSignNames[p.sign]) + "\n";
    };
    for (int b = 0; b < engine::kBodyCount; ++b) line(engine::kBodyNames[b], c.bodies[b], c.retrograde[b]);
    line(engine::kAscendantName, c.ascendant, ' ');
    line(engine::kMediumCoeliName, c.mediumCoeli, ' ');

    out += "\n" + Utf8("H\x84user") + "\n";
    for (int h = 0; h < engine::kCuspCount; ++h) {
        char name[16];
        std::snprintf(name, sizeof name, "%2d", h + 1);
        line(name, c.cusps[h], ' ');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

std::string JsonString(std::string_view cp437) {
    std::string s = "\"";
    for (char ch : Utf8(cp437)) {
        if (ch == '"' || ch == '\\') s += '\\';
        s += ch;
    }
    return s + "\"";
}

void PrintJson(const Request& req) {
    const engine::Chart& c = req.chart;
    std::ostringstream o;
    char buf[64];
    auto num = [&](double v) {
        std::snprintf(buf, sizeof buf, "%.7f", v);
        return std::string(buf);
    };
    auto point = [&](std::string_view name, double lon, const char* extra) {
        const SignPosition p = InSign(lon);
        o << "{\"name\": " << JsonString(name) << ", \"longitude\": " << num(lon)
          << ", \"sign\": " << JsonString(kSignNames[p.sign]) << ", \"degreesInSign\": " << num(p.inSign)
          << extra << "}";
    };
    std::snprintf(buf, sizeof buf, "%.6f", c.moment);
    o << "{\"jd\": " << buf << ", \"latitude\": " << num(c.latitude)
      << ", \"longitude\": " << num(c.longitude) << ", \"houseSystem\": \"" << c.houseSystem
      << "\", \"houseSystemName\": " << JsonString(c.houseSystem == 'P' ? "Placidus" : "GOH.")
      << ",\n \"bodies\": [";
    for (int b = 0; b < engine::kBodyCount; ++b) {
        o << (b ? ",\n  " : "\n  ");
        point(engine::kBodyNames[b], c.bodies[b],
              c.retrograde[b] == 'R' ? ", \"retrograde\": true" : ", \"retrograde\": false");
    }
    o << "],\n \"ascendant\": ";
    point(engine::kAscendantName, c.ascendant, "");
    o << ",\n \"mediumCoeli\": ";
    point(engine::kMediumCoeliName, c.mediumCoeli, "");
    o << ",\n \"cusps\": [";
    for (int h = 0; h < engine::kCuspCount; ++h) {
        const SignPosition p = InSign(c.cusps[h]);
        o << (h ? ",\n  " : "\n  ") << "{\"house\": " << h + 1 << ", \"longitude\": " << num(c.cusps[h])
          << ", \"sign\": " << JsonString(kSignNames[p.sign]) << ", \"degreesInSign\": " << num(p.inSign)
          << "}";
    }
    o << "]}\n";
    const std::string s = o.str();
    std::fwrite(s.data(), 1, s.size(), stdout);
}

// A zone name of the program ("MEZ", "+03", "LT"), a name people type for the same whole-hour
// offset ("CEST", "EDT", as the name form takes them) or an offset from Universal Time: +HH or +HH:MM
// (-12:00 to +14:00).
void ParseZone(std::string_view text, Request& req) {
    if (const auto code = util::FindTypedZone(util::UpcaseGerman(text))) {
        req.zone = *code;
        return;
    }
    const bool offsetShape =
        (text.size() == 3 || (text.size() == 6 && text[3] == ':')) && (text[0] == '+' || text[0] == '-');
    if (offsetShape) {
        const auto hh = ParseInt(text.substr(1, 2));
        const auto mm = text.size() == 6 ? ParseInt(text.substr(4, 2)) : std::optional<int>(0);
        if (hh && mm && *mm < 60) {
            const int minutes = (*hh * 60 + *mm) * (text[0] == '-' ? -1 : 1);
            if (minutes >= -12 * 60 && minutes <= 14 * 60) {
                req.zoneMinutes = minutes;
                return;
            }
        }
    }
    throw BadInput{"unbekannte Zeitzone: \"" + std::string(text) + "\""};
}

// A local date and time as a Julian day, not yet in Universal Time.
double ParseLocalJulianDay(std::string_view d, std::string_view t) {
    // Date: [-]YYYY-MM-DD, years before the era negative (no year 0).
    const bool bc = !d.empty() && d[0] == '-';
    const std::string_view body = d.substr(bc ? 1 : 0);
    const size_t p1 = body.find('-');
    const size_t p2 = p1 == std::string_view::npos ? p1 : body.find('-', p1 + 1);
    std::optional<int> y, mo, dy;
    if (p2 != std::string_view::npos) {
        y = ParseInt(body.substr(0, p1));
        mo = ParseInt(body.substr(p1 + 1, p2 - p1 - 1));
        dy = ParseInt(body.substr(p2 + 1));
    }
    if (!y || !mo || !dy || *y == 0 || *y > 6000 || (bc && *y > 4712) || *mo < 1 || *mo > 12 || *dy < 1 ||
        *dy > 31) {
        throw BadInput{"Datum muss JJJJ-MM-TT sein: \"" + std::string(d) + "\""};
    }
    const int year = bc ? -*y : *y;
    if (year < kFirstYear || year > kLastYear) throw BadInput{MomentRangeMessage(d)};
    // Time: HH:MM or HH:MM:SS, the seconds counted.
    std::optional<int> hh, mm, ss = 0;
    const size_t c1 = t.find(':');
    if (c1 != std::string_view::npos) {
        const size_t c2 = t.find(':', c1 + 1);
        hh = ParseInt(t.substr(0, c1));
        mm = ParseInt(t.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1));
        if (c2 != std::string_view::npos) ss = ParseInt(t.substr(c2 + 1));
    }
    if (hh && mm && ss && *hh <= 23 && (*mm > 59 || *ss > 59)) {
        throw BadInput{"Zeit muss HH:MM oder HH:MM:SS sein, Minuten und Sekunden unter 60: \"" +
                       std::string(t) + "\""};
    }
    if (!hh || !mm || !ss || *hh > 23) {
        throw BadInput{"Zeit muss HH:MM oder HH:MM:SS sein: \"" + std::string(t) + "\""};
    }
    const double hours = *hh + (*mm + *ss / 60.0) / 60.0;
    const double local = engine::DateToJulianDay(static_cast<int16_t>(year), static_cast<uint8_t>(*mo),
                                                 static_cast<uint8_t>(*dy), hours);
    const engine::CalendarDate back = engine::JulianDayToDate(local);
    if (back.year != year || back.month != *mo || back.day != *dy) {
        throw BadInput{"diesen Tag gibt es nicht: \"" + std::string(d) + "\""};
    }
    return local;
}

// The zone a tz database zone ("Europe/Berlin") showed at a local moment, into the request: the
// code of a whole-hour offset, an offset of whole minutes (+05:30), or the local mean time of the
// request's longitude before standard time. A time the zone skipped or showed twice is refused,
// naming both zones, since a command line cannot be asked.
void ZoneFromHistory(std::string_view tz, double local, Request& req) {
    const data::AutoZone z = data::ResolveAutoZone(tz, local);
    const std::string both =
        std::string(util::ZoneName(z.codes[0])) + " oder " + std::string(util::ZoneName(z.codes[1]));
    switch (z.kind) {
        case data::AutoZone::Kind::kExact:
            req.zone = z.codes[0];
            return;
        case data::AutoZone::Kind::kNotWhole:
            if (z.offset_seconds % 60 != 0)
                throw BadInput{"Zone " + data::OffsetText(z.offset_seconds) +
                               " ohne ganze Minuten: --zone angeben"};
            req.zoneMinutes = z.offset_seconds / 60;
            return;
        case data::AutoZone::Kind::kSkipped:
            throw BadInput{"diese Ortszeit gab es in " + std::string(tz) + " nicht: " + both +
                           "? --zone angeben"};
        case data::AutoZone::Kind::kTwice:
            throw BadInput{"diese Ortszeit gab es in " + std::string(tz) + " zweimal: " + both +
                           "? --zone angeben"};
        case data::AutoZone::Kind::kNoZone:
            break;
    }
    throw BadInput{"unbekannte Zeitzone: \"" + std::string(tz) + "\""};
}

// A local date and time in the zone of the request (already parsed into req) at the request's
// longitude, as a Julian day in Universal Time within the program's years.
double ParseLocalMoment(std::string_view d, std::string_view t, std::string_view zone, const Request& req) {
    const double local = ParseLocalJulianDay(d, t);
    // The local moment to Universal Time.
    const double moment = local - (req.zoneMinutes ? *req.zoneMinutes / 1440.0
                                                   : util::ZoneOffsetDays(req.zone, req.chart.longitude));
    if (moment < data::kFirstMoment || moment > data::kLastMoment) {
        throw BadInput{MomentRangeMessage(std::string(d) + " " + std::string(t) + " " + std::string(zone))};
    }
    return moment;
}

// The person's Birth record by name from a names file.
data::Birth FindPerson(std::string_view name, std::string_view file) {
    if (name.empty() || name.size() > data::kNameLength)
        throw BadInput{"--name braucht einen Namen von 1 bis 23 Zeichen"};
    const std::string path(file);
    if (!platform::FileExists(path)) throw BadInput{"Namensdatei nicht gefunden: " + path};
    // The search takes a file it cannot open for an empty one; a directory, a FIFO or a file
    // without read permission is no names file either.
    if (platform::File probe; !probe.Open(path, platform::File::Mode::kRead))
        throw BadInput{"Namensdatei nicht lesbar: " + path};
    data::Birth b{};
    const data::FindResult found = data::FindRecordByName(path, sizeof b, util::Utf8ToCp437(name), &b);
    if (found.failed) throw BadInput{"Namensdatei nicht lesbar: " + path};
    if (!found.found) throw BadInput{"\"" + std::string(name) + "\" steht nicht in " + path};
    // A person the program's forms stored is always charted, one born on the first day of its
    // years east of Greenwich too.
    const double lat = util::ToDouble(b.Place.Latitude), lon = util::ToDouble(b.Place.Longitude);
    if (!data::BirthMomentInRange(b) || !(std::fabs(lat) <= kLatitudeLimit) ||
        !(std::fabs(lon) <= kLongitudeLimit) || util::ZoneName(b.Zone).empty()) {
        throw BadInput{"der Eintrag \"" + std::string(name) + "\" in " + path + " ist beschädigt"};
    }
    return b;
}

// The picture's options, after the person's: they need the person's zone and place.
void ParsePictureOptions(Request& req, std::optional<std::string_view> png,
                         std::optional<std::string_view> scale, std::optional<std::string_view> atJd,
                         std::optional<std::string_view> atDate, std::optional<std::string_view> atTime,
                         std::optional<std::string_view> zone) {
    if (!png && (scale || atJd || atDate || atTime))
        throw BadInput{"--scale, --at-jd, --at-date und --at-time nur mit --png"};
    if (png && req.json) throw BadInput{"--png und --json schließen sich aus"};
    req.png = png;
    req.transit = req.chart.moment;
    if (scale) {
        const auto n = ParseInt(*scale);
        if (!n || *n < 1 || *n > 8)
            throw BadInput{"--scale muss 1 bis 8 sein: \"" + std::string(*scale) + "\""};
        req.scale = *n;
    }
    if (atJd && (atDate || atTime)) throw BadInput{"--at-jd und --at-date/--at-time schließen sich aus"};
    if (atJd) req.transit = ParseJulianDay(*atJd);
    if (atDate || atTime) {
        if (!atDate || !atTime) throw BadInput{"--at-date und --at-time gehören zusammen"};
        req.transit = ParseLocalMoment(*atDate, *atTime, zone ? *zone : util::ZoneName(req.zone), req);
    }
}

// The places file of --place: the one given, else ORX.KXO beside orx-chart, or the atlas
// ORXATLAS.KXO there before the program's first start has made ORX.KXO.
std::string PlacesPath(std::optional<std::string_view> given) {
    if (given) return std::string(*given);
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    const std::filesystem::path places = dir / "ORX.KXO";
    return (std::filesystem::exists(places, ec) ? places : dir / "ORXATLAS.KXO").string();
}

// The zone companion of a places file: its own (ORX.KXZ beside ORX.KXO), else ORX.KXZ beside it.
std::string ZonesPath(const std::string& places) {
    const std::string own = data::ZonesFileFor(places);
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    return (std::filesystem::path(places).parent_path() / "ORX.KXZ").string();
}

data::Place FindPlaceByName(std::string_view name, const std::string& path) {
    if (name.empty() || name.size() > data::kNameLength)
        throw BadInput{"--place braucht einen Namen von 1 bis 23 Zeichen"};
    if (!platform::FileExists(path)) throw BadInput{"Ortsdatei nicht gefunden: " + path};
    data::Place p{};
    const data::FindResult found = data::FindRecordByName(path, sizeof p, util::Utf8ToCp437(name), &p);
    if (found.failed) throw BadInput{"Ortsdatei nicht lesbar: " + path};
    if (!found.found) throw BadInput{"\"" + std::string(name) + "\" steht nicht in " + path};
    data::ClampLengths(p);
    const double lat = util::ToDouble(p.Latitude), lon = util::ToDouble(p.Longitude);
    if (!(std::fabs(lat) <= kLatitudeLimit) || !(std::fabs(lon) <= kLongitudeLimit))
        throw BadInput{"der Ort \"" + std::string(name) + "\" in " + path +
                       " liegt außerhalb -65:59 bis 65:59"};
    return p;
}

bool IsAuto(std::string_view zone) {
    return util::UpcaseGerman(zone) == "AUTO";
}

Request ParseArguments(const std::vector<std::string_view>& args) {
    std::optional<std::string_view> jd, lat, lon, houses, date, time, zone, png, scale, atJd, atDate, atTime,
        name, names, place, places, tz;
    Request req;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--json") {
            req.json = true;
            continue;
        }
        std::optional<std::string_view>* slot = a == "--jd"        ? &jd
                                                : a == "--lat"     ? &lat
                                                : a == "--lon"     ? &lon
                                                : a == "--houses"  ? &houses
                                                : a == "--date"    ? &date
                                                : a == "--time"    ? &time
                                                : a == "--zone"    ? &zone
                                                : a == "--png"     ? &png
                                                : a == "--scale"   ? &scale
                                                : a == "--at-jd"   ? &atJd
                                                : a == "--at-date" ? &atDate
                                                : a == "--at-time" ? &atTime
                                                : a == "--name"    ? &name
                                                : a == "--names"   ? &names
                                                : a == "--place"   ? &place
                                                : a == "--places"  ? &places
                                                : a == "--tz"      ? &tz
                                                                   : nullptr;
        if (!slot) throw BadInput{"unbekannte Option " + std::string(a)};
        if (i + 1 >= args.size()) throw BadInput{std::string(a) + " braucht einen Wert"};
        if (*slot) throw BadInput{std::string(a) + " ist doppelt angegeben"};
        *slot = args[++i];
    }
    engine::Chart& c = req.chart;
    c.houseSystem = houses ? ParseHouseSystem(*houses, false) : 'P';
    if (name || names) {
        if (!name || !names) throw BadInput{"--name und --names gehören zusammen"};
        if (jd || date || time || zone || lat || lon || place || places || tz)
            throw BadInput{
                "--name schließt --jd, --date, --time, --zone, --tz, --lat, --lon und --place aus"};
        req.person = FindPerson(*name, *names);
        c.latitude = util::ToDouble(req.person->Place.Latitude);
        c.longitude = util::ToDouble(req.person->Place.Longitude);
        c.moment = util::ToDouble(req.person->JulianDay);
        req.zone = req.person->Zone;
        ParsePictureOptions(req, png, scale, atJd, atDate, atTime, std::nullopt);
        return req;
    }
    if (places && !place) throw BadInput{"--places gehört zu --place"};
    data::Place where{};
    if (place) {
        if (lat || lon) throw BadInput{"--place schließt --lat und --lon aus"};
        const std::string path = PlacesPath(places);
        where = FindPlaceByName(*place, path);
        c.latitude = util::ToDouble(where.Latitude);
        c.longitude = util::ToDouble(where.Longitude);
    } else {
        if (!lat || !lon)
            throw BadInput{!lat && !lon ? "--lat und --lon fehlen" : !lat ? "--lat fehlt" : "--lon fehlt"};
        c.latitude = ParseLatitude(*lat);
        c.longitude = ParseLongitude(*lon);
        where.Latitude = util::ToReal48(c.latitude);
        where.Longitude = util::ToReal48(c.longitude);
    }
    if (jd && (date || time || zone || tz))
        throw BadInput{"--jd und --date/--time/--zone/--tz schließen sich aus"};
    if (jd) {
        c.moment = ParseJulianDay(*jd);
    } else if (tz || (zone && IsAuto(*zone))) {
        // The zone from the history of the place's tz database zone at the local moment.
        if (!date || !time) throw BadInput{"--jd oder --date und --time angeben"};
        std::string zone_name = tz ? std::string(*tz) : "";
        if (!tz) {
            const auto found = data::PlaceZone(ZonesPath(PlacesPath(places)), where);
            if (!found) throw BadInput{"keine Zeitzone f\xC3\xBCr diesen Ort bekannt: --tz ZONE angeben"};
            zone_name = *found;
        }
        if (zone && !IsAuto(*zone))
            throw BadInput{
                "--tz und --zone schlie\xC3\x9F"
                "en sich aus (au\xC3\x9F"
                "er --zone auto)"};
        ZoneFromHistory(zone_name, ParseLocalJulianDay(*date, *time), req);
        c.moment = ParseLocalMoment(*date, *time, zone_name, req);
    } else {
        if (!date || !time || !zone) throw BadInput{"--jd oder --date, --time und --zone angeben"};
        ParseZone(*zone, req);
        c.moment = ParseLocalMoment(*date, *time, *zone, req);
    }
    ParsePictureOptions(req, png, scale, atJd, atDate, atTime, zone);
    return req;
}

// The work screen of the request as a picture file.
int WritePicture(const Request& req) {
    data::Birth subject{};
    if (req.person) {
        subject = *req.person;
    } else {
        subject.JulianDay = util::ToReal48(req.chart.moment);
        // The panel names zones by their codes: a zone given as an offset is shown as Universal Time.
        subject.Zone = req.zoneMinutes ? kUniversalTime : req.zone;
        subject.Place.Latitude = util::ToReal48(req.chart.latitude);
        subject.Place.Longitude = util::ToReal48(req.chart.longitude);
    }
    std::string error;
    if (!tools::WriteChartPicture(subject, req.transit, req.chart.houseSystem, req.scale,
                                  std::string(*req.png), error)) {
        PrintError(error);
        return kExitReadWriteFailed;
    }
    return 0;
}

// --- The batch: lines in, one line of numbers per chart out ---

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Up to max blank-separated fields of a line; returns how many there are (possibly more than max).
size_t SplitBlanks(std::string_view line, std::string_view* fields, size_t max) {
    size_t count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) {
            if (count < max) fields[count] = line.substr(start, i - start);
            ++count;
        }
    }
    return count;
}

// %.7f without the locale and without printf, followed by a blank.
void AppendFixed(std::string& out, double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 7);
    out.append(buf, r.ptr);
    out += ' ';
}

// One input line: nothing for a blank line or a comment, else its chart appended to out. Every line
// stands alone: a houses-only line shows "-" for the bodies and their flags, which it does not compute.
void BatchLine(std::string_view line, engine::EngineState& state, std::string& out) {
    std::string_view f[6];
    const size_t count = SplitBlanks(line, f, 6);
    if (count == 0 || f[0][0] == '#') return;
    if (count != 4 && count != 6)
        throw BadInput{"erwartet \"JD BREITE LÄNGE H\" oder \"DATUM ZEIT ZONE BREITE LÄNGE H\""};
    const std::span<const std::string_view> fields(f, count);
    const std::string_view* place = count == 4 ? f + 1 : f + 3;
    engine::Chart c;
    c.latitude = ParseLatitude(place[0]);
    c.longitude = ParseLongitude(place[1]);
    c.houseSystem = ParseHouseSystem(place[2], true);
    if (count == 4) {
        c.moment = ParseJulianDay(f[0]);
    } else {
        // A local date and time: the zone a name or offset as for --zone, or a tz database zone
        // ("Europe/Berlin") whose history at that moment gives it.
        Request req;
        req.chart.longitude = c.longitude;
        if (f[2].find('/') != std::string_view::npos) {
            ZoneFromHistory(f[2], ParseLocalJulianDay(f[0], f[1]), req);
        } else {
            ParseZone(f[2], req);
        }
        c.moment = ParseLocalMoment(f[0], f[1], f[2], req);
    }
    if (!engine::ComputeChart(c, state)) throw SwissRangeRefusal(c.moment);
    for (std::string_view field : fields) {
        out.append(field);
        out += ' ';
    }
    if (c.houseSystem == 'p' || c.houseSystem == 'k') {
        for (int i = 0; i < 2 * engine::kBodyCount; ++i) out += "- ";
    } else {
        for (double v : c.bodies) AppendFixed(out, v);
        for (char r : c.retrograde) {
            out += r == 'R' ? 'R' : '-';
            out += ' ';
        }
    }
    AppendFixed(out, c.ascendant);
    AppendFixed(out, c.mediumCoeli);
    for (double v : c.cusps) AppendFixed(out, v);
    out.back() = '\n';
}

// A run of whole input lines and what they give.
struct Chunk {
    std::string text;    // lines, each ending in '\n' except perhaps the last line of the input
    long firstLine = 1;  // the number of its first line
    std::string out;     // the output of its lines up to the first bad one
    std::string error;   // "Zeile N: reason" of its first bad line, if any
    bool done = false;
};

void ProcessChunk(Chunk& chunk, engine::EngineState& state) {
    chunk.out.reserve(chunk.text.size() * 8);  // an output line is about eight times its input line
    std::string_view rest = chunk.text;
    long lineNo = chunk.firstLine;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        try {
            BatchLine(line, state, chunk.out);
        } catch (const BadInput& e) {
            chunk.error = "Zeile " + std::to_string(lineNo) + ": " + e.message;
            return;
        }
        ++lineNo;
    }
}

// Threads that work on chunks in the order they are handed in; each has its own engine state.
class ChunkWorkers {
  public:
    ChunkWorkers(int count, engine::Ephemeris ephemeris) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, ephemeris] { Run(ephemeris); });
    }
    ~ChunkWorkers() {
        {
            std::lock_guard lock(mutex_);
            queue_.clear();  // what no thread has begun is dropped
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    ChunkWorkers(const ChunkWorkers&) = delete;
    ChunkWorkers& operator=(const ChunkWorkers&) = delete;

    void Submit(Chunk* chunk) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(chunk);
        }
        wake_.notify_one();
    }
    void WaitFor(const Chunk& chunk) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return chunk.done; });
    }

  private:
    void Run(engine::Ephemeris ephemeris) {
        engine::EngineState state;
        state.ephemeris = ephemeris;
        for (;;) {
            Chunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                chunk = queue_.front();
                queue_.pop_front();
            }
            ProcessChunk(*chunk, state);
            {
                std::lock_guard lock(mutex_);
                chunk->done = true;
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Chunk*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

constexpr size_t kChunkBytes = 1 << 16;  // about 1 500 lines: small enough to share out evenly
constexpr size_t kMaxLineBytes = 1 << 20;

// Reads the next run of whole lines from the input; false at its end. When more than kMaxLineBytes
// (checked a block at a time) pass without a line break, the chunk reports that line instead.
bool ReadChunk(std::FILE* in, std::string& carry, long& nextLine, Chunk& chunk) {
    chunk.firstLine = nextLine;
    chunk.text.swap(carry);
    carry.clear();
    for (;;) {
        const size_t old = chunk.text.size();
        chunk.text.resize(old + kChunkBytes);
        const size_t got = std::fread(chunk.text.data() + old, 1, kChunkBytes, in);
        chunk.text.resize(old + got);
        const size_t lastNewline = chunk.text.rfind('\n');
        if (got == 0) break;  // the end of the input: the last line may lack its line break
        if (lastNewline != std::string::npos && lastNewline >= old) {
            carry.assign(chunk.text, lastNewline + 1);
            chunk.text.resize(lastNewline + 1);
            break;
        }
        if (chunk.text.size() - (lastNewline == std::string::npos ? 0 : lastNewline + 1) > kMaxLineBytes) {
            const long lines = std::count(chunk.text.begin(), chunk.text.end(), '\n');
            chunk.text.clear();
            chunk.error = "Zeile " + std::to_string(nextLine + lines) + ": zu lang";
            chunk.done = true;
            return true;
        }
    }
    nextLine += std::count(chunk.text.begin(), chunk.text.end(), '\n');
    return !chunk.text.empty();
}

// Writes what the lines gave in input order; stops at the first bad line, after the lines before it.
int RunBatch(int threads, engine::Ephemeris ephemeris) {
    std::string carry;
    long nextLine = 1;
    bool failed = false;
    std::string error;
    auto emit = [&](const Chunk& chunk) {
        if (std::fwrite(chunk.out.data(), 1, chunk.out.size(), stdout) != chunk.out.size()) failed = true;
        error = chunk.error;
    };
    if (threads <= 1) {
        engine::EngineState state;
        state.ephemeris = ephemeris;
        for (;;) {
            Chunk chunk;
            if (!ReadChunk(stdin, carry, nextLine, chunk)) break;
            if (!chunk.done) ProcessChunk(chunk, state);
            emit(chunk);
            if (!error.empty() || failed) break;
        }
    } else {
        // Declared before the workers, so that the workers are gone before the chunks are. Written
        // chunks are used again, buffers and all: fresh memory for every chunk would cost page faults,
        // which the threads of one process take one at a time.
        std::deque<std::unique_ptr<Chunk>> inFlight;
        std::vector<std::unique_ptr<Chunk>> spare;
        ChunkWorkers workers(threads, ephemeris);
        bool endOfInput = false;
        while (error.empty() && !failed) {
            while (!endOfInput && inFlight.size() < static_cast<size_t>(2 * threads)) {
                std::unique_ptr<Chunk> chunk;
                if (spare.empty()) {
                    chunk = std::make_unique<Chunk>();
                } else {
                    chunk = std::move(spare.back());
                    spare.pop_back();
                }
                if (!ReadChunk(stdin, carry, nextLine, *chunk)) {
                    endOfInput = true;
                    break;
                }
                if (!chunk->done) workers.Submit(chunk.get());
                inFlight.push_back(std::move(chunk));
            }
            if (inFlight.empty()) break;
            Chunk& oldest = *inFlight.front();
            workers.WaitFor(oldest);
            emit(oldest);
            oldest.out.clear();
            oldest.error.clear();
            oldest.done = false;
            spare.push_back(std::move(inFlight.front()));
            inFlight.pop_front();
        }
    }
    if (error.empty() && std::ferror(stdin)) {
        std::fflush(stdout);
        std::fprintf(stderr, "orx-chart: die Eingabe ließ sich nicht lesen\n");
        return kExitReadWriteFailed;
    }
    if (std::fflush(stdout) != 0 || failed) {
        std::fprintf(stderr, "orx-chart: die Ausgabe ließ sich nicht schreiben\n");
        return kExitReadWriteFailed;
    }
    if (!error.empty()) {
        PrintError(error);
        return kExitBadInput;
    }
    return 0;
}

int DefaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

// --batch [--threads N]
int BatchFromArguments(const std::vector<std::string_view>& args, engine::Ephemeris ephemeris) {
    int threads = DefaultThreads();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--batch") continue;
        if (args[i] == "--threads" && i + 1 < args.size()) {
            const auto n = ParseInt(args[++i]);
            if (!n || *n < 1 || *n > 256) {
                throw BadInput{"--threads braucht eine Zahl von 1 bis 256: \"" + std::string(args[i]) + "\""};
            }
            threads = *n;
            continue;
        }
        throw BadInput{"zu --batch gehört nur --threads N: " + std::string(args[i])};
    }
    return RunBatch(threads, ephemeris);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (auto a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("orx-chart %s\n%.*s\n", ORX_VERSION, static_cast<int>(frontend::kLicenceLine.size()),
                        frontend::kLicenceLine.data());
            return 0;
        }
    }
    try {
        const engine::Ephemeris ephemeris = TakeEphemeris(args);
        if (std::find(args.begin(), args.end(), "--batch") != args.end())
            return BatchFromArguments(args, ephemeris);
        Request req = ParseArguments(args);
        // The single chart and the picture compute through the program's engine state, as the work
        // screen does.
        engine::ProgramEngineState().ephemeris = ephemeris;
        for (const double moment : {req.chart.moment, req.png ? req.transit : req.chart.moment})
            if (!engine::EphemerisCovers(ephemeris, moment)) throw SwissRangeRefusal(moment);
        if (req.png) return WritePicture(req);
        if (!engine::ComputeChart(req.chart)) throw SwissRangeRefusal(req.chart.moment);
        if (req.json) {
            PrintJson(req);
        } else {
            PrintText(req);
        }
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "orx-chart: die Ausgabe ließ sich nicht schreiben\n");
            return kExitReadWriteFailed;
        }
    } catch (const BadInput& e) {
        PrintError(e.message, "(orx-chart --help zeigt den Aufruf)\n");
        return kExitBadInput;
    }
    return 0;
}
