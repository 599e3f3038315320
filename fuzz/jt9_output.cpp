// jt9_output.cpp - the decoder's output as any bytes.
//
// What must hold: the output splits into lines without line breaks, none
// beginning with '<'; a line is a decode exactly when it has the decode
// layout, which depends only on its first 18 characters and its length;
// every decode's fields are in their ranges and scaled for the sub-mode;
// sorting keeps every decode and orders them; a spotted sender has a valid
// call and grid; and a line written in the decoder's own layout from any
// values in range is read back as those values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "codec/DecoderBridge.h"
#include "common/Mode.h"
#include "qso/CallRules.h"

using namespace merivac;

namespace {

constexpr uint32_t kModes[] = {1, 2, 5, 10};

// The layout rule written out on its own: blanks, then an optional sign and
// decimal digits (with one '.' for the time offset), and nothing else.
bool Number(const std::string& line, size_t pos, size_t len, bool point, double& value) {
  if (pos >= line.size()) return false;
  const std::string field = line.substr(pos, len);
  size_t i = field.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t start = i;
  if (field[i] == '-' || field[i] == '+') ++i;
  size_t digits = 0, points = 0;
  for (; i < field.size(); ++i) {
    if (field[i] >= '0' && field[i] <= '9') {
      ++digits;
    } else if (point && field[i] == '.' && points == 0) {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = std::stod(field.substr(start));
  return true;
}

bool RuleSaysDecode(const std::string& line) {
  if (line.size() <= 32) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  double snr = 0, dt = 0, freq = 0;
  return Number(line, 5, 3, false, snr) && snr >= -99 && snr <= 99 && Number(line, 9, 4, true, dt) &&
         dt >= -60 && dt <= 60 && Number(line, 14, 4, false, freq) && freq >= 0 && freq <= 5000;
}

void CheckDecodes(const tDecode_Array& lines, uint32_t mode) {
  const tJT9_Msg_Array decodes = ParseDecodes(lines, mode);
  size_t withLayout = 0;
  for (const std::string& line : lines) withLayout += HasDecodeLayout(line) ? 1 : 0;
  FUZZ_CHECK_EQ(decodes.size(), withLayout);
  const double highest = std::nearbyint(5000.0 * 6912.0 / SamplesPerSymbol(mode));
  for (const tJT9_Msg& d : decodes) {
    FUZZ_CHECK(d.RawLine.size() > 32);
    FUZZ_CHECK_EQ(d.UtcText, d.RawLine.substr(0, 4));
    for (char c : d.UtcText) FUZZ_CHECK(c >= '0' && c <= '9');
    FUZZ_CHECK(d.Snr >= -99 - 10 && d.Snr <= 99);
    FUZZ_CHECK(d.DecoderDt >= -60 && d.DecoderDt <= 60);
    FUZZ_CHECK(d.AudioFreq <= highest);
    FUZZ_CHECK_EQ(d.ModeChar, ModeChar(mode));
    FUZZ_CHECK_EQ(d.MsgText, d.RawLine.substr(22));
    if (const auto spotted = SpottedSender(d.MsgText)) {
      FUZZ_CHECK(IsValidCall(spotted->call));
      FUZZ_CHECK(IsValidGrid(spotted->grid));
    }
  }
  const tJT9_Msg_Array sorted = SortDecodesByFreq(decodes);
  FUZZ_CHECK_EQ(sorted.size(), decodes.size());
  for (size_t i = 1; i < sorted.size(); ++i) FUZZ_CHECK(sorted[i - 1].AudioFreq <= sorted[i].AudioFreq);
  for (const tJT9_Msg& d : decodes) FUZZ_CHECK(IsRepeatDecode(sorted, d));
}

// A decode line in jt9's layout from bytes of the input.
void CheckWrittenLine(const uint8_t* data, size_t size) {
  if (size < 7) return;
  const int hhnn = (data[0] % 24) * 100 + data[1] % 60;
  const int snr = data[2] % 199 - 99;
  const int dt10 = (data[3] << 8 | data[4]) % 700 - 99;  // -9.9 .. 60.0, four characters
  const int freq = (data[5] << 8 | data[6]) % 5001;
  std::string message(reinterpret_cast<const char*>(data + 7), size - 7);
  std::replace_if(message.begin(), message.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  if (message.size() < 11) message.resize(11, 'X');
  char head[64];
  std::snprintf(head, sizeof head, "%04d %3d %4.1f %4d @  ", hhnn, snr, dt10 / 10.0, freq);
  const std::string line = head + message;
  FUZZ_CHECK(HasDecodeLayout(line));
  for (uint32_t mode : kModes) {
    const tJT9_Msg_Array d = ParseDecodes({line}, mode);
    FUZZ_CHECK_EQ(d.size(), 1u);
    const int correction = mode == 2 ? -3 : mode == 5 ? -7 : mode == 10 ? -10 : 0;
    FUZZ_CHECK_EQ(d[0].Snr, snr + correction);
    FUZZ_CHECK(std::abs(d[0].DecoderDt - dt10 / 10.0) < 1e-9);
    FUZZ_CHECK_EQ(d[0].AudioFreq, std::nearbyint(freq * 6912.0 / SamplesPerSymbol(mode)));
    FUZZ_CHECK_EQ(d[0].MsgText, message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tDecode_Array lines = SplitDecoderOutput(bytes);
  if (bytes.empty()) FUZZ_CHECK(lines == tDecode_Array{"error"});
  for (const std::string& line : lines) {
    FUZZ_CHECK_EQ(HasDecodeLayout(line), RuleSaysDecode(line));
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(line.empty() || line[0] != '<');
    // Only the first 18 characters and the length decide the layout.
    if (line.size() > 32) {
      std::string other = line;
      for (size_t i = 18; i < other.size(); ++i) other[i] = static_cast<char>(other[i] ^ 0x55);
      FUZZ_CHECK_EQ(HasDecodeLayout(other), HasDecodeLayout(line));
    }
  }
  for (uint32_t mode : kModes) CheckDecodes(lines, mode);
  CheckWrittenLine(data, size);
  return 0;
}
