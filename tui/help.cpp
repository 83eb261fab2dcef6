#include "tui/help.h"

#include "tui/windows.h"

namespace tui {

void ShowHelp(std::string_view helpFile, std::string_view topic) {
    // The help file's viewer, which opens the topic, is not part of the program yet; until it
    // is, F1 shows the key help whether or not the help file is present.
    static_cast<void>(helpFile);
    static_cast<void>(topic);
    ShowMessage(0, kKeyHelpText);
}

}  // namespace tui
