// StartupSequenceTest.cpp - the whole start of a station: the first start's
// WARNING notice line by line, a start in which everything works and shows
// nothing, the order of every step as the report records it with every
// outside resource present (a loopback HTTP server for the tables, a fake
// serial port, the loopback audio pair, the spotting library and UDP to
// loopback receivers), the serial step's lines, the report as one
// debug-log entry, and an activation that runs once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/Station.h"
#include "shell/endtoend/StationRig.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackReceiver.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using Lines = std::vector<std::string>;

constexpr const char* kRealCty = "/usr/share/wsjtx/cty.dat";

// A serial port that cannot be opened.
class FailingSerialDriver final : public SerialLineDriver {
 public:
  bool Open(const std::string&) override { return false; }
  bool Close() override { return true; }
  bool IsOpen() const override { return false; }
  bool SetDtr(bool) override { return false; }
  bool SetRts(bool) override { return false; }
  bool SetBreak(bool) override { return false; }
};

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class StartupSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir.Path() / "tables"); }
  void TearDown() override {
    if (station) station->AttachUi(nullptr);
  }

  void WriteTables() {
    if (!fs::exists(kRealCty)) GTEST_SKIP() << kRealCty << " is not installed";
    fs::copy_file(kRealCty, dir.Path() / "tables/cty.dat", fs::copy_options::overwrite_existing);
    std::ofstream(dir.Path() / "tables/was.dat") << "CA W6XYZ\n";
  }
  void WriteSettings(const std::string& text) {
    std::ofstream(dir.Path() / "Merivac.set", std::ios::binary) << text;
  }
  Station& Start(SerialLineDriver* serial = nullptr, StationOptions o = {}) {
    o.clock = &clock;
    o.audio.soundCards = false;
    o.serial = serial != nullptr ? serial : &fakeSerial;
    if (o.reporting.libraryName == kReporterLibraryName) {
      o.reporting.libraryName = "libpskreporter-absent.so";
    }
    station = std::make_unique<Station>(o);
    EXPECT_TRUE(station->Create(dir.Str())) << station->FolderError();
    shown = std::make_unique<testing::ProgressRecorder>(station->BandMemo());
    station->AttachUi(shown.get());
    station->Activate();
    return *station;
  }
  // The lines of the WARNING notice the first tick shows, or nothing.
  Lines FirstTickNotice() {
    station->Tick();
    if (!station->Controls().Visible(Ctl::MessagePanel)) return {};
    return SplitLines(station->Controls().Text(Ctl::MessageLabel));
  }
  std::string Log() { return ReadFile(dir.Path() / "extra/debug.txt"); }

  testing::TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  endtoend::RecordingSerialDriver fakeSerial{clock};
  std::unique_ptr<Station> station;
  std::unique_ptr<testing::ProgressRecorder> shown;
};

const Lines kFirstLaunchTail = {
    "This warning will always occur if the application is launched for the first time.",
    "Click on the \"Settings\" menu and enter the required information.",
    "This is a beta release of Merivac.",
    "It is recommended to save any work done on this computer before continuing.",
    "",
    "CLICK ANYWHERE ON THIS MESSAGE TO CLOSE IT"};

TEST_F(StartupSequenceTest, FirstStartWarnsLineByLine) {
  WriteTables();
  Start();
  Lines expected = {"WARNING", "", "Failed to read the settings.", "No soundcard input selected.",
                    "No soundcard output selected."};
  expected.insert(expected.end(), kFirstLaunchTail.begin(), kFirstLaunchTail.end());
  EXPECT_EQ(FirstTickNotice(), expected);
  // Shown once: the next tick has nothing more to say.
  station->Controls().SetVisible(Ctl::MessagePanel, false);
  EXPECT_TRUE(FirstTickNotice().empty());
}

TEST_F(StartupSequenceTest, FirstStartWithoutTablesSaysSoInStepOrder) {
  Start();
  Lines expected = {"WARNING",
                    "",
                    "Failed to read the settings.",
                    "Failed to read CTY.DAT file.",
                    "Failed to read WAS.DAT file.",
                    "No soundcard input selected.",
                    "No soundcard output selected."};
  expected.insert(expected.end(), kFirstLaunchTail.begin(), kFirstLaunchTail.end());
  EXPECT_EQ(FirstTickNotice(), expected);
}

// Every resource there, every step switched on: nothing to warn about, and
// the report lists the steps in their order.
TEST_F(StartupSequenceTest, EverythingWorksInOrderAndShowsNothing) {
  WriteTables();
  testing::LoopbackHttpServer http;
  http.Set("/cty/cty.dat", testing::LoopbackHttpServer::Reply(200, ReadFile(kRealCty)));
  http.Set("/was.dat", testing::LoopbackHttpServer::Reply(200, "NY K2ABC\nCA W6XYZ\n"));
  testing::LoopbackReceiver udp;
  testing::LoopbackReceiver psk;
  ::setenv("MERIVAC_PSKREPORTER", psk.HostPort().c_str(), 1);
  const std::string logbook = (dir.Path() / "log.adi").string();
  std::ofstream(logbook) << "<CALL:5>K2ABC<BAND:5>2190M<MODE:3>JT9<EOR>\n";
  // Input 2 and output 1: the loopback pair after the simulated devices.
  WriteSettings("CALL: G4XYZ\r\nGRID: IO91\r\nS_DB: Y\r\nDEVI: 2\r\nDEVO: 1\r\nPORT: ttyFAKE0\r\n"
                "PTT_: 1\r\nUCTY: Y\r\nUWAS: Y\r\nWURL: " + http.Url("/was.dat") + "\r\nLOG_: " +
                logbook + "\r\nDIAL: 136000\r\nP_EN: Y\r\nU_EN: Y\r\nU_IP: 127.0.0.1\r\nU_PO: " +
                std::to_string(udp.Port()) + "\r\n");
  StationOptions o;
  o.countryFileUrl = http.Url("/cty/cty.dat");
  o.reporting.libraryName = std::string(MERIVAC_BINARY_DIR) + "/lib/libpskreporter.so";
  Station& s = Start(nullptr, o);
  ::setenv("MERIVAC_PSKREPORTER", "127.0.0.1:9", 1);

  EXPECT_EQ(SplitLines(s.StartupReport()),
            (Lines{"**********  Merivac launched  **********",
                   "Activating application ...",
                   "Read settings ... OK",
                   "Logbook: 1 QSOs found",
                   "CTY.DAT downloaded",
                   "WAS.DAT downloaded",
                   "CTY.DAT loaded",
                   "WAS.DAT loaded",
                   "Serial port initialisation",
                   "Sound card initialisation",
                   "Soundcard input = Loopback",
                   "Soundcard output = Loopback",
                   "Reading windowed sinc interpollation data",
                   "PSKreporter initialisation OK",
                   "Activating application done"}));
  EXPECT_EQ(shown->Texts(colors::kRed),
            (Lines{"Activating application ...", "Reading settings ...", "... OK",
                   "Read logbook ...", "... 1 QSOs found", "Download CTY.DAT ...", "... OK",
                   "Download WAS.DAT ...", "... OK", "Read CTY.DAT ...", "... OK",
                   "Read WAS.DAT ...", "... OK", "Serial port initialisation ...", "... OK",
                   "Sound card initialisation ...", "... OK"}));
  EXPECT_EQ(s.BandMemo().LineCount(), 0u) << "the progress lines stay";
  EXPECT_TRUE(s.GetEngine().StartupErrorText().empty()) << s.GetEngine().StartupErrorText();
  EXPECT_TRUE(FirstTickNotice().empty());
  // The tables came from the server, the opening datagram went out.
  EXPECT_EQ(s.Data().LookupState("K2ABC"), "NY");
  const auto open = udp.Receive(1000);
  ASSERT_TRUE(open.has_value());
  EXPECT_NE(open->bytes.find("|O|"), std::string::npos);
  EXPECT_TRUE(s.GetEngine().TimerEnabled());
}

// The report is one debug-log entry: one time stamp, then its lines.
TEST_F(StartupSequenceTest, TheReportIsOneLogEntry) {
  WriteSettings("S_DB: Y\r\n");
  Start();
  const Lines log = SplitLines(Log());
  const auto first = std::find_if(log.begin(), log.end(), [](const std::string& l) {
    return l.find("**********  Merivac launched  **********") != std::string::npos;
  });
  ASSERT_NE(first, log.end()) << Log();
  EXPECT_EQ(first->find(" : "), 21u) << *first;  // "yy-mm-dd hh:nn:ss:zzz : "
  const auto done = std::find(first, log.end(), "Activating application done");
  ASSERT_NE(done, log.end()) << Log();
  for (auto line = first + 1; line != done; ++line) {
    EXPECT_NE(line->substr(0, 3), "26-") << "a time stamp inside the report: " << *line;
  }
}

TEST_F(StartupSequenceTest, SerialStepLinesWithoutAndWithAFailingPort) {
  WriteSettings("PORT: \r\n");
  Start();
  for (const std::string& line : shown->Texts(colors::kRed)) {
    EXPECT_EQ(line.find("Serial"), std::string::npos) << line;
  }
  EXPECT_EQ(station->StartupReport().find("Serial"), std::string::npos);

  station->AttachUi(nullptr);
  station.reset();
  FailingSerialDriver failing;
  WriteSettings("PORT: ttyS9\r\nPTT_: 1\r\n");
  Start(&failing);
  const Lines lines = shown->Texts(colors::kRed);
  const auto at = std::find(lines.begin(), lines.end(), "Serial port initialisation ...");
  ASSERT_NE(at, lines.end());
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(*(at + 1), "... failed [red]");
  EXPECT_TRUE(station->GetSettings().port.empty());
  EXPECT_EQ(station->GetSettings().pttMethod, 0);
  // The station releases its port when it ends: before the driver goes.
  station->AttachUi(nullptr);
  station.reset();
}

// The window is activated again after every dialog; the sequence runs once.
TEST_F(StartupSequenceTest, ActivationRunsOnce) {
  WriteSettings("S_DB: Y\r\n");
  Start();
  const size_t linesShown = shown->lines.size();
  station->GetSettings().mode = 5;
  station->Activate();
  EXPECT_EQ(shown->lines.size(), linesShown);
  EXPECT_EQ(station->GetSettings().mode, 5u) << "the settings were read again";
  const std::string log = Log();
  EXPECT_EQ(log.find("Merivac launched"), log.rfind("Merivac launched"));
}

}  // namespace
}  // namespace merivac
