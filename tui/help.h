// F1 help for menus and forms.
#pragma once

#include <string_view>

#include "util/cp437.h"

namespace tui {

using namespace util::literals;

// The key help shown when there is no help file: three lines, with the arrows and the
// Enter sign of the screen's character set.
inline constexpr std::string_view kKeyHelpText =
    "Abbruch:#ESC Auswahl:#↑#↓#und#<─┘ oder#Anfangsbuchstabe"_cp437;

// The help window on helpFile (ORX.HLP) at `topic`, or at "Hilfe" when there is no such
// topic; the user browses until Esc. The display mode and the ring of the last three topics
// are written back into the file's header when the window closes.
void ShowHelp(std::string_view helpFile, std::string_view topic);

}  // namespace tui
