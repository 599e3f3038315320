// daemon_replay.cpp - merivacd --replay of one hour of JT9-1 band noise
// (60 cycles, nothing to decode, the real jt9 run every cycle), without and
// with the grabber pictures, and of ten minutes to show that the memory
// does not grow with the length of the run. Each run is a child process of
// its own, so its peak memory is its own. Targets: the hour in at most
// 30 s, at most 45 s with the pictures.
//
// Needs jt9 in MERIVAC_WSJT_BIN. Prints one line per run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "Daemon.h"
#include "audio/BandSimulator.h"
#include "audio/WavFile.h"
#include "common/DateTime.h"
#include "common/Mode.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace merivac;

// Band noise only, minutes long, from 2026-12-09 19:00 UTC.
bool WriteNoise(const std::string& path, int minutes) {
  BandScenario scenario;
  BandSynth synth(scenario);
  WavWriter writer;
  std::string error;
  if (!writer.Create(path, error)) return false;
  const int64_t first = UtcSampleNumber(EncodeDateTime(2026, 12, 9, 19, 0));
  std::vector<int16_t> block(kSoundCardRate);
  for (int64_t done = 0; done < int64_t{minutes} * 60 * kSoundCardRate; done += kSoundCardRate) {
    synth.Produce(block.data(), kSoundCardRate, first + done);
    if (!writer.Append(block.data(), kSoundCardRate)) return false;
  }
  writer.Close();
  return true;
}

struct Result {
  int status = -1;
  double seconds = 0;
  long peakKb = 0;
};

Result Replay(const fs::path& folder, const std::string& wav, bool grabber) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "merivacd";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    daemon::DaemonOptions o;
    o.folder = folder.string();
    o.replayFile = wav;
    o.replayStart = EncodeDateTime(2026, 12, 9, 19, 0);
    if (grabber) o.grabberDir = (folder / "www").string();
    std::ostringstream out, err;
    ::_exit(daemon::RunDaemon(o, out, err));
  }
  Result r;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.peakKb = usage.ru_maxrss;
  return r;
}

}  // namespace

int main() {
  const std::string wsjt = MERIVAC_WSJT_BIN;
  if (!fs::exists(wsjt + "/jt9")) {
    std::cerr << "daemon_replay: no jt9 in " << wsjt << "\n";
    return 1;
  }
  testing::TempDir dir;
  fs::create_directories(dir.Path() / "wsjt");
  fs::create_symlink(wsjt + "/jt9", dir.Path() / "wsjt/jt9_copy");
  fs::create_symlink(wsjt + "/jt9code", dir.Path() / "wsjt/jt9code_copy");
  std::ofstream(dir.Path() / "Merivac.set", std::ios::binary) << "CYCL: 1\r\n";
  const std::string hour = (dir.Path() / "hour.wav").string();
  const std::string tenMinutes = (dir.Path() / "ten.wav").string();
  if (!WriteNoise(hour, 60) || !WriteNoise(tenMinutes, 10)) {
    std::cerr << "daemon_replay: cannot write the recordings\n";
    return 1;
  }
  struct Run {
    const char* name;
    const std::string& wav;
    bool grabber;
  };
  const Run runs[] = {{"10 min JT9-1, pictures", tenMinutes, true},
                      {"60 min JT9-1", hour, false},
                      {"60 min JT9-1, pictures", hour, true}};
  for (const Run& run : runs) {
    const Result r = Replay(dir.Path(), run.wav, run.grabber);
    std::printf("%-26s exit %d  %6.1f s  peak %6.1f MB\n", run.name, r.status, r.seconds,
                r.peakKb / 1024.0);
  }
  return 0;
}
