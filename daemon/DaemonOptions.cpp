// DaemonOptions.cpp - parsing merivacd's command line.
#include "DaemonOptions.h"

#include <charconv>

#include "common/DateTime.h"
#include "common/Mode.h"

namespace merivac::daemon {

// The usage text; its option list covers the same eight value-taking options that ParseDaemonArgs
// accepts, and every line ends in a newline, so it can be written out unchanged.
const char* const kDaemonUsage =
    "usage:\n"
    "  merivacd [--folder DIR] [--input NAME] [--mode N]\n"
    "           [--grabber DIR [--grabber-keep N]]\n"
    "           [--replay FILE.wav --start YYMMDD_HHNN]\n"
    "           [--simulate CYCLES --start YYMMDD_HHNN]\n"
    "\n"
    "Receives, decodes, alerts and reports like the Merivac window, without a\n"
    "display and without ever transmitting. It reads Merivac.set from the\n"
    "program folder and never writes it.\n"
    "  --folder DIR       the program folder (default: the current directory)\n"
    "  --input NAME       the input device by its listed name, for this run\n"
    "  --mode N           the mode JT9-N (1, 2, 5 or 10), for this run\n"
    "  --grabber DIR      the waterfall of every cycle as DIR/yymmdd_hhnn.png\n"
    "                     and DIR/latest.png\n"
    "  --grabber-keep N   keep the newest N pictures (default 144)\n"
    "  --replay FILE.wav  run on a simulated clock through a 48000 Hz mono\n"
    "                     16-bit recording, as fast as the machine allows\n"
    "  --simulate N       run N cycles on a simulated clock, as fast as the machine\n"
    "                     allows, with the input of the settings or --input (the\n"
    "                     band simulator, say)\n"
    "  --start CYCLE      the UTC cycle a replay or simulation starts with\n"
    "Decodes go to standard output, the start-up report and errors to standard\n"
    "error. SIGTERM, SIGINT and SIGHUP stop it cleanly; SIGUSR1 lowers the\n"
    "alert line, as a click on the clock does in the window.\n";

namespace {

// True only when the whole text is a decimal number within lo..hi: "10x" fails because from_chars
// stops before the x, "" fails, "+5" fails because from_chars takes no plus sign, and a number too
// big for long fails with result_out_of_range.
bool ParseWhole(const std::string& text, long lo, long hi, long& value) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && p == end && value >= lo && value <= hi;
}

}  // namespace

// Walks the arguments as option and value pairs, so any later repeat of an option overwrites the
// earlier one. --start is only held in a local until the loop ends, because whether it is needed
// depends on --replay or --simulate, which may come after it.
bool ParseDaemonArgs(const std::vector<std::string>& args, DaemonOptions& o, std::string& error) {
  std::string start;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help returns at once, with the options before it already set and the rest left unchecked.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    }
    if (a != "--folder" && a != "--input" && a != "--mode" && a != "--grabber" &&
        a != "--grabber-keep" && a != "--replay" && a != "--simulate" && a != "--start") {
      // A leading dash decides the message: "-x" is an unknown option, while "foo" is an
      // unexpected argument.
      error = a.rfind("-", 0) == 0 ? "unknown option " + a : "unexpected argument \"" + a + "\"";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "--input --mode" names an
    // input called "--mode".
    const std::string& v = args[++i];
    long n = 0;
    if (a == "--folder") {
      o.folder = v;
    } else if (a == "--input") {
      o.input = v;
    } else if (a == "--mode") {
      // ParseWhole bounds the number to 1..10, and IsValidMode then keeps only the allowed modes
      // within that range.
      if (!ParseWhole(v, 1, 10, n) || !IsValidMode(static_cast<uint32_t>(n))) {
        error = "--mode must be 1, 2, 5 or 10, not \"" + v + "\"";
        return false;
      }
      o.mode = static_cast<uint32_t>(n);
    } else if (a == "--grabber") {
      o.grabberDir = v;
    } else if (a == "--grabber-keep") {
      if (!ParseWhole(v, 1, 1000000, n)) {
        error = "--grabber-keep must be a whole number from 1 to 1000000, not \"" + v + "\"";
        return false;
      }
      o.grabberKeep = static_cast<int>(n);
    } else if (a == "--replay") {
      o.replayFile = v;
    } else if (a == "--simulate") {
      if (!ParseWhole(v, 1, 1000000, n)) {
        error = "--simulate must be a number of cycles from 1 to 1000000, not \"" + v + "\"";
        return false;
      }
      o.simulateCycles = n;
    } else {
      // Only --start reaches this branch, since every other option was matched above.
      start = v;
    }
  }
  if (!o.replayFile.empty() && o.simulateCycles > 0) {
    error = "give --replay or --simulate, not both";
    return false;
  }
  if (!o.replayFile.empty() || o.simulateCycles > 0) {
    const std::optional<double> t = ParseCycleName(start);
    // Checked before the parse result so that a missing --start gets its own message naming the
    // option that needs it.
    if (start.empty()) {
      error = std::string(o.replayFile.empty() ? "--simulate" : "--replay") +
              " needs --start YYMMDD_HHNN";
      return false;
    }
    if (!t) {
      error = "--start must be a UTC cycle YYMMDD_HHNN, not \"" + start + "\"";
      return false;
    }
    o.replayStart = *t;
  } else if (!start.empty()) {
    error = "--start goes with --replay or --simulate";
    return false;
  }
  return true;
}

}  // namespace merivac::daemon
