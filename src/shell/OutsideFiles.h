// OutsideFiles.h - what a program folder needs from outside the program:
// the copies of the decoder and encoder, the country file and the help
// page. An installed program started in a fresh folder (the desktop menu
// gives it ~/.local/share/merivac) has none of them; it copies each one
// that is missing from where the packages put them, and says so in the
// start-up report. Files already there are never replaced: the set-up
// script and the operator keep them up to date.
#pragma once

#include <string>
#include <vector>

namespace merivac {

struct OutsideFileSources {
  std::string toolFolder;  // holds jt9 and jt9code; empty: copy nothing
  std::string countryFile;  // cty.dat
  std::string helpPage;     // Merivac.html
};

// The sources of an installed program: /usr/bin, the country file of the
// WSJT-X data package, and the help page installed beside the executable
// (exePath's folder/../share/merivac/help).
OutsideFileSources InstalledOutsideFiles(const std::string& exePath);

// Copies what folder lacks; returns one report line per file copied or
// missing at its source.
std::vector<std::string> ProvideOutsideFiles(const std::string& folder,
                                             const OutsideFileSources& sources);

// The folder of the running executable, from /proc/self/exe.
std::string RunningExecutable();

// The program folder of a program started from the desktop menu:
// $XDG_DATA_HOME/merivac, or ~/.local/share/merivac; created when missing.
// Empty when neither HOME nor XDG_DATA_HOME is set or it cannot be made.
std::string UserProgramFolder();

}  // namespace merivac
