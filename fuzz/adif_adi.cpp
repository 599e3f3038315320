// adif_adi.cpp - an ADIF logbook in the tagged text form (.adi) as any text.
//
// What must hold: the count is the number of calls, all upper case; the
// mode filters nest (JT9-1 within JT9 within Digi within Any, in file order);
// the accepted calls written out as a plain logbook read back as the same
// calls; a byte-order mark changes nothing; reading the file gives what
// reading its text gives.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "logbook/AdifReader.h"

using namespace merivac;

namespace {

LogbookRead Read(std::string_view text, const std::string& band, const std::string& mode) {
  LogbookRead out;
  ReadAdiText(text, LogbookFilter{band, mode}, out);
  FUZZ_CHECK(out.count >= 0);
  FUZZ_CHECK_EQ(static_cast<size_t>(out.count), out.calls.size());
  for (const std::string& call : out.calls) {
    for (char c : call) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::string band = size == 0 || data[0] % 2 == 0 ? kNoBand : kBands[data[0] % kBands.size()].name;

  const LogbookRead any = Read(text, band, "Any");
  const LogbookRead digi = Read(text, band, "Digi");
  const LogbookRead jt9 = Read(text, band, "JT9");
  const LogbookRead sub = Read(text, band, "JT9-1");
  FUZZ_CHECK(fuzz::IsSubsequence(sub.calls, jt9.calls));
  FUZZ_CHECK(fuzz::IsSubsequence(jt9.calls, digi.calls));
  FUZZ_CHECK(fuzz::IsSubsequence(digi.calls, any.calls));

  // The calls as a logbook of their own: records without band and mode,
  // which every filter accepts.
  std::string plain;
  for (const std::string& call : any.calls) {
    plain += "<CALL:" + std::to_string(call.size()) + ">" + call + " <EOR>\n";
  }
  FUZZ_CHECK(Read(plain, "630M", "JT9-10").calls == any.calls);

  if (text.substr(0, 3) != "\xEF\xBB\xBF") {
    const LogbookRead marked = Read("\xEF\xBB\xBF" + std::string(text), band, "Any");
    FUZZ_CHECK(marked.calls == any.calls);
  }

  const std::string path = fuzz::Scratch::Get().Write("log.ADI", text);
  const LogbookRead file = ReadLogbook(path, LogbookFilter{band, "Any"});
  FUZZ_CHECK_EQ(file.count, any.count);
  FUZZ_CHECK(file.calls == any.calls);
  FUZZ_CHECK_EQ(file.problem, any.problem);
  return 0;
}
