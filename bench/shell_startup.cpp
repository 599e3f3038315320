// shell_startup.cpp - a station's start up to its first tick: window
// creation in a program folder, the whole activation with the real country
// file, a 10 000-record logbook and no downloads (the Logbook dialog's
// countdown left out: its choice is given), the loopback audio pair, and
// the first tick with its notice. Target: at most 1.5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "shell/Station.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace merivac;

constexpr const char* kRealCty = "/usr/share/wsjtx/cty.dat";

// Loads the logbook at once, as the dialog does when its countdown ends.
class LoadAtOnce final : public LogbookPrompt {
 public:
  LogbookChoice AskLogbook() override {
    LogbookChoice c;
    c.loadConfirmed = true;
    c.filter.band = "2190M";
    c.filter.mode = "JT9";
    return c;
  }
};

void WriteFolder(const fs::path& dir) {
  fs::create_directories(dir / "tables");
  fs::copy_file(kRealCty, dir / "tables/cty.dat", fs::copy_options::overwrite_existing);
  std::ofstream(dir / "tables/was.dat") << "CA W6XYZ\nNY K2ABC\n";
  std::ofstream log(dir / "log.adi");
  log << "Written by the start-up benchmark\n<EOH>\n";
  for (int i = 0; i < 10000; ++i) {
    const std::string call = "K" + std::to_string(i % 10) + "A" + std::string(1, 'A' + i % 26) +
                             std::string(1, 'A' + i / 26 % 26);
    log << "<CALL:" << call.size() << ">" << call << " <BAND:5>2190M <MODE:3>JT9 "
        << "<QSO_DATE:8>20261209 <TIME_ON:4>2010 <EOR>\n";
  }
  log.close();
  std::ofstream(dir / "Merivac.set", std::ios::binary)
      << "CALL: G4XYZ\r\nGRID: IO91\r\nLOG_: " << (dir / "log.adi").string()
      << "\r\nA_NC: Y\r\nA_DX: Y\r\n";
}

void BM_StartupToFirstTick(benchmark::State& state) {
  if (!fs::exists(kRealCty)) {
    state.SkipWithError("no /usr/share/wsjtx/cty.dat");
    return;
  }
  testing::TempDir dir;
  WriteFolder(dir.Path());
  ManualClock clock(EncodeDateTime(2026, 12, 9, 20, 1, 10));
  LoadAtOnce prompt;
  size_t worked = 0;
  for (auto _ : state) {
    StationOptions o;
    o.clock = &clock;
    // With the sound cards listed too (PortAudio's start), or only the
    // simulated devices.
    o.audio.soundCards = state.range(0) != 0;
    Station station(o);
    station.Create(dir.Str());
    // The loopback pair, wherever the sound cards put it in the lists.
    // (The settings file names no devices, so these stay.)
    station.GetSettings().inputDevice = station.Audio().FindInput("Loopback");
    station.GetSettings().outputDevice = station.Audio().FindOutput("Loopback");
    station.AttachLogbookPrompt(&prompt);
    station.Activate();
    station.Tick();
    worked = station.Data().Worked().WorkedCalls().size();
    benchmark::DoNotOptimize(worked);
  }
  state.counters["worked_calls"] = static_cast<double>(worked);
}
BENCHMARK(BM_StartupToFirstTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
