// Pty.h - a pseudo-terminal pair for the tests of the real line driver,
// and the skip for machines that cannot make one.
//
// A minimal container or chroot often has no devpts mounted: /dev/ptmx is
// missing, or it opens but the slave /dev/pts/N never appears. The tests
// that need a terminal then skip and say why instead of failing.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace merivac::testing {

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) {
      why_ = std::string("posix_openpt: ") + std::strerror(errno);
      return;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
      why_ = std::string("grantpt/unlockpt: ") + std::strerror(errno);
      return;
    }
    const char* path = ptsname(master_);
    if (path == nullptr) {
      why_ = std::string("ptsname: ") + std::strerror(errno);
      return;
    }
    // The slave must really be there to be opened by name.
    const int slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
      why_ = std::string(path) + ": " + std::strerror(errno);
      return;
    }
    ::close(slave);
    name_ = std::filesystem::path(path).lexically_relative("/dev").string();
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Ok() const { return !name_.empty(); }
  // The slave's name below /dev ("pts/N").
  const std::string& Name() const { return name_; }
  // What failed when Ok() is false.
  const std::string& Why() const { return why_; }

 private:
  int master_ = -1;
  std::string name_;
  std::string why_;
};

}  // namespace merivac::testing

// Skips the current test when pty could not be made.
#define MERIVAC_SKIP_WITHOUT_PTY(pty)                                                       \
  if (!(pty).Ok())                                                                          \
  GTEST_SKIP() << "no pseudo-terminal can be made here (" << (pty).Why()                    \
               << "); is devpts mounted on /dev/pts? The test needs one and is skipped"
