// jt9code_output.cpp - the encoder's printed output as any bytes.
//
// What must hold: symbols are found only after the word "symbols", each is
// 0 to 8 and they are the first 85 such digits after the word and the one
// character that follows it; text before the word and anything but digits
// 0 to 8 among the symbols change nothing; and 85 symbols printed the way
// jt9code prints them are read back exactly, while 84 are not a list.
#include <string>

#include "FuzzSupport.h"
#include "codec/EncoderBridge.h"

using namespace merivac;

namespace {

// jt9code's listing: a header, "Channel symbols" and rows of 30 digits
// separated by blanks.
std::string Listing(const TxSymbolArray& symbols, size_t count) {
  std::string out =
      "    Message                Decoded              Err? Type          Expected\n"
      " 1. CQ K1ABC FN42          CQ K1ABC FN42             1:Std Msg     EXACT\n\n"
      "Channel symbols\n";
  for (size_t i = 0; i < count; ++i) {
    out += ' ';
    out += static_cast<char>('0' + symbols[i]);
    if (i % 30 == 29) out += '\n';
  }
  return out + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string output(reinterpret_cast<const char*>(data), size);
  const auto symbols = ParseEncoderOutput(output);
  const size_t at = output.find("symbols");
  if (at == std::string::npos) FUZZ_CHECK(!symbols);
  if (symbols) {
    TxSymbolArray expected{};
    size_t n = 0;
    for (size_t i = at + 8; i < output.size() && n < expected.size(); ++i) {
      if (output[i] >= '0' && output[i] <= '8') expected[n++] = static_cast<uint8_t>(output[i] - '0');
    }
    FUZZ_CHECK_EQ(n, expected.size());
    FUZZ_CHECK(*symbols == expected);
  }

  // Text without the word in front, and characters that are no symbols
  // after every digit (the word itself holds none, so it stays where it
  // was, followed by the same character): the same result.
  std::string padded = "jt9code 2.6\r\n";
  for (char c : output) {
    padded += c;
    if (c >= '0' && c <= '8') padded += "\r\n9 x";
  }
  FUZZ_CHECK(ParseEncoderOutput(padded) == symbols);

  // A listing of symbols taken from the input.
  TxSymbolArray made{};
  for (size_t i = 0; i < made.size(); ++i) made[i] = static_cast<uint8_t>(i < size ? data[i] % 9 : i % 9);
  const auto read = ParseEncoderOutput(Listing(made, made.size()));
  FUZZ_CHECK(read.has_value() && *read == made);
  FUZZ_CHECK(!ParseEncoderOutput(Listing(made, made.size() - 1)));
  return 0;
}
