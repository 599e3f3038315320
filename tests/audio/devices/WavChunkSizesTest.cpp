// WavChunkSizesTest.cpp - WAV files whose chunk sizes lie: the reader
// skips chunks by their full 32-bit size (a size of 0xFFFFFFFF must not wrap
// into a step back or a step of nothing), and a data chunk that claims more
// than the file holds gives what is there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "audio/WavFile.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

std::string U32(uint32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  return b;
}

// RIFF header and a 48 kHz mono 16-bit format chunk of the given size (the
// 16 bytes of format and zeros after them).
std::string Head(uint32_t formatSize = 16) {
  std::string b = "RIFF" + U32(0xFFFFFFFFu) + "WAVEfmt " + U32(formatSize);
  b += std::string("\x01\x00\x01\x00", 4) + U32(48000) + U32(96000) + std::string("\x02\x00\x10\x00", 4);
  if (formatSize > 16 && formatSize <= 1024) b += std::string(formatSize - 16, '\0');
  return b;
}

std::string Data(uint32_t claimed, size_t bytes) { return "data" + U32(claimed) + std::string(bytes, '\x11'); }

TEST(WavChunkSizes, LyingSizesAreNeitherWrappedNorReadAsHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;    // nullptr: accepted
    int64_t samples = 0;  // when accepted
  };
  const Case cases[] = {
      // The "data" header lies inside the unknown chunk: skipping 0xFFFFFFFF
      // bytes (plus its pad byte) runs past the end of the file.
      {"0xFFFFFFFF", Head() + "JUNK" + U32(0xFFFFFFFFu) + Data(2000, 2000), "no data chunk"},
      {"0xFFFFFFFE", Head() + "JUNK" + U32(0xFFFFFFFEu) + Data(2000, 2000), "no data chunk"},
      {"0x80000000", Head() + "JUNK" + U32(0x80000000u) + Data(2000, 2000), "no data chunk"},
      {"odd size whose pad byte is missing", Head() + "JUNK" + U32(3) + "abc", "no data chunk"},
      {"format chunk of 0xFFFFFFFF", Head(0xFFFFFFFFu) + Data(20, 20), "bad format chunk"},
      {"format chunk longer than the file", Head(1000).substr(0, 200), "truncated format chunk"},
      {"odd-sized chunk with its pad byte", Head() + "JUNK" + U32(3) + "abc" + '\0' + Data(20, 20), nullptr, 10},
      {"data of 0xFFFFFFFF", Head() + Data(0xFFFFFFFFu, 100), nullptr, 50},
      {"data of 0xFFFFFFFF and an odd byte", Head() + Data(0xFFFFFFFFu, 101), nullptr, 50},
  };
  testing::TempDir dir;
  const std::string path = (dir.Path() / "in.wav").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    WavReader reader;
    std::string error;
    const bool opened = reader.Open(path, error);
    if (c.error != nullptr) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(error, "WAV file " + path + ": " + c.error);
    } else {
      ASSERT_TRUE(opened) << error;
      EXPECT_EQ(reader.SampleCount(), c.samples);
      int16_t first = 0;
      EXPECT_EQ(reader.ReadAt(0, &first, 1), 1);
      EXPECT_EQ(first, 0x1111);
    }
  }
}

}  // namespace
}  // namespace merivac
