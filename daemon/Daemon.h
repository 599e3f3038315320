// Daemon.h - merivacd's run: one Station without a window, receiving only.
//
// The station reads the settings file of its program folder (and never
// writes it), runs the program's start-up without dialogs, and then ticks
// every 50 ms like the window's timer: decoding, alerts, worked lists, PSK
// Reporter spotting and UDP broadcasting work as in the window. It never
// transmits: there is no output device, PTT is VOX, and the serial port is
// opened only when an alert line is set.
//
// Output: every decode as "yy-mm-dd hh:nn " + its Band Activity line on
// `out`, followed for an alerting decode by the same line again behind
// "ALERT " and the seven alert flags; the start-up report and errors on
// `err`. A close signal (SIGTERM, SIGINT, SIGHUP) ends the run within one
// tick: the UDP close datagram goes out, the reporter library sends what it
// holds, the files are closed, and the result is 0.
#pragma once

#include <iosfwd>

#include "DaemonOptions.h"

namespace merivac::daemon {

// Runs until a close signal or, with --replay or --simulate, the end of
// the recording or of the cycles asked for.
// Returns the exit status: 0 done, 1 the run failed, 2 bad options or input.
int RunDaemon(const DaemonOptions& options, std::ostream& out, std::ostream& err);

}  // namespace merivac::daemon
