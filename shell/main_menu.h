// The main menu, the program's outer loop, and the location block shown beneath it.
#pragma once

namespace shell {

// Runs until the user quits (Esc or "Quit").
void MainMenu();

// The person, place and house system the next chart uses, in the block below the menu;
// checks the free disk space before and after writing it.
void ShowLocationBlock();

// Warns when the program directory's file system has less room than the threshold in the
// configuration record, and lowers the threshold for the next warning.
void CheckDiskSpace();

// Sets the PC's clock to the configured location's zone (MEZ unless configured otherwise),
// so the present moment is the host's Universal Time seen in that zone.
void SetClockToLocationZone();

}  // namespace shell
