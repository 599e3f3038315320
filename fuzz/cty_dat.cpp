// cty_dat.cpp - the country file CTY.DAT as any text.
//
// What must hold: the counts are consistent; the line ends do not matter;
// a table that is parsed again after another text gives the same answers
// (nothing is left over); and an entity added at the end of any file is
// found by its prefix and adds exactly one entity, one complete entity and
// one prefix.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "stationdata/CountryTable.h"

using namespace merivac;

namespace {

// Words of the text that may be calls or prefixes: what lies between
// blanks, commas, semicolons, colons and line ends, with and without the
// exact-call mark, a few of them lengthened.
std::vector<std::string> Probes(std::string_view text) {
  std::vector<std::string> probes = {"", "K1ABC", "DL1XYZ", "9M6AA", "=", "R9F"};
  std::string word;
  auto flush = [&] {
    if (!word.empty() && probes.size() < 64) {
      probes.push_back(word);
      if (word.front() == '=') probes.push_back(word.substr(1));
      probes.push_back(word + "0A");
    }
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == ':' || c == '\r' || c == '\n') {
      flush();
    } else {
      word += c;
    }
  }
  flush();
  return probes;
}

struct Answers {
  size_t entities, complete, prefixes, exact;
  std::vector<std::string> lookups;
  bool operator==(const Answers&) const = default;
};

Answers Ask(const CountryTable& t, const std::vector<std::string>& probes) {
  Answers a{t.EntityCount(), t.CompleteEntityCount(), t.PrefixCount(), t.ExactCallCount(), {}};
  for (const std::string& p : probes) a.lookups.push_back(t.LookupEntity(p));
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> probes = Probes(text);

  CountryTable table;
  table.Parse(text);
  const Answers answers = Ask(table, probes);
  FUZZ_CHECK(answers.complete <= answers.entities);
  FUZZ_CHECK(table.LookupEntity("").empty());

  // The same lines with other line ends.
  const std::vector<std::string> lines = fuzz::SplitLines(text);
  for (const char* end : {"\n", "\r\n", "\r"}) {
    CountryTable other;
    other.Parse(fuzz::JoinLines(lines, end));
    FUZZ_CHECK(Ask(other, probes) == answers);
  }

  // Parsed again after something else: the same.
  table.Parse("Somewhere: 1: 1: EU: 0.0: 0.0: 0.0: ZZ9:\n    ZZ9,=ZZ9ZZ;\n");
  table.Parse(text);
  FUZZ_CHECK(Ask(table, probes) == answers);

  // One more entity at the end, with a prefix the text does not hold.
  if (text.find("QX7") == std::string_view::npos) {
    std::string more(text);
    more += "\nFuzzland: 1: 1: EU: 0.0: 0.0: 0.0: QX7:\n    QX7;\n";
    CountryTable grown;
    grown.Parse(more);
    FUZZ_CHECK_EQ(grown.EntityCount(), answers.entities + 1);
    FUZZ_CHECK_EQ(grown.CompleteEntityCount(), answers.complete + 1);
    FUZZ_CHECK_EQ(grown.PrefixCount(), answers.prefixes + 1);
    FUZZ_CHECK_EQ(grown.ExactCallCount(), answers.exact);
    FUZZ_CHECK_EQ(grown.LookupEntity("QX7AB"), "QX7");
    FUZZ_CHECK_EQ(grown.LookupEntity("QX7"), "QX7");
  }
  return 0;
}
