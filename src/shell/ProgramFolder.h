// ProgramFolder.h - the folder the program works in and its two log files.
//
// The program folder is the current directory at window creation. Below it
// the program needs `save/` (cycle recordings) and `extra/` (the two log
// files); `extra/debug.txt` is started empty through the debug log (the
// decode windows open `extra/decoded.txt` themselves). Every failure is
// collected into a readable text; nothing here stops the program. A folder
// that cannot be written at all is said once, in one sentence.
#pragma once

#include <string>

#include "common/DebugLog.h"

namespace merivac {

class ProgramFolder {
 public:
  ProgramFolder() = default;
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // Takes dir (the current directory when empty) as the program folder,
  // creates save/ and extra/ and starts extra/debug.txt empty through log.
  // Returns false when any step failed; Error() then says which, one
  // sentence per line.
  bool Setup(DebugLog& log, const std::string& dir = std::string());

  // Whether files can be made in the program folder.
  bool Writable() const { return writable_; }
  // Adds a sentence for a file of the folder that another part could not open.
  void Fail(const std::string& sentence);

  // The absolute program folder without a trailing slash.
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string Below(const std::string& relative) const;

  std::string DecodedPath() const { return Below("extra/decoded.txt"); }
  std::string DebugPath() const { return Below("extra/debug.txt"); }

  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  bool writable_ = true;
  std::string error_;
};

}  // namespace merivac
