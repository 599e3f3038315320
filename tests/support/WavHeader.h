// WavHeader.h - the 44-byte header of a WAV file of any format, for tests
// that hand the programs recordings in the wrong format or with sizes that
// lie.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace merivac::testing {

// Writes the RIFF, fmt and data chunk headers: format 1 is PCM, 3 is float.
// The data chunk claims dataBytes; what follows is the caller's.
inline void WriteWavHeader(std::ostream& f, uint16_t format, uint16_t channels, uint32_t rate,
                           uint16_t bits, uint32_t dataBytes) {
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  u32(rate * channels * bits / 8);  // bytes per second
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  f.write("data", 4);
  u32(dataBytes);
}

// A whole file: the header and dataBytes of silence (zero bytes).
inline void WriteSilentWav(const std::filesystem::path& path, uint16_t format, uint16_t channels,
                           uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::ofstream f(path, std::ios::binary);
  WriteWavHeader(f, format, channels, rate, bits, dataBytes);
  f << std::string(dataBytes, '\0');
}

}  // namespace merivac::testing
