// CliTest.cpp - merivac-cli end to end: synthesised band audio through the
// capture chain and the real jt9, and the command-line errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "CliCommands.h"
#include "codec/CycleWav.h"
#include "codec/bridge/Jt9Fixture.h"
#include "common/DateTime.h"
#include "support/ScopedTimeZone.h"
#include "support/WavHeader.h"

namespace merivac::cli {
namespace {

using testing::ProgramFolder;

struct CliRun {
  int code;
  std::string out, err;
};

// In-process run with string streams for the two outputs.
CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

// Splits on newlines. A last line without a newline is still kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class CliTest : public ::testing::Test {
 protected:
  std::string Wav(const std::string& name) const { return (folder.Path() / name).string(); }
  // Synthesises a recording and decodes it; returns the decode lines.
  std::vector<std::string> SynthAndDecode(const std::vector<std::string>& synthArgs,
                                          const std::vector<std::string>& decodeArgs) {
    // Always writes in.wav, so each call overwrites the recording of the one before. Decode gets
    // the fixed --utc 261209_1940, so every decode line starts with 1940.
    std::vector<std::string> s = {"synth", "--folder", folder.Str()};
    s.insert(s.end(), synthArgs.begin(), synthArgs.end());
    s.push_back(Wav("in.wav"));
    const CliRun synth = Cli(s);
    EXPECT_EQ(synth.code, 0) << synth.err;
    std::vector<std::string> d = {"decode", "--folder", folder.Str(), "--utc", "261209_1940"};
    d.insert(d.end(), decodeArgs.begin(), decodeArgs.end());
    d.push_back(Wav("in.wav"));
    const CliRun decode = Cli(d);
    EXPECT_EQ(decode.code, 0) << decode.err;
    return Lines(decode.out);
  }
  ProgramFolder folder;
};

// Decode line columns as checked here: 0-3 the hhmm, 9-12 the time shift, 14-17 the audio
// frequency, 19 the mode character, from 22 the message.
TEST_F(CliTest, RoundTripJt9OneAtMinus15Db) {
  const auto lines =
      SynthAndDecode({"--mode", "1", "--tx", "1100:-15:CQ K1ABC FN42"}, {"--mode", "1"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 4), "1940");
  EXPECT_EQ(lines[0].substr(9, 10), " 0.0 1100 ");
  EXPECT_EQ(lines[0][19], '1');
  EXPECT_EQ(lines[0].substr(22, 13), "CQ K1ABC FN42");
  // The pass file was deleted after the pass.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "save" / "261209_1940.wav"));
}

// Two stations at -20 dB in every sub-mode, through the band simulator's
// signal, the capture chain and jt9, at their real frequencies.
TEST_F(CliTest, EverySubModeTwoStationsAtMinus20Db) {
  struct Case {
    const char* mode;
    int f1, f2;
    char modeChar;
  };
  // The mode column holds one character, so JT9-10 shows as 'X' while the other modes show their
  // number.
  const Case cases[] = {
      {"1", 800, 1300, '1'}, {"2", 700, 1250, '2'}, {"5", 400, 700, '5'}, {"10", 250, 380, 'X'}};
  for (const auto& c : cases) {
    const auto lines =
        SynthAndDecode({"--mode", c.mode, "--tx", std::to_string(c.f1) + ":-20:CQ K1ABC FN42",
                        "--tx", std::to_string(c.f2) + ":-20:W1XYZ K1ABC -12"},
                       {"--mode", c.mode});
    // Exactly two lines: the CQ at f1 is expected first and the reply at f2 second.
    ASSERT_EQ(lines.size(), 2u) << "JT9-" << c.mode;
    EXPECT_EQ(std::stoi(lines[0].substr(14, 4)), c.f1) << "JT9-" << c.mode;
    EXPECT_EQ(lines[0].substr(22, 13), "CQ K1ABC FN42");
    EXPECT_EQ(std::stoi(lines[1].substr(14, 4)), c.f2) << "JT9-" << c.mode;
    EXPECT_EQ(lines[1].substr(22, 15), "W1XYZ K1ABC -12");
    EXPECT_EQ(lines[0][19], c.modeChar);
  }
}

// The same LO of 10000 Hz goes to synth and decode, and the decode reports the 1000 Hz audio
// frequency that synth was given.
TEST_F(CliTest, MixerShiftsTheBandDownByTheLo) {
  const auto lines =
      SynthAndDecode({"--mode", "1", "--mixer-lo", "10000", "--tx", "1000:-20:CQ K1ABC FN42"},
                     {"--mode", "1", "--mixer-lo", "10000"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(14, 4), "1000");
}

// With --multi the decoder runs several passes over the same audio. A message found in more than
// one pass must still print once, so two stations give two lines with two distinct messages.
TEST_F(CliTest, ElevenPassesShowEachDecodeOnce) {
  const auto lines = SynthAndDecode(
      {"--mode", "1", "--tx", "900:-18:CQ K1ABC FN42", "--tx", "1250:-18:W1XYZ K1ABC -12"},
      {"--mode", "1", "--multi"});
  ASSERT_EQ(lines.size(), 2u);
  std::set<std::string> messages;
  for (const auto& l : lines) messages.insert(l.substr(22));
  EXPECT_EQ(messages.size(), 2u);
  // Shown with the shift of the first pass that decoded it: pass 0 here.
  EXPECT_EQ(lines[0].substr(9, 4), " 0.0");
}

// Lightning noise (50 impulses a second, 40 dB above the noise) hides a
// -18 dB station; the noise blanker brings it back, at its default
// threshold or at one given after the option.
TEST_F(CliTest, NoiseBlankerRecoversADecodeHiddenByQrn) {
  // The recording holds the lightning noise, 50 impulses a second at 40 dB, above the --noise 300
  // background.
  const CliRun synth = Cli({"synth", "--folder", folder.Str(), "--mode", "1", "--noise", "300",
                            "--qrn", "50:40", "--tx", "1100:-18:CQ K1ABC FN42", Wav("qrn.wav")});
  ASSERT_EQ(synth.code, 0) << synth.err;
  auto decode = [&](const std::vector<std::string>& options) {
    std::vector<std::string> d = {"decode",      "--folder", folder.Str(), "--utc",
                                  "261209_1940", "--mode",   "1"};
    d.insert(d.end(), options.begin(), options.end());
    d.push_back(Wav("qrn.wav"));
    const CliRun r = Cli(d);
    EXPECT_EQ(r.code, 0) << r.err;
    return Lines(r.out);
  };
  // Without the blanker the station is hidden, and the decode still exits 0.
  EXPECT_TRUE(decode({}).empty());
  // The bare option uses the default threshold, 14 is given explicitly, and --multi combines with
  // the blanker. The thresholds 5 and 41 are refused in the bad-argument test.
  for (const auto& options : std::vector<std::vector<std::string>>{
           {"--noise-blanker"}, {"--noise-blanker", "14"}, {"--noise-blanker", "--multi"}}) {
    const auto lines = decode(options);
    ASSERT_EQ(lines.size(), 1u) << options.size();
    EXPECT_EQ(lines[0].substr(14, 4), "1100");
    EXPECT_EQ(lines[0].substr(22, 13), "CQ K1ABC FN42");
  }
}

// Encode prints the message's channel symbols on a single line.
TEST_F(CliTest, EncodePrintsTheSymbols) {
  const CliRun r = Cli({"encode", "--folder", folder.Str(), "CQ K1ABC FN42"});
  EXPECT_EQ(r.code, 0);
  // rfind with position 0 only matches at the start, so this checks the prefix.
  EXPECT_EQ(r.out.rfind("0 0 6 2 0 3 5 3 4 0 1 7", 0), 0u);
  EXPECT_EQ(Lines(r.out).size(), 1u);
  EXPECT_EQ(r.out.size(), 85u * 2);  // 85 digits, 84 blanks and the line end
}

// Every case must exit 2, write an error, and print nothing to standard output. Cases include an
// unknown mode 3, a month of 13 in --utc, --tx without its message part, nan and inf numbers, a
// --qrn without its level, a zero impulse rate, and two messages for encode.
TEST_F(CliTest, BadArgumentsExitWithTwo) {
  const std::string in = Wav("in.wav");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"decode", in},
      {"decode", "--mode", "3", in},
      {"decode", "--mode", "1"},
      {"decode", "--mode", "1", "--mixer-lo", "abc", in},
      {"decode", "--mode", "1", "--rx-low", "300", in},
      {"decode", "--mode", "1", "--utc", "261309_1940", in},
      {"decode", "--mode", "1", "--bogus", in},
      {"decode", "--mode"},
      {"synth", "--mode", "1", in},
      {"synth", "--mode", "1", "--tx", "1000:-15", in},
      {"synth", "--mode", "1", "--tx", "x:-15:CQ K1ABC FN42", in},
      {"synth", "--mode", "1", "--tx", "nan:-15:CQ K1ABC FN42", in},
      {"synth", "--mode", "1", "--tx", "1000:nan:CQ K1ABC FN42", in},
      {"synth", "--mode", "1", "--tx", "inf:-15:CQ K1ABC FN42", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--seconds", "nan", in},
      {"synth", "--mode", "1", "--tx", "23990:-15:CQ K1ABC FN42", in},  // tones above 24000 Hz
      {"synth", "--mode", "1", "--tx", "4100:-15:CQ K1ABC FN42", "--mixer-lo", "19999", in},
      {"decode", "--mode", "1", "--noise-blanker", "5", in},
      {"decode", "--mode", "1", "--noise-blanker", "41", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--qrn", "10", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--qrn", "0:40", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--qrn", "10:101", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--qrn", "nan:40", in},
      {"synth", "--mode", "1", "--tx", "1000:-15:CQ K1ABC FN42", "--noise", "0", in},
      {"encode"},
      {"encode", "--folder", folder.Str(), "A", "B"},
  };
  for (const auto& args : cases) {
    const CliRun r = Cli(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.code, 2) << joined;
    EXPECT_FALSE(r.err.empty()) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
  }
}

TEST_F(CliTest, UnusableInputOrMissingToolsExitWithTwo) {
  // A missing input exits 2, and the error names the file.
  const CliRun missing = Cli({"decode", "--mode", "1", "--folder", folder.Str(), Wav("none.wav")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("none.wav"), std::string::npos);

  { std::ofstream(Wav("text.wav")) << "this is not a WAV file at all"; }
  EXPECT_EQ(Cli({"decode", "--mode", "1", "--folder", folder.Str(), Wav("text.wav")}).code, 2);

  // A header that promises ten seconds of sound, and none of it there.
  {
    std::ofstream f(Wav("promise.wav"), std::ios::binary);
    // 960000 bytes of 16-bit mono at 48000 Hz is 480000 samples, ten seconds. The file ends after
    // the header, so it holds no sound.
    testing::WriteWavHeader(f, 1, 1, 48000, 16, 960000);
  }
  const CliRun promise =
      Cli({"decode", "--mode", "1", "--folder", folder.Str(), Wav("promise.wav")});
  EXPECT_EQ(promise.code, 2);
  EXPECT_NE(promise.err.find("promise.wav holds no sound"), std::string::npos) << promise.err;

  // The cycle file itself (12000 samples per second) is the wrong format.
  auto rec = std::make_unique<CycleRecording>();
  ASSERT_TRUE(WriteCycleWav(*rec, folder.Str() + "/save", "cycle.wav", 0.0));
  EXPECT_EQ(Cli({"decode", "--mode", "1", "--folder", folder.Str(),
                 (folder.Path() / "save" / "cycle.wav").string()})
                .code,
            2);

  testing::TempDir empty;
  // The input does not exist either, yet the error names wsjt/jt9_copy, so the tools are checked
  // before the recording.
  const CliRun noTools = Cli({"decode", "--mode", "1", "--folder", empty.Str(), Wav("none.wav")});
  EXPECT_EQ(noTools.code, 2);
  EXPECT_NE(noTools.err.find("wsjt/jt9_copy"), std::string::npos);
  EXPECT_EQ(Cli({"encode", "--folder", empty.Str(), "CQ K1ABC FN42"}).code, 2);
}

// A decoder that fails is a failed decode (exit 1), not an empty band.
TEST_F(CliTest, FailingDecoderExitsWithOne) {
  // A -60 dB station over two seconds decodes to nothing; here only the replaced decoder's
  // behaviour matters.
  const CliRun synth = Cli({"synth", "--folder", folder.Str(), "--mode", "1", "--seconds", "2",
                            "--tx", "1000:-60:CQ K1ABC FN42", Wav("quiet.wav")});
  ASSERT_EQ(synth.code, 0);
  // A decode line printed before a crash must not count. A non-zero exit, or output that never
  // ends, is likewise a failed decode.
  const char* scripts[] = {
      "echo '1940 -15  0.1 1225 @  CQ K1ABC FN42'; kill -SEGV $$",  // crashes
      "echo 'bad input'; exit 2",                                   // fails
      "exec yes 'garbage garbage garbage garbage garbage'",         // never ends
  };
  for (const char* script : scripts) {
    folder.ReplaceTool("jt9_copy", script);
    const CliRun r = Cli({"decode", "--folder", folder.Str(), "--mode", "1", Wav("quiet.wav")});
    EXPECT_EQ(r.code, 1) << script << "\n" << r.err;
    EXPECT_NE(r.err.find("decoder"), std::string::npos) << r.err;
  }
}

// Tool copies that cannot be run are an unusable program folder (exit 2);
// ones that run and misbehave fail the command (exit 1); decode lines with
// values no decoder gives are dropped. Nothing crashes or hangs.
TEST_F(CliTest, BrokenToolCopiesGiveAClearErrorNotACrash) {
  const CliRun synth = Cli({"synth", "--folder", folder.Str(), "--mode", "1", "--seconds", "2",
                            "--tx", "1000:-60:CQ K1ABC FN42", Wav("quiet.wav")});
  ASSERT_EQ(synth.code, 0);
  const auto decode = [this] {
    return Cli({"decode", "--folder", folder.Str(), "--mode", "1", Wav("quiet.wav")});
  };
  // Each line has one impossible field: an SNR of 999, a shift of 99.9, a frequency of 9999, nan,
  // or 1e30. All of them are dropped, and the decode exits 0 with empty output.
  folder.ReplaceTool("jt9_copy",
                     "echo '1940 999  0.1 1225 @  CQ K1ABC FN42'\n"
                     "echo '1940 -15 99.9 1225 @  CQ K1ABC FN42'\n"
                     "echo '1940 -15  0.1 9999 @  CQ K1ABC FN42'\n"
                     "echo '1940 -15  nan 1225 @  CQ K1ABC FN42'\n"
                     "echo '1940 -15 1e30 1225 @  CQ K1ABC FN42'");
  const CliRun absurd = decode();
  EXPECT_EQ(absurd.code, 0) << absurd.err;
  EXPECT_EQ(absurd.out, "");
  ::chmod((folder.Path() / "wsjt" / "jt9_copy").c_str(), 0644);
  const CliRun notExecutable = decode();
  EXPECT_EQ(notExecutable.code, 2);
  EXPECT_NE(notExecutable.err.find("no executable wsjt/jt9_copy"), std::string::npos);

  // Each encoder misbehaves in its own way, and each must give exit 1, an empty standard output,
  // and the same error.
  const char* encoders[] = {
      "kill -SEGV $$",         // crashes
      "exit 0",                // prints nothing
      "echo '0 1 2 3'",        // too few symbols
      "exec yes '0 1 2 3 4'",  // never ends
  };
  for (const char* script : encoders) {
    folder.ReplaceTool("jt9code_copy", script);
    const CliRun r = Cli({"encode", "--folder", folder.Str(), "CQ K1ABC FN42"});
    EXPECT_EQ(r.code, 1) << script;
    EXPECT_EQ(r.out, "") << script;
    EXPECT_NE(r.err.find("the encoder could not be run"), std::string::npos) << script;
  }
  ::chmod((folder.Path() / "wsjt" / "jt9code_copy").c_str(), 0644);
  const CliRun encoderNotExecutable = Cli({"encode", "--folder", folder.Str(), "CQ K1ABC FN42"});
  EXPECT_EQ(encoderNotExecutable.code, 2);
  EXPECT_NE(encoderNotExecutable.err.find("no executable wsjt/jt9code_copy"), std::string::npos);
}

// Recording has -60 dB signal only; an empty band is a success, unlike a failing decoder.
TEST_F(CliTest, SilenceDecodesToNothingWithExitZero) {
  const CliRun synth = Cli({"synth", "--folder", folder.Str(), "--mode", "1", "--seconds", "2",
                            "--tx", "1000:-60:CQ K1ABC FN42", Wav("quiet.wav")});
  ASSERT_EQ(synth.code, 0);
  const CliRun r = Cli({"decode", "--folder", folder.Str(), "--mode", "1", Wav("quiet.wav")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// Without --utc, decode and waterfall take the cycle running now on the UTC
// clock, also where local time is far from UTC.
TEST_F(CliTest, WithoutUtcTheCurrentUtcCycle) {
  const CliRun synth = Cli({"synth", "--folder", folder.Str(), "--mode", "1", "--seconds", "65",
                            "--tx", "1100:-10:CQ K1ABC FN42", Wav("in.wav")});
  ASSERT_EQ(synth.code, 0) << synth.err;
  // A zone five and a half hours from UTC: a run that took local time for the cycle would print a
  // different hhnn.
  testing::ScopedTimeZone zone("XST-5:30");
  // SystemUtcNow counts days, so multiplying by kMinutesPerDay, flooring and dividing back gives
  // the start of the current UTC minute.
  const auto utcCycle = [] { return std::floor(SystemUtcNow() * kMinutesPerDay) / kMinutesPerDay; };
  // A run that straddles a minute boundary is repeated.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const double before = utcCycle();
    const CliRun decode = Cli({"decode", "--folder", folder.Str(), "--mode", "1", Wav("in.wav")});
    const CliRun fallback = Cli({"waterfall", "--mode", "1", Wav("in.wav"), Wav("now.png")});
    const double after = utcCycle();
    // If the minute changed during the runs, the commands may have used different cycles, so the
    // attempt is repeated, at most three times.
    if (after != before) continue;
    ASSERT_EQ(decode.code, 0) << decode.err;
    ASSERT_EQ(Lines(decode.out).size(), 1u) << decode.out;
    EXPECT_EQ(decode.out.substr(0, 4), FormatDateTime("hhnn", before)) << decode.out;
    // The picture (whose time marks name the cycles) is the one for that
    // cycle given with --utc.
    ASSERT_EQ(fallback.code, 0) << fallback.err;
    const CliRun given =
        Cli({"waterfall", "--mode", "1", "--utc", FormatDateTime("yymmdd_hhnn", before),
             Wav("in.wav"), Wav("given.png")});
    ASSERT_EQ(given.code, 0) << given.err;
    // The picture made without --utc must match, pixel for pixel, the one made with the cycle
    // measured before the runs.
    EXPECT_TRUE(QImage(QString::fromStdString(Wav("now.png"))) ==
                QImage(QString::fromStdString(Wav("given.png"))));
    return;
  }
  FAIL() << "every run straddled a minute boundary";
}

}  // namespace
}  // namespace merivac::cli
