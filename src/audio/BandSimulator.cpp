// BandSimulator.cpp - scenario parsing and the synthesis of the simulated band.
#include "audio/BandSimulator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

#include "audio/ToneSynth.h"
#include "common/DateTime.h"
#include "common/FileText.h"
#include "common/Mode.h"

namespace merivac {

namespace {

// Produce works through at most this many samples at a time; mix_ and tone_ are sized to it, and
// AddSignal and AddQrn index mix_ by t - first, which stays below the piece length.
constexpr int32_t kChunk = 4800;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Used only to tell whether a message is blank: a value of nothing but spaces trims to "" and is
// refused, while the untrimmed value is what is kept.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The whole text must be consumed, so "12abc" fails because r.ptr stops short of end; "inf" and
// "nan" parse but fail std::isfinite, which keeps every later range check meaningful.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// Splits "signal a=1 message="CQ X" b=2" into words; a quoted value may hold
// spaces. Returns false on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  // A quote mark starts a word even when nothing follows, so message="" still yields the word
  // "message=", and a"b c"d joins into one word "ab cd"; the quote marks themselves are dropped.
  // Words are appended to the caller's vector, which is not cleared.
  std::string word;
  bool inWord = false, quoted = false;
  for (char ch : line) {
    if (quoted) {
      if (ch == '"') quoted = false;
      else word += ch;
    } else if (ch == '"') {
      quoted = true;
      inWord = true;
    } else if (std::isspace(static_cast<unsigned char>(ch))) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (quoted) return false;
  if (inWord) words.push_back(word);
  return true;
}

// "yymmdd_hhnn" as a UTC sample number.
bool ParseCycleStart(const std::string& text, int64_t& sample) {
  // Any name ParseCycleName refuses is refused here; an accepted one is rounded to the nearest
  // sample by UtcSampleNumber.
  const std::optional<double> t = ParseCycleName(text);
  if (!t) return false;
  sample = UtcSampleNumber(*t);
  return true;
}

// words[0] is the line's keyword and is skipped. A repeated key overwrites the earlier value. The
// checks that span several keys run only after every word is read, and the encoder is called last,
// only when everything else has passed.
bool ParseSignal(const std::vector<std::string>& words, const SymbolEncoder& encoder, BandSignal& s,
                 std::string& error) {
  bool haveFreq = false, haveSnr = false, haveSymbols = false, haveMessage = false;
  std::string cycles = "all";
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const size_t eq = w.find('=');
    // eq == 0 refuses an empty key such as "=5"; an empty value such as "freq=" gets through here
    // and fails its own number check.
    if (eq == std::string::npos || eq == 0) {
      error = "\"" + w + "\" is not key=value";
      return false;
    }
    const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    double v = 0;
    if (key == "mode") {
      // Compared as a number before it becomes an integer: a value such as
      // -1 or 1e300 has no integer to become.
      if (!ParseNumber(value, v) || (v != 1 && v != 2 && v != 5 && v != 10)) {
        error = "mode must be 1, 2, 5 or 10";
        return false;
      }
      s.mode = static_cast<uint32_t>(v);
    } else if (key == "freq") {
      if (!ParseNumber(value, v) || v <= 0) {
        error = "freq must be a frequency in Hz above 0";
        return false;
      }
      s.freq = v;
      haveFreq = true;
    } else if (key == "snr") {
      if (!ParseNumber(value, v) || v < -60 || v > 60) {
        error = "snr must be a number of dB from -60 to 60";
        return false;
      }
      s.snrDb = v;
      haveSnr = true;
    } else if (key == "dt") {
      if (!ParseNumber(value, v) || v < 0) {
        error = "dt must be seconds, 0 or more";
        return false;
      }
      s.dt = v;
    } else if (key == "cycles") {
      cycles = value;
    } else if (key == "symbols") {
      if (value.size() != 85 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '8'; })) {
        error = "symbols must be 85 digits 0 to 8";
        return false;
      }
      for (size_t k = 0; k < 85; ++k) s.symbols[k] = static_cast<uint8_t>(value[k] - '0');
      haveSymbols = true;
    } else if (key == "message") {
      if (Trim(value).empty()) {
        error = "message is empty";
        return false;
      }
      s.message = value;
      haveMessage = true;
    } else {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  if (!haveFreq || !haveSnr) {
    error = "a signal needs freq= and snr=";
    return false;
  }
  // Equality refuses both a signal with symbols= and message= together and a signal with neither.
  if (haveSymbols == haveMessage) {
    error = "a signal needs either symbols= or message=";
    return false;
  }
  // The top symbol, 8, lies eight spacings above freq, so this bounds the highest tone the signal
  // can send, not only its base frequency.
  const double spacing = 12000.0 / SamplesPerSymbol(s.mode);
  if (s.freq + 8 * spacing >= 24000.0) {
    error = "the tones must stay below 24000 Hz";
    return false;
  }
  // Equality is allowed: a transmission may end exactly at the end of its cycle.
  if (s.dt + TransmissionSeconds(s.mode) > CycleSeconds(s.mode)) {
    error = "dt leaves no room for the transmission in the cycle";
    return false;
  }
  // Cycle length in samples, so a listed start is accepted only when it lies a whole number of
  // cycles after sample 0; with a 100-sample cycle, 300 would pass and 350 would fail.
  const int64_t cycleLen = static_cast<int64_t>(CycleSeconds(s.mode)) * kSoundCardRate;
  if (cycles == "all") {
    s.cycles = BandSignal::Cycles::All;
  } else if (cycles == "first") {
    s.cycles = BandSignal::Cycles::First;
  } else if (cycles == "second") {
    s.cycles = BandSignal::Cycles::Second;
  } else {
    s.cycles = BandSignal::Cycles::At;
    std::stringstream list(cycles);
    std::string item;
    // A trailing comma adds no item, so "a," reads as "a" alone, whereas "cycles=" with nothing
    // after it yields no item at all and fails below.
    while (std::getline(list, item, ',')) {
      int64_t start = 0;
      if (!ParseCycleStart(item, start)) {
        error = "cycles must be all, first, second or UTC cycle starts yymmdd_hhnn";
        return false;
      }
      if (start % cycleLen != 0) {
        error = item + " is not the start of a " + ModeName(s.mode) + " cycle";
        return false;
      }
      s.cycleStarts.push_back(start);
    }
    if (s.cycleStarts.empty()) {
      error = "cycles is empty";
      return false;
    }
  }
  if (haveMessage) {
    // Each message is encoded once, here; the synthesis later reads only s.symbols.
    if (!encoder) {
      error = "messages need the encoder; give symbols= instead";
      return false;
    }
    auto symbols = encoder(s.message);
    if (!symbols) {
      error = "the encoder cannot encode \"" + s.message + "\"";
      return false;
    }
    s.symbols = *symbols;
    // The encoder's output must meet the same 0 to 8 range as symbols=, because the tone limit
    // checked above assumed a top symbol of 8.
    if (std::any_of(s.symbols.begin(), s.symbols.end(), [](uint8_t t) { return t > 8; })) {
      error = "the encoder gave a symbol above 8 for \"" + s.message + "\"";
      return false;
    }
  }
  return true;
}

// "qrn rate=R peak=DB".
bool ParseQrn(const std::vector<std::string>& words, BandQrn& q, std::string& error) {
  bool haveRate = false, havePeak = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "\"" + w + "\" is not key=value";
      return false;
    }
    const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    double v = 0;
    if (key == "rate") {
      if (!ParseNumber(value, v) || v <= 0 || v > 1000) {
        error = "rate must be impulses per second, above 0 and at most 1000";
        return false;
      }
      q.rate = v;
      haveRate = true;
    } else if (key == "peak") {
      if (!ParseNumber(value, v) || v < 0 || v > 100) {
        error = "peak must be a number of dB from 0 to 100";
        return false;
      }
      q.peakDb = v;
      havePeak = true;
    } else {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  if (!haveRate || !havePeak) {
    error = "a qrn line needs rate= and peak=";
    return false;
  }
  return true;
}

}  // namespace

// Days become samples rounded to the nearest one; half a day gives half of kSecondsPerDay times
// kSoundCardRate.
int64_t UtcSampleNumber(double utcDays) {
  return static_cast<int64_t>(std::llround(utcDays * kSecondsPerDay * kSoundCardRate));
}

// Noise power noiseRms² spread over 24000 Hz is cut to a 2500 Hz band, the SNR sets the sine's
// power against that, and a sine of power P has amplitude sqrt(2P). For snrDb 0 and noiseRms 24:
// 576 × 2500 / 24000 = 60, so the amplitude is sqrt(120) ≈ 10.95.
double SignalAmplitude(double snrDb, double noiseRms) {
  const double noiseIn2500 = noiseRms * noiseRms * 2500.0 / 24000.0;
  return std::sqrt(2.0 * std::pow(10.0, snrDb / 10.0) * noiseIn2500);
}

// Everything is built in a local scenario and moved into out only on success, so out is left
// untouched on any error. Line numbers in errors count from 1.
bool ParseBandScenario(const std::string& text, const SymbolEncoder& encoder, BandScenario& out,
                       std::string& error) {
  BandScenario sc;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  // A CR before the LF stays in raw, but isspace counts it as a space, so SplitWords drops it.
  while (std::getline(in, raw)) {
    ++lineNo;
    // '#' starts a comment unless it is inside a quoted message.
    bool quoted = false;
    size_t cut = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
      // Every quote flips the state, so a '#' between a pair of quotes is kept; an odd number of
      // quotes makes SplitWords fail below.
      if (raw[i] == '"') quoted = !quoted;
      if (raw[i] == '#' && !quoted) {
        cut = i;
        break;
      }
    }
    std::vector<std::string> words;
    if (!SplitWords(raw.substr(0, cut), words)) return fail("unterminated quote");
    if (words.empty()) continue;
    const std::string& what = words[0];
    double v = 0;
    if (what == "noise") {
      if (words.size() != 2 || !ParseNumber(words[1], v) || v < 0 || v > 10000) {
        return fail("noise takes one rms value from 0 to 10000");
      }
      sc.noiseRms = v;
    } else if (what == "seed") {
      // Read as a whole number of its own, not through a double: every
      // 64-bit seed is exact, and 1e300 or -5 is refused rather than cast.
      uint64_t seed = 0;
      bool ok = words.size() == 2 && !words[1].empty();
      if (ok) {
        const char* end = words[1].data() + words[1].size();
        const auto read = std::from_chars(words[1].data(), end, seed);
        ok = read.ec == std::errc() && read.ptr == end;
      }
      if (!ok) return fail("seed takes one whole number from 0 to 18446744073709551615");
      sc.seed = seed;
    } else if (what == "signal") {
      // Every signal is synthesised in every tick: a bound keeps a tick short.
      if (sc.transmissions.size() == kMaxBandSignals) {
        return fail("more than " + std::to_string(kMaxBandSignals) +
                    " signals; a scenario holds at most " + std::to_string(kMaxBandSignals));
      }
      BandSignal s;
      s.line = lineNo;
      std::string why;
      if (!ParseSignal(words, encoder, s, why)) return fail(why);
      sc.transmissions.push_back(s);
    } else if (what == "qrn") {
      BandQrn q;
      q.line = lineNo;
      std::string why;
      if (!ParseQrn(words, q, why)) return fail(why);
      sc.qrn.push_back(q);
    } else {
      return fail("unknown line \"" + what + "\" (noise, seed, signal or qrn expected)");
    }
  }
  // Checked only after every line, because the noise line may come after the signals; an amplitude
  // is scaled from noiseRms, so zero noise would silence every signal. The error points at the
  // first signal's line.
  if (sc.noiseRms <= 0 && !sc.transmissions.empty()) {
    lineNo = sc.transmissions.front().line;
    return fail("an SNR needs noise above 0");
  }
  // A qrn amplitude is also noiseRms times a gain, so it would be zero too.
  if (sc.noiseRms <= 0 && !sc.qrn.empty()) {
    lineNo = sc.qrn.front().line;
    return fail("a qrn peak needs noise above 0");
  }
  out = std::move(sc);
  return true;
}

// tx.signal points into scenario_.transmissions, so that vector must not change after
// construction. Everything that does not depend on the sample number is worked out once here.
BandSynth::BandSynth(const BandScenario& scenario)
    : scenario_(scenario), random_(scenario.seed), mix_(kChunk), tone_(kChunk) {
  for (const BandSignal& s : scenario_.transmissions) {
    Tx tx{};
    tx.signal = &s;
    const int32_t sps = SamplesPerSymbol(s.mode);
    tx.cycleLen = static_cast<int64_t>(CycleSeconds(s.mode)) * kSoundCardRate;
    tx.symLen = 4 * static_cast<int64_t>(sps);
    tx.txLen = kSymbolsPerTransmission * tx.symLen;
    tx.offset = std::llround(s.dt * kSoundCardRate);
    tx.amplitude = SignalAmplitude(s.snrDb, scenario_.noiseRms);
    tx.spacing = 12000.0 / sps;
    // Each symbol's starting phase is the previous one advanced by 2π·f·symLen/rate and wrapped,
    // so the tone stays continuous when a symbol changes, and AddSignal can start a symbol at any
    // sample without running through those before it.
    double phase = 0;
    for (size_t k = 0; k < 85; ++k) {
      tx.phase[k] = phase;
      const double f = s.freq + s.symbols[k] * tx.spacing;
      phase = std::fmod(phase + kTwoPi * f * static_cast<double>(tx.symLen) / kSoundCardRate, kTwoPi);
    }
    txs_.push_back(tx);
  }
  // Each source gets its own generator, seeded from both halves of the scenario seed, a fixed
  // constant and its index, so sources differ from one another yet repeat for the same seed. next
  // starts at -1 to mean no impulse has been drawn yet.
  for (size_t i = 0; i < scenario_.qrn.size(); ++i) {
    const BandQrn& q = scenario_.qrn[i];
    std::seed_seq seq{static_cast<uint32_t>(scenario_.seed),
                      static_cast<uint32_t>(scenario_.seed >> 32), uint32_t{0x51524e},
                      static_cast<uint32_t>(i)};
    qrn_.push_back(Qrn{kSoundCardRate / q.rate,
                       scenario_.noiseRms * std::pow(10.0, q.peakDb / 20.0), std::mt19937_64(seq),
                       -1.0});
  }
  // One burst lasts burstLen samples, each scaled by the decay value for its distance from the
  // burst's start.
  const auto burstLen = static_cast<size_t>(std::lround(kQrnBurstSeconds * kSoundCardRate));
  for (size_t k = 0; k < burstLen; ++k) {
    decay_.push_back(std::exp(-static_cast<double>(k) / (kQrnDecaySeconds * kSoundCardRate)));
  }
  bursts_.reserve(64);
}

// Impulses that begin in or before this chunk are added where they sound.
// The next impulse time of a source is drawn when the previous one begins,
// so the impulses do not depend on how the band is cut into chunks.
void BandSynth::AddQrn(int64_t first, int32_t n) {
  const int64_t end = first + n;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (Qrn& q : qrn_) {
    // Gaps are exponential with mean meanGap; unit gives values in [0, 1), so 1 - u lies in (0, 1]
    // and the log never sees 0.
    auto gap = [&] { return -std::log(1.0 - unit(q.random)) * q.meanGap; };
    if (q.next < 0) q.next = static_cast<double>(first) + gap();
    while (q.next < static_cast<double>(end)) {
      const double hz = kQrnLowHz + (kQrnHighHz - kQrnLowHz) * unit(q.random);
      const double phase = kTwoPi * unit(q.random);
      bursts_.push_back(Burst{static_cast<int64_t>(std::ceil(q.next)), q.amplitude,
                              kTwoPi * hz / kSoundCardRate, phase});
      q.next += gap();
    }
  }
  const auto len = static_cast<int64_t>(decay_.size());
  for (const Burst& b : bursts_) {
    // Only the part of each burst inside this chunk is added. With a 100-sample burst starting at
    // 4790 and a chunk of 0 to 4800, samples 4790 to 4799 are added, and the burst is kept because
    // 4890 is past 4800.
    const int64_t from = std::max(first, b.start), to = std::min(end, b.start + len);
    for (int64_t t = from; t < to; ++t) {
      const auto k = static_cast<size_t>(t - b.start);
      mix_[static_cast<size_t>(t - first)] +=
          b.amplitude * decay_[k] * std::sin(b.omega * static_cast<double>(k) + b.phase);
    }
  }
  // A burst is dropped only once its last sample lies before end; any burst that still runs into
  // the next chunk is carried over.
  std::erase_if(bursts_, [&](const Burst& b) { return b.start + len <= end; });
}

// Cycle indices count from sample 0, so First means even indices and Second odd ones. At compares
// absolute sample numbers, which is why the channel adds the UTC base.
bool BandSynth::Active(const Tx& tx, int64_t cycle) const {
  switch (tx.signal->cycles) {
    case BandSignal::Cycles::All: return true;
    case BandSignal::Cycles::First: return cycle % 2 == 0;
    case BandSignal::Cycles::Second: return cycle % 2 != 0;
    case BandSignal::Cycles::At: {
      const auto& starts = tx.signal->cycleStarts;
      return std::find(starts.begin(), starts.end(), cycle * tx.cycleLen) != starts.end();
    }
  }
  return false;
}

void BandSynth::AddSignal(const Tx& tx, int64_t first, int32_t n) {
  const int64_t end = first + n;
  // A chunk can begin in one cycle's transmission and run into the next, so both the cycle c0 and
  // the cycle after it are tried.
  const int64_t c0 = (first - tx.offset) / tx.cycleLen;  // sample numbers are positive
  for (int64_t c = c0; c <= c0 + 1; ++c) {
    const int64_t s0 = c * tx.cycleLen + tx.offset;
    int64_t pos = std::max(first, s0);
    const int64_t stop = std::min(end, s0 + tx.txLen);
    if (pos >= stop || !Active(tx, c)) continue;
    const double scale = tx.amplitude / kToneAmplitude;
    while (pos < stop) {
      const int64_t sym = (pos - s0) / tx.symLen;
      const int64_t into = (pos - s0) % tx.symLen;
      const int32_t m = static_cast<int32_t>(std::min(stop - pos, tx.symLen - into));
      const double f = tx.signal->freq + tx.signal->symbols[static_cast<size_t>(sym)] * tx.spacing;
      // The phase is the symbol's precomputed start advanced by the samples already played of it,
      // so a symbol split across two chunks continues without a jump.
      const double phase = std::fmod(tx.phase[static_cast<size_t>(sym)] +
                                         kTwoPi * f * static_cast<double>(into) / kSoundCardRate,
                                     kTwoPi);
      SynthesizeTone(tone_.data(), m, phase, f);
      double* mix = mix_.data() + (pos - first);
      for (int32_t k = 0; k < m; ++k) mix[k] += scale * tone_[static_cast<size_t>(k)];
      pos += m;
    }
  }
}

void BandSynth::Produce(int16_t* out, int32_t n, int64_t first) {
  while (n > 0) {
    const int32_t m = std::min(n, kChunk);
    const double rms = scenario_.noiseRms;
    // Noise comes from one generator in sample order, and none is drawn when rms is 0; signals and
    // qrn are placed by sample number.
    for (int32_t k = 0; k < m; ++k) mix_[static_cast<size_t>(k)] = rms > 0 ? rms * normal_(random_) : 0.0;
    for (const Tx& tx : txs_) AddSignal(tx, first, m);
    if (!qrn_.empty()) AddQrn(first, m);
    for (int32_t k = 0; k < m; ++k) {
      // Rounded, then clamped to the int16 range, so a mix of 40000.4 becomes 32767 rather than
      // wrapping.
      out[k] = static_cast<int16_t>(std::clamp(std::round(mix_[static_cast<size_t>(k)]), -32768.0, 32767.0));
    }
    out += m;
    first += m;
    n -= m;
  }
}

class BandSimulator::Channel final : public ClockedInput {
 public:
  Channel(const Clock& clock, const BandScenario& scenario, int64_t utcBase)
      : ClockedInput(clock), synth_(scenario), utcBase_(utcBase) {}

 protected:
  // Adding utcBase_ turns the channel's own sample count into UTC sample numbers, which the cycle
  // starts and cycle indices depend on.
  void Produce(int16_t* out, int32_t n, int64_t first) override { synth_.Produce(out, n, utcBase_ + first); }

 private:
  BandSynth synth_;
  int64_t utcBase_;
};

BandSimulator::BandSimulator(const Clock& clock, std::string scenarioPath, const double& utcOffsetHours,
                             SymbolEncoder encoder)
    : clock_(clock), path_(std::move(scenarioPath)), utcOffsetHours_(utcOffsetHours), encoder_(std::move(encoder)) {}

BandSimulator::~BandSimulator() = default;

bool BandSimulator::Open(std::string& error) {
  // Cleared first, so after a failed Open no scenario is loaded and Start refuses.
  scenario_.reset();
  std::string text, why;
  if (!ReadRegularFile(path_, kMaxScenarioBytes, text, why)) {
    error = "Band simulator: scenario file " + path_ + " cannot be opened: " + why +
            " (set MERIVAC_BAND_SCENARIO)";
    return false;
  }
  BandScenario sc;
  if (!ParseBandScenario(text, encoder_, sc, why)) {
    error = "Band simulator: " + path_ + " " + why;
    return false;
  }
  scenario_ = std::move(sc);
  return true;
}

InputChannel* BandSimulator::Start(std::string& error) {
  if (!scenario_) {
    error = "Band simulator: no scenario loaded";
    return nullptr;
  }
  // The old channel is destroyed before the new one is built, so a pointer from an earlier Start
  // must not be used again.
  channel_.reset();
  // The offset is taken off as a fraction of a day; a 2-hour offset removes 2/24 ≈ 0.083 days.
  const int64_t base = UtcSampleNumber(clock_.Now() - utcOffsetHours_ / 24.0);
  channel_ = std::make_unique<Channel>(clock_, *scenario_, base);
  return channel_.get();
}

void BandSimulator::Close() {
  // The channel goes first, and any pointer returned by Start is invalid afterwards.
  channel_.reset();
  scenario_.reset();
}

}  // namespace merivac
