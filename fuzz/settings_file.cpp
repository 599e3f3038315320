// settings_file.cpp - Merivac.set as any bytes.
//
// What must hold: a regular file always loads; the values in force after
// loading are in their ranges; the text written for them loads without a
// single note and gives the very same text again (what is saved is what is
// read back), whatever line ends the file used.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "shell/SettingsFile.h"

using namespace merivac;

namespace {

bool ValidMode(uint32_t mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch& scratch = fuzz::Scratch::Get();
  const std::string path = scratch.Write("Merivac.set", fuzz::AsText(data, size));

  Settings first;
  std::vector<std::string> notes;
  FUZZ_CHECK(LoadSettings(first, path, &notes));
  FUZZ_CHECK(ValidMode(first.mode));
  FUZZ_CHECK(first.utcOffsetHours >= kLowestUtcOffset && first.utcOffsetHours <= kHighestUtcOffset);
  FUZZ_CHECK(first.spectrumGain <= 100);
  FUZZ_CHECK(first.spectrumHigh <= 5000 && first.spectrumLow >= 100 &&
             int64_t{first.spectrumHigh} - first.spectrumLow >= 100);
  FUZZ_CHECK(!first.mixerEnabled || (first.mixerLo >= 200 && first.mixerLo <= 23999));

  const std::string saved = SettingsFileText(first);
  FUZZ_CHECK(saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0);
  for (const std::string& line : fuzz::SplitLines(saved)) {
    FUZZ_CHECK(line.size() >= 6 && line.compare(4, 2, ": ") == 0);
  }

  // The saved text read back, and read back with LF and with CR line ends.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string text = fuzz::JoinLines(fuzz::SplitLines(saved), end);
    scratch.Write("Merivac.set", text);
    Settings again;
    std::vector<std::string> notesAgain;
    FUZZ_CHECK(LoadSettings(again, path, &notesAgain));
    FUZZ_CHECK(notesAgain.empty());
    FUZZ_CHECK(again.windowPlaced);
    FUZZ_CHECK_EQ(SettingsFileText(again), saved);
  }
  return 0;
}
