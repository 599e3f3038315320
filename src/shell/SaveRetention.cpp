// SaveRetention.cpp - removing the oldest recordings and watching the disk.
#include "shell/SaveRetention.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/DateTime.h"

namespace merivac {

namespace fs = std::filesystem;

namespace {

struct Recording {
  fs::path path;
  double start = 0;  // the cycle its name gives
  uintmax_t bytes = 0;
};

// The recordings of the folder, oldest first.
std::vector<Recording> Recordings(const std::string& folder) {
  std::vector<Recording> found;
  std::error_code ec;
  // Iteration stops at the first error, so a missing or unreadable folder yields an empty list and
  // nothing is removed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".wav" || !it->is_regular_file(ec)) continue;
    // Files whose stem does not parse as a cycle are left alone, whatever their extension or age.
    const std::optional<double> start = ParseCycleName(p.stem().string());
    if (!start) continue;
    found.push_back({p, *start, it->file_size(ec)});
  }
  // Sorting by the cycle from the name, not by file time, is what lets Check stop at the first
  // recording within both limits.
  std::sort(found.begin(), found.end(),
            [](const Recording& a, const Recording& b) { return a.start < b.start; });
  return found;
}

}  // namespace

// Multiplies the blocks available to unprivileged users by the fragment size, so 1000 free blocks
// of 4096 bytes give 4096000; a failing statvfs gives nothing.
std::optional<uint64_t> SaveRetention::FileSystemFreeSpace(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

SaveRetention::Outcome SaveRetention::Check(const std::string& folder, const Settings& s,
                                            double utcNow) {
  Outcome out;
  // A limit of zero or less is off; with both off the folder is not scanned, but free space is
  // still measured below.
  if (s.saveMaxMb > 0 || s.saveMaxDays > 0) {
    std::vector<Recording> recordings = Recordings(folder);
    uintmax_t total = 0;
    for (const Recording& r : recordings) total += r.bytes;
    // Megabytes to bytes: 500 MB gives 500 << 20 = 524288000.
    const uintmax_t maxBytes = static_cast<uintmax_t>(s.saveMaxMb) << 20;
    // Days are subtracted directly, so utcNow and the starts parsed from the names share the unit
    // of days.
    const double oldest = utcNow - s.saveMaxDays;
    for (const Recording& r : recordings) {
      const bool tooOld = s.saveMaxDays > 0 && r.start < oldest;
      const bool tooMuch = s.saveMaxMb > 0 && total > maxBytes;
      // The size test depends only on the running total, and later recordings are newer, so
      // neither test can pass again once both fail here.
      if (!tooOld && !tooMuch) break;  // the rest are newer
      std::error_code ec;
      // A recording that cannot be removed keeps its bytes in the total, so the size limit moves
      // on to the next oldest one.
      if (fs::remove(r.path, ec)) {
        out.removed += 1;
        total -= r.bytes;
      }
    }
  }
  const std::optional<uint64_t> free = freeSpace_(folder);
  out.freeBytes = free.value_or(0);
  // Hysteresis: a pause starts below 300 MB and ends only above 400 MB, so 350 MB free leaves the
  // state as it is; unknown free space never pauses and ends a pause.
  if (free && !paused_ && *free < kPauseSavingBelowBytes) {
    paused_ = true;
    out.pausedNow = true;
  } else if (paused_ && (!free || *free > kResumeSavingAboveBytes)) {
    paused_ = false;
    out.resumedNow = true;
  }
  return out;
}

}  // namespace merivac
