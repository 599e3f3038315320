// WavDevicesTest.cpp - the WAV-file input and the WAV recorder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/AudioDevicesSetup.h"
#include "audio/WavFile.h"
#include "audio/WavFileInput.h"
#include "audio/WavRecorder.h"
#include "common/DebugLog.h"
#include "SignalMeasure.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using testing::Record;

// The values step by 37 through the whole int16_t range, starting at -32768. The wraparound in
// size_t arithmetic is undone by the cast, so k=1 gives -32731. Neighbouring samples differ, so a
// dropped or repeated sample breaks the comparison.
std::vector<int16_t> Ramp(size_t n) {
  std::vector<int16_t> x(n);
  for (size_t k = 0; k < n; ++k) x[k] = static_cast<int16_t>((k * 37) % 65536 - 32768);
  return x;
}

// A WAV file with any header fields and an optional chunk before "data".
void WriteWav(const std::string& path, uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
              const std::vector<int16_t>& samples, bool extraChunk = false) {
  std::string b;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&](uint16_t v) { b += static_cast<char>(v), b += static_cast<char>(v >> 8); };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b += "RIFF";
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for the
  // data header make 36, plus the data. The optional LIST chunk adds 8 + 5 + 1 pad byte = 14.
  u32(36 + data + (extraChunk ? 14 : 0));
  b += "WAVEfmt ";
  u32(16);
  u16(tag);
  u16(channels);
  u32(rate);
  // The byte rate is rate × channels × bytes per sample, for example 48000 × 1 × 2 = 96000. The
  // block align on the next line is channels × bytes per sample.
  u32(rate * channels * bits / 8);
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  if (extraChunk) {
    b += "LIST";
    u32(5);
    b += "abcde";
    b += '\0';  // pad byte of the odd-sized chunk
  }
  b += "data";
  u32(data);
  // Samples are written little-endian, low byte first, as the u16 helper does.
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  std::ofstream(path, std::ios::binary) << b;
}

TEST(WavFileInputTest, ReplaysTheRecordingExactlyThenSilence) {
  testing::TempDir dir;
  const std::string path = (dir.Path() / "in.wav").string();
  // The length is 3 s plus 123 samples, so the end does not fall on a whole read.
  const std::vector<int16_t> ramp = Ramp(3 * 48000 + 123);
  WriteWav(path, 1, 1, 48000, 16, ramp, /*extraChunk=*/true);
  ManualClock clock;
  WavFileInput input(clock, path);
  std::string error;
  ASSERT_TRUE(input.Open(error)) << error;
  InputChannel* in = input.Start(error);
  ASSERT_NE(in, nullptr);
  // A quarter second makes 12000 samples, or 24000 bytes, available.
  clock.AdvanceSeconds(0.25);
  EXPECT_EQ(in->WaitingBytes(), 24000u);
  std::vector<int16_t> got(12000);
  ASSERT_EQ(in->Read(got.data(), 24000), 24000u);
  got.resize(12000);
  std::vector<int16_t> rest = Record(*in, clock, 4.0, 0.25);
  got.insert(got.end(), rest.begin(), rest.end());
  // The recording has about 4.25 s against 3.0 s of file, which leaves at least 1000 samples after
  // the end to check for silence.
  ASSERT_GE(got.size(), ramp.size() + 1000);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<ptrdiff_t>(ramp.size()), got.end(), [](int16_t s) { return s == 0; }));
}

TEST(WavFileInputTest, WrongFormatsAreRefusedWithTheReason) {
  testing::TempDir dir;
  const std::string path = (dir.Path() / "in.wav").string();
  const std::vector<int16_t> some(100, 5);
  const struct {
    uint16_t tag, channels;
    uint32_t rate;
    uint16_t bits;
    std::string reason;
  } cases[] = {
      {1, 1, 44100, 16, "is PCM, 44100 Hz, 1 channel(s), 16-bit; it must be PCM, 48000 Hz, mono, 16-bit"},
      {1, 2, 48000, 16, "is PCM, 48000 Hz, 2 channel(s), 16-bit; it must be PCM, 48000 Hz, mono, 16-bit"},
      {1, 1, 48000, 8, "is PCM, 48000 Hz, 1 channel(s), 8-bit; it must be PCM, 48000 Hz, mono, 16-bit"},
      {3, 1, 48000, 16, "is not PCM, 48000 Hz, 1 channel(s), 16-bit; it must be PCM, 48000 Hz, mono, 16-bit"},
  };
  ManualClock clock;
  for (const auto& c : cases) {
    // Each case overwrites the same file with a new header. Only the header fields change, and the
    // 100 samples stay the same.
    WriteWav(path, c.tag, c.channels, c.rate, c.bits, some);
    WavFileInput input(clock, path);
    std::string error;
    EXPECT_FALSE(input.Open(error));
    EXPECT_EQ(error, "WAV file " + path + ": " + c.reason);
  }
  // This is a RIFF/WAVE header with no chunks after it. The same reader is reused for the next
  // opens.
  std::ofstream(path, std::ios::binary) << "RIFF1234WAVE";
  std::string error;
  WavReader reader;
  EXPECT_FALSE(reader.Open(path, error));
  EXPECT_EQ(error, "WAV file " + path + ": no format chunk");
  std::ofstream(path, std::ios::binary) << "hello, not a sound";
  EXPECT_FALSE(reader.Open(path, error));
  EXPECT_EQ(error, "WAV file " + path + ": not a RIFF/WAVE file");
  EXPECT_FALSE(reader.Open((dir.Path() / "missing.wav").string(), error));
  EXPECT_EQ(error, "WAV file " + (dir.Path() / "missing.wav").string() + ": cannot be opened");
}

// Only a regular file is read, and it is refused at once otherwise: a FIFO
// would block the open, a device would never end.
TEST(WavFileInputTest, OnlyRegularFilesAreRead) {
  testing::TempDir dir;
  const std::string fifo = (dir.Path() / "fifo.wav").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.Str()}) {
    WavReader reader;
    std::string error;
    // Each open must fail within a second. An open that blocked on the FIFO or kept reading
    // /dev/zero would exceed that.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.Open(path, error)) << path;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << path;
    EXPECT_EQ(error, "WAV file " + path + ": cannot be opened: not a regular file");
  }
}

// A chunk before "data" that claims 0xFFFFFFFF bytes runs past the end of
// the file: no data chunk, not the chunk's own bytes read as the next header.
TEST(WavFileInputTest, ChunkOfSize0xFFFFFFFFIsNotSkippedOverByWrapping) {
  testing::TempDir dir;
  const std::string path = (dir.Path() / "in.wav").string();
  std::string b = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&](uint16_t v) { b += static_cast<char>(v), b += static_cast<char>(v >> 8); };
  // Both the RIFF size and the JUNK size below are the 32-bit maximum.
  u32(0xFFFFFFFFu);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(48000);
  u32(96000);
  u16(2);
  u16(16);
  b += "JUNK";
  u32(0xFFFFFFFFu);
  b += "data";  // inside the JUNK chunk
  u32(2000);
  b += std::string(2000, '\x11');
  std::ofstream(path, std::ios::binary) << b;
  WavReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open(path, error));
  EXPECT_EQ(error, "WAV file " + path + ": no data chunk");
}

TEST(WavFileInputTest, WrongFormatThroughTheDeviceLayerGoesToTheLog) {
  testing::TempDir dir;
  ManualClock clock;
  bool on = true;
  DebugLog log(clock, on);
  log.Open((dir.Path() / "debug.txt").string());
  const std::string path = (dir.Path() / "in.wav").string();
  // The file is stereo at 44100 Hz, which is refused through the device layer as well.
  WriteWav(path, 1, 2, 44100, 16, std::vector<int16_t>(10));
  Settings s;
  AudioDeviceOptions o;
  o.soundCards = false;
  o.wavInputPath = path;
  auto devices = CreateAudioDevices(s, clock, &log, o);
  s.inputDevice = devices->FindInput("WAV file");
  EXPECT_EQ(devices->OpenAudioDevices(), 1);
  // Exactly one error is reported, and the same text must appear in the debug log.
  ASSERT_EQ(devices->LastErrors().size(), 1u);
  EXPECT_NE(devices->LastErrors()[0].find("it must be PCM, 48000 Hz, mono, 16-bit"), std::string::npos);
  EXPECT_NE(testing::ReadFile(dir.Path() / "debug.txt").find(devices->LastErrors()[0]), std::string::npos);
}

TEST(WavRecorderTest, WritesWhatWasPushedAtTheOutputLevel) {
  testing::TempDir dir;
  // The clock reads 14:05:30 local, and with utcOffset 1 the file is named from 13:05:30 UTC.
  ManualClock clock(EncodeDateTime(2026, 3, 1, 14, 5, 30));
  const double utcOffset = 1.0;
  WavRecorder recorder(clock, (dir.Path() / "extra").string(), utcOffset);
  std::string error;
  ASSERT_TRUE(recorder.Open(error)) << error;
  OutputChannel* out = recorder.Start(error);
  ASSERT_NE(out, nullptr);
  const std::vector<int16_t> ramp = Ramp(48000);
  // One second of samples, 96000 bytes, is pushed.
  ASSERT_TRUE(out->Push(ramp.data(), 96000));
  EXPECT_EQ(out->QueuedBytes(), 96000u);
  clock.AdvanceSeconds(0.25);
  // After 0.25 s, 12000 samples, or 24000 bytes, have been played out and 72000 bytes remain.
  EXPECT_EQ(out->QueuedBytes(), 72000u);
  out->SetLevel(0.5);  // also scales what is already queued
  clock.AdvanceSeconds(1.0);
  EXPECT_EQ(out->QueuedBytes(), 0u);
  ASSERT_EQ(recorder.Files().size(), 1u);
  EXPECT_EQ(std::filesystem::path(recorder.Files()[0]).filename().string(), "tx-260301_130530.wav");

  WavReader reader;
  ASSERT_TRUE(reader.Open(recorder.Files()[0], error)) << error;
  ASSERT_EQ(reader.SampleCount(), 48000);
  std::vector<int16_t> back(48000);
  ASSERT_EQ(reader.ReadAt(0, back.data(), 48000), 48000);
  for (size_t k = 0; k < back.size(); ++k) {
    // The first 12000 samples were played before SetLevel and keep full level. The rest are halved
    // and rounded.
    const int16_t want = k < 12000 ? ramp[k] : static_cast<int16_t>(std::round(ramp[k] * 0.5));
    ASSERT_EQ(back[k], want) << k;
  }
  // After a silence the next transmission gets a file of its own.
  clock.AdvanceSeconds(3.0);
  // After 3 s of silence, 9600 bytes, or 4800 samples, are pushed and recorded as a second file.
  ASSERT_TRUE(out->Push(ramp.data(), 9600));
  clock.AdvanceSeconds(1.0);
  out->QueuedBytes();
  ASSERT_EQ(recorder.Files().size(), 2u);
  ASSERT_TRUE(reader.Open(recorder.Files()[1], error)) << error;
  EXPECT_EQ(reader.SampleCount(), 4800);
}

TEST(WavRecorderTest, DiscardAndFullQueue) {
  testing::TempDir dir;
  ManualClock clock;
  const double utcOffset = 0.0;  // the recorder keeps a reference to it
  WavRecorder recorder(clock, (dir.Path() / "extra").string(), utcOffset);
  std::string error;
  ASSERT_TRUE(recorder.Open(error));
  OutputChannel* out = recorder.Start(error);
  const std::vector<int16_t> ten(10 * 48000, 100);
  EXPECT_TRUE(out->Push(ten.data(), static_cast<uint32_t>(ten.size() * 2)));
  // The queue holds 10 s, 960000 bytes. Once it is full, even a 2-byte push is refused.
  EXPECT_FALSE(out->Push(ten.data(), 2));  // the 10 s queue is full: nothing is taken
  EXPECT_EQ(out->QueuedBytes(), 960000u);
  clock.AdvanceSeconds(0.5);
  // After 0.5 s, 24000 samples have played. Discard drops the rest, so the file holds only those
  // 24000 samples.
  EXPECT_TRUE(out->Discard());
  EXPECT_EQ(out->QueuedBytes(), 0u);
  clock.AdvanceSeconds(1.0);
  ASSERT_EQ(recorder.Files().size(), 1u);
  WavReader reader;
  ASSERT_TRUE(reader.Open(recorder.Files()[0], error));
  EXPECT_EQ(reader.SampleCount(), 24000);
}

TEST(WavRecorderTest, FolderThatCannotBeMadeFailsToOpen) {
  testing::TempDir dir;
  std::ofstream(dir.Path() / "file") << "x";
  ManualClock clock;
  const double utcOffset = 0.0;
  // The path runs through a regular file named "file", so the folder cannot be created under it.
  WavRecorder recorder(clock, (dir.Path() / "file" / "extra").string(), utcOffset);
  std::string error;
  EXPECT_FALSE(recorder.Open(error));
  EXPECT_EQ(error, "WAV recorder: folder " + (dir.Path() / "file" / "extra").string() + " cannot be created");
}

}  // namespace
}  // namespace merivac
