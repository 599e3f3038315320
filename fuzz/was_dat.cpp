// was_dat.cpp - the US state file WAS.DAT as any text.
//
// What must hold: every line is counted; the entries are the lines of four
// characters or more, in file order; each call looks up the state of the
// first line that lists it (the sorted index agrees with the file order);
// a call that is listed nowhere has no state; line ends do not matter.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FuzzSupport.h"
#include "stationdata/StateTable.h"

using namespace merivac;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> lines = fuzz::SplitLines(text);

  StateTable table;
  FUZZ_CHECK_EQ(table.Parse(text), lines.size());
  FUZZ_CHECK_EQ(table.LineCount(), lines.size());
  FUZZ_CHECK(table.LayoutLineCount() <= table.Entries().size());

  std::vector<const std::string*> expected;
  for (const std::string& l : lines) {
    if (l.size() >= 4) expected.push_back(&l);
  }
  FUZZ_CHECK_EQ(table.Entries().size(), expected.size());
  std::unordered_map<std::string, std::string> firstState;
  for (size_t i = 0; i < expected.size(); ++i) {
    const StateTable::Entry& e = table.Entries()[i];
    const std::string& line = *expected[i];
    FUZZ_CHECK_EQ(e.call, line.substr(3));
    FUZZ_CHECK(e.state[0] == line[0] && e.state[1] == line[1]);
    firstState.emplace(e.call, line.substr(0, 2));
  }
  for (const auto& [call, state] : firstState) {
    FUZZ_CHECK_EQ(table.LookupState(call), state);
    // A call one character longer or shorter is another call.
    const std::string longer = call + "\x7f";
    if (firstState.count(longer) == 0) FUZZ_CHECK(table.LookupState(longer).empty());
    if (!call.empty()) {
      const std::string shorter = call.substr(0, call.size() - 1);
      if (firstState.count(shorter) == 0) FUZZ_CHECK(table.LookupState(shorter).empty());
    }
  }

  for (const char* end : {"\n", "\r\n", "\r"}) {
    StateTable other;
    other.Parse(fuzz::JoinLines(lines, end));
    FUZZ_CHECK_EQ(other.LineCount(), table.LineCount());
    FUZZ_CHECK_EQ(other.LayoutLineCount(), table.LayoutLineCount());
    FUZZ_CHECK(other.Entries().size() == table.Entries().size());
  }
  return 0;
}
