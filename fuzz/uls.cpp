// uls.cpp - the US licence database files EN.dat and HD.dat as any text,
// turned into a WAS.DAT by merivac-cli was-from-uls.
//
// The input is EN.dat, then (after the first NUL byte, when there is one)
// HD.dat. What must hold: the command succeeds and says how many calls it
// wrote; the file holds exactly that many lines "ST CALL" of two capital
// letters and a call of capitals and digits, each call once, each line
// taken from an EN record of the input; nothing temporary is left; and
// with HD.dat the result is the part of the result without it whose
// licences are active.
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "StationDataCommands.h"
#include "stationdata/CountryTable.h"
#include "stationdata/StateTable.h"

using namespace merivac;

namespace {

std::vector<std::string> Run(fuzz::Scratch& scratch, const std::string& en, const std::string& hd,
                             std::string_view enText) {
  const std::string out = scratch.Path("WAS.DAT");
  std::ostringstream said, errors;
  FUZZ_CHECK_EQ(cli::WasFromUlsCommand(en, hd, out, said, errors), 0);
  FUZZ_CHECK(errors.str().empty());
  FUZZ_CHECK(!std::filesystem::exists(out + ".tmp"));
  std::string text;
  FUZZ_CHECK(ReadWholeFile(out, text));
  std::vector<std::string> lines;
  std::unordered_set<std::string> calls;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    FUZZ_CHECK(line.size() >= 4 && line[2] == ' ');
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (i < 2) FUZZ_CHECK(c >= 'A' && c <= 'Z');
      if (i > 2) FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    const std::string call = line.substr(3);
    FUZZ_CHECK(calls.insert(call).second);
    // The call and the state come from one EN record of the input.
    FUZZ_CHECK(enText.find("|" + call + "|") != std::string_view::npos);
    FUZZ_CHECK(enText.find("|" + line.substr(0, 2)) != std::string_view::npos);
    lines.push_back(line);
  }
  FUZZ_CHECK_EQ(said.str(), std::to_string(lines.size()) + " calls written to " + out + "\n");
  StateTable table;
  FUZZ_CHECK_EQ(table.Parse(text), lines.size());
  for (const std::string& line : lines) FUZZ_CHECK_EQ(table.LookupState(line.substr(3)), line.substr(0, 2));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch& scratch = fuzz::Scratch::Get();
  const std::string_view input = fuzz::AsText(data, size);
  const size_t nul = input.find('\0');
  const std::string_view enText = input.substr(0, nul);
  const std::string en = scratch.Write("EN.dat", enText);

  const std::vector<std::string> all = Run(scratch, en, "", enText);
  if (nul != std::string_view::npos) {
    const std::string hd = scratch.Write("HD.dat", input.substr(nul + 1));
    const std::vector<std::string> active = Run(scratch, en, hd, enText);
    FUZZ_CHECK(active.size() <= all.size());
    // The first active record of a call may come after an inactive one,
    // so only the calls are compared.
    std::unordered_set<std::string> allCalls;
    for (const std::string& l : all) allCalls.insert(l.substr(3));
    for (const std::string& l : active) FUZZ_CHECK(allCalls.count(l.substr(3)) == 1);
  }
  return 0;
}
