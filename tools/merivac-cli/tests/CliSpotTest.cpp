// CliSpotTest.cpp - merivac-cli decode --spot: a synthesised recording
// decoded by the real jt9 and its CQ spotted through the program's library
// to a loopback collector, at dial + audio (+ mixer LO) frequency and with
// the recording's cycle start as the time; the argument errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "CliCommands.h"
#include "codec/bridge/Jt9Fixture.h"
#include "common/DateTime.h"
#include "support/LoopbackReceiver.h"
#include "support/PskReporterDatagram.h"

namespace merivac::cli {
namespace {

using merivac::testing::LoopbackReceiver;
using merivac::testing::ProgramFolder;

// True only when both jt9 and jt9code are in MERIVAC_WSJT_BIN; the spot test skips without them,
// and the argument test stops before its process part.
bool ToolsPresent() {
  return std::filesystem::exists(std::string(MERIVAC_WSJT_BIN) + "/jt9") &&
         std::filesystem::exists(std::string(MERIVAC_WSJT_BIN) + "/jt9code");
}

// The exit code of one command and everything it wrote to its output and error streams, each kept
// as a string.
struct CliRun {
  int code;
  std::string out, err;
};

// Runs the command inside this test process through RunCli, so whatever a command loads stays
// loaded for the tests after it.
CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

// merivac-cli as a process of its own, for what must not depend on this test
// program's past: a library loaded by an earlier test stays resident (its
// C++ code has unique symbols, which the loader never unloads), and a bare
// library name would find that copy.
const std::filesystem::path kCli =
    std::filesystem::path(MERIVAC_BINARY_DIR) / "tools" / "merivac-cli" / "merivac-cli";
// Runs the built merivac-cli through the shell with every argument in single quotes. Output and
// errors go to cli.out and cli.err in dir, and the next call overwrites them. The code is -1 when
// the child did not exit normally, for example when a signal ended it.
CliRun CliProcess(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::string command = "'" + kCli.string() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  const std::filesystem::path out = dir / "cli.out", err = dir / "cli.err";
  command += " >'" + out.string() + "' 2>'" + err.string() + "'";
  // std::system returns a wait status, not the exit code, so WIFEXITED and WEXITSTATUS unpack it.
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadFile(out),
          testing::ReadFile(err)};
}

class CliSpotTest : public ::testing::Test {
 protected:
  // Points spotting at this test's loopback collector before any command runs; the 1 overwrites a
  // value left by an earlier test.
  CliSpotTest() { ::setenv("MERIVAC_PSKREPORTER", collector.HostPort().c_str(), 1); }
  // Afterwards spots go to port 9 on the loopback address, not to this fixture's collector, which
  // is destroyed with the fixture.
  ~CliSpotTest() override { ::setenv("MERIVAC_PSKREPORTER", "127.0.0.1:9", 1); }
  // Without this copy the program folder has no PSK Reporter library, and --spot fails to
  // initialise, as the second test checks.
  void AddLibrary() {
    std::filesystem::copy_file(std::string(MERIVAC_BINARY_DIR) + "/lib/libpskreporter.so",
                               folder.Path() / "libpskreporter.so");
  }
  // Two stations: a CQ at 1100 Hz and a reply at 1500 Hz. Only the CQ may be spotted, so each
  // datagram must hold exactly one heard station. extra goes before the path so options such as
  // --mixer-lo reach synth.
  std::string Synth(const std::string& name, const std::vector<std::string>& extra = {}) {
    const std::string path = (folder.Path() / name).string();
    std::vector<std::string> args = {"synth",
                                     "--folder",
                                     folder.Str(),
                                     "--mode",
                                     "1",
                                     "--tx",
                                     "1100:-15:CQ K1ABC FN42",
                                     "--tx",
                                     "1500:-15:W9XYZ K1ABC -15"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(path);
    const CliRun r = Cli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return path;
  }

  LoopbackReceiver collector;
  ProgramFolder folder;
};

// Dial 474200 plus audio 1100 gives 475300 Hz. With --mixer-lo 2000 on both synth and decode, the
// spot is at 474200 + 1100 + 2000 = 477300 Hz.
TEST_F(CliSpotTest, SpotsTheCqOfARecording) {
  if (!ToolsPresent()) GTEST_SKIP() << "jt9 or jt9code is not installed";
  AddLibrary();
  // The cycle start comes from the file name.
  const struct {
    const char* name;
    std::vector<std::string> mixer;
    uint64_t hz;
  } cases[] = {{"dial", {}, 475300}, {"mixer", {"--mixer-lo", "2000"}, 477300}};
  for (const auto& c : cases) {
    // The name 261209_1940 gives the cycle start 2026-12-09 19:40, which is both the spot time and
    // the date checked below.
    const std::string wav = Synth("261209_1940.wav", c.mixer);
    std::vector<std::string> args = {"decode", "--folder", folder.Str(), "--mode", "1"};
    args.insert(args.end(), c.mixer.begin(), c.mixer.end());
    // The same decode without --spot must succeed and leave the collector silent, so any datagram
    // seen later comes from --spot alone.
    const CliRun plain = Cli([&] {
      auto a = args;
      a.push_back(wav);
      return a;
    }());
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_FALSE(collector.Receive(200)) << c.name << ": without --spot nothing is sent";

    // The mixer options are already in args, so the spotting run uses the same LO as the plain
    // run.
    args.insert(args.end(), {"--spot", "DL1ABC:JO62", "--dial", "474200", wav});
    const CliRun r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("spotted K1ABC FN42 " + std::to_string(c.hz) + " Hz"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 spot sent to PSK Reporter as DL1ABC"), std::string::npos) << r.out;

    const auto datagram = collector.Receive();
    ASSERT_TRUE(datagram) << c.name;
    merivac::testing::ipfix::Collector ipfix;
    merivac::testing::PskDatagram d;
    std::string error;
    // Parses the IPFIX datagram into the receiver record and the heard stations.
    ASSERT_TRUE(merivac::testing::ReadPskDatagram(ipfix, datagram->bytes, d, error)) << error;
    EXPECT_EQ(d.receiverCall, "DL1ABC");
    EXPECT_EQ(d.receiverLocator, "JO62");
    EXPECT_EQ(d.software, "Merivac 0.1.0.0.");
    ASSERT_EQ(d.heard.size(), 1u) << c.name;
    EXPECT_EQ(d.heard[0].call, "K1ABC");
    EXPECT_EQ(d.heard[0].locator, "FN42");
    EXPECT_EQ(d.heard[0].frequency, c.hz);
    EXPECT_EQ(d.heard[0].mode, "JT9");
    const double start = EncodeDateTime(2026, 12, 9, 19, 40);
    // Converts EncodeDateTime's day-count value to whole seconds, rounded to nearest by the +0.5.
    // The datagram must carry this as the spot time, the cycle start from the file name.
    EXPECT_EQ(d.heard[0].time, static_cast<uint64_t>((start - 25569.0) * 86400.0 + 0.5));
    // Removed so the next case's synth starts without this file.
    std::filesystem::remove(wav);
  }
}

// Each case must fail with kExitUsage before any tool or library is used. JO6 is too short for a
// grid, --dial 0 is refused, and band.wav has no cycle start in its name and no --utc.
TEST_F(CliSpotTest, ArgumentErrorsAndAMissingLibrary) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--spot", "DL1ABC:JO62", "261209_1940.wav"}, "--spot needs --dial"},
      {{"--spot", "DL1ABC", "--dial", "474200", "261209_1940.wav"}, "--spot must be CALL:GRID"},
      {{"--spot", "DL1ABC:JO6", "--dial", "474200", "261209_1940.wav"}, "--spot must be"},
      {{"--spot", "DL1ABC:JO62", "--dial", "0", "261209_1940.wav"}, "--dial must be"},
      {{"--spot", "DL1ABC:JO62", "--dial", "474200", "band.wav"}, "cycle start"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"decode", "--folder", folder.Str(), "--mode", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun r = Cli(args);
    EXPECT_EQ(r.code, kExitUsage) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // --utc gives the time when the name does not.
  if (!ToolsPresent()) return;
  // Runs as its own process: an earlier test's library stays loaded in this one and would let the
  // missing-library case pass.
  if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " is not built";
  // band.wav names no cycle, so the time must come from --utc.
  const std::string wav = Synth("band.wav");
  const CliRun r =
      CliProcess({"decode", "--folder", folder.Str(), "--mode", "1", "--utc", "261209_1940",
                  "--spot", "DL1ABC:JO62", "--dial", "474200", wav},
                 folder.Path());
  // AddLibrary is not called here, so initialisation fails, the command exits with kExitFailed,
  // and nothing reaches the collector.
  EXPECT_EQ(r.code, kExitFailed) << "the folder has no library";
  EXPECT_NE(r.err.find("PSK Reporter initialisation failed"), std::string::npos) << r.err;
  EXPECT_FALSE(collector.Receive(200));
}

}  // namespace
}  // namespace merivac::cli
