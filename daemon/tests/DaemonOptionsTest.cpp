// DaemonOptionsTest.cpp - merivacd's command line and its grabber pictures.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "DaemonOptions.h"
#include "GrabberPictures.h"
#include "common/DateTime.h"
#include "support/TempDir.h"

namespace merivac::daemon {
namespace {

namespace fs = std::filesystem;

// The four accepted forms are a live station with every option, a replay, a simulation and --help.
// An option that is left out keeps its default.
TEST(DaemonOptions, AcceptsTheDocumentedForms) {
  DaemonOptions o;
  std::string error;
  ASSERT_TRUE(ParseDaemonArgs({"--folder", "/srv/lf", "--input", "Band simulator", "--mode", "10",
                               "--grabber", "/var/www/wf", "--grabber-keep", "12"},
                              o, error))
      << error;
  EXPECT_EQ(o.folder, "/srv/lf");
  EXPECT_EQ(o.input.value_or(""), "Band simulator");
  // value_or turns an unset optional into a failed comparison rather than an exception.
  EXPECT_EQ(o.mode.value_or(0), 10u);
  EXPECT_EQ(o.grabberDir, "/var/www/wf");
  EXPECT_EQ(o.grabberKeep, 12);
  EXPECT_TRUE(o.replayFile.empty());

  DaemonOptions r;
  ASSERT_TRUE(ParseDaemonArgs({"--replay", "night.wav", "--start", "261209_1940"}, r, error));
  EXPECT_EQ(r.replayFile, "night.wav");
  // The start is read as yymmdd_hhnn: 261209_1940 is 9 December of year 26 at 19:40, which
  // EncodeDateTime places in 2026.
  EXPECT_DOUBLE_EQ(r.replayStart, EncodeDateTime(2026, 12, 9, 19, 40));
  EXPECT_EQ(r.grabberKeep, kDefaultGrabberKeep);

  DaemonOptions sim;
  ASSERT_TRUE(ParseDaemonArgs({"--simulate", "1440", "--start", "261209_0000", "--input",
                               "Band simulator"},
                              sim, error))
      << error;
  EXPECT_EQ(sim.simulateCycles, 1440);
  // A start of _0000 equals EncodeDateTime given the date alone.
  EXPECT_DOUBLE_EQ(sim.replayStart, EncodeDateTime(2026, 12, 9));

  DaemonOptions h;
  ASSERT_TRUE(ParseDaemonArgs({"--help"}, h, error));
  EXPECT_TRUE(h.help);
}

// Each list must be refused: an unknown mode or trailing text, a missing value, a keep below 1, an
// impossible date or time, --start without --replay or --simulate, --simulate of zero or combined
// with --replay, and unknown words.
TEST(DaemonOptions, RefusesWhatCannotWork) {
  const std::vector<std::vector<std::string>> bad = {
      {"--mode", "3"},
      {"--mode", "10x"},
      {"--mode"},
      {"--grabber-keep", "0"},
      {"--grabber-keep", "-5"},
      {"--replay", "a.wav"},                          // no --start
      {"--replay", "a.wav", "--start", "260231_1200"},  // 31 February
      {"--replay", "a.wav", "--start", "261209_2460"},
      {"--start", "261209_1940"},                     // without --replay
      {"--simulate", "10"},                           // no --start
      {"--simulate", "0", "--start", "261209_1940"},
      {"--simulate", "5", "--replay", "a.wav", "--start", "261209_1940"},
      {"--transmit"},
      {"stray"},
  };
  for (const auto& args : bad) {
    DaemonOptions o;
    std::string error;
    std::string joined;
    // The joined arguments name the failing case in the assertion message.
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(ParseDaemonArgs(args, o, error)) << joined;
    // A refusal must also explain itself in error, not just return false.
    EXPECT_FALSE(error.empty()) << joined;
  }
}

// A small picture of one colour, so the colour shows which write a file came from.
QImage Picture(QColor colour) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST(GrabberPictures, KeepsTheNewestAndReplacesLatest) {
  testing::TempDir dir;
  // The folder does not exist yet; Write's call to Prepare creates it.
  const fs::path pictures = dir.Path() / "wf";  // made on the first write
  GrabberPictures grabber(pictures.string(), 3);
  const std::vector<std::string> cycles = {"261209_1938", "261209_1939", "261209_1940",
                                           "261209_1941", "261209_1942"};
  for (size_t i = 0; i < cycles.size(); ++i) {
    std::string error;
    // The red channel runs 0, 50, 100, 150, 200, so every write's picture differs.
    ASSERT_TRUE(grabber.Write(Picture(QColor(static_cast<int>(i) * 50, 0, 0)), cycles[i], error))
        << error;
  }
  // An operator's own file in the folder is not a cycle picture.
  std::ofstream(pictures / "index.html") << "<img src=latest.png>";
  std::string error;
  // Before this sixth write, 1940, 1941 and 1942 remain. With keep 3 it adds 1943 and removes
  // 1940.
  ASSERT_TRUE(grabber.Write(Picture(Qt::green), "261209_1943", error)) << error;

  EXPECT_EQ(grabber.CyclePictures(),
            (std::vector<std::string>{"261209_1941.png", "261209_1942.png", "261209_1943.png"}));
  EXPECT_TRUE(fs::exists(pictures / "index.html"));
  QImage latest(QString::fromStdString((pictures / "latest.png").string()));
  ASSERT_FALSE(latest.isNull());
  // Pixel (5, 5) lies inside the 20 by 10 picture and must be green, the colour of the last write.
  EXPECT_EQ(latest.pixelColor(5, 5), QColor(Qt::green));
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(pictures)) {
    // Temporaries begin with a dot, so any dotted name here is a temporary that was left behind.
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

// A regular file as the parent makes the folder impossible to create, so Write fails in Prepare
// with a sentence saying what it cannot do.
TEST(GrabberPictures, SaysWhyWhenTheFolderCannotBeMade) {
  testing::TempDir dir;
  std::ofstream(dir.Path() / "file") << "x";
  GrabberPictures grabber((dir.Path() / "file" / "wf").string(), 3);
  std::string error;
  EXPECT_FALSE(grabber.Write(Picture(Qt::red), "261209_1940", error));
  EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

}  // namespace
}  // namespace merivac::daemon
