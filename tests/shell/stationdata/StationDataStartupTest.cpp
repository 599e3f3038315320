// StationDataStartupTest.cpp - a whole station's start-up with its logbook
// and tables: the Logbook dialog before the tables, the logbook read into
// the worked lists, a CTY.DAT update with no server that keeps the old
// table, and the alert lists taken from the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "logbook/ui/LogDialog.h"
#include "shell/Station.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using testing::LoopbackHttpServer;
using testing::ReadFile;
using Lines = std::vector<std::string>;

constexpr const char* kRealCty = "/usr/share/wsjtx/cty.dat";

class StationDataStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP() in SetUp skips the test body, so no test here runs without the installed
    // country file. The copy_file below needs that file to exist.
    if (!std::filesystem::exists(kRealCty)) GTEST_SKIP() << kRealCty << " is not installed";
    // The tables folder has to exist before copy_file can put the table into it. Each test starts
    // from this copy, never from a downloaded one.
    std::filesystem::create_directories(dir.Path() / "tables");
    std::filesystem::copy_file(kRealCty, dir.Path() / "tables/cty.dat");
  }
  StationOptions Options() {
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    // Options() is called when Create runs, not when the fixture is built. A test can therefore
    // aim countryUrl at a live server before calling Start, as the server test does.
    o.countryFileUrl = countryUrl;
    return o;
  }
  // Creates the station with this settings file.
  Station& Create(const std::string& settingsFile) {
    // The recorder is attached before Create and Activate, so every progress line that reaches
    // Band Activity during start-up is captured for Shown().
    station = std::make_unique<Station>(Options());
    shown = std::make_unique<testing::ProgressRecorder>(station->BandMemo());
    station->AttachUi(shown.get());
    // Log() reads extra/debug.txt, so debug saving is switched on before the station is created.
    station->GetSettings().saveDebug = true;
    EXPECT_TRUE(station->Create(dir.Str())) << station->FolderError();
    // The settings are written after Create, which supplies SettingsPath, and before Activate,
    // which Start calls and which shows "Reading settings ...".
    std::ofstream(station->SettingsPath()) << settingsFile;
    return *station;
  }
  Station& Start(const std::string& settingsFile) {
    Create(settingsFile).Activate();
    return *station;
  }
  // The progress lines as Band Activity showed them, a red one marked
  // " [red]".
  Lines Shown() const { return shown->Texts(colors::kRed); }
  // The lines from `first` on, as many as expected holds.
  Lines ShownFrom(const std::string& first, size_t count) const {
    const Lines all = Shown();
    const auto at = std::find(all.begin(), all.end(), first);
    // When `first` never appears, the result is empty, and the comparisons fail with the whole
    // expected list shown.
    if (at == all.end()) return {};
    // The count is clamped to what is left. For example, asking for 6 lines when only 4 follow
    // `first` gives those 4.
    return Lines(at, at + std::min<size_t>(count, all.end() - at));
  }
  std::string Log() { return ReadFile(dir.Path() / "extra/debug.txt"); }
  std::string WriteLogbook(const std::string& text) {
    const std::string path = (dir.Path() / "my log.adi").string();
    std::ofstream(path) << text;
    return path;
  }

  testing::TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  // By default the download URL points where no server answers, so updating CTY.DAT fails unless a
  // test replaces countryUrl.
  std::string countryUrl = LoopbackHttpServer::DeadUrl("/cty/cty.dat");
  std::unique_ptr<Station> station;
  std::unique_ptr<testing::ProgressRecorder> shown;
};

TEST_F(StationDataStartupTest, CtyUpdateWithoutServerKeepsTheOldTable) {
  std::ofstream(dir.Path() / "tables/was.dat") << "CA W6XYZ\n";
  Station& s = Start("UCTY: Y\r\n");
  // After the download fails, the same start-up still reads CTY.DAT and then WAS.DAT, both
  // successfully.
  EXPECT_EQ(ShownFrom("Download CTY.DAT ...", 6),
            (Lines{"Download CTY.DAT ...", "... failed [red]", "Read CTY.DAT ...", "... OK",
                   "Read WAS.DAT ...", "... OK"}));
  const std::string errors = s.GetEngine().StartupErrorText();
  // rfind with position 0 is a starts-with check: the download failure must be the first error in
  // the text.
  EXPECT_EQ(errors.rfind("Failed to download CTY.DAT file.\r\n", 0), 0u) << errors;
  // "Failed to download " is 19 characters long, so a search from offset 20 skips the first
  // "CTY.DAT file." and would only find a second error about that file.
  EXPECT_EQ(errors.find("CTY.DAT file.", 20), std::string::npos) << errors;  // read went fine
  // These lookups are answered by the copied table and the one-line WAS.DAT written above. This
  // shows the old table is still in use.
  EXPECT_EQ(s.Data().LookupEntity("9M0A"), "1S");
  EXPECT_EQ(s.Data().LookupState("W6XYZ"), "CA");
  EXPECT_TRUE(s.Data().CountryFileLoaded());
  EXPECT_NE(Log().find("\r\nFailed to download CTY.DAT\r\nCTY.DAT loaded\r\nWAS.DAT loaded\r\n"),
            std::string::npos)
      << Log();
  // Code 7 is libcurl's "couldn't connect" result, which the dead URL produces.
  EXPECT_NE(Log().find("curl error 7"), std::string::npos);
  // The failed download leaves the table file byte for byte as it was copied.
  EXPECT_EQ(ReadFile(dir.Path() / "tables/cty.dat"), ReadFile(kRealCty));
}

TEST_F(StationDataStartupTest, CtyUpdateFromTheServerReplacesTheTable) {
  LoopbackHttpServer server;
  // The reply holds a single entity. K1ABC finding no entity afterwards shows that the download
  // replaced the table rather than adding to it.
  server.Set("/cty/cty.dat",
             LoopbackHttpServer::Reply(
                 200, "Spratly Test:   26:  50:  AS:    9.88:  -114.23:    -8.0:  1S:\n    9M;\n"));
  countryUrl = server.Url("/cty/cty.dat");
  Station& s = Start("UCTY: Y\r\n");
  EXPECT_EQ(ShownFrom("Download CTY.DAT ...", 2), (Lines{"Download CTY.DAT ...", "... OK"}));
  EXPECT_EQ(s.Data().LookupEntity("9M2AB"), "1S");
  EXPECT_EQ(s.Data().LookupEntity("K1ABC"), "");
}

TEST_F(StationDataStartupTest, TheLogbookIsReadBeforeTheTablesAndFillsTheWorkedLists) {
  std::ofstream(dir.Path() / "tables/was.dat") << "NY K2ABC\nCA W6XYZ\nTX N5ZZ\n";
  // Of the four records, the test expects N5ZZZ on 20M to stay out of the worked lists. The other
  // three are counted: two name the band, written in either case, and W6XYZ gives only a
  // frequency, 0.4757, next to a DIAL of 475700.
  const std::string log = WriteLogbook(
      "Exported by a logger\n<EOH>\n"
      "<CALL:5>K2ABC<BAND:4>630M<MODE:5>JT9-1<EOR><CALL:5>W6XYZ<FREQ:6>0.4757<EOR>\n"
      "<CALL:6>JA1XYZ<BAND:4>630m<MODE:3>JT9<EOR>\n<CALL:5>N5ZZZ<BAND:3>20M<EOR>\n");
  Station& s = Start("DIAL: 475700\r\nLOG_: " + log + "\r\nA_IC: G3XYZ, DL1ABC\r\n");
  // The logbook is read right after the settings and before CTY.DAT.
  EXPECT_EQ(ShownFrom("Reading settings ...", 5),
            (Lines{"Reading settings ...", "... OK", "Read logbook ...", "... 3 QSOs found",
                   "Read CTY.DAT ..."}));
  EXPECT_NE(Log().find("\r\nLogbook: 3 QSOs found\r\n"), std::string::npos) << Log();
  WorkedLists& w = s.Data().Worked();
  EXPECT_TRUE(w.LogbookLoaded());
  EXPECT_EQ(w.WorkedCalls(), (Lines{"K2ABC", "W6XYZ", "JA1XYZ"}));
  EXPECT_EQ(w.WorkedEntities(), (Lines{"K", "JA"}));
  // WorkedStates runs parallel to WorkedCalls: NY and CA come from was.dat, and JA1XYZ, which is
  // not listed there, gets an empty state.
  EXPECT_EQ(w.WorkedStates()[0], "NY");
  EXPECT_EQ(w.WorkedStates()[1], "CA");
  EXPECT_EQ(w.WorkedStates()[2], "");
  // N5ZZZ is still new because its 20M record was not counted.
  EXPECT_TRUE(s.Data().IsNewCall("N5ZZZ"));
  EXPECT_FALSE(s.Data().IsNewEntity("K"));
  // The A_IC setting is split at ", ", so its second call sits at index 1.
  EXPECT_EQ(s.Data().Lists().include[1], "DL1ABC");
}

TEST_F(StationDataStartupTest, AMissingLogbookFailsInItsWords) {
  // gone.adi is never written, so reading the logbook must fail.
  Station& s = Start("LOG_: " + (dir.Path() / "gone.adi").string() + "\r\n");
  EXPECT_EQ(ShownFrom("Read logbook ...", 2), (Lines{"Read logbook ...", "... failed [red]"}));
  EXPECT_NE(s.GetEngine().StartupErrorText().find("Failed to read the logbook.\r\n"),
            std::string::npos);
  EXPECT_NE(Log().find("\r\nFailed to read the logbook\r\n"), std::string::npos) << Log();
  EXPECT_FALSE(s.Data().Worked().LogbookLoaded());
  // With no logbook loaded, the station reports no call as new.
  EXPECT_FALSE(s.Data().IsNewCall("K1ABC"));
}

TEST_F(StationDataStartupTest, TheLogbookDialogComesAfterTheSettingsAndCancelLoadsNothing) {
  const std::string log = WriteLogbook("<CALL:5>K2ABC<EOR>\n");
  // Create without Activate, so the prompt can be attached before activation reaches the logbook
  // step.
  Station& s = Create("LOG_: " + log + "\r\n");
  TLogForm form(s.GetSettings(), "Merivac  v0.1.0.0.");
  DialogLogbookPrompt prompt(form, [] { return QPoint(100, 100); });
  s.AttachLogbookPrompt(&prompt);
  Lines shownWhileOpen;
  QString caption, path;
  // A zero-delay timer runs once an event loop spins. Here that is the loop of the modal dialog
  // opened inside Activate, so the lambda sees the state while the dialog is open and then presses
  // Cancel.
  QTimer::singleShot(0, &form, [&] {
    shownWhileOpen = Shown();
    caption = form.windowTitle();
    path = form.findChild<QLineEdit*>("LogEdit")->text();
    form.findChild<QPushButton*>("CancelButton")->click();
  });
  // If the dialog never shows, or never closes, this closes whatever modal widget is still open
  // after five seconds.
  QTimer::singleShot(5000, [] {  // a failure must not hang the test
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  s.Activate();
  // The prompt and form are locals, while the station lives on in the fixture. The prompt is
  // detached so the station keeps no pointer to them.
  s.AttachLogbookPrompt(nullptr);
  EXPECT_EQ(shownWhileOpen,
            (Lines{"Activating application ...", "Reading settings ...", "... OK"}));
  EXPECT_EQ(caption, "Merivac  v0.1.0.0.  :  Load logbook");
  EXPECT_EQ(path.toStdString(), log);
  // Cancel skips reading the logbook, but the tables are still read afterwards.
  EXPECT_TRUE(ShownFrom("Read logbook ...", 1).empty());
  EXPECT_FALSE(ShownFrom("Read CTY.DAT ...", 1).empty());
  EXPECT_FALSE(s.Data().Worked().LogbookLoaded());
}

}  // namespace
}  // namespace merivac
