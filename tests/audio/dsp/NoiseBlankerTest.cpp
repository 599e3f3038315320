// NoiseBlankerTest.cpp - the noise blanker on its own, with finite vectors:
// impulses over noise are muted with their guards and without clicks, the
// threshold decides, a strong steady JT9 signal passes untouched, the level
// follows a change of the noise within its time constant, and the output
// does not depend on how the input is cut into blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "audio/BandSimulator.h"
#include "audio/NoiseBlanker.h"
#include "common/DateTime.h"

namespace merivac {
namespace {

constexpr int32_t D = NoiseBlanker::kDelay;

std::vector<double> Noise(size_t n, double rms, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> normal(0.0, rms);
  std::vector<double> x(n);
  for (double& v : x) v = normal(gen);
  return x;
}

// An atmospheric as the band simulator makes it: a decaying burst on a carrier.
void AddBurst(std::vector<double>& x, size_t at, double peak, double hz, double phase) {
  const double tau = kQrnDecaySeconds * 48000;
  for (size_t k = 0; k < 72 && at + k < x.size(); ++k) {
    x[at + k] += peak * std::exp(-static_cast<double>(k) / tau) *
                 std::sin(2 * std::numbers::pi * hz * static_cast<double>(k) / 48000 + phase);
  }
}

std::vector<int16_t> Round(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t k = 0; k < x.size(); ++k) {
    out[k] = static_cast<int16_t>(std::clamp(std::round(x[k]), -32768.0, 32767.0));
  }
  return out;
}

// The blanker's output for x, fed in 0.2 s blocks (the capture block).
std::vector<int16_t> Blank(NoiseBlanker& nb, std::vector<int16_t> x, size_t block = 9600) {
  for (size_t at = 0; at < x.size(); at += block) {
    nb.Process(x.data() + at, static_cast<int32_t>(std::min(block, x.size() - at)));
  }
  return x;
}

double Power(const std::vector<int16_t>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t k = from; k < to; ++k) sum += static_cast<double>(x[k]) * x[k];
  return sum / static_cast<double>(to - from);
}

// Impulses 40 dB above noise of rms 300, ten a second at varied carriers and
// phases: each is muted from 0.5 ms before its first sample to 0.75 ms after
// its last one above the threshold, the rest of the noise passes unchanged
// (only delayed), and the output keeps the noise's power less what the
// muted stretches held.
TEST(NoiseBlanker, MutesImpulsesOverNoiseWithTheirGuards) {
  const double rms = 300;
  std::vector<double> clean = Noise(3 * 48000, rms, 5);
  std::vector<double> noisy = clean;
  std::vector<size_t> impulses;
  for (int i = 0; i < 30; ++i) {
    const size_t at = 2000 + 4800 * static_cast<size_t>(i) + static_cast<size_t>(i * 37 % 200);
    impulses.push_back(at);
    // Phases that put the first sample of each burst well above the threshold.
    AddBurst(noisy, at, 100 * rms, 300 + 90.0 * i,
             0.6 + 0.2 * (i % 10) + std::numbers::pi * (i % 2));
  }
  const std::vector<int16_t> in = Round(noisy), quiet = Round(clean);
  NoiseBlanker nb;
  const std::vector<int16_t> out = Blank(nb, in);

  std::vector<bool> muted(in.size(), false);
  for (size_t k = D; k < out.size(); ++k) muted[k - D] = out[k] == 0 && in[k - D] != 0;
  for (size_t at : impulses) {
    SCOPED_TRACE(at);
    // Muted from the guard before the burst to the guard after its last
    // sample above the threshold (4 x the rms), which comes 0.1 ms or more in.
    for (size_t k = at - NoiseBlanker::kGuardBefore; k <= at + 40; ++k) {
      ASSERT_EQ(out[k + D], 0) << "sample " << int64_t(k) - int64_t(at) << " of the impulse";
    }
    // What is left around the impulse is no more than the noise alone.
    EXPECT_LT(Power(out, at + D - 40, at + D + 100), 1.1 * Power(quiet, at - 40, at + 100));
  }
  // Beyond the impulses' stretches the output is the input delayed.
  size_t passed = 0, changed = 0;
  for (size_t k = 0; k + D < out.size(); ++k) {
    const bool nearImpulse = std::any_of(impulses.begin(), impulses.end(), [&](size_t at) {
      return k + NoiseBlanker::kGuardBefore + NoiseBlanker::kFade >= at && k <= at + 200;
    });
    if (nearImpulse) continue;
    ++passed;
    if (out[k + D] != in[k]) ++changed;
  }
  // Only the rare noise peaks above 12 dB (a few a second) are muted.
  EXPECT_LT(changed, passed / 50) << changed << " of " << passed;
  EXPECT_GE(nb.Stretches(), 30);
  const double kept = Power(out, D, out.size()) / Power(quiet, 0, quiet.size() - D);
  EXPECT_GT(kept, 0.95);
  EXPECT_LT(kept, 1.0);
}

// On a steady level the gain is visible sample by sample: zeros over the
// guarded stretch, a raised-cosine fade of kFade samples on each side (no
// step larger than a fifth of the level), and the same fade-in after the
// empty look-ahead at the start.
TEST(NoiseBlanker, FadesOutAndInWithoutClicks) {
  const int16_t level = 1000;
  std::vector<int16_t> in(4000, level);
  const size_t at = 2000;
  for (size_t k = at; k < at + 4; ++k) in[k] = 30000;
  NoiseBlanker nb;
  const std::vector<int16_t> out = Blank(nb, in);

  // The expected gain of input sample k: zero over the guarded stretch, the
  // fade by the distance to the nearest muted sample (the look-ahead before
  // sample 0 counts as muted).
  auto gainAt = [&](int64_t k) {
    const int64_t start = static_cast<int64_t>(at) - NoiseBlanker::kGuardBefore;
    const int64_t end = static_cast<int64_t>(at) + 3 + NoiseBlanker::kGuardAfter;
    if (k < 0 || (k >= start && k <= end)) return 0.0;
    const int64_t d = std::min(k + 1, k < start ? start - k : k - end);
    if (d > NoiseBlanker::kFade) return 1.0;
    return 0.5 -
           0.5 * std::cos(std::numbers::pi * static_cast<double>(d) / (NoiseBlanker::kFade + 1));
  };
  for (size_t j = 0; j < out.size(); ++j) {
    const int64_t k = static_cast<int64_t>(j) - D;
    const int16_t expected =
        k < 0 ? 0 : static_cast<int16_t>(std::lround(gainAt(k) * in[static_cast<size_t>(k)]));
    ASSERT_EQ(out[j], expected) << "input sample " << k;
    if (j > 0) {
      EXPECT_LE(std::abs(out[j] - out[j - 1]), level / 5) << "input sample " << k;
    }
  }
  EXPECT_EQ(nb.Stretches(), 1);
  EXPECT_EQ(nb.MutedSamples(), NoiseBlanker::kGuardBefore + 4 + NoiseBlanker::kGuardAfter);
}

// On a steady level of 1000 (a background rms of 1000 / 0.6745 = 1483) a
// single sample mutes exactly when it exceeds the threshold above that.
TEST(NoiseBlanker, TheThresholdDecides) {
  const struct {
    int db;
    int16_t impulse;
    bool muted;
  } cases[] = {
      {12, 5800, false},  {12, 6000, true},   // 1483 x 3.98 = 5902
      {20, 14600, false}, {20, 15000, true},  // 1483 x 10 = 14826
      {6, 2900, false},   {6, 3000, true},    // 1483 x 2.0 = 2958
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.db) + " dB, impulse " + std::to_string(c.impulse));
    std::vector<int16_t> in(3000, 1000);
    in[2000] = c.impulse;
    NoiseBlanker nb;
    nb.SetThresholdDb(c.db);
    const std::vector<int16_t> out = Blank(nb, in);
    EXPECT_EQ(nb.Stretches(), c.muted ? 1 : 0);
    EXPECT_EQ(out[2000 + D], c.muted ? 0 : c.impulse);
  }
}

// A loud station is no impulse: JT9 at +20 to +50 dB in 2500 Hz (the last
// one clipped at full scale) over noise passes bit for bit, and one that
// comes on while the blanker runs is muted only while the level rises to
// it at 1 dB per millisecond: at most its first 40 ms, at full scale.
TEST(NoiseBlanker, StrongSteadyJt9SignalPassesUntouched) {
  std::array<uint8_t, 85> symbols{};
  for (size_t k = 0; k < 85; ++k) symbols[k] = static_cast<uint8_t>((k * 5 + k / 9) % 9);
  const int64_t cycle = UtcSampleNumber(EncodeDateTime(2026, 3, 1, 12, 0));
  for (const double snr : {20.0, 30.0, 40.0, 50.0}) {
    SCOPED_TRACE(snr);
    BandScenario sc;
    sc.noiseRms = 300;
    BandSignal s;
    s.freq = 1200;
    s.snrDb = snr;
    s.symbols = symbols;
    sc.transmissions.push_back(s);
    BandSynth synth(sc);
    // 4 s from 2 s into the transmission, then 4 s across its start.
    for (const int64_t from : {cycle + 3 * 48000, cycle + 48000 / 2}) {
      std::vector<int16_t> in(4 * 48000);
      synth.Produce(in.data(), static_cast<int32_t>(in.size()), from);
      NoiseBlanker nb;
      const std::vector<int16_t> out = Blank(nb, in);
      if (from > cycle + 48000) {
        EXPECT_EQ(nb.Stretches(), 0);
        for (size_t k = NoiseBlanker::kFade; k + D < out.size(); ++k) {
          ASSERT_EQ(out[k + D], in[k]) << k;
        }
      } else {
        // The station starts 0.5 s into this stretch.
        EXPECT_LE(nb.MutedSamples(), 40 * 48);
        const size_t settled = 48000 / 2 + 45 * 48;
        size_t changed = 0;
        for (size_t k = settled; k + D < out.size(); ++k) changed += out[k + D] != in[k];
        EXPECT_EQ(changed, 0u);
      }
    }
  }
}

// The noise jumps by 20 dB and falls back: the level follows to within
// 1.5 dB in 40 ms each way (1 dB per millisecond, slower near the end), and
// at each level impulses 20 dB above it are muted while the noise itself
// mostly passes.
TEST(NoiseBlanker, LevelFollowsANoiseChangeWithinItsTimeConstant) {
  const size_t second = 48000;
  std::vector<double> x = Noise(3 * second, 1.0, 9);
  for (size_t k = 0; k < x.size(); ++k) x[k] *= k >= second && k < 2 * second ? 1000 : 100;
  // Impulses 20 dB above the noise, 0.2 s after each change.
  AddBurst(x, second / 2, 1000, 1000, 1.0);
  AddBurst(x, second + second / 5, 10000, 1000, 1.0);
  AddBurst(x, 2 * second + second / 5, 1000, 1000, 1.0);
  const std::vector<int16_t> in = Round(x);
  std::vector<int16_t> out = in;
  NoiseBlanker nb;
  auto run = [&](size_t from, size_t to) {
    nb.Process(out.data() + from, static_cast<int32_t>(to - from));
  };
  auto dB = [](double a, double b) { return 20 * std::log10(a / b); };
  const size_t ms40 = 40 * 48;
  run(0, second);
  EXPECT_NEAR(dB(nb.Level(), 100), 0, 1.0);
  run(second, second + ms40);
  EXPECT_NEAR(dB(nb.Level(), 1000), 0, 1.5);
  run(second + ms40, 2 * second);
  EXPECT_NEAR(dB(nb.Level(), 1000), 0, 1.0);
  run(2 * second, 2 * second + ms40);
  EXPECT_NEAR(dB(nb.Level(), 100), 0, 1.5);
  run(2 * second + ms40, 3 * second);
  EXPECT_NEAR(dB(nb.Level(), 100), 0, 1.0);

  for (size_t at : {second / 2, second + second / 5, 2 * second + second / 5}) {
    SCOPED_TRACE(at);
    for (size_t k = at; k < at + 20; ++k) EXPECT_EQ(out[k + D], 0) << k - at;
  }
  // Outside the first 40 ms after the rise (where the louder noise is muted
  // until the level catches up) and the impulses, nearly all noise passes.
  size_t changed = 0, counted = 0;
  for (size_t k = 100; k + D < out.size(); ++k) {
    if (k >= second && k < second + ms40) continue;
    ++counted;
    changed += out[k + D] != in[k];
  }
  EXPECT_LT(changed, counted / 50);
}

// The capture chain reads blocks of any size; the output is the same
// however the input is cut.
TEST(NoiseBlanker, OutputDoesNotDependOnTheBlocks) {
  BandScenario sc;
  sc.noiseRms = 300;
  sc.seed = 3;
  sc.qrn.push_back(BandQrn{50, 40, 1});
  BandSynth synth(sc);
  std::vector<int16_t> in(2 * 48000);
  synth.Produce(in.data(), static_cast<int32_t>(in.size()), 1000000);
  NoiseBlanker whole;
  std::vector<int16_t> reference = in;
  whole.Process(reference.data(), static_cast<int32_t>(reference.size()));
  EXPECT_GT(whole.Stretches(), 50);
  for (const size_t block :
       {size_t{1}, size_t{7}, size_t{31}, size_t{32}, size_t{33}, size_t{2400}, size_t{12345}}) {
    NoiseBlanker nb;
    EXPECT_EQ(Blank(nb, in, block), reference) << block;
  }
  // A reset starts afresh: the same input gives the same output again.
  whole.Reset();
  std::vector<int16_t> again = in;
  whole.Process(again.data(), static_cast<int32_t>(again.size()));
  EXPECT_EQ(again, reference);
}

}  // namespace
}  // namespace merivac
