// DaemonOptions.h - the command line of merivacd, the headless receiver.
//
//   merivacd [--folder DIR] [--input NAME] [--mode N]
//            [--grabber DIR [--grabber-keep N]]
//            [--replay FILE.wav --start YYMMDD_HHNN]
//            [--simulate CYCLES --start YYMMDD_HHNN]
//
// --folder names the program folder (default: the current directory).
// --input and --mode override the input device (by its listed name) and the
// mode for this run; the settings file is never written. --grabber writes
// the waterfall of every cycle as DIR/yymmdd_hhnn.png and DIR/latest.png,
// keeping the newest --grabber-keep pictures (default 144). --replay runs
// the station on a simulated clock from a 48000 Hz mono 16-bit recording
// that starts at the cycle --start (UTC), as fast as the machine allows.
// --simulate runs so many cycles from --start on a simulated clock with the
// input device of the settings (or --input): the band simulator or the
// loopback make a station that can be run for days in minutes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace merivac::daemon {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr int kDefaultGrabberKeep = 144;

struct DaemonOptions {
  std::string folder;               // empty: the current directory
  std::optional<std::string> input; // the input device's listed name
  std::optional<uint32_t> mode;     // 1, 2, 5 or 10
  std::string grabberDir;           // empty: no pictures
  int grabberKeep = kDefaultGrabberKeep;
  std::string replayFile;           // empty: live from the clock and the input device
  long simulateCycles = 0;          // > 0: so many cycles on a simulated clock
  double replayStart = 0;           // the first cycle of a replay or simulation (UTC)
  bool help = false;
};

extern const char* const kDaemonUsage;

// Parses the arguments (without the program name); false with a sentence in
// error when they are not usable.
bool ParseDaemonArgs(const std::vector<std::string>& args, DaemonOptions& options,
                     std::string& error);

}  // namespace merivac::daemon
