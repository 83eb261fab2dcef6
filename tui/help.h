// F1 help for menus and forms.
#pragma once

#include <string_view>

namespace tui {

// The key help shown when there is no help file: three lines, with the arrows and the
// Enter sign of the screen's character set.
inline constexpr std::string_view kKeyHelpText =
    "Abbruch:#ESC Auswahl:#\x18#\x19#und#<\xC4\xD9 oder#Anfangsbuchstabe";

// Shows the help topic from helpFile; waits for the user before it returns.
void ShowHelp(std::string_view helpFile, std::string_view topic);

}  // namespace tui
