// adif_adx.cpp - an ADIF logbook in the XML form (.adx) as any bytes.
//
// What must hold: a failed read (-1) has no calls and says why; otherwise
// the count is the number of calls; the mode filters nest (JT9-1 within JT9
// within Digi within Any, in file order); the accepted calls written out as
// a plain ADX logbook read back as the same calls.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "logbook/AdifReader.h"

using namespace merivac;

namespace {

LogbookRead Read(const std::string& path, const std::string& band, const std::string& mode) {
  LogbookRead out = ReadLogbook(path, LogbookFilter{band, mode});
  FUZZ_CHECK(out.count >= -1);
  if (out.count < 0) {
    FUZZ_CHECK(out.calls.empty());
    FUZZ_CHECK(!out.problem.empty());
  } else {
    FUZZ_CHECK_EQ(static_cast<size_t>(out.count), out.calls.size());
  }
  return out;
}

// Text as XML character data: markup characters and everything below the
// blank (which an XML reader would change or refuse) as character references.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '<' || c == '>' || c == '&' || c == '"' || c < 0x20) {
      out += "&#" + std::to_string(c) + ";";
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch& scratch = fuzz::Scratch::Get();
  const std::string path = scratch.Write("log.adx", fuzz::AsText(data, size));
  const std::string band = size == 0 || data[0] % 2 == 0 ? kNoBand : kBands[data[0] % kBands.size()].name;

  const LogbookRead any = Read(path, band, "Any");
  const LogbookRead digi = Read(path, band, "Digi");
  const LogbookRead jt9 = Read(path, band, "JT9");
  const LogbookRead sub = Read(path, band, "JT9-1");
  FUZZ_CHECK_EQ(digi.count < 0, any.count < 0);
  FUZZ_CHECK(fuzz::IsSubsequence(sub.calls, jt9.calls));
  FUZZ_CHECK(fuzz::IsSubsequence(jt9.calls, digi.calls));
  FUZZ_CHECK(fuzz::IsSubsequence(digi.calls, any.calls));
  if (any.count < 0) return 0;

  // Calls that hold a character XML 1.0 cannot carry at all (a NUL, a
  // control character that came in as a reference) cannot be written back.
  for (const std::string& call : any.calls) {
    for (char c : call) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') return 0;
    }
  }
  std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER><RECORDS>\n";
  for (const std::string& call : any.calls) {
    plain += "<RECORD><CALL>" + Escaped(call) + "</CALL></RECORD>\n";
  }
  plain += "</RECORDS></ADX>\n";
  const std::string again = scratch.Write("plain.adx", plain);
  const LogbookRead back = Read(again, "630M", "JT9-10");
  FUZZ_CHECK_EQ(back.count, any.count);
  FUZZ_CHECK(back.calls == any.calls);
  FUZZ_CHECK(back.problem.empty());
  return 0;
}
