// codec_qrn_sensitivity.cpp - how weak a JT9 signal the whole receive path
// still decodes under lightning noise, with the noise blanker off and on.
//
// As codec_sensitivity: for each sub-mode, recordings of 12 stations
// (distinct messages, spread over the mode's RX band) are made with the band
// simulator at 48 kHz, run through the capture chain exactly as a receive
// cycle does and decoded by the real jt9; each 1 dB step has 24
// transmissions (two recordings) and the threshold is the SNR (in 2500 Hz, against the white
// noise) at which half of them decode, interpolated between steps. Here the
// band also carries QRN from the band simulator (impulses at 0, 10 or 50
// per second, each peaking 40 dB above the noise rms), and the capture
// chain runs with the noise blanker off or on (12 dB). The noise rms is 300
// so that the impulses' peaks fit the 16-bit range. Every condition uses
// the same noise, signals and impulse times at a given SNR, so off and on
// are compared on identical recordings.
//
// The search starts at the clean threshold's neighbourhood, climbs in 3 dB
// steps while fewer than half decode, then walks down in 1 dB steps.
//
// The blanker's cost on clean noise is a fraction of a dB, below the
// scatter of 24 transmissions a step: MERIVAC_BENCH_RECORDINGS=8 (96 a
// step) measures more finely, in four times the time.
//
// Run by hand: a minute or two per sub-mode for all six conditions. Set
// MERIVAC_BENCH_MODES=1 (or "1,10", ...) to measure fewer sub-modes and
// MERIVAC_BENCH_QRN=0,10 (impulses per second) to measure fewer conditions.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "audio/BandSimulator.h"
#include "audio/CaptureChain.h"
#include "codec/CycleWav.h"
#include "codec/DecoderBridge.h"
#include "codec/EncoderBridge.h"
#include "codec/ProcessRunner.h"
#include "common/DateTime.h"
#include "common/Mode.h"
#include "qso/Frequencies.h"

namespace merivac {
namespace {

constexpr int kStations = 12;

// Recordings of 12 transmissions per 1 dB step: 2, or MERIVAC_BENCH_RECORDINGS.
int RecordingsPerStep() {
  static const int n = [] {
    const char* env = std::getenv("MERIVAC_BENCH_RECORDINGS");
    const int v = env != nullptr ? std::atoi(env) : 0;
    return v > 0 ? v : 2;
  }();
  return n;
}
constexpr double kNoiseRms = 300.0;
constexpr double kQrnPeakDb = 40.0;

// A program folder with the real tools, removed at the end.
struct Folder {
  Folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "merivac-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(path / "save");
    std::filesystem::create_directories(path / "wsjt");
    std::filesystem::create_symlink(std::string(MERIVAC_WSJT_BIN) + "/jt9", path / "wsjt/jt9_copy");
    std::filesystem::create_symlink(std::string(MERIVAC_WSJT_BIN) + "/jt9code",
                                    path / "wsjt/jt9code_copy");
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

std::string Message(int i) {
  static const char* calls[kStations] = {"K1ABC", "K2ABC", "K3ABC", "K4ABC", "K5ABC", "K6ABC",
                                         "K7ABC", "K8ABC", "K9ABC", "W1ABC", "W2ABC", "W3ABC"};
  return std::string("CQ ") + calls[i] + " FN42";
}

const TxSymbolArray& Symbols(int i) {
  static std::map<int, TxSymbolArray> cache;
  auto it = cache.find(i);
  if (it == cache.end()) {
    PosixProcessRunner runner;
    it = cache.emplace(i, RunEncoder(runner, TheFolder().path.string(), Message(i)).value()).first;
  }
  return it->second;
}

// Station frequencies: spread over the RX band of the mode.
double StationFreq(uint32_t mode, int i) {
  const FrequencyLimits l = ComputeFreqLimits(mode, false, false);
  const double span = l.rxHigh - l.rxLow;
  return l.rxLow + span * (i + 0.5) / kStations - span / (2.5 * kStations);
}

// Serves a buffer of sound-card input to the capture chain, tick by tick.
class BufferInput final : public InputChannel {
 public:
  explicit BufferInput(const std::vector<int16_t>& s) : s_(s) {}
  void MakeAvailable(size_t n) { available_ = std::min(n, s_.size()); }
  uint32_t WaitingBytes() override { return static_cast<uint32_t>((available_ - read_) * 2); }
  uint32_t Read(int16_t* dest, uint32_t bytes) override {
    const size_t n = std::min<size_t>(bytes / 2, available_ - read_);
    std::copy(s_.begin() + static_cast<long>(read_), s_.begin() + static_cast<long>(read_ + n),
              dest);
    read_ += n;
    return static_cast<uint32_t>(n * 2);
  }
  bool Pause() override { return true; }
  bool Resume() override { return true; }

 private:
  const std::vector<int16_t>& s_;
  size_t available_ = 0, read_ = 0;
};

// Decodes found among the stations of one recording.
int DecodedStations(const CycleRecording& rec, uint32_t mode) {
  const std::string folder = TheFolder().path.string();
  if (!WriteCycleWav(rec, folder + "/save", "bench.wav", 0.0)) return 0;
  PosixProcessRunner runner;
  SystemClock clock;
  const bool stop = false;
  const FrequencyLimits l = ComputeFreqLimits(mode, false, false);
  const auto lines = RunDecoder(runner, clock, folder, folder + "/save/bench.wav",
                                DecoderBand(mode, {l.rxLow, l.rxHigh}, false),
                                clock.Now() + 60.0 / kSecondsPerDay, stop);
  int found = 0;
  const auto decodes = ParseDecodes(lines, mode);
  for (int i = 0; i < kStations; ++i) {
    for (const auto& d : decodes) {
      if (d.MsgText.rfind(Message(i), 0) == 0 && std::abs(d.AudioFreq - StationFreq(mode, i)) < 3) {
        ++found;
        break;
      }
    }
  }
  return found;
}

// One recording through the band simulator, the capture chain and jt9.
int Decoded(uint32_t mode, double snr, uint64_t seed, double qrnRate, bool blanker) {
  BandScenario scenario;
  scenario.noiseRms = kNoiseRms;
  scenario.seed = seed;
  if (qrnRate > 0) scenario.qrn.push_back(BandQrn{qrnRate, kQrnPeakDb, 1});
  for (int i = 0; i < kStations; ++i) {
    BandSignal s;
    s.mode = mode;
    s.freq = StationFreq(mode, i);
    s.snrDb = snr;
    s.message = Message(i);
    s.symbols = Symbols(i);
    scenario.transmissions.push_back(s);
  }
  BandSynth synth(scenario);
  const size_t total = static_cast<size_t>((DecodeStartSeconds(mode) + 0.2) * kSoundCardRate);
  std::vector<int16_t> input(total);
  synth.Produce(input.data(), static_cast<int32_t>(total),
                UtcSampleNumber(EncodeDateTime(2026, 12, 9, 19, 40)));

  Settings settings;
  settings.mode = mode;
  settings.noiseBlanker = blanker;
  SystemClock clock;
  const bool logOff = false;
  DebugLog log(clock, logOff);
  bool changed = false;
  SpectrumSink spectrum;
  auto rec = std::make_unique<CycleRecording>();
  BufferInput feed(input);
  CaptureChain chain([&]() -> InputChannel* { return &feed; }, changed, spectrum, *rec, settings,
                     log);
  chain.BuildSincTables();
  chain.StartCycleCapture();
  for (size_t have = 2400; have / static_cast<double>(kSoundCardRate) <= DecodeStartSeconds(mode);
       have += 2400) {
    feed.MakeAvailable(have);
    chain.ProcessReceiveInput();
  }
  return DecodedStations(*rec, mode);
}

// The fraction decoded at one SNR; the seeds follow from the SNR alone, so
// every condition sees the same recordings there.
double FractionAt(uint32_t mode, double snr, double qrnRate, bool blanker) {
  int found = 0;
  const auto base = static_cast<uint64_t>(100000 + std::lround(snr * 10) * 1000);
  for (int r = 0; r < RecordingsPerStep(); ++r) {
    found += Decoded(mode, snr, base + static_cast<uint64_t>(r), qrnRate, blanker);
  }
  return found / double(kStations * RecordingsPerStep());
}

// Climbs in 3 dB steps from `start` while fewer than half decode, then
// walks down in 1 dB steps; returns the SNR of 50 % decodes (interpolated)
// and reports each step's fraction as a counter.
template <typename F>
double Threshold(benchmark::State& state, double start, F&& fractionAt) {
  std::map<double, double> seen;
  auto at = [&](double snr) {
    auto it = seen.find(snr);
    if (it != seen.end()) return it->second;
    const double frac = fractionAt(snr);
    seen[snr] = frac;
    std::ostringstream name;
    name << "at" << snr;
    state.counters[name.str()] = frac;
    return frac;
  };
  double top = start;
  while (at(top) < 0.5) {
    top += 3;
    if (top > start + 45) return std::nan("");
  }
  double prevSnr = top, prevFrac = at(top);
  for (double snr = top - 1; snr > top - 20; snr -= 1) {
    const double frac = at(snr);
    if (frac < 0.5) return prevSnr - (prevFrac - 0.5) / (prevFrac - frac) * (prevSnr - snr);
    prevSnr = snr;
    prevFrac = frac;
  }
  return top - 20;
}

bool Listed(const char* variable, long value) {
  const char* env = std::getenv(variable);
  if (env == nullptr) return true;
  std::stringstream list(env);
  for (std::string item; std::getline(list, item, ',');) {
    if (item == std::to_string(value)) return true;
  }
  return false;
}

void BM_QrnThreshold(benchmark::State& state) {
  const auto mode = static_cast<uint32_t>(state.range(0));
  const double rate = static_cast<double>(state.range(1));
  const bool blanker = state.range(2) != 0;
  if (!Listed("MERIVAC_BENCH_MODES", mode) || !Listed("MERIVAC_BENCH_QRN", state.range(1))) {
    state.SkipWithError("not selected by MERIVAC_BENCH_MODES / MERIVAC_BENCH_QRN");
    return;
  }
  const std::map<uint32_t, double> start = {{1, -24}, {2, -27}, {5, -31}, {10, -34}};
  for (auto _ : state) {
    const double t = Threshold(state, start.at(mode),
                               [&](double snr) { return FractionAt(mode, snr, rate, blanker); });
    state.counters["snr50_dB"] = t;
  }
  std::ostringstream label;
  label << ModeName(mode)
        << (rate > 0 ? ", QRN " + std::to_string(state.range(1)) + "/s at 40 dB"
                     : std::string(", clean"))
        << ", blanker " << (blanker ? "on" : "off");
  state.SetLabel(label.str());
}
BENCHMARK(BM_QrnThreshold)
    ->ArgsProduct({{1, 2, 5, 10}, {0, 10, 50}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace merivac

BENCHMARK_MAIN();
