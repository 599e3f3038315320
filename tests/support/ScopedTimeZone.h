// ScopedTimeZone.h - sets the process's time zone (the TZ variable, in the
// POSIX form "XST-5:30" when no zone files are needed) for one test and
// restores the earlier one at the end.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace merivac::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace merivac::testing
