// PrivateFolder.h - a folder of its own below TMPDIR (or /tmp), removed
// with everything in it when the object goes. Recordings that are only
// written for the decoder go there when they must not, or cannot, go into
// the program folder.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace merivac {

class PrivateFolder {
 public:
  // prefix names the folder: TMPDIR/prefix-XXXXXX. Path() is empty when it
  // could not be made.
  explicit PrivateFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace merivac
