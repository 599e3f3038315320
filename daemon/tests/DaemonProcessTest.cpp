// DaemonProcessTest.cpp - merivacd as its own process: a replay of a
// multi-cycle recording with every output (decode lines, grabber pictures,
// UDP datagrams, PSK Reporter spots), and a live station stopped by each
// close signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildRun.h"
#include "support/LoopbackReceiver.h"
#include "support/PskReporterDatagram.h"
#include "support/TempDir.h"
#include "support/WavHeader.h"

namespace merivac::daemon {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackReceiver;
using testing::ReadFile;

const fs::path kDaemon = fs::path(MERIVAC_BINARY_DIR) / "daemon" / "merivacd";
const fs::path kCli = fs::path(MERIVAC_BINARY_DIR) / "tools" / "merivac-cli" / "merivac-cli";
const fs::path kLibrary = fs::path(MERIVAC_BINARY_DIR) / "lib" / "libpskreporter.so";

using testing::ChildRun;
using testing::StartChild;
using testing::WaitChild;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A program folder with the real tools and the spotting library, and a
// settings file from lines.
class DaemonFolder {
 public:
  explicit DaemonFolder(const std::vector<std::string>& settings) {
    fs::create_directories(dir_.Path() / "wsjt");
    fs::create_symlink(std::string(MERIVAC_WSJT_BIN) + "/jt9", dir_.Path() / "wsjt/jt9_copy");
    fs::create_symlink(std::string(MERIVAC_WSJT_BIN) + "/jt9code",
                       dir_.Path() / "wsjt/jt9code_copy");
    fs::copy_file(kLibrary, dir_.Path() / "libpskreporter.so");
    std::ofstream set(dir_.Path() / "Merivac.set", std::ios::binary);
    for (const std::string& line : settings) set << line << "\r\n";
  }
  const fs::path& Path() const { return dir_.Path(); }
  std::string Settings() const { return ReadFile(dir_.Path() / "Merivac.set"); }

 private:
  testing::TempDir dir_;
};

class DaemonProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& p : {kDaemon, kCli, kLibrary}) {
      if (!fs::exists(p)) GTEST_SKIP() << p << " is not built";
    }
    if (!fs::exists(std::string(MERIVAC_WSJT_BIN) + "/jt9")) GTEST_SKIP() << "no jt9";
  }
};

TEST_F(DaemonProcessTest, ReplaysARecordingWithEveryOutput) {
  LoopbackReceiver udp;
  LoopbackReceiver psk;
  ASSERT_TRUE(udp.Ok() && psk.Ok());
  DaemonFolder folder({"CALL: G4XYZ", "GRID: IO91", "U_EN: Y", "U_IP: 127.0.0.1",
                       "U_PO: " + std::to_string(udp.Port()), "P_EN: Y", "S_DC: Y", "CYCL: 1",
                       "DIAL: 474200", "PTT_: 1", "PORT: ttyS0", "A_MC: Y"});
  const std::string before = folder.Settings();
  const fs::path rec = folder.Path() / "night.wav";
  // Three cycles of JT9-1, the same CQ in each, and a call to us.
  ChildRun synth = StartChild(
      kCli,
      {"synth", "--mode", "1", "--seconds", "180", "--folder", folder.Path().string(), "--tx",
       "1300:-12:CQ K1ABC FN42", "--tx", "900:-14:G4XYZ K1ABC FN42", rec.string()},
      folder.Path(), "synth");
  ASSERT_EQ(WaitChild(synth), 0) << ReadFile(synth.err);

  const fs::path pictures = folder.Path() / "www";
  ChildRun d =
      StartChild(kDaemon,
                 {"--folder", folder.Path().string(), "--replay", rec.string(), "--start",
                  "261209_1940", "--grabber", pictures.string(), "--grabber-keep", "2"},
                 folder.Path(), "merivacd", {.env = {"MERIVAC_PSKREPORTER=" + psk.HostPort()}});
  ASSERT_EQ(WaitChild(d), 0) << ReadFile(d.err);

  // Every cycle's decodes on standard output, dated, and the call to us
  // again as an alert.
  const std::string out = ReadFile(d.out);
  int cq = 0, toUs = 0, alerts = 0;
  for (const std::string& line : Lines(out)) {
    if (line.find("CQ K1ABC FN42") != std::string::npos) {
      ++cq;
      EXPECT_EQ(line.rfind("26-12-09 19:4", 0), 0u) << line;
      EXPECT_NE(line.find(" 1300 "), std::string::npos) << line;
    }
    if (line.find("G4XYZ K1ABC FN42") != std::string::npos) {
      line.rfind("ALERT ", 0) == 0 ? ++alerts : ++toUs;
    }
  }
  EXPECT_EQ(cq, 3) << out;
  EXPECT_EQ(toUs, 3) << out;
  EXPECT_EQ(alerts, 3) << out;
  EXPECT_NE(ReadFile(folder.Path() / "extra/decoded.txt").find("CQ K1ABC FN42"), std::string::npos);
  // The start-up report went to standard error, receive only.
  const std::string err = ReadFile(d.err);
  EXPECT_NE(err.find("Merivac launched"), std::string::npos) << err;
  EXPECT_NE(err.find("Receive only"), std::string::npos) << err;

  // One picture per cycle, the newest two kept, latest.png the newest.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(pictures)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"261209_1941.png", "261209_1942.png", "latest.png"}));
  EXPECT_EQ(ReadFile(pictures / "latest.png"), ReadFile(pictures / "261209_1942.png"));
  QImage picture(QString::fromStdString((pictures / "latest.png").string()));
  EXPECT_FALSE(picture.isNull());

  // UDP: open, a decode datagram per decode, close.
  std::vector<std::string> kinds;
  for (const auto& datagram : udp.ReceiveAll(200)) {
    ASSERT_EQ(datagram.bytes.rfind("Merivac|", 0), 0u) << datagram.bytes;
    const size_t bar = datagram.bytes.find('|', 8);
    kinds.push_back(datagram.bytes.substr(bar + 1, 1));
  }
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.front(), "O");
  EXPECT_EQ(kinds.back(), "C");
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "M"), 6);

  // PSK Reporter: K1ABC spotted (once: both messages carry his grid, and a
  // call is reported once per five minutes), at dial + audio frequency,
  // flushed at the end.
  testing::ipfix::Collector collector;
  std::vector<testing::HeardStation> heard;
  for (const auto& datagram : psk.ReceiveAll(200)) {
    testing::PskDatagram parsed;
    std::string error;
    ASSERT_TRUE(testing::ReadPskDatagram(collector, datagram.bytes, parsed, error)) << error;
    EXPECT_EQ(parsed.receiverCall, "G4XYZ");
    heard.insert(heard.end(), parsed.heard.begin(), parsed.heard.end());
  }
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].call, "K1ABC");
  EXPECT_TRUE(heard[0].frequency == 474200u + 1300u || heard[0].frequency == 474200u + 900u)
      << heard[0].frequency;
  EXPECT_EQ(heard[0].mode, "JT9");

  // Nothing was written to the settings file.
  EXPECT_EQ(folder.Settings(), before);
}

using testing::WriteSilentWav;

TEST_F(DaemonProcessTest, RefusesBadInputWithStatusTwo) {
  DaemonFolder folder({"CYCL: 1"});
  const fs::path& dir = folder.Path();
  std::ofstream(dir / "text.wav") << "not a recording";
  std::ofstream(dir / "empty.wav");
  fs::create_directory(dir / "folder.wav");
  WriteSilentWav(dir / "stereo.wav", 1, 2, 48000, 16, 96000);
  WriteSilentWav(dir / "8bit.wav", 1, 1, 48000, 8, 48000);
  WriteSilentWav(dir / "float.wav", 3, 1, 48000, 32, 192000);
  WriteSilentWav(dir / "44k.wav", 1, 1, 44100, 16, 88200);
  WriteSilentWav(dir / "short.wav", 1, 1, 48000, 16, 96000);  // 1 s: no whole transmission
  {
    const std::string whole = ReadFile(dir / "short.wav");
    std::ofstream(dir / "cut.wav", std::ios::binary) << whole.substr(0, 30);
  }
  auto replay = [&dir](const char* file) {
    return std::vector<std::string>{"--replay", (dir / file).string(), "--start", "261209_1940"};
  };
  const std::vector<std::vector<std::string>> cases = {
      replay("missing.wav"),
      replay("text.wav"),
      replay("empty.wav"),
      replay("folder.wav"),
      replay("stereo.wav"),
      replay("8bit.wav"),
      replay("float.wav"),
      replay("44k.wav"),
      replay("short.wav"),
      replay("cut.wav"),
      {"--replay", (dir / "short.wav").string(), "--start", "260231_1200"},  // 31 February
      {"--folder", (folder.Path() / "nowhere").string()},
      {"--input", "No such card"},
      {"--mode", "7"},
      {"--mode", "1"},                // no input chosen: nothing would be recorded
      {"--input", "Band simulator"},  // its scenario is nonsense
  };
  std::ofstream(dir / "band-simulator.txt") << "noise nan\nsignal nonsense\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> args = {"--folder", folder.Path().string()};
    args.insert(args.end(), cases[i].begin(), cases[i].end());
    ChildRun d = StartChild(kDaemon, args, folder.Path(), "bad" + std::to_string(i));
    EXPECT_EQ(WaitChild(d, std::chrono::seconds(30)), 2)
        << cases[i][0] << " " << cases[i][1] << " " << ReadFile(d.err);
    EXPECT_FALSE(ReadFile(d.err).empty());
  }

  // A station that could run, but not as asked: the pictures' folder is a
  // file, or the decoder copy cannot be run.
  std::ofstream(dir / "band-simulator.txt") << "noise 1000\n";
  const std::vector<std::string> simulate = {"--folder",       dir.string(), "--input",
                                             "Band simulator", "--simulate", "2",
                                             "--start",        "261209_1940"};
  auto refusal = [&](std::vector<std::string> extra, const std::string& tag) {
    std::vector<std::string> args = simulate;
    args.insert(args.end(), extra.begin(), extra.end());
    ChildRun d = StartChild(kDaemon, args, dir, tag);
    EXPECT_EQ(WaitChild(d, std::chrono::seconds(30)), 2) << tag << ReadFile(d.err);
    return ReadFile(d.err);
  };
  EXPECT_NE(
      refusal({"--grabber", (dir / "text.wav").string()}, "grabber")
          .find("merivacd: --grabber: cannot create the folder " + (dir / "text.wav").string()),
      std::string::npos);
  const fs::path decoder = dir / "wsjt" / "jt9_copy";
  fs::remove(decoder);
  std::ofstream(decoder) << "#!/bin/sh\nexit 0\n";  // not executable
  EXPECT_NE(refusal({}, "decoder").find("no executable wsjt/jt9_copy"), std::string::npos);
  // The same folder, set right, runs.
  fs::permissions(decoder, fs::perms::owner_all);
  ChildRun ok = StartChild(kDaemon, simulate, dir, "ok");
  EXPECT_EQ(WaitChild(ok, std::chrono::seconds(60)), 0) << ReadFile(ok.err);
}

// What reading the settings file put right is said on standard error: the
// debug log, where the window's operator finds it, may well be off.
TEST_F(DaemonProcessTest, SettingsFileRepairsAreReported) {
  DaemonFolder folder({"CYCL: 7", "TIME: 1e308"});
  std::ofstream(folder.Path() / "band-simulator.txt") << "noise 1000\n";
  ChildRun d = StartChild(kDaemon,
                          {"--folder", folder.Path().string(), "--input", "Band simulator",
                           "--simulate", "1", "--start", "261209_1940"},
                          folder.Path(), "notes");
  ASSERT_EQ(WaitChild(d, std::chrono::seconds(60)), 0) << ReadFile(d.err);
  const std::string err = ReadFile(d.err);
  EXPECT_NE(err.find("merivacd: CYCL: 7 is not a mode (1, 2, 5 or 10); JT9-1 used"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("merivacd: TIME: 1e308 lies outside -12 .. +14 hours; 0 used"),
            std::string::npos)
      << err;
}

// A decoder copy that is broken fails each cycle's decoding: the replay
// goes on to its end, decodes nothing and says so on standard error.
TEST_F(DaemonProcessTest, BrokenDecoderCopyFailsEachCycleAndTheReplayGoesOn) {
  DaemonFolder folder({"CYCL: 1"});
  const fs::path rec = folder.Path() / "two.wav";
  ChildRun synth =
      StartChild(kCli,
                 {"synth", "--mode", "1", "--seconds", "120", "--folder", folder.Path().string(),
                  "--tx", "1300:-12:CQ K1ABC FN42", rec.string()},
                 folder.Path(), "synth");
  ASSERT_EQ(WaitChild(synth), 0) << ReadFile(synth.err);
  const char* scripts[] = {
      "exit 0",                                 // prints nothing
      "kill -SEGV $$",                          // crashes
      "exec yes '1940 -15 garbage @ garbage'",  // floods
  };
  const fs::path copy = folder.Path() / "wsjt" / "jt9_copy";
  for (const char* script : scripts) {
    fs::remove(copy);
    std::ofstream(copy) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(copy, fs::perms::owner_all);
    ChildRun d = StartChild(
        kDaemon,
        {"--folder", folder.Path().string(), "--replay", rec.string(), "--start", "261209_1940"},
        folder.Path(), "broken");
    ASSERT_EQ(WaitChild(d, std::chrono::seconds(60)), 0) << script << "\n" << ReadFile(d.err);
    EXPECT_EQ(ReadFile(d.out), "") << script;
    const std::string err = ReadFile(d.err);
    EXPECT_NE(err.find("merivacd: 1940 Failed to decode"), std::string::npos) << script << err;
    EXPECT_NE(err.find("merivacd: 1941 Failed to decode"), std::string::npos) << script << err;
  }
}

// A live station stops cleanly within a second on each close signal: the
// UDP close datagram is sent, the status is 0 and the settings stay as they
// were.
TEST_F(DaemonProcessTest, StopsCleanlyOnEachCloseSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    LoopbackReceiver udp;
    ASSERT_TRUE(udp.Ok());
    DaemonFolder folder({"CALL: G4XYZ", "GRID: IO91", "U_EN: Y", "U_IP: 127.0.0.1",
                         "U_PO: " + std::to_string(udp.Port()), "PTT_: 1", "CYCL: 1"});
    const std::string before = folder.Settings();
    // The scenario is found in the program folder, wherever merivacd was
    // started from.
    std::ofstream(folder.Path() / "band-simulator.txt") << "noise 1000\n";
    ChildRun d =
        StartChild(kDaemon, {"--folder", folder.Path().string(), "--input", "Band simulator"},
                   folder.Path(), "live" + std::to_string(sig));
    // Started once the opening datagram is out.
    const auto open = udp.Receive(20000);
    ASSERT_TRUE(open.has_value()) << ReadFile(d.err);
    EXPECT_NE(open->bytes.find("|O|"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(d.pid, sig), 0);
    EXPECT_EQ(WaitChild(d, std::chrono::seconds(5)), 0) << strsignal(sig) << ReadFile(d.err);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1)) << strsignal(sig);
    bool closed = false;
    for (const auto& datagram : udp.ReceiveAll(200)) {
      closed = closed || datagram.bytes.find("|C|") != std::string::npos;
    }
    EXPECT_TRUE(closed) << strsignal(sig);
    EXPECT_EQ(folder.Settings(), before);
    EXPECT_NE(ReadFile(d.err).find("Soundcard input = Band simulator"), std::string::npos)
        << ReadFile(d.err);
  }
}

}  // namespace
}  // namespace merivac::daemon
