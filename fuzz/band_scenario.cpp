// band_scenario.cpp - a band-simulator scenario as any text, then a stretch
// of the band it describes.
//
// What must hold: an error names a line of the text; a scenario that is
// accepted holds only values in their ranges (mode, tones below 24 kHz,
// SNR, a transmission that fits its cycle, symbols 0 to 8, cycle starts of
// that mode, at most kMaxBandSignals signals, impulse sources of a rate and
// peak in range); and the band it makes is the same every time for the same
// seed, however it is cut into pieces, without undefined behaviour.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "audio/BandSimulator.h"
#include "common/Mode.h"

using namespace merivac;

namespace {

// A stand-in for jt9code: symbols from the text; nothing for a text with
// "BAD" in it, a symbol 9 for one with "NINE".
std::optional<std::array<uint8_t, 85>> FakeEncoder(const std::string& message) {
  if (message.find("BAD") != std::string::npos) return std::nullopt;
  std::array<uint8_t, 85> symbols{};
  uint32_t h = 2166136261u;
  for (size_t k = 0; k < symbols.size(); ++k) {
    h = (h ^ static_cast<uint8_t>(message[k % message.size()])) * 16777619u;
    symbols[k] = static_cast<uint8_t>(h % 9);
  }
  if (message.find("NINE") != std::string::npos) symbols[40] = 9;
  return symbols;
}

size_t LineCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n + (text.empty() || text.back() == '\n' ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  BandScenario sc;
  std::string error;
  if (!ParseBandScenario(text, FakeEncoder, sc, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    const size_t line = std::stoul(error.substr(5));
    FUZZ_CHECK(line >= 1 && line <= LineCount(text));
    FUZZ_CHECK(error.find(": ") != std::string::npos);
    return 0;
  }
  FUZZ_CHECK(sc.noiseRms >= 0 && sc.noiseRms <= 10000);
  FUZZ_CHECK(sc.transmissions.size() <= kMaxBandSignals);
  FUZZ_CHECK(sc.transmissions.empty() || sc.noiseRms > 0);
  FUZZ_CHECK(sc.qrn.empty() || sc.noiseRms > 0);
  for (const BandQrn& q : sc.qrn) {
    FUZZ_CHECK(q.rate > 0 && q.rate <= 1000 && q.peakDb >= 0 && q.peakDb <= 100);
    FUZZ_CHECK(q.line >= 1 && static_cast<size_t>(q.line) <= LineCount(text));
  }
  int64_t start = UtcSampleNumber(46000.0);  // 2025-12-09 00:00 UTC
  for (const BandSignal& s : sc.transmissions) {
    FUZZ_CHECK(IsValidMode(s.mode));
    FUZZ_CHECK(s.freq > 0 && s.freq + 8 * 12000.0 / SamplesPerSymbol(s.mode) < 24000.0);
    FUZZ_CHECK(s.snrDb >= -60 && s.snrDb <= 60);
    FUZZ_CHECK(s.dt >= 0 && s.dt + TransmissionSeconds(s.mode) <= CycleSeconds(s.mode));
    for (uint8_t t : s.symbols) FUZZ_CHECK(t <= 8);
    FUZZ_CHECK(s.line >= 1 && static_cast<size_t>(s.line) <= LineCount(text));
    const int64_t cycleLen = static_cast<int64_t>(CycleSeconds(s.mode)) * kSoundCardRate;
    FUZZ_CHECK((s.cycles == BandSignal::Cycles::At) == !s.cycleStarts.empty());
    for (int64_t c : s.cycleStarts) {
      FUZZ_CHECK(c > 0 && c % cycleLen == 0);
      start = c;
    }
  }

  // A fifth of a second around where a transmission begins, in one piece
  // and in pieces of sizes taken from the input.
  constexpr int32_t kSamples = 9600;
  const int64_t first = start + kSoundCardRate - kSamples / 2;
  std::vector<int16_t> a(kSamples), b(kSamples);
  BandSynth(sc).Produce(a.data(), kSamples, first);
  BandSynth pieces(sc);
  int32_t done = 0;
  for (size_t k = 0; done < kSamples; ++k) {
    const int32_t n = std::min<int32_t>(kSamples - done, 97 + (size > 0 ? data[k % size] * 37 : 4800));
    pieces.Produce(b.data() + done, n, first + done);
    done += n;
  }
  FUZZ_CHECK(std::memcmp(a.data(), b.data(), sizeof(int16_t) * kSamples) == 0);
  return 0;
}
