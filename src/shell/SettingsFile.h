// SettingsFile.h - the settings file Merivac.set in the program folder.
//
// One setting per line: the four-character key, ": " and the value, each
// line ended by CR LF. The file is read once at start-up and written once
// when the main window closes; in between the settings live in memory.
#pragma once

#include <string>
#include <vector>

#include "common/Settings.h"

namespace merivac {

inline constexpr const char* kSettingsFileName = "Merivac.set";
// A settings file is about 1 KB; reading stops after this much.
inline constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;
// The time zones of the world, as offsets of TIME in hours.
inline constexpr double kLowestUtcOffset = -12.0;
inline constexpr double kHighestUtcOffset = 14.0;

// Reads the file at path into settings. Keys missing from the file keep the
// values already in force; unknown keys and lines shorter than seven
// characters are ignored; an unreadable integer takes its fallback value,
// an unreadable TIME 0; a boolean counts only when it reads Y (VAGC: N).
// Afterwards the mixer frequency, the colour gain, the spectrum edges and
// the noise blanker's threshold (6 to 40 dB, else 12) are checked.
// windowPlaced is set when both TOP_ and LEFT were read.
// A CYCL that is not 1, 2, 5 or 10 gives JT9-1 and a TIME outside the
// world's time zones gives 0; notes (when given) receives a sentence for
// each such value, and for a file that is not a regular file or is far
// too large (only its first MB is read).
// False when the file does not exist or is not a regular file (nothing
// changes) or a read error occurred part-way (the lines before it stay
// applied, the checks do not run); true otherwise, also for an empty file.
bool LoadSettings(Settings& settings, const std::string& path,
                  std::vector<std::string>* notes = nullptr);

// Writes every setting to path, in the fixed key order. The text goes to a
// temporary file in the same folder that replaces the old file only once
// it was written completely, so a failure never leaves a truncated file.
// A symbolic link is written through to its target, and the new file keeps
// the old one's permissions; a file the user may not write is not replaced.
// False on any file error (the old file is then untouched).
bool SaveSettings(const Settings& settings, const std::string& path);

// The file's text for settings, exactly as SaveSettings writes it.
std::string SettingsFileText(const Settings& settings);

}  // namespace merivac
