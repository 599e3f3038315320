// BlankerSetup.cpp - noise blanker settings rules.
#include "audio/BlankerSetup.h"

#include <charconv>

#include "audio/NoiseBlanker.h"
#include "common/Rgb.h"

namespace merivac {

namespace {

// Succeeds only when the whole text is one decimal integer that fits int32_t: "12dB", " 12", "+12"
// and too many digits all fail, since from_chars neither skips spaces nor accepts a plus sign.
bool ReadInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

}  // namespace

bool ValidBlankerText(const std::string& text) {
  int32_t db = 0;
  return ReadInt(text, db) && db >= NoiseBlanker::kMinThresholdDb &&
         db <= NoiseBlanker::kMaxThresholdDb;
}

int32_t ReadBlankerThreshold(const std::string& text) {
  int32_t db = 0;
  // Invalid text falls back to the default: "41" or "abc" give 12, while "20" gives 20.
  return ValidBlankerText(text) && ReadInt(text, db) ? db : NoiseBlanker::kDefaultThresholdDb;
}

// Both branches set the colour, the hint and its visibility, so turning the blanker off undoes
// everything that turning it on did.
void ApplyNoiseBlanker(const Settings& settings, MainControls& controls) {
  if (settings.noiseBlanker) {
    controls.SetFontColor(Ctl::Label3, colors::kRed);
    controls.SetHint(Ctl::Label3, "Noise blanker on, threshold " +
                                      std::to_string(settings.noiseBlankerDb) + " dB");
    controls.SetShowHint(Ctl::Label3, true);
  } else {
    controls.SetFontColor(Ctl::Label3, std::nullopt);
    controls.SetHint(Ctl::Label3, "");
    controls.SetShowHint(Ctl::Label3, false);
  }
}

}  // namespace merivac
