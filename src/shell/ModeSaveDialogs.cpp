// ModeSaveDialogs.cpp - the Mode and Save dialogs' rules and the Mode
// dialog's follow-up.
#include "shell/ModeSaveDialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/Mode.h"
#include "common/Rgb.h"
#include "cycle/Engine.h"
#include "qso/DecodeWindows.h"
#include "qso/Frequencies.h"
#include "shell/Station.h"

namespace merivac {

std::string CleanToneSpacingText(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) continue;
    // Extra digits are dropped rather than truncating the input text, so "12a345" becomes "1234".
    if (digits.size() == kToneSpacingMaxLength) break;
    digits += c;
  }
  return digits;
}

uint32_t ToneSpacingValue(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The text normally comes from CleanToneSpacingText, so it holds at most four digits and cannot
  // overflow. An empty text stores 1, but "0" is taken as 0.
  if (text.empty() || ec != std::errc() || ptr != end) return 1;
  return value;
}

void ModeDialogRules::Open() {
  const uint32_t m = settings_.mode;
  // Only 2, 5 and 10 keep their own button. Any other stored mode, such as 7, opens with M1Button
  // selected.
  selectedMode_ = (m == 2 || m == 5 || m == 10) ? m : 1;
  // The stored value is shown as it is, even with more than four digits. It is only cleaned once
  // the edit changes.
  toneSpacingText_ = std::to_string(settings_.toneSpacing);
  checked_ = {settings_.enableTxAfterSelect, settings_.showTxMessages, settings_.discardTxLimits,
              settings_.discardRxLimits, settings_.multiDecode};
}

void ModeDialogRules::SelectMode(uint32_t mode) {
  // A value outside kModeButtonModes, such as 3, leaves the previous selection in place.
  if (std::find(kModeButtonModes.begin(), kModeButtonModes.end(), mode) != kModeButtonModes.end()) {
    selectedMode_ = mode;
  }
}

const std::string& ModeDialogRules::ToneSpacingEditChange(const std::string& text) {
  toneSpacingText_ = CleanToneSpacingText(text);
  return toneSpacingText_;
}

void ModeDialogRules::SetChecked(ModeBox box, bool checked) {
  // The enum's order doubles as the index into checked_, so ModeBox and checked_ must keep the
  // same order.
  checked_[static_cast<int>(box)] = checked;
}

void ModeDialogRules::OkButtonClick() {
  settings_.mode = selectedMode_;
  // The text is read only at OK, so an edit left empty stores 1.
  settings_.toneSpacing = ToneSpacingValue(toneSpacingText_);
  settings_.enableTxAfterSelect = Checked(ModeBox::EnableTxBox);
  settings_.showTxMessages = Checked(ModeBox::ShowMsgBox);
  settings_.discardTxLimits = Checked(ModeBox::AudioTxBox);
  settings_.discardRxLimits = Checked(ModeBox::AudioRxBox);
  settings_.multiDecode = Checked(ModeBox::MultiDecBox);
}

namespace {

// A limit as the edit shows it: empty for none.
std::string LimitText(int32_t value) { return value > 0 ? std::to_string(value) : std::string(); }

// The edit's digits as a limit: 0 (none) when empty or not a number.
int32_t LimitValue(const std::string& text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Zero, negatives and trailing characters all mean no limit: "-3", "0" and "25MB" each give 0.
  return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

void SaveDialogRules::Open() {
  checked_ = {settings_.saveWav, settings_.saveDecoded, settings_.saveDebug};
  maxMbText_ = LimitText(settings_.saveMaxMb);
  maxDaysText_ = LimitText(settings_.saveMaxDays);
}

void SaveDialogRules::OkButtonClick() {
  settings_.saveWav = Checked(SaveBox::WavBox);
  settings_.saveDecoded = Checked(SaveBox::DecodedBox);
  settings_.saveDebug = Checked(SaveBox::DebugBox);
  settings_.saveMaxMb = LimitValue(maxMbText_);
  settings_.saveMaxDays = LimitValue(maxDaysText_);
}

void ModeMenuFollowUp(uint32_t modeBefore, const ModeFollowUpTargets& t) {
  // ModeChanged runs only on a real change. Reopening the dialog and keeping the mode leaves an
  // armed or running transmission alone.
  if (t.settings.mode != modeBefore) t.engine.ModeChanged();
  t.controls.SetText(Ctl::ModePanel, ModeName(t.settings.mode));
  // The limits are applied before the two commits, so the commits see the limits of the mode just
  // chosen.
  t.freqs.ApplyFreqLimits();
  t.freqs.CommitTxFreq();
  t.freqs.CommitRxFreq();
  // While a transmission goes on (TX enabled by a selection, mode kept) the
  // TX field ignores the writes above; both fields end in the normal colour.
  t.controls.SetColor(Ctl::TxEdit, colors::kInfoBackground);
  t.controls.SetColor(Ctl::RxEdit, colors::kInfoBackground);
  t.windows.UpdateHoverHint();
}

void ModeMenuFollowUp(uint32_t modeBefore, Station& station) {
  // This builds the targets from the station's own objects and runs the same follow-up.
  ModeMenuFollowUp(modeBefore, {station.GetSettings(), station.Controls(), station.GetEngine(),
                                station.Qso().freqs, station.Windows()});
}

}  // namespace merivac
