// orx-chart: the chart computation from the command line, for one chart or a batch of them.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/records.h"
#include "data/names.h"
#include "engine/calendar.h"
#include "engine/chart.h"
#include "format/format.h"
#include "platform/pc.h"
#include "tools/chart_picture.h"
#include "util/cp437.h"
#include "util/real48.h"
#include "util/text.h"
#include "util/zone.h"

namespace {

constexpr int kExitBadInput = 2;

// Code page 437, like every text of the program: 148 is "ö", 129 "ü", 132 "ä".
constexpr std::string_view kSignNames[12] = {
    "Widder", "Stier",    "Zwillinge",  "Krebs",     "L\x94we",    "Jungfrau",
    "Waage",  "Skorpion", "Sch\x81tze", "Steinbock", "Wassermann", "Fische",
};

// Help and error messages are UTF-8 for the terminal; the chart's own texts are code page 437.
constexpr const char* kUsage =
    "Aufruf:\n"
    "  orx-chart --jd JD --lat BREITE --lon LÄNGE [--houses P|K] [--json]\n"
    "  orx-chart --date JJJJ-MM-TT --time HH:MM --zone ZONE --lat BREITE --lon LÄNGE [--houses P|K] "
    "[--json]\n"
    "  orx-chart --name NAME --names ORX.KXN [--houses P|K] [--json]\n"
    "  orx-chart PERSON --png DATEI [--scale N] [--at-jd JD | --at-date JJJJ-MM-TT --at-time HH:MM]\n"
    "  orx-chart --batch          < Zeilen \"JD BREITE LÄNGE H\" (H: P, K, p, k)\n"
    "\n"
    "PERSON sind die Angaben einer der ersten drei Zeilen. --png zeichnet den Arbeitsbildschirm\n"
    "(640 x 480, mit --scale N N-fach vergrößert): das Radix und rings darum die Transite des\n"
    "Zeitpunkts --at-jd (Weltzeit) oder --at-date/--at-time (in der Zone der Person), ohne\n"
    "Zeitpunkt die des Radix selbst.\n"
    "\n"
    "JD ist ein Julianischer Tag in Weltzeit. BREITE (Nord positiv, -90 bis 90) und LÄNGE\n"
    "(Ost positiv, -180:59 bis 180:59) in Dezimalgrad (50.5) oder Grad:Minuten (50:30).\n"
    "ZONE: GMT, UTC, MEZ, MES, OEZ, EST, CST, MST, PST, JST, LT (Ortszeit nach der Länge)\n"
    "oder eine Stundenzone wie +03 oder -04. --json gibt ein JSON-Objekt mit Dezimalgrad aus.\n"
    "--batch gibt je Zeile aus: JD BREITE LÄNGE H, die 11 Längen, die 11 Rückläufig-Zeichen\n"
    "(R oder -), Ascendent, Medium-Coeli und die 12 Häuser, in Grad mit 7 Dezimalen.\n";

struct BadInput {
    std::string message;
};

std::string Utf8(std::string_view cp437) {
    return util::Cp437ToUtf8(cp437, false);
}

// A finite decimal number taking the whole text.
std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    const std::string s(text);
    if (std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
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
        if (deg && min60 && *min60 < 60 && text.size() - colon - 1 == 2) {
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
    return ParseAngle(t, "Breite", -90, 90);
}
double ParseLongitude(std::string_view t) {
    return ParseAngle(t, "Länge", -kLongitudeLimit, kLongitudeLimit);
}

// Julian days from 4713 BC to about AD 6200: the calendar years fit the program's 16-bit year.
double ParseJulianDay(std::string_view t) {
    const auto v = ParseNumber(t);
    if (!v) throw BadInput{"Julianischer Tag ist keine Zahl: \"" + std::string(t) + "\""};
    if (*v < 0 || *v > 4000000) throw BadInput{"Julianischer Tag außerhalb 0 bis 4000000: " + std::string(t)};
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

struct Request {
    engine::Chart chart;
    int8_t zone = 24;  // the zone the date line is shown in; Universal Time unless a zone was given
    bool json = false;
    std::optional<data::Birth> person;    // read from the names file
    std::optional<std::string_view> png;  // draw the work screen into this file
    int scale = 1;
    double transit = 0;  // the second chart's moment, Universal Time
};

void PrintText(const Request& req) {
    const engine::Chart& c = req.chart;
    std::string out;
    out += "Radix " + Utf8(format::FormatDateTime(c.moment, format::DateStyleGerman, req.zone, c.longitude));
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
    for (int h = 0; h < engine::kCuspCount; ++h) o << (h ? ", " : "") << num(c.cusps[h]);
    o << "]}\n";
    const std::string s = o.str();
    std::fwrite(s.data(), 1, s.size(), stdout);
}

// A local date ([-]YYYY-MM-DD, years before the era negative, no year 0) and time (HH:MM or
// HH:MM:SS) in a zone, as a Julian day in Universal Time.
double ParseLocalMoment(std::string_view d, std::string_view t, int8_t zone, double longitude) {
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
    std::optional<int> hh, mm, ss = 0;
    const size_t c1 = t.find(':');
    if (c1 != std::string_view::npos) {
        const size_t c2 = t.find(':', c1 + 1);
        hh = ParseInt(t.substr(0, c1));
        mm = ParseInt(t.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1));
        if (c2 != std::string_view::npos) ss = ParseInt(t.substr(c2 + 1));
    }
    if (!hh || !mm || !ss || *hh > 23 || *mm > 59 || *ss > 59) {
        throw BadInput{"Zeit muss HH:MM sein: \"" + std::string(t) + "\""};
    }
    const double hours = *hh + (*mm + *ss / 60.0) / 60.0;
    const double local = engine::DateToJulianDay(static_cast<int16_t>(year), static_cast<uint8_t>(*mo),
                                                 static_cast<uint8_t>(*dy), hours);
    const engine::CalendarDate back = engine::JulianDayToDate(local);
    if (back.year != year || back.month != *mo || back.day != *dy) {
        throw BadInput{"diesen Tag gibt es nicht: \"" + std::string(d) + "\""};
    }
    return local - util::ZoneOffsetDays(zone, longitude);  // local moment to Universal Time
}

int8_t ParseZone(std::string_view z) {
    const auto code = util::FindZoneCode(util::UpcaseGerman(z));
    if (!code) throw BadInput{"unbekannte Zeitzone: \"" + std::string(z) + "\""};
    return *code;
}

// The person's Birth record by name from a names file.
data::Birth FindPerson(std::string_view name, std::string_view file) {
    if (name.empty() || name.size() > data::kNameLength)
        throw BadInput{"--name braucht einen Namen von 1 bis 23 Zeichen"};
    const std::string path(file);
    if (!platform::FileExists(path)) throw BadInput{"Namensdatei nicht gefunden: " + path};
    data::Birth b{};
    const data::FindResult found = data::FindRecordByName(path, sizeof b, util::Utf8ToCp437(name), &b);
    if (found.failed) throw BadInput{"Namensdatei nicht lesbar: " + path};
    if (!found.found) throw BadInput{"\"" + std::string(name) + "\" steht nicht in " + path};
    const double jd = util::ToDouble(b.JulianDay), lat = util::ToDouble(b.Place.Latitude);
    const double lon = util::ToDouble(b.Place.Longitude);
    if (!(jd >= 0 && jd <= 4000000) || !(lat >= -90 && lat <= 90) || !(std::fabs(lon) <= kLongitudeLimit) ||
        util::ZoneName(b.Zone).empty()) {
        throw BadInput{"der Eintrag \"" + std::string(name) + "\" in " + path + " ist beschädigt"};
    }
    return b;
}

Request ParseArguments(const std::vector<std::string_view>& args) {
    std::optional<std::string_view> jd, lat, lon, houses, date, time, zone, png, scale, atJd, atDate, atTime,
        name, names;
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
                                                                   : nullptr;
        if (!slot) throw BadInput{"unbekannte Angabe: " + std::string(a)};
        if (i + 1 >= args.size()) throw BadInput{std::string(a) + " braucht einen Wert"};
        if (*slot) throw BadInput{std::string(a) + " ist doppelt angegeben"};
        *slot = args[++i];
    }
    engine::Chart& c = req.chart;
    c.houseSystem = houses ? ParseHouseSystem(*houses, false) : 'P';
    if (name || names) {
        if (!name || !names) throw BadInput{"--name und --names gehören zusammen"};
        if (jd || date || time || zone || lat || lon)
            throw BadInput{"--name schließt --jd, --date, --time, --zone, --lat und --lon aus"};
        req.person = FindPerson(*name, *names);
        c.latitude = util::ToDouble(req.person->Place.Latitude);
        c.longitude = util::ToDouble(req.person->Place.Longitude);
        c.moment = util::ToDouble(req.person->JulianDay);
        req.zone = req.person->Zone;
    } else {
        if (!lat || !lon) throw BadInput{"--lat und --lon fehlen"};
        c.latitude = ParseLatitude(*lat);
        c.longitude = ParseLongitude(*lon);
        if (jd && (date || time || zone)) throw BadInput{"--jd und --date/--time/--zone schließen sich aus"};
        if (jd) {
            c.moment = ParseJulianDay(*jd);
        } else {
            if (!date || !time || !zone) throw BadInput{"--jd oder --date, --time und --zone angeben"};
            req.zone = ParseZone(*zone);
            c.moment = ParseLocalMoment(*date, *time, req.zone, c.longitude);
        }
    }

    if (!png && (scale || atJd || atDate || atTime))
        throw BadInput{"--scale, --at-jd, --at-date und --at-time nur mit --png"};
    if (png && req.json) throw BadInput{"--png und --json schließen sich aus"};
    req.png = png;
    req.transit = c.moment;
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
        req.transit = ParseLocalMoment(*atDate, *atTime, req.zone, c.longitude);
    }
    return req;
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// One record for all lines, as the work screen recomputes its chart: a houses-only line leaves the
// bodies of the line before it in place.
// The work screen of the request as a picture file.
int WritePicture(const Request& req) {
    data::Birth subject{};
    if (req.person) {
        subject = *req.person;
    } else {
        subject.JulianDay = util::ToReal48(req.chart.moment);
        subject.Zone = req.zone;
        subject.Place.Latitude = util::ToReal48(req.chart.latitude);
        subject.Place.Longitude = util::ToReal48(req.chart.longitude);
    }
    std::string error;
    if (!tools::WriteChartPicture(subject, req.transit, req.chart.houseSystem, req.scale,
                                  std::string(*req.png), error)) {
        std::fprintf(stderr, "orx-chart: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunBatch() {
    engine::Chart c;
    std::string line;
    long lineNo = 0;
    std::string out;
    char buf[64];
    while (std::getline(std::cin, line)) {
        ++lineNo;
        const auto f = SplitBlanks(line);
        if (f.empty()) continue;
        try {
            if (f.size() != 4) throw BadInput{"erwartet \"JD BREITE LÄNGE H\""};
            const double jd = ParseJulianDay(f[0]);
            const double lat = ParseLatitude(f[1]);
            const double lon = ParseLongitude(f[2]);
            const char hs = ParseHouseSystem(f[3], true);
            c.moment = jd;
            c.latitude = lat;
            c.longitude = lon;
            c.houseSystem = hs;
        } catch (const BadInput& e) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            std::fflush(stdout);
            std::fprintf(stderr, "orx-chart: Zeile %ld: %s\n", lineNo, e.message.c_str());
            return kExitBadInput;
        }
        engine::ComputeChart(c);
        for (int i = 0; i < 4; ++i) {
            out.append(f[i]);
            out += ' ';
        }
        auto put = [&](double v) {
            const int n = std::snprintf(buf, sizeof buf, "%.7f ", v);
            out.append(buf, static_cast<size_t>(n));
        };
        for (double v : c.bodies) put(v);
        for (char r : c.retrograde) {
            out += r == 'R' ? 'R' : '-';
            out += ' ';
        }
        put(c.ascendant);
        put(c.mediumCoeli);
        for (double v : c.cusps) put(v);
        out.back() = '\n';
        if (out.size() > 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (auto a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (args.size() == 1 && args[0] == "--batch") return RunBatch();
    try {
        for (auto a : args) {
            if (a == "--batch") throw BadInput{"--batch steht allein"};
        }
        Request req = ParseArguments(args);
        if (req.png) return WritePicture(req);
        engine::ComputeChart(req.chart);
        if (req.json) {
            PrintJson(req);
        } else {
            PrintText(req);
        }
    } catch (const BadInput& e) {
        std::fprintf(stderr, "orx-chart: %s\n(orx-chart --help zeigt den Aufruf)\n", e.message.c_str());
        return kExitBadInput;
    }
    return 0;
}
