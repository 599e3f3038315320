// StationTest.cpp - the composition root: window creation in a program
// folder, start-up placeholders, hooks wired to the engine, ticks and close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>

#include "shell/Station.h"
#include "shell/Version.h"
#include "shell/ui/MainForm.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using testing::ReadFile;
using testing::TempDir;

class StationTest : public ::testing::Test {
 protected:
  TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  Station station{Options()};

  StationOptions Options() {
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    return o;
  }
};

TEST_F(StationTest, CreateSetsUpTheFolderAndCaption) {
  ASSERT_TRUE(station.Create(dir.Str())) << station.FolderError();
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "save"));
  EXPECT_EQ(ReadFile(dir.Path() / "extra/debug.txt"), "");
  EXPECT_EQ(station.Controls().Text(Ctl::MainForm), MainCaption());
}

TEST_F(StationTest, ActivationClearsPlaceholdersAndStartsTheTimer) {
  ASSERT_TRUE(station.Create(dir.Str()));
  station.BandMemo().AppendPlain("design sample line");
  MainControls& c = station.Controls();
  c.SetText(Ctl::BusyPanel, "99%");
  testing::ProgressRecorder shown(station.BandMemo());
  station.AttachUi(&shown);
  station.Activate();
  station.AttachUi(nullptr);
  // The design lines are gone; the start-up progress lines replaced them,
  // the missing settings file, the missing tables and the failed sound-card
  // step (no device chosen) in red, and are gone again at the end.
  EXPECT_EQ(shown.Texts(colors::kRed),
            (std::vector<std::string>{"Activating application ...", "Reading settings ...",
                                      "... failed [red]", "Read CTY.DAT ...", "... failed [red]",
                                      "Read WAS.DAT ...", "... failed [red]",
                                      "Sound card initialisation ...", "... failed [red]"}));
  EXPECT_EQ(station.BandMemo().LineCount(), 0u);
  EXPECT_NE(station.GetEngine().StartupErrorText().find("No soundcard input selected."),
            std::string::npos);
  EXPECT_EQ(c.Text(Ctl::BusyPanel), "");
  EXPECT_EQ(c.Text(Ctl::DxLabel), "");
  EXPECT_EQ(c.Get(Ctl::CycleLabel).width, 0);
  EXPECT_EQ(c.Text(Ctl::ModePanel), "JT9-1");
  EXPECT_EQ(c.Text(Ctl::TxEdit), "1225");
  EXPECT_TRUE(station.GetEngine().TimerEnabled());
}

TEST_F(StationTest, TicksLogTheMissingInputWhileDebugIsOn) {
  station.GetSettings().saveDebug = true;
  ASSERT_TRUE(station.Create(dir.Str()));
  station.Activate();
  station.Tick();
  clock.AdvanceSeconds(0.05);
  station.Tick();
  const std::string log = ReadFile(dir.Path() / "extra/debug.txt");
  EXPECT_NE(log.find("**********  Merivac launched  **********"), std::string::npos);
  size_t count = 0;
  for (size_t at = log.find("Soundcard input NOT ACTIVE"); at != std::string::npos;
       at = log.find("Soundcard input NOT ACTIVE", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u);
  station.Close();
  EXPECT_NE(
      ReadFile(dir.Path() / "extra/debug.txt").find("********** Merivac terminated **********"),
      std::string::npos);
}

TEST_F(StationTest, MustReadShowsAnInformationDialog) {
  struct RecordingUi : NullUiServices {
    void ShowMessageDialog(const std::string& text, NoticeKind kind) override {
      shown = text;
      shownKind = kind;
    }
    std::string shown;
    NoticeKind shownKind = NoticeKind::Warning;
  } ui;
  ASSERT_TRUE(station.Create(dir.Str()));
  station.AttachUi(&ui);
  EXPECT_TRUE(station.Hooks().FireMenu(MenuItem::MustRead));
  EXPECT_EQ(ui.shownKind, NoticeKind::Information);
  for (const char* part : {"Acknowledgements", "jt9", "jt9code", "WSJT-X", "Qt", "PortAudio",
                           "libcurl", "CTY.DAT", "PSK Reporter", "Terms of use", "Disclaimer"}) {
    EXPECT_NE(ui.shown.find(part), std::string::npos) << part;
  }
  station.AttachUi(nullptr);
}

TEST_F(StationTest, FolderFailureBecomesAStartupWarning) {
  std::filesystem::create_directories(dir.Path() / "extra");
  std::filesystem::create_directories(dir.Path() / "extra/debug.txt");  // a folder in the way
  EXPECT_FALSE(station.Create(dir.Str()));
  station.Activate();
  station.Tick();  // the first tick shows the start-up errors
  EXPECT_TRUE(station.Controls().Visible(Ctl::MessagePanel));
  EXPECT_NE(station.Controls().Text(Ctl::MessageLabel).find("debug log"), std::string::npos);
}

TEST_F(StationTest, WindowHooksReachTheEngineAndTheNoticePanel) {
  ASSERT_TRUE(station.Create(dir.Str()));
  TMainForm form(station.Controls(), station.BandMemo(), station.RxMemo(), station.Hooks());
  form.show();
  station.Activate();
  form.SyncFromModel();

  // TX 1st cycle goes through the model into the engine's setting.
  QTest::mouseClick(form.Widget(Ctl::TxFirstBox), Qt::LeftButton);
  EXPECT_TRUE(station.GetSettings().txFirst);

  station.GetEngine().AppendStartupError("Something failed.");
  station.Tick();
  form.SyncFromModel();
  QWidget* panel = form.Widget(Ctl::MessagePanel);
  EXPECT_TRUE(panel->isVisible());
  QTest::mouseClick(form.Widget(Ctl::MessageLabel), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());

  // Closing the window stops the timer.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(station.GetEngine().TimerEnabled());
}

}  // namespace
}  // namespace merivac

namespace merivac {
namespace {

// A program folder in which nothing can be written (not even by root): the
// start-up warning says it once, the program runs, and closing it asks
// nobody to acknowledge a failed save again.
TEST(StationUnwritableFolder, SaysItOnceAndRunsWithoutSaving) {
  if (!std::filesystem::is_directory("/proc/1")) GTEST_SKIP() << "no /proc/1 here";
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  StationOptions o;
  o.clock = &clock;
  o.audio.soundCards = false;
  Station station(o);
  struct CountingUi final : NullUiServices {
    void ShowMessageDialog(const std::string&, NoticeKind) override { ++dialogs; }
    int dialogs = 0;
  } ui;
  station.AttachUi(&ui);
  EXPECT_FALSE(station.Create("/proc/1"));
  station.Activate();
  const std::string warning = station.GetEngine().StartupErrorText();
  const std::string sentence = "The program folder /proc/1 is not writable";
  ASSERT_NE(warning.find(sentence), std::string::npos) << warning;
  EXPECT_EQ(warning.find(sentence), warning.rfind(sentence));
  EXPECT_EQ(warning.find("Cannot"), std::string::npos) << warning;
  for (int i = 0; i < 40; ++i) {
    clock.AdvanceSeconds(0.05);
    station.Tick();
  }
  EXPECT_TRUE(station.GetEngine().TimerEnabled());
  EXPECT_FALSE(station.SaveSettingsOnClose(0, 0));
  EXPECT_EQ(ui.dialogs, 0);
  station.Close();
  station.AttachUi(nullptr);
}

}  // namespace
}  // namespace merivac
