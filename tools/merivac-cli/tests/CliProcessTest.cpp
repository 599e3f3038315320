// CliProcessTest.cpp - merivac-cli as its own process: decodes running side
// by side in one program folder, a decode stopped by a signal, and a
// recording that claims to be enormous, under a memory limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CliCommands.h"
#include "codec/bridge/Jt9Fixture.h"
#include "support/ChildRun.h"
#include "support/WavHeader.h"

namespace merivac::cli {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFolder;
using testing::ReadFile;

const fs::path kCli = fs::path(MERIVAC_BINARY_DIR) / "tools" / "merivac-cli" / "merivac-cli";

using testing::ChildRun;
using testing::ChildSetup;
using testing::WaitChild;

ChildRun Start(const std::vector<std::string>& args, const fs::path& dir, const std::string& tag,
               const ChildSetup& setup = {}) {
  return testing::StartChild(kCli, args, dir, tag, setup);
}

// The environment entry that turns leak checking off in a child (a later
// ASAN_OPTIONS entry overrides an earlier one; without the sanitizers the
// variable means nothing).
std::string NoLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":detect_leaks=0";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

bool Alive(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

class CliProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCli)) GTEST_SKIP() << kCli << " is not built";
  }
  std::string Synth(const std::string& name, const std::string& tx) {
    const std::string path = (folder.Path() / name).string();
    std::ostringstream out, err;
    EXPECT_EQ(
        RunCli({"synth", "--folder", folder.Str(), "--mode", "1", "--tx", tx, path}, out, err), 0)
        << err.str();
    return path;
  }
  ProgramFolder folder;
};

// Two decodes of two recordings at once, in the same program folder: each
// prints its own recording's decode.
TEST_F(CliProcessTest, DecodesSideBySideDoNotMix) {
  const std::string a = Synth("a.wav", "1100:-12:CQ K1ABC FN42");
  const std::string b = Synth("b.wav", "1300:-12:CQ W9XYZ EN37");
  const std::vector<std::string> common = {"decode",     "--mode", "1",          "--folder",
                                           folder.Str(), "--utc",  "261209_1940"};
  auto args = [&](const std::string& file) {
    std::vector<std::string> v = common;
    v.push_back(file);
    return v;
  };
  const ChildRun ca = Start(args(a), folder.Path(), "a");
  const ChildRun cb = Start(args(b), folder.Path(), "b");
  EXPECT_EQ(WaitChild(ca), 0) << ReadFile(ca.err);
  EXPECT_EQ(WaitChild(cb), 0) << ReadFile(cb.err);
  const std::string outA = ReadFile(ca.out), outB = ReadFile(cb.out);
  EXPECT_NE(outA.find("CQ K1ABC FN42"), std::string::npos) << outA;
  EXPECT_EQ(outA.find("W9XYZ"), std::string::npos) << outA;
  EXPECT_NE(outB.find("CQ W9XYZ EN37"), std::string::npos) << outB;
  EXPECT_EQ(outB.find("K1ABC"), std::string::npos) << outB;
  // Nothing of theirs is left in the program folder's save/.
  EXPECT_TRUE(fs::is_empty(folder.Path() / "save"));
}

// Run inside the program folder, without --folder: the tools are found
// relative to it.
TEST_F(CliProcessTest, DecodesInTheProgramFolderItself) {
  Synth("in.wav", "1100:-12:CQ K1ABC FN42");
  const ChildRun c =
      Start({"decode", "--mode", "1", "in.wav"}, folder.Path(), "here", {.cwd = folder.Path()});
  EXPECT_EQ(WaitChild(c), 0) << ReadFile(c.err);
  EXPECT_NE(ReadFile(c.out).find("CQ K1ABC FN42"), std::string::npos) << ReadFile(c.err);
}

// SIGTERM during the decoder's run: the decoder is ended, the temporary
// recording removed, and the exit status tells the signal.
TEST_F(CliProcessTest, SignalEndsTheDecoderAndRemovesTheRecording) {
  const std::string in = Synth("in.wav", "1100:-12:CQ K1ABC FN42");
  folder.ReplaceTool("jt9_copy", "echo $$ > decoder.pid; exec sleep 30");
  testing::TempDir tmp;
  const ChildRun c = Start({"decode", "--mode", "1", "--folder", folder.Str(), in}, folder.Path(),
                           "c", {.env = {"TMPDIR=" + tmp.Str()}});
  const fs::path pidFile = folder.Path() / "wsjt" / "decoder.pid";
  for (int i = 0; i < 500 && (!fs::exists(pidFile) || fs::file_size(pidFile) == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(pidFile)) << ReadFile(c.err);
  const int decoder = std::stoi(ReadFile(pidFile));
  EXPECT_FALSE(fs::is_empty(tmp.Path()));  // the recording is there meanwhile
  ::kill(c.pid, SIGTERM);
  EXPECT_EQ(WaitChild(c), 128 + SIGTERM);
  EXPECT_TRUE(fs::is_empty(tmp.Path()));
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !Alive(decoder);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the decoder still runs";
}

// A 2 GB recording (sparse, so the test costs no disk): decode reads only
// the one cycle it needs, so it works under a memory limit of 1 GB. Under
// AddressSanitizer the address space cannot be capped (its shadow memory
// alone reserves terabytes); there the peak resident memory tells instead.
TEST_F(CliProcessTest, EnormousRecordingNeedsNoEnormousMemory) {
  const std::string path = (folder.Path() / "big.wav").string();
  {
    std::ofstream f(path, std::ios::binary);
    testing::WriteWavHeader(f, 1, 1, 48000, 16, 0x80000000u);
  }
  fs::resize_file(path, 44 + 0x80000000ull);
  const rlim_t limit = 1024ull * 1024 * 1024;
  const ChildRun c = Start({"decode", "--mode", "1", "--folder", folder.Str(), path}, folder.Path(),
                           "big", {.memoryLimit = kAddressSanitizer ? 0 : limit});
  long peakKb = 0;
  EXPECT_EQ(WaitChild(c, std::chrono::minutes(5), &peakKb), 0) << ReadFile(c.err);
  EXPECT_LT(static_cast<rlim_t>(peakKb) * 1024, limit);
}

// The picture goes to OUT only whole: a write that fails half-way (the disk
// full, here a file size limit) or cannot start exits 1 and leaves an
// earlier OUT as it was, with nothing beside it.
TEST_F(CliProcessTest, WaterfallWritesItsPictureWholeOrNotAtAll) {
  const std::string in = Synth("in.wav", "1100:-12:CQ K1ABC FN42");
  testing::TempDir outDir;
  const fs::path out = outDir.Path() / "out.png";
  std::ofstream(out) << "the earlier picture";
  std::ofstream(outDir.Path() / "plain") << "a file, not a folder";
  struct Case {
    fs::path out;
    rlim_t fileSizeLimit;
  };
  const Case failing[] = {{out, 2048}, {outDir.Path() / "plain" / "out.png", 0}};
  for (const Case& c : failing) {
    // When libpng fails part-way, Qt's PNG writer leaks its row buffer
    // (libpng's error jumps past Qt's delete): not ours to find.
    const ChildRun child = Start({"waterfall", "--mode", "1", in, c.out.string()}, folder.Path(),
                                 "w", {.env = {NoLeakCheck()}, .fileSizeLimit = c.fileSizeLimit});
    EXPECT_EQ(WaitChild(child), 1) << c.out;
    EXPECT_NE(ReadFile(child.err).find("cannot write " + c.out.string()), std::string::npos)
        << ReadFile(child.err);
    const std::string now = ReadFile(out);
    EXPECT_TRUE(now == "the earlier picture") << c.out << ": OUT holds " << now.size() << " bytes";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outDir.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out.png", "plain"})) << c.out;
  }
  // Without a limit the same command replaces it, and the picture is larger
  // than the limit above.
  const ChildRun ok = Start({"waterfall", "--mode", "1", in, out.string()}, folder.Path(), "ok");
  ASSERT_EQ(WaitChild(ok), 0) << ReadFile(ok.err);
  EXPECT_GT(fs::file_size(out), 2048u);
  EXPECT_EQ(ReadFile(out).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace merivac::cli
