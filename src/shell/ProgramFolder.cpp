// ProgramFolder.cpp - creating the folders and opening the log files.
#include "shell/ProgramFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace merivac {

namespace fs = std::filesystem;

std::string ProgramFolder::Below(const std::string& relative) const {
  return path_ + "/" + relative;
}

namespace {

// Tries to make a file: permission bits alone do not tell (a read-only file
// system, or a root process that ignores them).
bool CanCreateFiles(const std::string& folder) {
  const std::string probe = folder + "/.merivac-write-test-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

void ProgramFolder::Fail(const std::string& sentence) { error_ += sentence + "\n"; }

bool ProgramFolder::Setup(DebugLog& log, const std::string& dir) {
  error_.clear();
  std::error_code ec;
  fs::path base = dir.empty() ? fs::current_path(ec) : fs::absolute(dir, ec);
  if (ec) {
    Fail("Cannot determine the program folder: " + ec.message() + ".");
    base = ".";
  }
  path_ = base.lexically_normal().string();
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();

  // A folder without write access fails every step below; one sentence
  // says what that means instead of one error per file.
  writable_ = CanCreateFiles(path_);
  if (!writable_) {
    Fail("The program folder " + path_ +
         " is not writable: the settings, recordings, decoded messages and the debug log "
         "will not be saved.");
    return false;
  }
  for (const char* sub : {"save", "extra"}) {
    const fs::path folder = fs::path(path_) / sub;
    fs::create_directories(folder, ec);  // an existing folder is no error
    if (ec || !fs::is_directory(folder)) {
      Fail("Cannot create the folder " + folder.string() + ": " +
           (ec ? ec.message() : std::string("not a folder")) + ".");
    }
  }
  if (!log.Open(DebugPath())) {
    Fail("Cannot create the debug log " + DebugPath() + ": " + std::strerror(errno) + ".");
  }
  return error_.empty();
}

}  // namespace merivac
