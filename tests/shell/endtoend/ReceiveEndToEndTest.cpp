// ReceiveEndToEndTest.cpp - one whole receive cycle of a station in each
// sub-mode: the band simulator plays two stations, the engine records the
// cycle through the real tick and the capture chain, the real jt9 decodes
// it, and Band Activity shows both decodes with message, frequency, mode
// character and report; also with eleven decoding passes and with the
// front end mixer shifting the band down.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "StationRig.h"

namespace merivac::endtoend {
namespace {

struct ReceiveCase {
  const char* name;
  uint32_t mode;
  uint16_t f1, f2;  // audio frequencies of the two simulated stations
  bool multiDecode = false;
  int32_t mixerLo = 0;  // 0 = mixer off; else the signals lie at LO + f
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kCq = "CQ K1ABC FN42";
constexpr const char* kReply = "K1ABC W9XYZ EN37";
constexpr int kSimulatedSnr = -20;

class ReceiveEndToEnd : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveEndToEnd, BandActivityShowsBothSimulatedStations) {
  if (!HaveWsjtTools()) GTEST_SKIP() << "jt9 or jt9code is not installed";
  const ReceiveCase& c = GetParam();
  const uint32_t mode = c.mode;
  const double boundary = EncodeDateTime(2026, 3, 1, 12, 0);
  ManualClock clock;
  // Ticks at 13 ms + k x 50 ms into each cycle, starting just before one.
  SimTime time(clock, boundary - 0.987 / kSecondsPerDay);

  testing::TempDir scenarioDir;
  const std::string scenario = (scenarioDir.Path() / "band.txt").string();
  const int32_t lo = c.mixerLo;
  std::ofstream(scenario) << "noise 1000\nseed 7\n"
                          << "signal mode=" << mode << " freq=" << lo + c.f1
                          << " snr=" << kSimulatedSnr << " message=\"" << kCq << "\"\n"
                          << "signal mode=" << mode << " freq=" << lo + c.f2
                          << " snr=" << kSimulatedSnr << " message=\"" << kReply << "\"\n";
  AudioDeviceOptions audio;
  audio.soundCards = false;
  audio.bandScenarioPath = scenario;
  StationRig rig(clock, audio);
  StationSetup setup;
  setup.call = "DL1ABC";
  setup.grid = "JO62";
  setup.mode = mode;
  setup.input = "Band simulator";
  setup.output = "WAV recorder";
  setup.freq = c.f1;
  setup.multiDecode = c.multiDecode;
  setup.mixerEnabled = lo != 0;
  setup.mixerLo = lo;
  rig.Start(setup);
  if (HasFatalFailure()) return;
  Station& s = rig.S();
  ASSERT_EQ(s.GetSettings().inputDevice, s.Audio().FindInput("Band simulator"));

  // Run until the first tick after the decoding threshold has decoded.
  const double decodeAt = boundary + (DecodeStartSeconds(mode) + 0.2) / kSecondsPerDay;
  std::string decodingLabel;
  bool captured = false;
  while (time.Now() < decodeAt) {
    time.Step();
    s.Tick();
    captured = captured || s.GetEngine().Flags().capturing;
    const std::string label = s.Controls().Text(Ctl::CycleTextLabel);
    if (label.rfind("decoding", 0) == 0) decodingLabel = label;
  }
  ASSERT_TRUE(captured) << "no receive cycle started";
  EXPECT_FALSE(s.GetEngine().Flags().capturing) << "the cycle was not decoded";

  const std::string shown = StationRig::Dump(s.BandMemo());
  const std::vector<DecodeColumns> decodes = StationRig::Decodes(s.BandMemo());
  std::map<std::string, int> seen;
  for (const DecodeColumns& d : decodes) seen[d.message] += 1;
  for (const auto& [message, count] : seen) {
    EXPECT_EQ(count, 1) << message << " shown more than once:\n" << shown;
  }
  const struct {
    const char* message;
    uint16_t freq;
  } expected[] = {{kCq, c.f1}, {kReply, c.f2}};
  for (const auto& e : expected) {
    const DecodeColumns* found = nullptr;
    for (const DecodeColumns& d : decodes) {
      if (d.message == e.message) found = &d;
    }
    ASSERT_NE(found, nullptr) << e.message << " not decoded:\n" << shown;
    EXPECT_NEAR(found->freq, e.freq, 1) << shown;
    EXPECT_EQ(found->modeChar, ModeChar(mode)) << shown;
    // The capture chain raises the recording's SNR by exactly
    // 10 log10(SamplesPerSymbol / 6912) (3.5, 7.7, 10.8 dB) over a flat
    // noise floor, and the per-mode corrections (-3, -7, -10 dB) take off
    // that gain to within 0.8 dB. What remains is jt9's own estimate, which
    // reads low at every mode alike (the same in JT9-1 at equal recording
    // SNR): about 2 dB near the decoding threshold and 4 to 6 dB for strong
    // signals such as these. Hence up to 7 dB low, and never more than a
    // little high.
    EXPECT_GE(found->snr, kSimulatedSnr - 7) << shown;
    EXPECT_LE(found->snr, kSimulatedSnr + 2) << shown;
    EXPECT_EQ(found->utc, "1200") << shown;
  }
  // The RX Frequency window takes only the decode near the RX frequency.
  const std::vector<DecodeColumns> rx = StationRig::Decodes(s.RxMemo());
  ASSERT_EQ(rx.size(), 1u) << StationRig::Dump(s.RxMemo());
  EXPECT_EQ(rx[0].message, kCq);
  // One pass, or the eleven of "Allow multiple decoding" (numbered 0..10).
  EXPECT_EQ(decodingLabel, c.multiDecode ? "decoding (10)" : "decoding (0)");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReceiveEndToEnd,
    ::testing::Values(ReceiveCase{"Jt9_1", 1, 900, 1300}, ReceiveCase{"Jt9_2", 2, 700, 1200},
                      ReceiveCase{"Jt9_5", 5, 400, 700}, ReceiveCase{"Jt9_10", 10, 250, 350},
                      ReceiveCase{"Jt9_1_MultiDecode", 1, 900, 1300, true},
                      ReceiveCase{"Jt9_10_MultiDecode", 10, 250, 350, true},
                      ReceiveCase{"Jt9_1_Mixer", 1, 900, 1300, false, 10000},
                      ReceiveCase{"Jt9_5_Mixer", 5, 400, 700, false, 10000}),
    [](const ::testing::TestParamInfo<ReceiveCase>& p) { return p.param.name; });

// One JT9-1 receive cycle of a station on the band simulator's scenario,
// through the real tick; returns what Band Activity shows.
std::vector<DecodeColumns> ReceiveOneCycle(const std::string& scenarioText,
                                           const std::function<void(Settings&)>& adjust) {
  const double boundary = EncodeDateTime(2026, 3, 1, 12, 0);
  ManualClock clock;
  SimTime time(clock, boundary - 0.987 / kSecondsPerDay);
  testing::TempDir scenarioDir;
  const std::string scenario = (scenarioDir.Path() / "band.txt").string();
  std::ofstream(scenario) << scenarioText;
  AudioDeviceOptions audio;
  audio.soundCards = false;
  audio.bandScenarioPath = scenario;
  StationRig rig(clock, audio);
  StationSetup setup;
  setup.call = "DL1ABC";
  setup.grid = "JO62";
  setup.input = "Band simulator";
  setup.output = "WAV recorder";
  setup.adjust = adjust;
  rig.Start(setup);
  if (::testing::Test::HasFatalFailure()) return {};
  Station& s = rig.S();
  const double decodeAt = boundary + (DecodeStartSeconds(1) + 0.2) / kSecondsPerDay;
  bool captured = false;
  while (time.Now() < decodeAt) {
    time.Step();
    s.Tick();
    captured = captured || s.GetEngine().Flags().capturing;
  }
  EXPECT_TRUE(captured) << "no receive cycle started";
  EXPECT_FALSE(s.GetEngine().Flags().capturing) << "the cycle was not decoded";
  return StationRig::Decodes(s.BandMemo());
}

// Lightning noise, 50 impulses a second peaking 40 dB above the noise,
// hides a -18 dB station from the decoder; with the noise blanker switched
// on in the settings the same band decodes.
TEST(ReceiveUnderQrn, NoiseBlankerRecoversTheDecodeThatQrnPrevents) {
  if (!HaveWsjtTools()) GTEST_SKIP() << "jt9 or jt9code is not installed";
  const std::string band = std::string("noise 300\nseed 7\nqrn rate=50 peak=40\n") +
                           "signal mode=1 freq=1225 snr=-18 message=\"" + kCq + "\"\n";
  for (const bool blanker : {false, true}) {
    SCOPED_TRACE(blanker ? "blanker on" : "blanker off");
    const auto decodes = ReceiveOneCycle(band, [blanker](Settings& st) {
      st.noiseBlanker = blanker;
      st.noiseBlankerDb = 12;
    });
    const bool found = std::any_of(decodes.begin(), decodes.end(),
                                   [](const DecodeColumns& d) { return d.message == kCq; });
    EXPECT_EQ(found, blanker) << decodes.size() << " decodes";
    if (blanker) {
      EXPECT_EQ(decodes.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace merivac::endtoend
