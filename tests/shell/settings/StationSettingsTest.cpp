// StationSettingsTest.cpp - the settings file in the station's start-up and
// close: read in the activation, written by the close query.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/SettingsFile.h"
#include "shell/Station.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Keeps only the text and kind of the last message dialog and counts the calls, so a test can
// check that a close query showed exactly one dialog and which kind it was; every other UI service
// comes from NullUiServices.
struct RecordingUi : NullUiServices {
  void ShowMessageDialog(const std::string& text, NoticeKind kind) override {
    shown = text;
    shownKind = kind;
    ++count;
  }
  std::string shown;
  NoticeKind shownKind = NoticeKind::Warning;
  int count = 0;
};

class StationSettingsTest : public ::testing::Test {
 protected:
  TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  // The station is built from Options() during member initialisation; clock is declared above it,
  // so the pointer that Options stores refers to a clock that already exists.
  Station station{Options()};
  RecordingUi ui;

  StationOptions Options() {
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    return o;
  }
  void WriteSettings(const std::string& text) {
    // Binary mode keeps the "\r\n" line ends in the test text exactly as written, with no newline
    // translation.
    std::ofstream out(dir.Path() / "Merivac.set", std::ios::binary);
    out << text;
  }
  // TearDown runs before the members are destroyed, and ui is destroyed before station, so the
  // station is left with no UI pointer to reach.
  void TearDown() override { station.AttachUi(nullptr); }
};

TEST_F(StationSettingsTest, ActivationReadsTheSettingsFile) {
  // Each key maps to one check below: for example, CYCL: 5 shows as "JT9-5", TOP_ and LEFT become
  // windowTop 120 and windowLeft 340 with windowPlaced set, and NB_T: 15 appears in the caption
  // hint.
  WriteSettings(
      "CYCL: 5\r\nWDT_: 12\r\nSQSO: Y\r\nHOLD: Y\r\nTOP_: 120\r\nLEFT: 340\r\n"
      "NB_E: Y\r\nNB_T: 15\r\n");
  ASSERT_TRUE(station.Create(dir.Str()));
  testing::ProgressRecorder shown(station.BandMemo());
  station.AttachUi(&shown);
  station.Activate();
  ASSERT_GE(shown.lines.size(), 3u);
  EXPECT_EQ(shown.lines[1].text, "Reading settings ...");
  EXPECT_EQ(shown.lines[2].text, "... OK");
  // Success and failure differ in colour as well as text; the failure line is red.
  EXPECT_NE(shown.lines[2].fontColor, colors::kRed);

  MainControls& c = station.Controls();
  EXPECT_EQ(c.Text(Ctl::ModePanel), "JT9-5");
  EXPECT_TRUE(c.Enabled(Ctl::WDPanel));
  EXPECT_TRUE(c.Checked(Ctl::ShortQSOBox));
  EXPECT_TRUE(c.Checked(Ctl::HoldTxBox));
  // The noise blanker is on: the Band Activity caption says so.
  EXPECT_EQ(c.Get(Ctl::Label3).fontColor, colors::kRed);
  EXPECT_EQ(c.Get(Ctl::Label3).hint, "Noise blanker on, threshold 15 dB");
  const Settings& s = station.GetSettings();
  EXPECT_TRUE(s.windowPlaced);
  EXPECT_EQ(s.windowTop, 120);
  EXPECT_EQ(s.windowLeft, 340);
  EXPECT_EQ(station.GetEngine().StartupErrorText().find("Failed to read the settings."),
            std::string::npos);
}

TEST_F(StationSettingsTest, MissingFileIsTheFirstStartupError) {
  ASSERT_TRUE(station.Create(dir.Str()));
  testing::ProgressRecorder shown(station.BandMemo());
  station.AttachUi(&shown);
  station.Activate();
  ASSERT_GE(shown.lines.size(), 3u);
  EXPECT_EQ(shown.lines[1].text, "Reading settings ...");
  EXPECT_EQ(shown.lines[2].text, "... failed");
  EXPECT_EQ(shown.lines[2].fontColor, colors::kRed);
  // rfind with position 0 returns 0 only when the text starts with the string, so this proves the
  // settings error is listed first.
  EXPECT_EQ(station.GetEngine().StartupErrorText().rfind("Failed to read the settings.\r\n", 0),
            0u);
  EXPECT_FALSE(station.GetSettings().windowPlaced);
  // Without a settings file the mode falls back to JT9-1.
  EXPECT_EQ(station.Controls().Text(Ctl::ModePanel), "JT9-1");
}

TEST_F(StationSettingsTest, CloseQueryWritesTheWindowPositionAndCheckBoxes) {
  ASSERT_TRUE(station.Create(dir.Str()));
  station.AttachUi(&ui);
  station.Activate();
  station.Controls().SetChecked(Ctl::HoldTxBox, true);
  // Checking the box alone does not change the settings; firing the Change hook copies it into
  // holdTxFreq. TxFirstBox gets no hook, yet it is saved as TX_1: Y, so the close query reads the
  // box states itself.
  station.Hooks().Fire(Ctl::HoldTxBox, Ev::Change);
  EXPECT_TRUE(station.GetSettings().holdTxFreq);
  station.Controls().SetChecked(Ctl::TxFirstBox, true);

  // Arguments are left then top: 333 and 44 come out as LEFT: 333 and TOP_: 44.
  EXPECT_TRUE(station.SaveSettingsOnClose(333, 44));
  EXPECT_EQ(ui.count, 0);
  const std::string text = ReadFile(dir.Path() / "Merivac.set");
  // The surrounding "\r\n" pin each key as a whole line and the pairs as adjacent in this order.
  EXPECT_NE(text.find("\r\nTOP_: 44\r\nLEFT: 333\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nTX_1: Y\r\nHOLD: Y\r\n"), std::string::npos);

  // The next start finds the window where it was.
  Settings next;
  // Loading into a fresh Settings proves the written file round-trips.
  ASSERT_TRUE(LoadSettings(next, station.SettingsPath()));
  EXPECT_TRUE(next.windowPlaced);
  EXPECT_EQ(next.windowLeft, 333);
  EXPECT_EQ(next.windowTop, 44);
}

TEST_F(StationSettingsTest, FailedSaveShowsTheErrorDialogAndKeepsTheOldFile) {
  WriteSettings("CALL: OLD1\r\n");
  ASSERT_TRUE(station.Create(dir.Str()));
  station.AttachUi(&ui);
  station.Activate();
  // A folder at the temporary name makes the save fail, and the unchanged Merivac.set shows that
  // the save goes through that name and leaves the old file alone when it fails.
  std::filesystem::create_directory(dir.Path() / "Merivac.set.tmp");
  EXPECT_FALSE(station.SaveSettingsOnClose(0, 0));
  EXPECT_EQ(ui.count, 1);
  EXPECT_EQ(ui.shownKind, NoticeKind::Error);
  EXPECT_EQ(ui.shown,
            "Failed to save the settings.\r\nIf the application is installed in a \"Program "
            "Files\" folder you might need to run it as administrator.");
  EXPECT_EQ(ReadFile(dir.Path() / "Merivac.set"), "CALL: OLD1\r\n");
  station.Close();
}

}  // namespace
}  // namespace merivac

namespace merivac {
namespace {

// Through the whole station: a Merivac.set that is a folder cannot be
// replaced; the operator sees the ERROR dialog and the folder is untouched.
TEST_F(StationSettingsTest, SettingsFileThatIsAFolderShowsTheErrorDialog) {
  ASSERT_TRUE(station.Create(dir.Str()));
  // The folder exists before activation, so both the read and the later save meet a folder instead
  // of a file.
  std::filesystem::create_directory(dir.Path() / "Merivac.set");
  station.AttachUi(&ui);
  station.Activate();
  EXPECT_FALSE(station.SaveSettingsOnClose(0, 0));
  EXPECT_EQ(ui.count, 1);
  EXPECT_EQ(ui.shownKind, NoticeKind::Error);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Merivac.set"));
  station.Close();
}

// A mode the cycle clock cannot use starts JT9-1 and says so in the log.
TEST_F(StationSettingsTest, UnusableModeStartsJt9OneWithALogLine) {
  // S_DB: Y makes the station write extra/debug.txt, where the log line is checked.
  WriteSettings("S_DB: Y\r\nCYCL: 7\r\n");
  ASSERT_TRUE(station.Create(dir.Str()));
  station.Activate();
  EXPECT_EQ(station.GetSettings().mode, 1u);
  EXPECT_EQ(station.Controls().Text(Ctl::ModePanel), "JT9-1");
  EXPECT_NE(ReadFile(dir.Path() / "extra/debug.txt").find("CYCL: 7 is not a mode"),
            std::string::npos);
}

}  // namespace
}  // namespace merivac
