// The configuration dialog "Config. ORX": location, house system and printer as one menu
// whose items carry the current values, and the printer menu "Drucker".
#pragma once

#include <cstdint>
#include <string>

#include "config/config.h"

namespace shell {

// Runs until the user leaves with Esc or "zurück". Every change goes into the configuration
// record at once; the exit saves it with the record.
void ConfigurationDialog();

// The printer menu for LPT1 (ports 1) or LPT1 and LPT2 (ports 2), opened on the current
// printer; a choice sets PrinterPort and PrinterType and the screen dump's copies of them.
void ChoosePrinter(uint8_t ports);

// The value texts of the dialog's items, from the record. printer is the previous pass's
// text, kept for a printer type the dialog has no name for.
struct ConfigValues {
    std::string place, latitude, longitude, houses, printer;
};
ConfigValues ConfigValueTexts(const config::ConfigRecord& config, const std::string& previous_printer);

// The six items, separated by single blanks, '#' for a blank inside an item.
std::string ConfigItems(const ConfigValues& values);

}  // namespace shell
