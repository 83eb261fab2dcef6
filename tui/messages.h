#pragma once

// The texts of the program's messages: the boxes of ShowMessage and AskYesNo and the refusals
// the window stack writes into the text area, in code page 437 ("#" a blank inside a line, a
// blank a new line). A message with a changing part (a file name, a number) is the text
// before that part and the text after it. The manual explains every one in its chapter of
// messages; a test holds that chapter to kMessageTexts.

#include <string>
#include <string_view>

namespace tui {

struct MessageText {
    std::string_view before;
    std::string_view after = {};
};

// The message with `value` as its changing part.
inline std::string MessageWith(const MessageText& message, std::string_view value) {
    std::string text(message.before);
    text.append(value).append(message.after);
    return text;
}

// The window stack's refusals.
inline constexpr MessageText kWrongCoordinates{" Wrong Coordinates"};
inline constexpr MessageText kOutOfMemory{" Out of Memory"};
inline constexpr MessageText kAllWindowsClosed{" All Windows closed"};

// Help and viewer; the changing part is a file's path.
inline constexpr MessageText kOutOfMem{"Out#of#Mem"};
inline constexpr MessageText kFileNotFound{"", " not#found"};
inline constexpr MessageText kHelpFileRequired{"", " erforderlich"};  // after the help file's magic
inline constexpr MessageText kHelpIndexMissing{"Hilfe-Thema#\"Hilfe\" fehlt"};
inline constexpr MessageText kFreeMemory{"", "#KB"};  // after the kilobytes
inline constexpr MessageText kFileTooLarge{
    " Datei#zu#gro\xE1"
    " "};
inline constexpr MessageText kPrintQuestion{"", " drucken#?"};
inline constexpr MessageText kPrinterNotReady{"LPT", "#not#ready"};  // around the port's digit
inline constexpr MessageText kPrintStop{"Druck-Stop#?"};
inline constexpr MessageText kErrorPrinting{"Error#printing "};

// Start and main menu.
inline constexpr MessageText kOnlyEgaVga{"nur#EGA#und#VGA"};
inline constexpr MessageText kNoProgramDirectory{"Programmverzeichnis nicht#gefunden"};
inline constexpr MessageText kManualNotFound{"", "ORX.DOC nicht#gefunden"};  // after the directory
inline constexpr MessageText kNotCreated{"", " nicht#angelegt"};             // after the files' names
inline constexpr MessageText kLowDiskSpace{"Achtung#!#nur#noch ", "#Bytes#frei"};

// Names.
inline constexpr MessageText kNamesFileNotFound{"", " nicht#gefunden"};  // after the file's path

inline constexpr const MessageText* kMessageTexts[] = {
    &kWrongCoordinates, &kOutOfMemory,      &kAllWindowsClosed, &kOutOfMem,          &kFileNotFound,
    &kHelpFileRequired, &kHelpIndexMissing, &kFreeMemory,       &kFileTooLarge,      &kPrintQuestion,
    &kPrinterNotReady,  &kPrintStop,        &kErrorPrinting,    &kOnlyEgaVga,        &kNoProgramDirectory,
    &kManualNotFound,   &kNotCreated,       &kLowDiskSpace,     &kNamesFileNotFound,
};

}  // namespace tui
