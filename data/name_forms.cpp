#include "data/name_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "config/config.h"
#include "config/files.h"
#include "data/form_answer.h"
#include "data/names.h"
#include "data/place_lookup.h"
#include "data/place_zones.h"
#include "data/places.h"
#include "engine/calendar.h"
#include "format/format.h"
#include "platform/pc.h"
#include "tui/form.h"
#include "tui/help.h"
#include "tui/menu.h"
#include "tui/messages.h"
#include "tui/windows.h"
#include "util/cp437.h"
#include "util/real48.h"
#include "util/text.h"
#include "util/zone.h"

namespace data {

namespace {

constexpr std::string_view kNameFormLabels =
    "Name####[1..23#Stellen] Geb.-Tag########[1..31] ####-Monat######[1..12] ####-Jahr##[1100..3300] "
    "####-Zeit#[0:00..23:59] Zeitzone Kommentar#... ... ... Ort#####[1..23#Stellen]";
constexpr std::string_view kLoadNameLabel = "Name####[1..23#Stellen]";
constexpr std::string_view kEmptyName = "#######################";

const util::Real48 kNameFormRanges[] = {
    util::ToReal48(23),   util::ToReal48(23),     // name
    util::ToReal48(1),    util::ToReal48(31),     // day
    util::ToReal48(1),    util::ToReal48(12),     // month
    util::ToReal48(1100), util::ToReal48(3300),   // year
    util::ToReal48(0),    util::ToReal48(23.59),  // time
    util::ToReal48(0),    util::ToReal48(0),      // zone: checked by ZoneFieldPasses
    util::ToReal48(0),    util::ToReal48(0),      // comments
    util::ToReal48(0),    util::ToReal48(0),      //
    util::ToReal48(0),    util::ToReal48(0),      //
    util::ToReal48(23),   util::ToReal48(23),     // place
};
const util::Real48 kNameRange[] = {util::ToReal48(23), util::ToReal48(23)};

constexpr int kZoneField = 5;

// The zone field takes the program's zone names, the names people type for the same offsets,
// and "AUTO" or nothing for the zone of the birth place at the moment of birth.
bool ZoneFieldPasses(int field, std::string_view value) {
    if (field != kZoneField) return true;
    const std::string typed = util::UpcaseGerman(util::TrimRight(value));
    return util::IsAutoZone(typed) || util::FindTypedZone(typed).has_value();
}

// A whole number of a checked field within the bounds of the record's type.
double WholeNumber(std::string_view text, double lowest, double highest) {
    return std::clamp(std::trunc(FormNumber(text)), lowest, highest);
}

// A value padded to 23 characters, every blank written as the blank marker.
std::string Marked(std::string_view text) {
    std::string s = util::PadRight(text, 23);
    std::replace(s.begin(), s.end(), ' ', '#');
    return s;
}

// Leading blanks of a date part become zeros (" 7" -> "07"); other blanks the blank marker.
std::string ZeroFilled(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c != ' ') break;
        c = '0';
    }
    std::replace(s.begin(), s.end(), ' ', '#');
    return s;
}

std::string AsMessageText(const std::string& host_text) {
    std::string text = util::Utf8ToCp437(host_text);
    std::replace(text.begin(), text.end(), ' ', '#');
    return text;
}

uint8_t FormX() {
    return static_cast<uint8_t>(tui::TopWindowX());
}
uint8_t FormY() {
    return static_cast<uint8_t>(tui::TopWindowY());
}

// The birth place of a person whose place name was typed: from the places file or its list,
// otherwise through the place form, prefilled with the typed name. False when that form was
// cancelled or its place could not be saved.
bool ResolvePlace(const std::string& places, Place& place) {
    const Name typed = place.Name;
    if (FindTypedPlace(places, place).found) return true;
    Place entered{};
    entered.Name = typed;
    if (!EnterPlace(places, entered, 2)) return false;
    place = entered;
    return true;
}

// The field widths of the name form's answer: the answers it gets back are padded to them
// again, since the longest initial value fixes the width of the form's input column.
constexpr std::size_t kNameFormWidths[] = {23, 4, 2, 2, 5, 3, 23, 23, 23, 23};

std::string PaddedAnswer(std::string_view answer) {
    std::string out;
    std::size_t k = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(answer.find(' ', start), answer.size());
        std::string field(answer.substr(start, end - start));
        if (k < std::size(kNameFormWidths) && field.size() < kNameFormWidths[k])
            field.resize(kNameFormWidths[k], '#');
        out += (k == 0 ? "" : " ") + field;
        if (end == answer.size()) break;
        start = end + 1;
        ++k;
    }
    return out;
}

// "AUTO" or nothing in the zone field.
bool AsksAutoZone(std::string_view answer) {
    const std::vector<std::string> fields = AnswerFields(answer);
    return util::IsAutoZone(util::UpcaseGerman(util::TrimRight(AnswerField(fields, kZoneField))));
}

void Refuse(std::string_view message) {
    tui::SoundWarning(1);
    tui::ShowMessage(1, message);
}

// The zone of a person whose zone field says AUTO, from the birth place's zone history at the
// local moment (person.JulianDay, still local). A time that the place's clocks skipped or
// showed twice is asked about, naming both zones. False, after a message, when no zone code
// fits: the user types one.
bool ResolveAutoZoneOf(const std::string& places, Birth& person) {
    const std::optional<std::string> tz = PlaceZone(ZonesFileFor(places), person.Place);
    if (!tz) {
        Refuse("Zeitzone#des#Ortes#unbekannt: bitte#eine#Zeitzone#eintragen");
        return false;
    }
    const AutoZone zone = ResolveAutoZone(*tz, util::ToDouble(person.JulianDay));
    switch (zone.kind) {
        case AutoZone::Kind::kExact:
            person.Zone = zone.codes[0];
            return true;
        case AutoZone::Kind::kSkipped:
        case AutoZone::Kind::kTwice: {
            const double local = util::ToDouble(person.JulianDay);
            const auto minutes = static_cast<int>(std::lround(std::fmod(local + 0.5, 1.0) * 1440)) % 1440;
            char time[8];
            std::snprintf(time, sizeof time, "%d:%02d", minutes / 60, minutes % 60);
            std::string question =
                std::string(time) + (zone.kind == AutoZone::Kind::kSkipped ? "#Uhr#gab#es#dort#nicht."
                                                                           : "#Uhr#gab#es#dort#zweimal.");
            question += " " + std::string(util::ZoneName(zone.codes[0])) + "#(J)#oder#" +
                        std::string(util::ZoneName(zone.codes[1])) + "#(N)?";
            person.Zone = tui::AskYesNo(1, 2, question) ? zone.codes[0] : zone.codes[1];
            return true;
        }
        case AutoZone::Kind::kNotWhole:
            Refuse("Zone#" + OffsetText(zone.offset_seconds) + "#ohne#Code: bitte#eine#Zeitzone#eintragen");
            return false;
        case AutoZone::Kind::kNoZone:
            break;
    }
    Refuse("Zeitzone#" + util::Utf8ToCp437(*tz) + "#unbekannt: bitte#eine#Zeitzone#eintragen");
    return false;
}

// The name form until it gives a person: the answer parsed, the place found (or entered),
// an AUTO zone resolved, the moment turned into Universal Time. Where the zone needs the
// user, the form comes back with the entry as it was. keep_place: the person's coordinates
// hold while the place name stays as it was ("ändere Namen"). Nothing when cancelled.
std::optional<Birth> EditPerson(const std::string& places, const Birth& base, std::string answer,
                                std::string_view title, bool keep_place) {
    std::optional<Place> resolved;
    if (keep_place) resolved = base.Place;
    for (;;) {
        tui::FormEdit(FormX(), FormY(), kNameFormLabels, answer, kNameFormRanges, 1, title,
                      shell::HelpFileName(), ZoneFieldPasses);
        if (tui::FormCancelled(answer)) return std::nullopt;
        Birth person = base;
        ParseNameForm(answer, person);
        if (resolved && person.Place.Name.view() == resolved->Name.view()) {
            person.Place = *resolved;
        } else {
            if (!ResolvePlace(places, person.Place)) return std::nullopt;
            resolved = person.Place;
        }
        answer = PaddedAnswer(answer);
        if (AsksAutoZone(answer) && !ResolveAutoZoneOf(places, person)) continue;
        person.JulianDay = util::ToReal48(LocalToUniversal(
            util::ToDouble(person.JulianDay), util::ToDouble(person.Place.Longitude), person.Zone));
        return person;
    }
}

}  // namespace

void ParseNameForm(std::string_view answer, Birth& record) {
    const std::vector<std::string> fields = AnswerFields(answer);
    record.Name = AnswerField(fields, 0);
    const auto day = static_cast<uint8_t>(WholeNumber(AnswerField(fields, 1), 0, 255));
    const auto month = static_cast<uint8_t>(WholeNumber(AnswerField(fields, 2), 0, 255));
    const auto year = static_cast<int16_t>(WholeNumber(AnswerField(fields, 3), -32768, 32767));
    const double hours = util::FromMinutesNotation(FormNumber(AnswerField(fields, 4)));
    for (std::size_t line = 0; line < 3; ++line) record.Comments[line] = AnswerField(fields, 6 + line);
    record.Place.Name = AnswerField(fields, 9);
    record.JulianDay = util::ToReal48(engine::DateToJulianDay(year, month, day, hours));
    // The form has refused every other text; AUTO is resolved by the caller from the place.
    record.Zone =
        util::FindTypedZone(util::UpcaseGerman(util::TrimRight(AnswerField(fields, kZoneField)))).value_or(0);
}

std::string ChangeNameAnswer(const Birth& person) {
    // " 7. 3.1994 - 13:45 MEZ": day, month, year, time and zone as five fields.
    const std::string line = format::FormatDateTime(util::ToDouble(person.JulianDay), format::DateStyleGerman,
                                                    person.Zone, util::ToDouble(person.Place.Longitude));
    const std::size_t p1 = line.find('.');
    const std::size_t p2 = line.find('.', p1 + 1);
    const std::size_t p3 = line.find(" - ", p2 + 1);
    const std::string day = ZeroFilled(line.substr(0, p1));
    const std::string month = ZeroFilled(line.substr(p1 + 1, p2 - p1 - 1));
    std::string year = util::TrimRight(line.substr(p2 + 1, p3 - p2 - 1));
    year.erase(0, std::min(year.find_first_not_of(' '), year.size()));
    const std::string time = ZeroFilled(line.substr(p3 + 3, 5));
    std::string zone(util::ZoneName(person.Zone));
    if (zone.size() == 2) zone += '#';

    std::string answer = Marked(person.Name.view());
    for (const std::string& part : {day, month, year, time, zone}) answer += " " + part;
    for (const Name& comment : person.Comments) answer += " " + Marked(comment.view());
    answer += " " + Marked(person.Place.Name.view());
    return answer;
}

bool EnterName(const std::string& names, const std::string& places, Birth& current) {
    std::string answer = "####################### #### ## ## ##### ";
    answer += util::ZoneName(shell::ConfigPointer()->Location.Zone);
    answer +=
        " ####################### ####################### ####################### #######################";
    const std::optional<Birth> entered = EditPerson(places, current, answer, "trage Namen ein", false);
    if (!entered) return false;
    // A failed save (memory short, file full) still makes the person current.
    SaveName(names, *entered, false);
    current = *entered;
    return true;
}

bool ChangeName(const std::string& names, const std::string& places, Birth& current) {
    const Birth old = current;
    std::string answer = ChangeNameAnswer(current);
    const std::optional<Birth> changed = EditPerson(places, current, answer, "\x84ndere Namen", true);
    if (!changed) return false;
    // The old record stays unless the changed one was stored; a failed store is told the way a
    // data file that could not be made is told at start (after the lock is given back, since
    // the message waits for a key).
    if (!SaveChangedName(names, *changed, old)) {
        tui::SoundWarning(1);
        tui::ShowMessage(1, AsMessageText(names.substr(names.rfind('/') + 1)) + " nicht#angelegt");
    }
    current = *changed;
    return true;
}

bool LoadName(const std::string& names, Birth& current) {
    if (!platform::FileExists(names)) return false;
    std::string answer(kEmptyName);
    tui::FormEdit(FormX(), FormY(), kLoadNameLabel, answer, kNameRange, 1, "lade Namen",
                  shell::HelpFileName());
    if (tui::FormCancelled(answer)) return false;
    Name typed(util::ReplaceChar(answer, '#', ' '));
    const FindResult at = FindName(names, typed);
    const std::optional<Birth> chosen = ChooseName(names, at.found ? at.position : at.position + 1);
    if (!chosen) return false;
    // A moment the program cannot draw comes from a damaged or foreign file; as the current
    // person it would end every opening of the work screen.
    if (!BirthMomentInRange(*chosen)) {
        std::string name = chosen->Name.str();
        std::replace(name.begin(), name.end(), ' ', '#');
        tui::SoundWarning(1);
        tui::ShowMessage(1, name +
                                " besch\x84"
                                "digt");
        return false;
    }
    current = *chosen;
    return true;
}

std::optional<Birth> ChooseName(const std::string& names, int32_t start) {
    platform::HeapBlock block(sizeof(NameWindow));
    if (!block) return std::nullopt;
    // Del deletes the highlighted person after a yes/no question; the list is then read again
    // around the same place.
    for (;;) {
        NameWindow& window = *new (block.data()) NameWindow{};
        if (!ReadNameWindow(names, start, window)) {
            tui::SoundWarning(1);
            tui::ShowMessage(1, tui::MessageWith(tui::kNamesFileNotFound, AsMessageText(names)));
            return std::nullopt;
        }
        int w = 0;
        for (int i = NameWindow::kFirst + 1; i < NameWindow::kLast; ++i) {
            const int length = static_cast<int>(window.at(i).size());
            if (length > w) w = length + 2;
        }
        int top = 0;
        for (int i = -5; i <= 0; ++i) {
            if (!window.at(i).empty()) {
                top = i;
                break;
            }
        }
        int bottom = 0;
        for (int i = 5; i >= 0; --i) {
            if (!window.at(i).empty()) {
                bottom = i;
                break;
            }
        }
        const int windows_before = tui::WindowCount();
        tui::OpenWindowAt(tui::TopWindowX(), tui::TopWindowY(), bottom - top + 1, w + 2, tui::kFramed,
                          "w\x84hle Namen");
        tui::HideCursor();
        int offset = 0;
        int cursor = 0;
        const auto up = [&] {
            if (window.at(offset + cursor - 1).empty()) return false;
            if (--cursor < top) --offset, cursor = top;
            return true;
        };
        const auto down = [&] {
            if (window.at(offset + cursor + 1).empty()) return false;
            if (++cursor > bottom) ++offset, cursor = bottom;
            return true;
        };
        bool chosen = false;
        bool deleted = false;
        for (bool done = false; !done;) {
            platform::ClearArea();
            for (int i = top; i <= bottom; ++i) {
                platform::GotoXY(2, i - top + 1);
                // Padded to one width, so that the highlight shows on an empty row too.
                const std::string row = util::PadRight(window.at(offset + i).view(), static_cast<uint8_t>(w));
                if (i == cursor) tui::ToggleInverse();
                platform::WriteGlyphs(row);
                if (i == cursor) tui::ToggleInverse();
            }
            const tui::KeyCode key = tui::ReadKeyCode();
            if (!key.extended()) {
                if (key.first == tui::kKeyEnter || key.first == tui::kKeyEsc) {
                    chosen = key.first == tui::kKeyEnter;
                    done = true;
                }
                continue;
            }
            switch (key.second) {
                case tui::kScanUp:
                    up();
                    break;
                case tui::kScanDown:
                    down();
                    break;
                case tui::kScanPgUp:
                    for (int k = 0; k < bottom - top; ++k) up();
                    break;
                case tui::kScanPgDn:
                    for (int k = 0; k < bottom - top; ++k) down();
                    break;
                case tui::kScanHome:
                    while (up()) {
                    }
                    break;
                case tui::kScanEnd:
                    while (down()) {
                    }
                    break;
                case tui::kScanLeft:
                case tui::kScanRight:
                    offset = 0;
                    cursor = 0;
                    break;
                case tui::kScanDelete: {
                    const Name& highlighted = window.at(offset + cursor);
                    if (highlighted.empty()) break;
                    if (tui::AskYesNo(1, 2,
                                      util::ReplaceChar(highlighted.view(), ' ', '#') + "#l\x94schen?")) {
                        Birth doomed{};
                        doomed.Name = highlighted;
                        SaveName(names, doomed, true);
                        deleted = done = true;
                        // The list again on the next name, or on the one before the last.
                        if (window.at(offset + cursor + 1).empty()) --cursor;
                    }
                    tui::HideCursor();
                    break;
                }
                case tui::kScanF1:
                    tui::ShowHelp(shell::HelpFileName(), "w\x84hle Namen");
                    tui::HideCursor();
                    break;
                default:
                    break;
            }
        }
        tui::ShowCursor();
        std::optional<Birth> record;
        if (chosen) record = ReadNameAt(names, static_cast<int32_t>(int64_t{start} + offset + cursor));
        if (tui::WindowCount() > windows_before) tui::CloseWindow();
        if (!deleted) return record;
        start = static_cast<int32_t>(std::max<int64_t>(0, int64_t{start} + offset + cursor));
    }
}

}  // namespace data
