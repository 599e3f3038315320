// SaveRetentionTest.cpp - save/ within the operator's limits: the oldest
// recordings go first, only recordings are touched, saving pauses while
// the disk is nearly full; on a whole station in simulated time the check
// runs at a cycle's start, never while decoding, and the Save dialog sets
// the limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/SaveRetention.h"
#include "shell/Station.h"
#include "shell/ModeSaveDialogs.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

void WriteFile(const fs::path& p, size_t bytes) {
  std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

Names Listed(const fs::path& dir) {
  Names names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr size_t kMb = 1 << 20;

TEST(SaveRetention, OldestRecordingsGoFirstByTheLimits) {
  struct Case {
    const char* what;
    int32_t maxMb, maxDays;
    Names kept;
  };
  // Five recordings of 1 MB from 1 to 5 December, and a file of the
  // operator's; the check runs on 6 December at noon.
  const Case cases[] = {
      {"no limits", 0, 0,
       {"261201_1200.wav", "261202_1200.wav", "261203_1200.wav", "261204_1200.wav",
        "261205_1200.wav", "notes.wav"}},
      {"3 MB", 3, 0, {"261203_1200.wav", "261204_1200.wav", "261205_1200.wav", "notes.wav"}},
      {"2 days", 0, 2, {"261204_1200.wav", "261205_1200.wav", "notes.wav"}},
      {"both, the stricter wins", 4, 1, {"261205_1200.wav", "notes.wav"}},
      {"a limit above the size", 100, 30,
       {"261201_1200.wav", "261202_1200.wav", "261203_1200.wav", "261204_1200.wav",
        "261205_1200.wav", "notes.wav"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    for (int day = 1; day <= 5; ++day) {
      WriteFile(dir.Path() / ("26120" + std::to_string(day) + "_1200.wav"), kMb);
    }
    WriteFile(dir.Path() / "notes.wav", 10 * kMb);
    Settings s;
    s.saveMaxMb = c.maxMb;
    s.saveMaxDays = c.maxDays;
    SaveRetention retention([](const std::string&) { return std::optional<uint64_t>(1ull << 40); });
    const auto outcome = retention.Check(dir.Str(), s, EncodeDateTime(2026, 12, 6, 12, 0));
    EXPECT_EQ(Listed(dir.Path()), c.kept) << c.what;
    EXPECT_EQ(outcome.removed, 6 - static_cast<int>(c.kept.size())) << c.what;
  }
}

TEST(SaveRetention, SavingPausesBelowAndResumesWellAboveTheMargin) {
  testing::TempDir dir;
  uint64_t free = 1ull << 30;
  SaveRetention retention([&free](const std::string&) { return std::optional<uint64_t>(free); });
  Settings s;
  const double now = EncodeDateTime(2026, 12, 6, 12, 0);
  EXPECT_FALSE(retention.Check(dir.Str(), s, now).pausedNow);
  free = kPauseSavingBelowBytes - 1;
  EXPECT_TRUE(retention.Check(dir.Str(), s, now).pausedNow);
  EXPECT_TRUE(retention.SavingPaused());
  EXPECT_FALSE(retention.Check(dir.Str(), s, now).pausedNow) << "said once";
  free = kPauseSavingBelowBytes + (50ull << 20);  // between the margins: still paused
  EXPECT_FALSE(retention.Check(dir.Str(), s, now).resumedNow);
  EXPECT_TRUE(retention.SavingPaused());
  free = kResumeSavingAboveBytes + 1;
  EXPECT_TRUE(retention.Check(dir.Str(), s, now).resumedNow);
  EXPECT_FALSE(retention.SavingPaused());
}

// A whole station in JT9-1 with "Save WAV files" on and the loopback input.
class StationRetentionTest : public ::testing::Test {
 protected:
  void Start() {
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    o.freeSpace = [this](const std::string&) { return std::optional<uint64_t>(freeBytes); };
    station = std::make_unique<Station>(o);
    ASSERT_TRUE(station->Create(dir.Str()));
    Settings& s = station->GetSettings();
    s.saveWav = true;
    s.saveDebug = true;
    s.inputDevice = station->Audio().FindInput("Loopback");
    station->Activate();
  }
  // Ticks until the clock reaches second `until` of minute `minute` (20:mm).
  void RunTo(int minute, double until) {
    const double end = EncodeDateTime(2026, 12, 9, 20, minute) + until / kSecondsPerDay;
    while (clock.Now() < end) {
      clock.AdvanceSeconds(0.05);
      station->Tick();
    }
  }
  Names Recordings() { return Listed(dir.Path() / "save"); }

  testing::TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 0, 50.025)};
  uint64_t freeBytes = 1ull << 40;
  std::unique_ptr<Station> station;
};

TEST_F(StationRetentionTest, TheSaveDialogsLimitIsAppliedAtTheNextCycleStart) {
  Start();
  for (int m = 10; m < 15; ++m) {
    WriteFile(dir.Path() / "save" / ("261209_19" + std::to_string(m) + ".wav"), 2 * kMb);
  }
  // The operator sets 5 MB in the Save dialog.
  SaveDialogRules rules(station->GetSettings());
  rules.Open();
  rules.SetMaxMbText("5");
  rules.OkButtonClick();
  EXPECT_EQ(station->GetSettings().saveMaxMb, 5);
  RunTo(0, 59.9);
  EXPECT_EQ(Recordings().size(), 5u) << "nothing goes before the cycle starts";
  RunTo(1, 0.1);
  EXPECT_EQ(Recordings(), (Names{"261209_1913.wav", "261209_1914.wav"}));
  // The cycle from 20:01 is recorded and decoded at 51 s (the decoder is
  // missing here, the recording is kept all the same): nothing is removed
  // while that goes on, only at the next start.
  RunTo(1, 59.9);
  EXPECT_EQ(Recordings(), (Names{"261209_1913.wav", "261209_1914.wav", "261209_2001.wav"}));
  RunTo(2, 0.1);
  EXPECT_EQ(Recordings(), (Names{"261209_1914.wav", "261209_2001.wav"}));
  EXPECT_NE(testing::ReadFile(dir.Path() / "extra/debug.txt").find("old recordings"),
            std::string::npos);
}

TEST_F(StationRetentionTest, ANearlyFullDiskPausesSavingWithANotice) {
  freeBytes = 100ull << 20;
  Start();
  RunTo(1, 0.1);
  MainControls& c = station->Controls();
  EXPECT_TRUE(c.Visible(Ctl::MessagePanel));
  EXPECT_NE(c.Text(Ctl::MessageLabel).find("Recordings are not saved"), std::string::npos)
      << c.Text(Ctl::MessageLabel);
  RunTo(2, 0.1);
  EXPECT_TRUE(Recordings().empty()) << "the 20:01 recording was kept on a full disk";
  // Room again: seen at the next cycle's start, whose recording is kept.
  freeBytes = 1ull << 40;
  RunTo(3, 0.1);
  // (The debug log starts over every 200 entries: read it at once.)
  EXPECT_NE(testing::ReadFile(dir.Path() / "extra/debug.txt").find("saved again"),
            std::string::npos);
  RunTo(4, 0.1);
  EXPECT_EQ(Recordings(), (Names{"261209_2003.wav"}));
}

}  // namespace
}  // namespace merivac
