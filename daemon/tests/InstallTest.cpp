// InstallTest.cpp - the installed program: cmake --install into a folder of
// the test's own, the programs run from there (finding the spotting library
// through their run path), and the Debian package with its files and its
// run-time dependencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace merivac::daemon {
namespace {

namespace fs = std::filesystem;

// Runs a shell command line; returns its exit status and output.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  // Standard error is merged into the output, so a failing command's message reaches the assertion
  // text.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  // Only a normal exit yields its status. A command ended by a signal gives -1, which never
  // matches the expected 0 or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string out;
    // The tests skip rather than fail when cmake or any of the four built outputs is missing.
    if (RunCommand("cmake --version", out) != 0) GTEST_SKIP() << "no cmake here";
    for (const char* program : {"daemon/merivacd", "tools/merivac-cli/merivac-cli", "app/merivac",
                                "lib/libpskreporter.so"}) {
      if (!fs::exists(fs::path(MERIVAC_BINARY_DIR) / program)) GTEST_SKIP() << program;
    }
  }
  const fs::path build{MERIVAC_BINARY_DIR};
};

TEST_F(InstallTest, InstalledProgramsRunFromTheirPrefix) {
  testing::TempDir prefix;
  std::string out;
  // Installing into a fresh temporary prefix leaves the build machine's own folders untouched.
  ASSERT_EQ(RunCommand("cmake --install " + Quoted(build) + " --prefix " + prefix.Str(), out), 0) << out;
  for (const char* file : {"bin/merivac", "bin/merivacd", "bin/merivac-cli",
                           "share/merivac/help/Merivac.html", "share/applications/merivac.desktop",
                           "share/icons/hicolor/scalable/apps/merivac.svg"}) {
    EXPECT_TRUE(fs::exists(prefix.Path() / file)) << file;
  }
  // The spotting library is installed under a merivac subfolder rather than beside the programs.
  ASSERT_EQ(RunCommand("find " + prefix.Str() + " -name libpskreporter.so", out), 0);
  EXPECT_NE(out.find("/merivac/libpskreporter.so"), std::string::npos) << out;

  // The installed daemon must start, print its usage with --grabber and exit with 0.
  EXPECT_EQ(RunCommand(Quoted(prefix.Path() / "bin/merivacd") + " --help", out), 0) << out;
  EXPECT_NE(out.find("--grabber"), std::string::npos) << out;
  // The encoder of a program folder beside the installed programs.
  testing::TempDir folder;
  // The program folder holds only the encoder, linked in as jt9code_copy, which is all encode
  // needs.
  fs::create_directories(folder.Path() / "wsjt");
  fs::create_symlink(std::string(MERIVAC_WSJT_BIN) + "/jt9code",
                     folder.Path() / "wsjt/jt9code_copy");
  EXPECT_EQ(RunCommand(Quoted(prefix.Path() / "bin/merivac-cli") + " encode --folder " + folder.Str() +
                    " 'CQ K1ABC FN42'",
                out),
            0)
      << out;
  // The 85 channel symbols of the message.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 84) << out;
  // The spotting library is found through the run path, not the build tree.
  EXPECT_EQ(RunCommand("ldd " + Quoted(prefix.Path() / "bin/merivacd") + " | grep -c 'not found'", out),
            1)
      << out;
  EXPECT_EQ(RunCommand("readelf -d " + Quoted(prefix.Path() / "bin/merivacd"), out), 0);
  // A run path relative to $ORIGIN lets the installed prefix find its library wherever the prefix
  // lies.
  EXPECT_NE(out.find("$ORIGIN/../"), std::string::npos) << out;
}

TEST_F(InstallTest, DebianPackageListsItsFilesAndDependencies) {
  std::string out;
  // Without dpkg-deb the package cannot be read, so the test is skipped.
  if (RunCommand("dpkg-deb --version", out) != 0) GTEST_SKIP() << "no dpkg-deb here";
  testing::TempDir packages;
  ASSERT_EQ(RunCommand("cpack -G DEB --config " + Quoted(build / "CPackConfig.cmake") + " -B " +
                    packages.Str(),
                out),
            0)
      << out;
  ASSERT_EQ(RunCommand("ls " + packages.Str() + "/merivac_*.deb", out), 0) << out;
  // When several packages match, the first line of ls output is used.
  const std::string deb = out.substr(0, out.find('\n'));
  ASSERT_EQ(RunCommand("dpkg-deb --contents " + deb, out), 0) << out;
  // The library is matched by name alone, because its folder inside the package is not fixed here.
  for (const char* file : {"./usr/bin/merivac", "./usr/bin/merivacd", "./usr/bin/merivac-cli",
                           "libpskreporter.so", "./usr/share/merivac/help/Merivac.html",
                           "./usr/share/applications/merivac.desktop",
                           "./usr/share/doc/merivac/merivacd.service"}) {
    EXPECT_NE(out.find(file), std::string::npos) << file << "\n" << out;
  }
  ASSERT_EQ(RunCommand("dpkg-deb --field " + deb + " Depends", out), 0) << out;
  // The Depends field must name each run-time package the programs load or run.
  for (const char* dependency :
       {"libqt6widgets6", "libportaudio2", "libcurl4", "wsjtx", "fonts-liberation"}) {
    EXPECT_NE(out.find(dependency), std::string::npos) << dependency << ": " << out;
  }
}

}  // namespace
}  // namespace merivac::daemon
