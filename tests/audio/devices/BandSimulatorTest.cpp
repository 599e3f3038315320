// BandSimulatorTest.cpp - the simulated band: timing, tones, SNR, cycle
// choice, pause, and the scenario file's errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "audio/AudioDevicesSetup.h"
#include "audio/BandSimulator.h"
#include "common/DateTime.h"
#include "common/DebugLog.h"
#include "common/Mode.h"
#include "SignalMeasure.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using testing::MeanPower;
using testing::Record;
using testing::ToneAmplitude;

// Writes each symbol value 0 to 8 as one digit character, giving the 85-character text that a
// scenario's symbols= key takes; for example {3, 0, 8} becomes "308".
std::string Symbols(const std::array<uint8_t, 85>& s) {
  std::string t;
  for (uint8_t v : s) t += static_cast<char>('0' + v);
  return t;
}

// A fixed sequence of 85 symbols from 0 to 8 by (k*5 + k/9) % 9: k=0 gives 0, k=1 gives 5, k=2
// gives 1, k=9 gives 46 % 9 = 1. Neighbouring symbols differ by 5 or 6 modulo 9, so they are never
// equal, and a wrong or shifted symbol shows up as a different tone.
std::array<uint8_t, 85> Pattern() {
  std::array<uint8_t, 85> s{};
  for (size_t k = 0; k < 85; ++k) s[k] = static_cast<uint8_t>((k * 5 + k / 9) % 9);
  return s;
}

// Each test writes its scenario into a temporary file, places the manual clock, and opens and
// starts a simulator on that file; the fixture keeps the simulator alive, so the channel that
// Start hands back stays usable for the whole test.
class BandSimulatorTest : public ::testing::Test {
 protected:
  // Opens a simulator on the scenario text; the clock stands at 12:00:00 UTC
  // minus `lead` seconds (12:00 starts a first cycle in every mode).
  InputChannel* Start(const std::string& scenario, double lead = 0.0, SymbolEncoder encoder = {}) {
    path = (dir.Path() / "band.txt").string();
    std::ofstream(path) << scenario;
    // The clock is set to local time, in days: 12:00 UTC plus utcOffset hours (2 / 24 of a day),
    // minus lead seconds turned into days. With utcOffset 2 and no lead, the clock reads 14:00.
    clock.Set(EncodeDateTime(2026, 3, 1, 12, 0) + utcOffset / 24.0 - lead / kSecondsPerDay);
    sim = std::make_unique<BandSimulator>(clock, path, utcOffset, std::move(encoder));
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void; after a failed Open the result of Start is still returned, and callers check it for
    // nullptr.
    EXPECT_TRUE(sim->Open(error)) << error;
    // Callers treat a null result as a failed start.
    return sim->Start(error);
  }

  testing::TempDir dir;
  std::string path;
  ManualClock clock;
  // Passed to the simulator together with the clock, so cycles are computed in UTC while the clock
  // shows local time.
  double utcOffset = 2.0;  // local time two hours ahead of UTC
  std::unique_ptr<BandSimulator> sim;
};

TEST_F(BandSimulatorTest, TransmissionStartsOneSecondIntoTheCycleAtItsTones) {
  const auto sym = Pattern();
  // JT9-1 is the mode, with noise of rms 100 and an SNR of 20 dB, so the tones stand well above
  // the noise and the per-symbol tone detection below is reliable.
  InputChannel* in = Start("noise 100\nsignal mode=1 freq=1000 snr=20 symbols=" + Symbols(sym) + "\n");
  ASSERT_NE(in, nullptr);
  const std::vector<int16_t> x = Record(*in, clock, 60.0);
  // The manual clock counts days, so 120 steps of 0.5 s may end a sample or two off.
  ASSERT_NEAR(static_cast<double>(x.size()), 60.0 * 48000, 8);
  // The tone spacing is 12000 / 6912 ≈ 1.736 Hz, which equals 48000 / 27648, the inverse of one
  // symbol of 4 × 6912 samples at 48 kHz. Tones this far apart are orthogonal over a whole symbol.
  const double spacing = 12000.0 / 6912;
  // Pattern()[0] is 0, so the first symbol's tone is at 1000 Hz.
  const double f0 = 1000 + sym[0] * spacing;
  const double a = SignalAmplitude(20, 100);
  // 10 ms windows just before and just after 1.0 s.
  EXPECT_LT(ToneAmplitude(x, 48000 - 960, 480, f0), 0.1 * a);
  // This window runs from sample 48480 to 48960, 10 ms to 20 ms after 1.0 s, where the first tone
  // should already be at full amplitude.
  EXPECT_NEAR(ToneAmplitude(x, 48000 + 480, 480, f0), a, 0.1 * a);
  // Each whole symbol holds exactly one of the nine orthogonal tones.
  const size_t symLen = 4 * 6912;
  // For every symbol, all nine tones are measured over exactly that symbol's 27648 samples and the
  // strongest one is taken. It must be the scenario's symbol and must be within 2 % of the
  // expected amplitude.
  for (size_t k = 0; k < 85; ++k) {
    int best = -1;
    double bestAmp = 0;
    for (int t = 0; t < 9; ++t) {
      const double amp = ToneAmplitude(x, 48000 + k * symLen, symLen, 1000 + t * spacing);
      if (amp > bestAmp) bestAmp = amp, best = t;
    }
    // ASSERT ends the test at the first wrong symbol, instead of piling up 85 failures when the
    // timing is off.
    ASSERT_EQ(best, sym[k]) << "symbol " << k;
    EXPECT_NEAR(bestAmp, a, 0.02 * a);
  }
  // After the 85 symbols only noise remains.
  const size_t end = 48000 + 85 * symLen;
  // A 100 ms window starting 10 ms after the end, at the last symbol's tone (sym[84] is 6), must
  // hold noise only.
  EXPECT_LT(ToneAmplitude(x, end + 480, 4800, 1000 + sym[84] * spacing), 0.1 * a);
}

struct SnrCase {
  uint32_t mode;
  double snr;
};

TEST_F(BandSimulatorTest, MeasuredSnrIn2500HzMatchesTheRequest) {
  // Each pass rewrites the scenario file and builds a new simulator through Start, so the clock
  // goes back to 12:00 UTC every time. std::to_string prints a double with six decimals, for
  // example "-10.000000", and the parser has to accept that form.
  for (const SnrCase c : {SnrCase{1, -10}, SnrCase{1, -20}, SnrCase{2, -15}, SnrCase{1, 3}}) {
    const std::string zeros(85, '0');  // one steady tone over the whole transmission
    InputChannel* in = Start("noise 800\nseed 7\nsignal mode=" + std::to_string(c.mode) +
                             " freq=1500 snr=" + std::to_string(c.snr) + " symbols=" + zeros + "\n");
    ASSERT_NE(in, nullptr);
    const double tx = TransmissionSeconds(c.mode);
    // The recording covers the 1 s before the transmission plus the whole transmission, rounded up
    // to whole seconds.
    const std::vector<int16_t> x = Record(*in, clock, std::ceil(tx + 1.0));
    const size_t n = static_cast<size_t>(tx * 48000);
    const double a = ToneAmplitude(x, 48000, n, 1500);
    const double noise = MeanPower(x, 0, 48000);  // the first second is noise only
    // The power of a sine is a²/2. The noise power is scaled to a 2500 Hz band by 2500 / 24000,
    // its share of the 0 to 24000 Hz span. For example, -20 dB with rms 800 gives 640000 × 2500 /
    // 24000 ≈ 66667, signal power 667, and a ≈ 36.5.
    const double measured = 10 * std::log10((a * a / 2) / (noise * 2500.0 / 24000.0));
    EXPECT_NEAR(measured, c.snr, 0.5) << "JT9-" << c.mode << " at " << c.snr << " dB";
    // The noise rms must also come out within 2 % of the 800 that was asked for.
    EXPECT_NEAR(std::sqrt(noise), 800, 16);
  }
}

// Default-mode signals (JT9-1) repeat every minute. This test checks the first, second and
// named-cycle selections against a JT9-2 signal that plays in all cycles.
TEST_F(BandSimulatorTest, SignalsPlayOnlyInTheirCycles) {
  const std::string zeros(85, '0');
  // 12:00 UTC is a first cycle, 12:01 a second one, 12:02 a first one.
  InputChannel* in = Start("noise 100\n"
                           "signal freq=800 snr=10 cycles=first symbols=" + zeros + "\n"
                           "signal freq=1200 snr=10 cycles=second symbols=" + zeros + "\n"
                           "signal freq=1600 snr=10 cycles=260301_1202 symbols=" + zeros + "\n"
                           "signal mode=2 freq=2000 snr=10 cycles=all symbols=" + zeros + "\n");
  ASSERT_NE(in, nullptr);
  const std::vector<int16_t> x = Record(*in, clock, 180.0);
  const double a = SignalAmplitude(10, 100);
  // This looks at one second of audio starting 10 s into the given minute, counted from the start
  // of recording at 12:00 UTC, and counts the tone as present above half of its expected
  // amplitude.
  auto present = [&](int minute, double f) {
    return ToneAmplitude(x, static_cast<size_t>(minute * 60 + 10) * 48000, 48000, f) > 0.5 * a;
  };
  EXPECT_TRUE(present(0, 800));
  EXPECT_FALSE(present(1, 800));
  EXPECT_TRUE(present(2, 800));
  EXPECT_FALSE(present(0, 1200));
  EXPECT_TRUE(present(1, 1200));
  EXPECT_FALSE(present(0, 1600));
  EXPECT_FALSE(present(1, 1600));
  EXPECT_TRUE(present(2, 1600));
  // JT9-2 cycles start at even minutes and last 2 minutes (113 s of signal).
  EXPECT_TRUE(present(0, 2000));
  EXPECT_TRUE(present(1, 2000));
  EXPECT_TRUE(present(2, 2000));
}

TEST_F(BandSimulatorTest, StartingMidCycleJoinsTheTransmissionInStep) {
  const auto sym = Pattern();
  // Start 30 s before 12:00: the first half minute is the tail of an 11:59 cycle (second).
  InputChannel* in = Start("noise 100\nsignal freq=1000 snr=20 cycles=first symbols=" + Symbols(sym) + "\n", 30.0);
  const std::vector<int16_t> x = Record(*in, clock, 60.0);
  const double spacing = 12000.0 / 6912;
  const double a = SignalAmplitude(20, 100);
  // The recording starts at 11:59:30, so 12:00:01 is 31 s, or 1488000 samples, into it.
  const size_t start = 31 * 48000;  // 12:00:01
  // This is the last 100 ms before the transmission. The signal asks for first cycles only, and
  // 11:59 is a second cycle, so nothing should be heard there.
  EXPECT_LT(ToneAmplitude(x, start - 4800, 4800, 1000 + sym[0] * spacing), 0.1 * a);
  // The first whole symbol, measured from exactly 12:00:01, carries sym[0] at full amplitude. This
  // shows that a simulator started mid-minute still aligns its symbols to the cycle start.
  EXPECT_NEAR(ToneAmplitude(x, start, 4 * 6912, 1000 + sym[0] * spacing), a, 0.02 * a);
}

TEST_F(BandSimulatorTest, InputFollowsTheClockAndStopsWhilePaused) {
  InputChannel* in = Start("noise 100\n");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->WaitingBytes(), 0u);
  clock.AdvanceSeconds(1.0);
  // One second of mono 16-bit audio at 48 kHz is 48000 samples, or 96000 bytes. After 0.05 s more,
  // 2400 samples bring the count to 100800.
  EXPECT_EQ(in->WaitingBytes(), 96000u);
  clock.AdvanceSeconds(0.05);
  EXPECT_EQ(in->WaitingBytes(), 100800u);
  in->Pause();
  clock.AdvanceSeconds(2.0);
  // The 2 s spent paused add nothing, and they are not made up after Resume: the 0.5 s that
  // follows adds just 48000 bytes, giving 148800.
  EXPECT_EQ(in->WaitingBytes(), 100800u);
  in->Resume();
  clock.AdvanceSeconds(0.5);
  EXPECT_EQ(in->WaitingBytes(), 148800u);
  // The buffer holds 5 s; beyond that input is lost but the count stays sane.
  clock.AdvanceSeconds(30.0);
  // The cap is 5 s, that is 240000 samples or 480000 bytes. The count stops there even though 30 s
  // have passed.
  EXPECT_EQ(in->WaitingBytes(), 480000u);
  std::vector<int16_t> buf(240000);
  // Read takes a size in bytes. The 240000-sample buffer holds exactly the 480000 bytes waiting.
  EXPECT_EQ(in->Read(buf.data(), 480000), 480000u);
  EXPECT_EQ(in->WaitingBytes(), 0u);
}

TEST_F(BandSimulatorTest, MessagesGoThroughTheEncoder) {
  const auto sym = Pattern();
  std::vector<std::string> asked;
  // A fake encoder that records every message it is given, refuses "BAD", and returns Pattern()
  // for anything else.
  SymbolEncoder encoder = [&](const std::string& m) -> std::optional<std::array<uint8_t, 85>> {
    asked.push_back(m);
    if (m == "BAD") return std::nullopt;
    return sym;
  };
  BandScenario sc;
  std::string error;
  // The quoted value keeps its spaces, and the text after # is ignored.
  ASSERT_TRUE(ParseBandScenario("signal freq=1000 snr=-20 message=\"CQ K1ABC FN42\" # comment\n", encoder, sc, error))
      << error;
  ASSERT_EQ(sc.transmissions.size(), 1u);
  EXPECT_EQ(sc.transmissions[0].message, "CQ K1ABC FN42");
  EXPECT_EQ(sc.transmissions[0].symbols, sym);
  // The encoder is called once, with the message without its quotes.
  EXPECT_EQ(asked, std::vector<std::string>{"CQ K1ABC FN42"});
  EXPECT_FALSE(ParseBandScenario("\nsignal freq=1000 snr=-20 message=BAD\n", encoder, sc, error));
  EXPECT_EQ(error, "line 2: the encoder cannot encode \"BAD\"");
}

// Each text must be refused with exactly its message. Line numbers count comment lines and empty
// lines as well.
TEST(BandScenarioTest, ErrorsNameTheLine) {
  const std::string ok(85, '1');
  const struct {
    std::string text, error;
  } cases[] = {
      {"noise\n", "line 1: noise takes one rms value from 0 to 10000"},
      {"# band\n\nnoise -3\n", "line 3: noise takes one rms value from 0 to 10000"},
      {"seed x\n", "line 1: seed takes one whole number from 0 to 18446744073709551615"},
      // Numbers that have no integer of the field's type are refused before
      // any conversion.
      {"seed 1e300\n", "line 1: seed takes one whole number from 0 to 18446744073709551615"},
      {"seed -5\n", "line 1: seed takes one whole number from 0 to 18446744073709551615"},
      {"seed 18446744073709551616\n", "line 1: seed takes one whole number from 0 to 18446744073709551615"},
      {"signal mode=-1 freq=1000 snr=-10 symbols=" + ok + "\n", "line 1: mode must be 1, 2, 5 or 10"},
      {"signal mode=1e300 freq=1000 snr=-10 symbols=" + ok + "\n", "line 1: mode must be 1, 2, 5 or 10"},
      {"signal mode=4294967297 freq=1000 snr=-10 symbols=" + ok + "\n", "line 1: mode must be 1, 2, 5 or 10"},
      {"sigal freq=1\n", "line 1: unknown line \"sigal\" (noise, seed, signal or qrn expected)"},
      {"qrn rate=10\n", "line 1: a qrn line needs rate= and peak="},
      {"qrn rate=0 peak=40\n",
       "line 1: rate must be impulses per second, above 0 and at most 1000"},
      {"qrn rate=10 peak=101\n", "line 1: peak must be a number of dB from 0 to 100"},
      {"qrn rate=10 peak=40 width=2\n", "line 1: unknown key \"width\""},
      {"qrn 10 40\n", "line 1: \"10\" is not key=value"},
      {"noise 0\n\nqrn rate=1 peak=10\n", "line 3: a qrn peak needs noise above 0"},
      {"signal freq=1000 snr=-10\n", "line 1: a signal needs either symbols= or message="},
      {"signal snr=-10 symbols=" + ok + "\n", "line 1: a signal needs freq= and snr="},
      {"signal freq=1000 snr=-10 frq=3 symbols=" + ok + "\n", "line 1: unknown key \"frq\""},
      {"signal freq=1000 snr=-10 symbols=123\n", "line 1: symbols must be 85 digits 0 to 8"},
      {"signal freq=1000 snr=-10 symbols=" + std::string(84, '1') + "9\n", "line 1: symbols must be 85 digits 0 to 8"},
      {"signal mode=3 freq=1000 snr=-10 symbols=" + ok + "\n", "line 1: mode must be 1, 2, 5 or 10"},
      {"signal freq=abc snr=-10 symbols=" + ok + "\n", "line 1: freq must be a frequency in Hz above 0"},
      {"signal freq=1000 snr=99 symbols=" + ok + "\n", "line 1: snr must be a number of dB from -60 to 60"},
      {"signal freq=23999 snr=0 symbols=" + ok + "\n", "line 1: the tones must stay below 24000 Hz"},
      {"signal freq=1000 snr=0 dt=11.1 symbols=" + ok + "\n", "line 1: dt leaves no room for the transmission in the cycle"},
      {"signal freq=1000 snr=0 cycles=odd symbols=" + ok + "\n",
       "line 1: cycles must be all, first, second or UTC cycle starts yymmdd_hhnn"},
      {"signal mode=2 freq=1000 snr=0 cycles=260301_1201 symbols=" + ok + "\n",
       "line 1: 260301_1201 is not the start of a JT9-2 cycle"},
      {"signal freq=1000 snr=0 cycles=260231_1200 symbols=" + ok + "\n",  // 31 February
       "line 1: cycles must be all, first, second or UTC cycle starts yymmdd_hhnn"},
      {"signal freq=1000 snr=0 message=\"CQ\n", "line 1: unterminated quote"},
      {"signal freq=1000 snr=0 message=CQ\n", "line 1: messages need the encoder; give symbols= instead"},
      {"signal freq=1000 snr=0 message=CQ symbols=" + ok + "\n", "line 1: a signal needs either symbols= or message="},
      {"signal freq=1000 snr=0 symbols=" + ok + "\nnoise 0\n", "line 1: an SNR needs noise above 0"},
  };
  for (const auto& c : cases) {
    BandScenario sc;
    std::string error;
    // A default-constructed encoder is passed, which is why a message= signal is refused and
    // symbols= is asked for instead.
    EXPECT_FALSE(ParseBandScenario(c.text, {}, sc, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  BandScenario sc;
  std::string error;
  // Noise 0 is accepted when no signal needs an SNR.
  EXPECT_TRUE(ParseBandScenario("noise 0\n", {}, sc, error));
  // dt=12 is accepted in JT9-10, while dt=11.1 was refused above in the default mode. The comma
  // separates two cycle starts, and the last line may lack its newline.
  EXPECT_TRUE(ParseBandScenario("signal mode=10 freq=400 snr=-28 dt=12 cycles=260301_1200,260301_1220 symbols=" + ok,
                                {}, sc, error))
      << error;
  EXPECT_EQ(sc.transmissions.at(0).cycleStarts.size(), 2u);
  // The largest uint64_t value is accepted exactly. One more is refused in the table above.
  EXPECT_TRUE(ParseBandScenario("seed 18446744073709551615\n", {}, sc, error)) << error;
  EXPECT_EQ(sc.seed, 18446744073709551615u);
  // Keys may come in any order, and the rate may be fractional.
  ASSERT_TRUE(ParseBandScenario("qrn rate=12.5 peak=40 # storms\nqrn peak=20 rate=100\n", {}, sc,
                                error))
      << error;
  ASSERT_EQ(sc.qrn.size(), 2u);
  EXPECT_EQ(sc.qrn[0].rate, 12.5);
  EXPECT_EQ(sc.qrn[0].peakDb, 40);
  EXPECT_EQ(sc.qrn[1].rate, 100);
  // The qrn entry records the line it came from, starting at 1.
  EXPECT_EQ(sc.qrn[1].line, 2);
}

// The band with QRN against the same band without: the noise and signals
// are sample for sample the same, and the difference is a burst of at most
// 1.5 ms at each impulse, whose envelope starts at the peak above the noise
// rms, at Poisson times (mean gap 1 / rate, gaps as spread as their mean)
// that come from the seed and not from how the band is cut into chunks.
TEST(BandQrnTest, ImpulsesComeAtTheirRateAndPeakOverTheUnchangedBand) {
  // The scenario is built directly, without the parser: noise rms 300, seed 11, and one 0 dB
  // signal.
  BandScenario base;
  base.noiseRms = 300;
  base.seed = 11;
  BandSignal s;
  s.freq = 1000;
  s.snrDb = 0;
  s.symbols = Pattern();
  base.transmissions.push_back(s);
  BandScenario stormy = base;
  // The stormy copy is the same scenario plus impulses at a rate of 10 per second with a 30 dB
  // peak, the values that the checks below use.
  stormy.qrn.push_back(BandQrn{10, 30, 1});
  // Produce is given absolute sample numbers counted from 12:00 UTC on the test date, so the
  // signal's cycle falls within the 120 s produced.
  const int64_t first = UtcSampleNumber(EncodeDateTime(2026, 3, 1, 12, 0));
  const size_t n = 120 * 48000;
  // A fresh synthesiser fills the 120 s in chunks of the given size, with a shorter last chunk
  // when the size does not divide 5760000.
  auto produce = [&](const BandScenario& sc, int32_t chunk) {
    BandSynth synth(sc);
    std::vector<int16_t> x(n);
    for (size_t at = 0; at < n; at += static_cast<size_t>(chunk)) {
      const auto m = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(chunk), n - at));
      synth.Produce(x.data() + at, m, first + static_cast<int64_t>(at));
    }
    return x;
  };
  const auto calm = produce(base, 48000);
  const auto storm = produce(stormy, 48000);
  // With 1001-sample chunks the output is identical, so impulse times and noise depend only on the
  // absolute sample number and the seed.
  EXPECT_EQ(produce(stormy, 1001), storm);

  // Bursts: runs of differing samples, at least 1.5 ms apart.
  const double peak = 300 * std::pow(10, 30 / 20.0);
  std::vector<size_t> starts;
  size_t last = 0, differing = 0;
  double largest = 0;
  for (size_t k = 0; k < n; ++k) {
    const int d = storm[k] - calm[k];
    if (d == 0) continue;
    // The + 1 allows for rounding to int16_t.
    ASSERT_LE(std::abs(d), peak + 1) << k;
    largest = std::max(largest, std::fabs(static_cast<double>(d)));
    // A differing sample counts as a new burst when it comes 72 or more samples (1.5 ms at 48 kHz)
    // after the previous differing sample.
    if (starts.empty() || k >= last + 72) starts.push_back(k);
    last = k;
    ++differing;
  }
  EXPECT_GT(largest, 0.95 * peak);
  // Each burst lasts 72 samples, nearly all of them changed.
  EXPECT_LT(differing, 72 * starts.size() * 11 / 10);
  EXPECT_GT(differing, 72 * starts.size() * 8 / 10);
  // 1200 impulses expected in 120 s (sd 35); a few overlap and count once.
  EXPECT_GT(starts.size(), 1050u);
  EXPECT_LT(starts.size(), 1340u);
  double sum = 0, sum2 = 0;
  for (size_t i = 1; i < starts.size(); ++i) {
    const double gap = static_cast<double>(starts[i] - starts[i - 1]) / 48000;
    sum += gap;
    sum2 += gap * gap;
  }
  const double gaps = static_cast<double>(starts.size() - 1);
  // The mean and the population standard deviation of the gaps come from the running sums.
  const double mean = sum / gaps, sd = std::sqrt(sum2 / gaps - mean * mean);
  EXPECT_NEAR(mean, 0.1, 0.01);
  // For exponential gaps the standard deviation equals the mean, so their ratio should be near 1.
  EXPECT_NEAR(sd / mean, 1.0, 0.15);  // exponential gaps

  // Another seed: other impulse times over other noise.
  stormy.seed = 12;
  EXPECT_NE(produce(stormy, 48000), storm);
}

// Every signal is synthesised in every tick, so a scenario holds at most
// kMaxBandSignals of them; the one too many is named by its line.
TEST(BandScenarioTest, NumberOfSignalsIsBounded) {
  // Each signal line is identical: 85 symbols of 2 at -10 dB over noise 100.
  const std::string signal = "signal freq=1000 snr=-10 symbols=" + std::string(85, '2') + "\n";
  std::string text = "noise 100\n";
  for (size_t k = 0; k < kMaxBandSignals; ++k) text += signal;
  BandScenario sc;
  std::string error;
  ASSERT_TRUE(ParseBandScenario(text, {}, sc, error)) << error;
  EXPECT_EQ(sc.transmissions.size(), kMaxBandSignals);
  EXPECT_FALSE(ParseBandScenario(text + "# one more\n" + signal, {}, sc, error));
  EXPECT_EQ(error, "line " + std::to_string(kMaxBandSignals + 3) + ": more than " +
                       std::to_string(kMaxBandSignals) + " signals; a scenario holds at most " +
                       std::to_string(kMaxBandSignals));
}

TEST(BandSimulatorDeviceTest, BadScenarioFailsToOpenWithTheLineInTheLog) {
  testing::TempDir dir;
  ManualClock clock;
  bool on = true;
  DebugLog log(clock, on);
  log.Open((dir.Path() / "debug.txt").string());
  const std::string path = (dir.Path() / "band.txt").string();
  std::ofstream(path) << "noise 100\nsignal freq=1000\n";
  Settings s;
  AudioDeviceOptions o;
  // With no sound cards, only the simulated devices are listed, and the band simulator comes
  // first, as index 0.
  o.soundCards = false;
  o.bandScenarioPath = path;
  auto devices = CreateAudioDevices(s, clock, &log, o);
  s.inputDevice = devices->FindInput("Band simulator");
  ASSERT_EQ(s.inputDevice, 0);
  const AudioStartupResult r = OpenAudioDevicesAtStartup(*devices, nullptr);
  EXPECT_EQ(r.status, 1);
  // The message names the device, the scenario path and the line with its reason. It must appear
  // both in the startup report and in the debug log.
  const std::string why = "Band simulator: " + path + " line 2: a signal needs freq= and snr=";
  EXPECT_NE(std::find(r.report.begin(), r.report.end(), why), r.report.end());
  EXPECT_NE(testing::ReadFile(dir.Path() / "debug.txt").find(why), std::string::npos);
  EXPECT_EQ(devices->Input(), nullptr);

  // With the scenario file gone, opening again reports the system's reason and the environment
  // variable that sets the path.
  std::filesystem::remove(path);
  s.inputDevice = 0;
  EXPECT_EQ(devices->OpenAudioDevices(), 1);
  EXPECT_EQ(devices->LastErrors().at(0),
            "Band simulator: scenario file " + path +
                " cannot be opened: No such file or directory (set MERIVAC_BAND_SCENARIO)");
}

// Only a regular file of sensible size is read as a scenario: /dev/zero
// would never end, a FIFO would block the start, a huge file exhaust memory.
TEST(BandSimulatorOpen, RefusesWhatIsNoScenarioFile) {
  testing::TempDir dir;
  const std::string fifo = (dir.Path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir.Path() / "big.txt").string();
  { std::ofstream create(big); }
  // The file is one byte over the limit, which the error text gives as 1048576 bytes.
  std::filesystem::resize_file(big, kMaxScenarioBytes + 1);
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {{"/dev/zero", "is not a regular file"},
                        {fifo, "is not a regular file"},
                        {dir.Str(), "is not a regular file"},
                        {big, "is larger than 1048576 bytes"}};
  for (const Case& c : cases) {
    ManualClock clock;
    const double offset = 0;
    BandSimulator sim(clock, c.path, offset, nullptr);
    std::string error;
    EXPECT_FALSE(sim.Open(error)) << c.path;
    // Only the part of the message after the path is matched, so the path itself does not have to
    // be spelled out.
    EXPECT_NE(error.find(std::string("cannot be opened: ") + c.why), std::string::npos) << error;
  }
}

TEST(AudioDeviceListTest, SimulatedDevicesFollowTheSoundCards) {
  ManualClock clock;
  Settings s;
  AudioDeviceOptions o;
  o.soundCards = false;
  auto devices = CreateAudioDevices(s, clock, nullptr, o);
  // The order of these lists fixes the indices that FindInput returns.
  EXPECT_EQ(devices->InputList(), (std::vector<std::string>{"Band simulator", "WAV file", "Loopback"}));
  EXPECT_EQ(devices->OutputList(), (std::vector<std::string>{"WAV recorder", "Loopback"}));
}

TEST(AudioDeviceListTest, EnvironmentSetsThePaths) {
  setenv("MERIVAC_BAND_SCENARIO", "/tmp/x-band.txt", 1);
  setenv("MERIVAC_WAV_INPUT", "/tmp/x.wav", 1);
  setenv("MERIVAC_LOOPBACK_NOISE", "250", 1);
  const AudioDeviceOptions o = AudioDeviceOptionsFromEnvironment();
  // The variables are removed right after reading, so they do not reach later tests or the check
  // of the defaults below.
  unsetenv("MERIVAC_BAND_SCENARIO");
  unsetenv("MERIVAC_WAV_INPUT");
  unsetenv("MERIVAC_LOOPBACK_NOISE");
  EXPECT_EQ(o.bandScenarioPath, "/tmp/x-band.txt");
  EXPECT_EQ(o.wavInputPath, "/tmp/x.wav");
  EXPECT_EQ(o.loopbackNoiseRms, 250.0);
  const AudioDeviceOptions d = AudioDeviceOptionsFromEnvironment();
  // With the variables unset, the scenario is looked for in the working directory, and recordings
  // go to "extra".
  EXPECT_EQ(d.bandScenarioPath, "band-simulator.txt");
  EXPECT_EQ(d.recorderFolder, "extra");
}

}  // namespace
}  // namespace merivac
