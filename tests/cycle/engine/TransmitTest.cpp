// TransmitTest.cpp - transmit cycles in simulated time: PTT and audio
// timing, the end of a transmission, the TX watchdog, Halt TX, Tune and the
// Enable TX controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineRig.h"
#include "common/Rgb.h"

namespace merivac {
namespace {

using testing::At;
using testing::EngineRig;
using testing::JournalEntry;
using testing::kTick;

// Tolerance of 0.1 ms for floating sums of tick times in seconds.
constexpr double kEps = 1e-4;
const std::string kMsg = "CQ K1ABC FN42";

// Controls that a transmission or tuning must lock; the two helpers below require all of them
// enabled or none.
const Ctl kTxLocked[] = {Ctl::TuneButton, Ctl::TxRxButton, Ctl::TxEdit, Ctl::TxUpDown,
                         Ctl::TxFirstBox, Ctl::BandMemo,   Ctl::RxMemo};

bool TxLockedEnabled(const MainControls& c) {
  return std::all_of(std::begin(kTxLocked), std::end(kTxLocked),
                     [&](Ctl x) { return c.Enabled(x); });
}
bool TxLockedDisabled(const MainControls& c) {
  return std::none_of(std::begin(kTxLocked), std::end(kTxLocked),
                      [&](Ctl x) { return c.Enabled(x); });
}

// Converts a difference of day numbers into seconds, the unit used for the timing bounds.
double Seconds(double days) { return days * kSecondsPerDay; }

// TX armed for first cycles; the clock starts 4.987 s before the 10:00
// cycle, so every tick lies 13 ms after a multiple of 50 ms.
void ArmForTenOClock(EngineRig& rig) {
  rig.settings.txFirst = true;
  rig.SetGenMessage(kMsg);
  // 10:00:00 minus 9:59:55.013 leaves 4.987 s before the first transmit cycle.
  rig.Start(At(9, 59, 55, 13));
  rig.engine.EnableTxButtonClick();
}

TEST(Transmit, PttAudioAndReleaseTiming) {
  // Cycle length is 60 s times the mode, as the run-out time below shows.
  for (uint32_t mode : {1u, 2u}) {
    for (uint16_t delayMs : {0, 200, 999}) {
      SCOPED_TRACE(::testing::Message() << "JT9-" << mode << " TXDL " << delayMs);
      EngineRig rig(mode);
      rig.settings.txDelayMs = delayMs;
      rig.settings.showTxMessages = true;
      ArmForTenOClock(rig);
      // Twenty seconds into the 10:00 cycle the transmission is under way with the input paused.
      rig.RunUntil(At(10, 0, 20));
      EXPECT_TRUE(rig.engine.Flags().transmitting);
      EXPECT_TRUE(TxLockedDisabled(rig.controls));
      EXPECT_TRUE(rig.inputChannel.Paused());
      EXPECT_EQ(rig.controls.Get(Ctl::CycleLabel).color, colors::kCycleTx);
      // Stops 2 s before the cycle ends: 10:00:58 for mode 1, 10:01:58 for mode 2, so every event
      // of this transmission is in the journal.
      rig.RunUntil(At(10, 0, 0) + (60.0 * mode - 2) / kSecondsPerDay);

      // TXDL in seconds, and the mode's transmission length in seconds.
      const double d = delayMs / 1000.0;
      const double t = TransmissionSeconds(mode);
      const auto start = rig.journal.First("cycle start");
      const auto pttOn = rig.journal.All("ptt on");
      const auto audio = rig.journal.First("audio start");
      const auto end = rig.journal.First("tx line");
      const auto pttOff = rig.journal.All("ptt off");
      ASSERT_TRUE(start && audio && end);
      ASSERT_EQ(pttOn.size(), 1u);
      ASSERT_EQ(pttOff.size(), 1u);
      // PTT at the first transmit-stage tick after 1 - TXDL/1000 s.
      EXPECT_GT(pttOn[0].sec, 1 - d);
      EXPECT_LE(pttOn[0].sec, std::max(1 - d, start->sec) + kTick + kEps);
      // Audio at the first tick after 1 s.
      EXPECT_GT(audio->sec, 1.0);
      EXPECT_LE(audio->sec, 1.0 + kTick + kEps);
      // With no delay both events fall on the same tick, and PTT must be keyed before audio starts
      // in it.
      if (delayMs == 0) {
        EXPECT_EQ(pttOn[0].local, audio->local);
        EXPECT_LT(rig.journal.IndexOf("ptt on"), rig.journal.IndexOf("audio start"));
      }
      // The transmission ends once the output has played out ...
      EXPECT_GE(end->sec, audio->sec + t - kEps);
      EXPECT_LE(end->sec, audio->sec + t + kTick + kEps);
      EXPECT_EQ(rig.journal.First("input resume")->local, end->local);
      // ... and PTT falls at the first tick after the 85 symbols plus TXDL.
      const double release = std::max(t + 1 + d, end->sec);
      EXPECT_GT(pttOff[0].sec, release - kEps);
      EXPECT_LE(pttOff[0].sec, release + kTick + kEps);

      // Every encoded symbol was sent to the output, in order.
      const TxSymbolArray symbols = *rig.encoder.RunEncoder(kMsg);
      EXPECT_EQ(rig.output.sent, std::vector<uint8_t>(symbols.begin(), symbols.end()));
      // The TX frequency is committed once per transmission.
      EXPECT_EQ(rig.journal.Count("commit tx frequency"), 1u);
      EXPECT_FALSE(rig.engine.Flags().transmitting);
      EXPECT_FALSE(rig.engine.Flags().pttOn);
      EXPECT_TRUE(TxLockedEnabled(rig.controls));
      // A transmit cycle is not decoded.
      EXPECT_EQ(rig.journal.Count("decode"), 0u);
    }
  }
}

TEST(Transmit, NoMessageMeansAReceiveCycle) {
  struct Case {
    const char* what;
    bool gen, free;
    std::string genText, freeText;
  };
  // Each case leaves no message to send, so the armed 10:00 cycle must run as a receive cycle.
  const Case cases[] = {
      {"empty Gen field", true, false, "", kMsg},
      {"no message button checked", false, false, kMsg, kMsg},
      {"empty Free field", false, true, kMsg, ""},
  };
  for (const Case& c : cases) {
    EngineRig rig(1);
    rig.settings.watchdogMinutes = 5;
    ArmForTenOClock(rig);
    rig.controls.SetChecked(Ctl::GenMsgButton, c.gen);
    rig.controls.SetChecked(Ctl::FreeMsgButton, c.free);
    rig.controls.SetText(Ctl::GenMsgEdit, c.genText);
    rig.controls.SetText(Ctl::FreeMsgEdit, c.freeText);
    rig.RunUntil(At(10, 0, 55));
    EXPECT_EQ(rig.journal.Count("ptt on"), 0u) << c.what;
    EXPECT_EQ(rig.journal.Count("audio start"), 0u) << c.what;
    EXPECT_EQ(rig.journal.Count("decode"), 1u) << c.what;
    EXPECT_TRUE(TxLockedEnabled(rig.controls)) << c.what;
    // With nothing transmitted, the watchdog is never started, and TX stays enabled for a later
    // cycle.
    EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0) << c.what;
    EXPECT_TRUE(rig.engine.Flags().txEnabled) << c.what;
  }
}

TEST(Transmit, FreeMessageIsSentWhenItsButtonIsChecked) {
  EngineRig rig(1);
  ArmForTenOClock(rig);
  rig.controls.SetChecked(Ctl::GenMsgButton, false);
  rig.controls.SetChecked(Ctl::FreeMsgButton, true);
  rig.controls.SetText(Ctl::FreeMsgEdit, "TNX 73");
  rig.RunUntil(At(10, 0, 30));
  EXPECT_EQ(rig.engine.TxMessage(), "TNX 73");
  // The cycle label shows seconds into the cycle over the cycle length, with the message being
  // sent.
  EXPECT_EQ(rig.controls.Text(Ctl::CycleTextLabel), "30/60 (TX:TNX 73)");
  EXPECT_EQ(rig.journal.Count("encode TNX 73"), 1u);
}

TEST(Transmit, EncoderFailureSkipsTheTransmissionAndReceives) {
  EngineRig rig(1, true);
  rig.encoder.fail = true;
  ArmForTenOClock(rig);
  // 100 ms into the cycle the failed encode has already turned it into a receive cycle that
  // captures input.
  rig.RunUntil(At(10, 0, 0, 100));
  EXPECT_FALSE(rig.engine.Flags().transmitting);
  EXPECT_TRUE(rig.engine.Flags().capturing);
  EXPECT_TRUE(TxLockedEnabled(rig.controls));
  const auto lines = rig.LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Encoder failed, \"CQ K1ABC FN42\" not transmitted [TX]"),
            lines.end());
  // The operator sees it too: the debug log is off by default.
  EXPECT_TRUE(rig.controls.Visible(Ctl::MessagePanel));
  EXPECT_NE(rig.controls.Text(Ctl::MessageLabel).find("\"CQ K1ABC FN42\" could not be encoded"),
            std::string::npos);
  // Logging is switched off for the rest of the run so that the log lines checked above are the
  // only ones collected.
  rig.logOn = false;
  rig.RunUntil(At(10, 0, 55));
  EXPECT_EQ(rig.journal.Count("ptt on"), 0u);
  EXPECT_EQ(rig.journal.Count("decode"), 1u);
}

TEST(Transmit, TransmitTickLogLines) {
  EngineRig rig(1, true);
  ArmForTenOClock(rig);
  rig.logOn = false;
  // Logging stays off up to 10:00:01, so the next single tick, which keys PTT and starts audio
  // with TXDL 0, is the only one logged.
  rig.RunUntil(At(10, 0, 1));
  rig.logOn = true;
  rig.ClearLog();
  rig.Tick();  // 10:00:01.013: PTT and audio (TXDL 0)
  std::vector<std::string> lines = rig.LogLines();
  // Every level bar line is dropped so that the comparison covers only the transmit steps.
  std::erase(lines, "Audio level bar updated");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Idle (50ms)", "", "Timer routine started", "Soundcard input active",
                       "Transmitting", "Audio input buffer cleared (0 bytes) [TX]",
                       "Capturing active [TX]", "Not streaming to soundcard output [TX]",
                       "PTT activated [TX]", "Audio output stream will start [TX] (0ms)",
                       "Audio output stream cleared [TX] (0ms)", "Timer routine ended (0ms)", ""}));
  rig.ClearLog();
  // On the following tick the output is streaming.
  rig.Tick();
  lines = rig.LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Streaming to soundcard output [TX]"),
            lines.end());
}

TEST(Transmit, OutputErrorKeepsTheTransmissionGoingUntilHalted) {
  EngineRig rig(1);
  ArmForTenOClock(rig);
  // With the output failing, the symbol index never advances past 1 and no end-of-transmission
  // line is written, so only Halt TX stops it.
  rig.output.error = true;
  rig.RunUntil(At(10, 0, 58));
  EXPECT_TRUE(rig.engine.Flags().transmitting);
  EXPECT_EQ(rig.engine.Tx().symbolIndex, 1);
  EXPECT_EQ(rig.journal.Count("tx line"), 0u);
  rig.engine.HaltTxButtonClick();
  EXPECT_FALSE(rig.engine.Flags().transmitting);
}

// The watchdog trips when the expiry is less than half a second away, at a
// check every fifth tick (250 ms).
void ExpectTripNear(const EngineRig& rig, double expiry) {
  const auto dialog = rig.journal.First("dialog TX watchdog timer tripped");
  ASSERT_TRUE(dialog);
  // The dialog must lie in the 250 ms window from 0.5 s to 0.25 s before expiry: after expiry
  // minus 0.5 s, and at most one 250 ms check interval later.
  EXPECT_GT(Seconds(dialog->local - expiry), -0.5);
  EXPECT_LE(Seconds(dialog->local - expiry), -0.5 + 0.25 + kEps);
  EXPECT_EQ(rig.ui.dialogs.size(), 1u);
  EXPECT_EQ(rig.ui.kinds[0], NoticeKind::Warning);
  const auto off = rig.journal.All("ptt off");
  // PTT is released at the same instant the dialog appears.
  EXPECT_TRUE(std::any_of(off.begin(), off.end(),
                          [&](const JournalEntry& e) { return e.local == dialog->local; }));
  EXPECT_FALSE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.controls.Visible(Ctl::EnableTxShape));
  // After a trip the panel reads zero and the countdown is cleared.
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "00'00\"");
  EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0);
}

// TX in second cycles of JT9-1 from 10:00:30; the first transmission is the
// 10:01 cycle.
void ArmSecondCycles(EngineRig& rig, uint16_t wdt) {
  rig.settings.watchdogMinutes = wdt;
  rig.SetGenMessage(kMsg);
  // Starting at 10:00:30.013 makes 10:01 the first transmit cycle, and the odd minutes transmit.
  rig.Start(At(10, 0, 30, 13));
  rig.engine.EnableTxButtonClick();
}

TEST(Watchdog, UnchangedMessageTripsAfterWdtMinutesInAReceiveCycle) {
  EngineRig rig(1);
  ArmSecondCycles(rig, 2);
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "02'00\"");
  // The caption shows the full WDT, but the countdown starts only with the first transmission.
  EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0);  // not running before the first transmission
  rig.RunUntil(At(10, 4, 30));
  // The first cycle start is 10:01:00.013, so expiry is 10:03:00.013 and the trip falls in the
  // last half second of the 10:02 receive cycle.
  const double expiry = rig.journal.First("cycle start")->local + 2 / kMinutesPerDay;
  ExpectTripNear(rig, expiry);  // 10:02:59.5, in the idle end of a receive cycle
  EXPECT_EQ(rig.journal.Count("audio start"), 1u);
  // After the trip TX is disabled, so 10:03 is received rather than sent.
  EXPECT_EQ(rig.journal.Count("decode"), 2u);  // 10:02 and 10:03 were received
}

TEST(Watchdog, ChangedMessagesNeverTrip) {
  EngineRig rig(1);
  ArmSecondCycles(rig, 3);  // a new message every 2 minutes restarts the 3 minutes
  // Each tick outside a transmission writes a message holding the current minute, so every
  // transmission sends new text.
  rig.beforeTick = [&] {
    if (!rig.engine.Flags().transmitting) {
      const int minute = DecodeDateTime(rig.clock.Now()).minute;
      rig.controls.SetText(Ctl::GenMsgEdit, "CQ K" + std::to_string(minute) + "ABC FN42");
    }
  };
  rig.RunUntil(At(10, 10, 55));
  EXPECT_TRUE(rig.ui.dialogs.empty());
  // Transmissions at 10:01, 10:03, 10:05, 10:07 and 10:09.
  EXPECT_EQ(rig.journal.Count("audio start"), 5u);
  EXPECT_TRUE(rig.engine.Flags().txEnabled);
}

TEST(Watchdog, ClickDuringATransmissionRestartsTheCountdown) {
  EngineRig rig(1);
  rig.settings.txDelayMs = 200;
  ArmSecondCycles(rig, 4);
  rig.RunUntil(At(10, 3, 20));
  ASSERT_TRUE(rig.engine.Flags().transmitting);
  // Moving the clock back to 10:03:19.990 fixes the click time exactly; the 4 minute countdown
  // then expires at 10:07:19.990.
  rig.clock.Set(At(10, 3, 19, 990));
  rig.engine.WDPanelClick();
  const double expiry = rig.clock.Now() + 4 / kMinutesPerDay;
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "04'00\"");
  rig.RunUntil(At(10, 7, 19));
  // The trip window starts 0.5 s before expiry, at 10:07:19.49, so no dialog may appear by
  // 10:07:19.
  EXPECT_TRUE(rig.ui.dialogs.empty());
  rig.RunUntil(At(10, 7, 21));
  ExpectTripNear(rig, expiry);
  // It tripped in the middle of the 10:07 transmission, which ends at once
  // with its queued audio discarded (a VOX transmitter would key on it); the
  // rest of the cycle is idle.
  EXPECT_FALSE(rig.engine.Flags().transmitting);
  EXPECT_FALSE(rig.engine.Flags().capturing);
  EXPECT_FALSE(rig.engine.Flags().streaming);
  EXPECT_TRUE(TxLockedEnabled(rig.controls));
  // Four transmission starts at 10:01, 10:03, 10:05 and 10:07 plus the trip make five output
  // clears.
  EXPECT_EQ(rig.journal.Count("output clear"), 5u);  // each transmission start, and the trip

  // Enabled again, the next transmission keys and plays like any other.
  rig.RunUntil(At(10, 7, 30));
  // Re-enabling at 10:07:30 makes 10:09 the next transmission.
  rig.engine.EnableTxButtonClick();
  const size_t before = rig.journal.entries.size();
  rig.RunUntil(At(10, 9, 10));
  EXPECT_EQ(rig.journal.Count("decode"), 4u);  // the even minutes 2, 4, 6 and 8
  std::vector<JournalEntry> later(rig.journal.entries.begin() + static_cast<long>(before),
                                  rig.journal.entries.end());
  auto find = [&](const std::string& what) {
    return *std::find_if(later.begin(), later.end(),
                         [&](const JournalEntry& e) { return e.what == what; });
  };
  // TXDL 200 puts PTT within one tick after 0.8 s and audio within one tick after 1 s; the bounds
  // are a full tick wide because setting the clock moved the tick phase.
  EXPECT_GT(find("ptt on").sec, 0.8);
  EXPECT_LE(find("ptt on").sec, 0.85 + kEps);
  EXPECT_GT(find("audio start").sec, 1.0);
  EXPECT_LE(find("audio start").sec, 1.05 + kEps);
  EXPECT_GT(find("audio start").local, At(10, 9, 0));
}

TEST(Watchdog, ClickBetweenTransmissionsStopsItUntilTheNextOne) {
  EngineRig rig(1);
  ArmSecondCycles(rig, 3);
  rig.RunUntil(At(10, 2, 20));
  // The 10:01 transmission started the countdown.
  EXPECT_GT(rig.engine.Tx().watchdogExpiry, 0);
  rig.engine.WDPanelClick();
  EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0);
  rig.RunUntil(At(10, 2, 59));
  // The countdown stays stopped through the 10:02 receive cycle.
  EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0);
  rig.RunUntil(At(10, 6, 30));
  const auto starts = rig.journal.All("cycle start");
  ASSERT_GE(starts.size(), 3u);
  // Cycle starts are 10:01, 10:02 and 10:03, so the restart counts from the third.
  ExpectTripNear(rig, starts[2].local + 3 / kMinutesPerDay);  // counted from 10:03
}

TEST(Watchdog, PanelCaptionAndBlinking) {
  struct Case {
    uint16_t wdt;
    uint16_t seconds;
    const char* caption;
    bool blinks;
  };
  // Captions are minutes and seconds; the cases show blinking below 60 s when WDT is 10 and below
  // 30 s when WDT is 1, and never with WDT 0.
  const Case cases[] = {
      {10, 545, "09'05\"", false}, {99, 5940, "99'00\"", false}, {10, 59, "00'59\"", true},
      {10, 60, "01'00\"", false},  {1, 29, "00'29\"", true},     {1, 30, "00'30\"", false},
      {0, 0, "00'00\"", false},
  };
  for (const Case& c : cases) {
    EngineRig rig(1);
    rig.settings.watchdogMinutes = c.wdt;
    rig.engine.ShowWatchdog(c.seconds);
    EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), c.caption);
    const Rgb first = *rig.controls.Get(Ctl::WDPanel).color;
    // A second call toggles a blinking panel, so the two colors differ and one of them is red.
    rig.engine.ShowWatchdog(c.seconds);
    const Rgb second = *rig.controls.Get(Ctl::WDPanel).color;
    if (c.blinks) {
      EXPECT_NE(first, second) << c.caption;
      EXPECT_TRUE(first == colors::kRed || second == colors::kRed) << c.caption;
    } else {
      EXPECT_EQ(first, colors::kMoneyGreen) << c.caption;
      EXPECT_EQ(second, colors::kMoneyGreen) << c.caption;
    }
  }
  // A blinking panel returns to pale green once the time is no longer short.
  EngineRig rig(1);
  rig.settings.watchdogMinutes = 10;
  // With 10 s left the first call shows red; 300 s is no longer short.
  rig.engine.ShowWatchdog(10);
  ASSERT_EQ(rig.controls.Get(Ctl::WDPanel).color, colors::kRed);
  rig.engine.ShowWatchdog(300);
  EXPECT_EQ(rig.controls.Get(Ctl::WDPanel).color, colors::kMoneyGreen);
}

TEST(HaltTx, InTheMiddleOfAJt92Transmission) {
  // JT9-2 has a 120 s cycle, so 10:00:50 is still inside the 10:00 transmission with output
  // queued.
  EngineRig rig(2, true);
  rig.settings.watchdogMinutes = 3;
  ArmForTenOClock(rig);
  rig.logOn = false;
  rig.RunUntil(At(10, 0, 50));
  ASSERT_TRUE(rig.engine.Flags().streaming);
  ASSERT_GT(rig.output.QueuedBytes(), 0u);
  rig.logOn = true;
  rig.ClearLog();
  // Moving the clock back to 10:00:49.990 makes the halt time exact, so the PTT release can be
  // compared with it.
  rig.clock.Set(At(10, 0, 49, 990));
  rig.engine.HaltTxButtonClick();

  EXPECT_EQ(rig.output.QueuedBytes(), 0u);
  EXPECT_FALSE(rig.radio.ptt);
  EXPECT_EQ(rig.journal.All("ptt off").back().local, rig.clock.Now());
  EXPECT_FALSE(rig.engine.Flags().transmitting);
  EXPECT_FALSE(rig.engine.Flags().capturing);
  EXPECT_FALSE(rig.engine.Flags().streaming);
  EXPECT_FALSE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(TxLockedEnabled(rig.controls));
  EXPECT_TRUE(rig.controls.Enabled(Ctl::SettingsItem));
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.inputChannel.Paused());
  // Halting resets the caption to the full 3 minutes and stops the countdown.
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "03'00\"");
  EXPECT_EQ(rig.engine.Tx().watchdogExpiry, 0);
  const auto lines = rig.LogLines();
  // Halting logs exactly three lines, in this order.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "TX halted");
  EXPECT_EQ(lines[1], "PTT released");
  EXPECT_EQ(lines[2].rfind("Audio input resumed (", 0), 0u);
  EXPECT_NE(lines[2].find(" bytes) [TX halted]"), std::string::npos);

  // The rest of the cycle is neither recorded nor decoded; the next starts.
  rig.logOn = false;
  rig.RunUntil(At(10, 2, 5));
  EXPECT_EQ(rig.journal.Count("decode"), 0u);
  const auto starts = rig.journal.All("cycle start");
  ASSERT_EQ(starts.size(), 2u);
  // The next JT9-2 cycle starts at the first tick after 10:02.
  EXPECT_LE(starts[1].sec, kTick + kEps);
  EXPECT_TRUE(rig.engine.Flags().capturing);
  EXPECT_FALSE(rig.engine.Flags().transmitting);
}

TEST(Tune, TxDelayBeforeTheToneAndBeforePttFalls) {
  EngineRig rig(1);
  rig.settings.txDelayMs = 500;
  // Starts 0.987 s before 10:01, so at 10:01:10 the 10:01 cycle is capturing.
  rig.Start(At(10, 0, 59, 13));
  rig.RunUntil(At(10, 1, 10));
  ASSERT_TRUE(rig.engine.Flags().capturing);
  rig.clock.Set(At(10, 1, 9, 990));
  const double clicked = rig.clock.Now();
  rig.engine.TuneButtonClick();
  // PTT is keyed at the click itself, before any tick.
  EXPECT_EQ(rig.journal.First("ptt on")->local, clicked);
  EXPECT_EQ(rig.journal.Count("tune start"), 1u);
  EXPECT_TRUE(rig.inputChannel.Paused());
  EXPECT_FALSE(rig.engine.Flags().capturing);
  EXPECT_FALSE(rig.controls.Visible(Ctl::TuneButton));
  EXPECT_TRUE(rig.controls.Visible(Ctl::TuneShape));
  EXPECT_FALSE(rig.controls.Enabled(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.controls.Enabled(Ctl::SettingsItem));

  rig.RunUntil(At(10, 1, 20));
  EXPECT_EQ(rig.controls.Text(Ctl::CycleTextLabel), "Tuning");
  const auto tone = rig.journal.First("tone start");
  ASSERT_TRUE(tone);
  // The tick after the one that saw the delay pass starts the tone.
  EXPECT_GT(Seconds(tone->local - clicked), 0.5 + kTick);
  EXPECT_LE(Seconds(tone->local - clicked), 0.5 + 2 * kTick + kEps);

  rig.clock.Set(At(10, 1, 19, 990));
  const double stopped = rig.clock.Now();
  rig.engine.TuneLabelClick();
  // Stopping clears the output and resumes input at once, but PTT is held for TXDL.
  EXPECT_EQ(rig.journal.All("output clear").back().local, stopped);
  EXPECT_FALSE(rig.inputChannel.Paused());
  EXPECT_TRUE(rig.engine.Flags().tuning);  // until PTT has fallen
  EXPECT_TRUE(rig.controls.Visible(Ctl::TuneButton));
  rig.RunUntil(At(10, 1, 22));
  const auto off = rig.journal.First("ptt off");
  ASSERT_TRUE(off);
  // PTT falls at the first tick after 0.5 s from the stop.
  EXPECT_GT(Seconds(off->local - stopped), 0.5);
  EXPECT_LE(Seconds(off->local - stopped), 0.5 + kTick + kEps);
  EXPECT_FALSE(rig.engine.Flags().tuning);

  // The abandoned cycle is not decoded; the next one starts and is.
  rig.RunUntil(At(10, 2, 55));
  const auto decodes = rig.journal.All("decode");
  // The 10:01 cycle was interrupted by tuning and is not decoded; only the 10:02 cycle is, near
  // its end.
  ASSERT_EQ(decodes.size(), 1u);
  EXPECT_GT(decodes[0].local, At(10, 2, 50));
}

TEST(Tune, WhileTxEnabledDisablesTxUntilTuningStops) {
  EngineRig rig(1);
  rig.Start(At(10, 0, 10));
  rig.engine.EnableTxButtonClick();
  // Tuning turns TX off and locks both the Enable TX button and the settings item until it stops.
  rig.engine.TuneButtonClick();
  EXPECT_FALSE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.controls.Visible(Ctl::EnableTxShape));
  EXPECT_FALSE(rig.controls.Enabled(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.controls.Enabled(Ctl::SettingsItem));
  rig.engine.TuneLabelClick();
  EXPECT_TRUE(rig.controls.Enabled(Ctl::EnableTxButton));
  EXPECT_TRUE(rig.controls.Enabled(Ctl::SettingsItem));
}

TEST(Tune, HaltWhileTuningStopsAtOnceAndTheNextTuneRunsNormally) {
  EngineRig rig(1);
  rig.settings.txDelayMs = 500;
  rig.Start(At(10, 0, 10, 13));
  rig.engine.TuneButtonClick();
  // The argument is in seconds, given the 0.5 s TXDL and the checks that follow.
  rig.RunFor(2);
  rig.engine.TuneLabelClick();
  rig.engine.HaltTxButtonClick();  // during the wait for PTT to fall
  EXPECT_FALSE(rig.engine.Flags().tuning);
  EXPECT_FALSE(rig.radio.ptt);
  EXPECT_TRUE(rig.controls.Visible(Ctl::TuneButton));
  EXPECT_FALSE(rig.controls.Visible(Ctl::TuneShape));
  rig.RunFor(2);
  // A fresh tune after the halt must key PTT and start its own tone.
  rig.engine.TuneButtonClick();
  rig.RunFor(1);
  EXPECT_TRUE(rig.engine.Flags().tuning);  // a stale stop time must not end it
  EXPECT_TRUE(rig.radio.ptt);
  EXPECT_EQ(rig.journal.Count("tone start"), 2u);
}

TEST(TxControls, EnableTxButtonLabelAndSelection) {
  EngineRig rig(1);
  rig.settings.watchdogMinutes = 7;
  rig.Start(At(10, 0, 10));
  rig.engine.EnableTxButtonClick();
  EXPECT_TRUE(rig.engine.Flags().txEnabled);
  EXPECT_FALSE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxShape));
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxLabel));
  EXPECT_FALSE(rig.controls.Enabled(Ctl::SettingsItem));
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "07'00\"");
  rig.controls.SetText(Ctl::WDPanel, "changed");
  rig.engine.EnableTxButtonClick();  // a second click does nothing
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "changed");

  rig.engine.EnableTxLabelClick();
  EXPECT_FALSE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_FALSE(rig.controls.Visible(Ctl::EnableTxShape));
  EXPECT_TRUE(rig.controls.Enabled(Ctl::SettingsItem));

  // Enabling from a selection shows the TX shape but leaves the settings item enabled, unlike the
  // button.
  rig.engine.EnableTxFromSelection();
  EXPECT_TRUE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxShape));
  EXPECT_TRUE(rig.controls.Enabled(Ctl::SettingsItem));

  rig.controls.SetChecked(Ctl::TxFirstBox, true);
  // The change handler copies the checkbox into the settings, which TxFirst() reports.
  rig.engine.TxFirstBoxChange();
  EXPECT_TRUE(rig.settings.txFirst);
  rig.controls.SetChecked(Ctl::TxFirstBox, false);
  rig.engine.TxFirstBoxChange();
  EXPECT_FALSE(rig.engine.TxFirst());
}

TEST(TxControls, DisablingTxLetsTheTransmissionInProgressFinish) {
  EngineRig rig(1);
  rig.settings.showTxMessages = true;
  ArmForTenOClock(rig);
  rig.RunUntil(At(10, 0, 20));
  // TX is disabled 20 s into the 10:00 transmission.
  rig.engine.EnableTxLabelClick();
  rig.RunUntil(At(10, 2, 55));
  EXPECT_EQ(rig.journal.Count("tx line"), 1u);
  EXPECT_EQ(rig.journal.Count("audio start"), 1u);
  // The transmission still completes with all 85 symbols, and no further transmission follows.
  EXPECT_EQ(rig.output.sent.size(), 85u);
}

// A mode change during a JT9-1 transmission: it ends at once and the new
// JT9-2 cycles start at the next wrap of the new cycle clock.
TEST(TxControls, ModeChangeEndsTheTransmissionAndTheNewCyclesFollow) {
  EngineRig rig(1, true);
  ArmForTenOClock(rig);
  rig.RunUntil(At(10, 0, 30));
  ASSERT_TRUE(rig.engine.Flags().streaming);
  ASSERT_TRUE(rig.inputChannel.Paused());
  // The switch happens 30 s into a JT9-1 transmission, with output streaming and input paused.
  rig.settings.mode = 2;
  rig.engine.ModeChanged();
  EXPECT_FALSE(rig.inputChannel.Paused()) << "the next cycle would record nothing";
  EXPECT_FALSE(rig.radio.ptt);
  EXPECT_EQ(rig.output.QueuedBytes(), 0u);
  EXPECT_FALSE(rig.engine.Flags().transmitting);
  EXPECT_FALSE(rig.engine.Flags().capturing);
  EXPECT_FALSE(rig.engine.Flags().txEnabled);
  EXPECT_TRUE(rig.controls.Visible(Ctl::EnableTxButton));
  EXPECT_TRUE(TxLockedEnabled(rig.controls));
  EXPECT_EQ(rig.LogLines().back(), "Mode changed to JT9-2");
  rig.logOn = false;
  rig.RunUntil(At(10, 2, 1));
  const auto starts = rig.journal.All("cycle start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_LE(starts[1].sec, kTick + kEps);
  // The next cycle starts at the first tick after 10:02, since 10:01 is not on a 120 s boundary.
  EXPECT_GT(starts[1].local, At(10, 2, 0));  // 10:01 is no JT9-2 boundary
}

TEST(TxControls, HaltWithNothingGoingOn) {
  EngineRig rig(1);
  rig.settings.watchdogMinutes = 5;
  rig.Start(At(10, 0, 10));
  // Settings disabled and input paused by hand, to check that Halt TX restores both with no
  // transmission or tuning under way.
  rig.controls.SetEnabled(Ctl::SettingsItem, false);
  rig.inputChannel.Pause();
  rig.engine.HaltTxButtonClick();
  EXPECT_FALSE(rig.inputChannel.Paused());
  EXPECT_EQ(rig.controls.Text(Ctl::WDPanel), "05'00\"");
  EXPECT_TRUE(rig.controls.Enabled(Ctl::SettingsItem));
  // With nothing keyed or queued, no PTT release and no output clear are recorded.
  EXPECT_EQ(rig.journal.Count("ptt off"), 0u);
  EXPECT_EQ(rig.journal.Count("output clear"), 0u);
}

TEST(Transmit, DroppedInputRaisesThePeakWhenTheCaptureFlagWasCleared) {
  EngineRig rig(1);
  ArmForTenOClock(rig);
  rig.RunUntil(At(10, 0, 10));
  ASSERT_TRUE(rig.engine.Flags().transmitting);
  // The capture flag is cleared directly while transmitting, and input is resumed with a fixed
  // amplitude.
  rig.engine.Flags().capturing = false;
  rig.inputChannel.amplitude = 3094;
  rig.inputChannel.Resume();
  rig.RunFor(0.5);
  // Half a second later the level bar shows the peak of that input.
  EXPECT_EQ(rig.controls.Get(Ctl::LevelBar).position, 70);
}

}  // namespace
}  // namespace merivac
