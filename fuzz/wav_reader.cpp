// wav_reader.cpp - a WAV file as any bytes.
//
// What must hold: a refusal names the file; an accepted file has no more
// samples than its bytes can hold; reading at any place gives the same
// samples as reading it from the start, and nothing past its end; and the
// writer's own files read back exactly.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "audio/WavFile.h"

using namespace merivac;

namespace {

// The chunk walk written out on its own, in 64-bit arithmetic: RIFF/WAVE,
// then chunks of an id, a 32-bit size and that many bytes (plus a pad byte
// when odd); "fmt " of 16 to 1024 bytes must say PCM (or an extensible
// format whose sub-format is PCM), 48000 Hz, mono, 16-bit before "data".
struct Expected {
  bool accepted = false;
  size_t offset = 0;
  int64_t samples = 0;
};

Expected Walk(const uint8_t* d, size_t size) {
  auto le16 = [&](uint64_t at) { return static_cast<uint32_t>(d[at] | d[at + 1] << 8); };
  auto le32 = [&](uint64_t at) { return le16(at) | le16(at + 2) << 16; };
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return {};
  uint64_t at = 12;
  bool format = false;
  while (at + 8 <= size) {
    const uint64_t chunk = le32(at + 4);
    const uint8_t* id = d + at;
    at += 8;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunk < 16 || chunk > 1024 || at + chunk > size) return {};
      uint32_t tag = le16(at);
      if (tag == 0xFFFE && chunk >= 26) tag = le16(at + 24);
      if (tag != 1 || le16(at + 2) != 1 || le32(at + 4) != 48000 || le16(at + 14) != 16) return {};
      format = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!format) return {};
      return {true, static_cast<size_t>(at), static_cast<int64_t>(std::min<uint64_t>(chunk, size - at) / 2)};
    }
    at += chunk + (chunk & 1);
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch& scratch = fuzz::Scratch::Get();
  const std::string path = scratch.Write("in.wav", fuzz::AsText(data, size));
  WavReader reader;
  std::string error;
  if (!reader.Open(path, error)) {
    FUZZ_CHECK(error.rfind("WAV file " + path + ": ", 0) == 0);
    FUZZ_CHECK(!reader.IsOpen());
    FUZZ_CHECK(!Walk(data, size).accepted);
  } else {
    const int64_t count = reader.SampleCount();
    // RIFF header, format chunk and data chunk header come first.
    FUZZ_CHECK(count >= 0 && 2 * count + 12 + 24 + 8 <= static_cast<int64_t>(size));
    std::vector<int16_t> all(static_cast<size_t>(count) + 16);
    int64_t done = 0;
    while (done < count) {
      const int32_t n = reader.ReadAt(done, all.data() + done, 1000);
      FUZZ_CHECK(n > 0 && n <= 1000);
      done += n;
    }
    FUZZ_CHECK_EQ(done, count);
    FUZZ_CHECK_EQ(reader.ReadAt(count, all.data(), 10), 0);
    FUZZ_CHECK_EQ(reader.ReadAt(-1, all.data(), 10), 0);
    // Backwards, in odd pieces: the same samples.
    std::vector<int16_t> piece(7);
    for (int64_t at = count - 1; at >= 0; at -= 997) {
      const int32_t n = reader.ReadAt(at, piece.data(), 7);
      FUZZ_CHECK_EQ(n, static_cast<int32_t>(std::min<int64_t>(7, count - at)));
      FUZZ_CHECK(std::equal(piece.begin(), piece.begin() + n, all.begin() + at));
    }
    // The samples are those of the data chunk a walk over the chunks
    // finds, little-endian, one after the other.
    const Expected e = Walk(data, size);
    FUZZ_CHECK(e.accepted);
    FUZZ_CHECK_EQ(e.samples, count);
    for (int64_t k = 0; k < count; ++k) {
      const size_t at = e.offset + 2 * static_cast<size_t>(k);
      FUZZ_CHECK_EQ(static_cast<uint16_t>(all[static_cast<size_t>(k)]),
                    static_cast<uint16_t>(data[at] | data[at + 1] << 8));
    }
  }
  reader.Close();

  // The input's bytes as samples, through the writer and back.
  std::vector<int16_t> samples(size / 2);
  if (!samples.empty()) std::memcpy(samples.data(), data, samples.size() * 2);
  WavWriter writer;
  const std::string written = scratch.Path("out.wav");
  FUZZ_CHECK(writer.Create(written, error));
  const size_t half = samples.size() / 2;
  FUZZ_CHECK(writer.Append(samples.data(), static_cast<int32_t>(half)));
  FUZZ_CHECK(writer.Append(samples.data() + half, static_cast<int32_t>(samples.size() - half)));
  writer.Close();
  WavReader back;
  FUZZ_CHECK(back.Open(written, error));
  FUZZ_CHECK_EQ(back.SampleCount(), static_cast<int64_t>(samples.size()));
  std::vector<int16_t> read(samples.size() + 1);
  FUZZ_CHECK_EQ(back.ReadAt(0, read.data(), static_cast<int32_t>(read.size())),
                static_cast<int32_t>(samples.size()));
  FUZZ_CHECK(std::equal(samples.begin(), samples.end(), read.begin()));
  return 0;
}
