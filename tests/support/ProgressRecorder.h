// ProgressRecorder.h - the start-up progress lines as the window shows
// them. Start-up clears Band Activity at its end, so a test that wants the
// lines attaches this as the station's UiServices: at every ProcessEvents
// (after each line) it keeps the lines added since.
#pragma once

#include <string>
#include <vector>

#include "common/MemoModel.h"
#include "common/Rgb.h"
#include "common/UiServices.h"

namespace merivac::testing {

class ProgressRecorder final : public NullUiServices {
 public:
  explicit ProgressRecorder(const MemoModel& memo) : memo_(memo) {}
  void ProcessEvents() override {
    if (memo_.Clears() != clears_) {
      clears_ = memo_.Clears();
      seen_ = 0;
    }
    for (; seen_ < memo_.LineCount(); ++seen_) lines.push_back(memo_.Line(seen_));
  }
  // The texts, a red one marked " [red]".
  std::vector<std::string> Texts(const Rgb& red) const {
    std::vector<std::string> out;
    for (const MemoLine& l : lines) out.push_back(l.text + (l.fontColor == red ? " [red]" : ""));
    return out;
  }
  std::vector<MemoLine> lines;

 private:
  const MemoModel& memo_;
  uint64_t clears_ = 0;
  size_t seen_ = 0;
};

}  // namespace merivac::testing
