// SaveRetention.h - keeping save/ within bounds.
//
// With "Save WAV files" on, every cycle leaves a 1.4 MB recording in save/.
// The operator may limit the folder by size (SVMB, MB) and by age (SVDY,
// days); the oldest recordings go first. Only files named like recordings
// (yymmdd_hhnn.wav) are ever removed, and their age is the cycle their name
// gives. When the disk that holds save/ is nearly full, saving recordings
// pauses (the decoder's own pass recordings are still written and removed)
// until there is room again, so that nothing fails in the middle of a
// write. The station checks once per cycle, at the cycle's start: never
// while the decoder runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/Settings.h"

namespace merivac {

// Saving pauses below this much free space and resumes above the second
// figure (the gap keeps it from switching every cycle).
constexpr uint64_t kPauseSavingBelowBytes = 300ull << 20;
constexpr uint64_t kResumeSavingAboveBytes = 400ull << 20;

class SaveRetention {
 public:
  // The free bytes of the file system that holds a folder; nothing when
  // unknown (then saving never pauses).
  using FreeSpace = std::function<std::optional<uint64_t>(const std::string& folder)>;
  static std::optional<uint64_t> FileSystemFreeSpace(const std::string& folder);

  explicit SaveRetention(FreeSpace freeSpace = FileSystemFreeSpace)
      : freeSpace_(std::move(freeSpace)) {}

  struct Outcome {
    int removed = 0;           // recordings removed by the limits
    bool pausedNow = false;    // saving has just paused
    bool resumedNow = false;   // saving has just resumed
    uint64_t freeBytes = 0;    // as measured (0 when unknown)
  };
  // Applies the limits of settings to folder (save/) at utcNow, then checks
  // the free space.
  Outcome Check(const std::string& folder, const Settings& settings, double utcNow);

  bool SavingPaused() const { return paused_; }
  // For the decoder: read while it writes the cycle's recording.
  const bool* SavingPausedFlag() const { return &paused_; }

 private:
  FreeSpace freeSpace_;
  bool paused_ = false;
};

}  // namespace merivac
