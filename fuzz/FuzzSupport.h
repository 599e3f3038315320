// FuzzSupport.h - what the fuzz targets share: a check that stops the run
// with the condition that failed, a scratch folder for parsers that read
// files, and a few small helpers.
//
// A failed check aborts, so libFuzzer keeps the input that broke it as a
// crash artefact just as it does for a sanitizer report.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

#define FUZZ_CHECK_EQ(a, b)                                                                \
  do {                                                                                     \
    if (!((a) == (b))) {                                                                   \
      std::fprintf(stderr, "%s:%d: check failed: %s == %s\n", __FILE__, __LINE__, #a, #b); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

namespace merivac::fuzz {

// One scratch folder per fuzzing process, removed when it ends.
class Scratch {
 public:
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }
  // Writes bytes to a file of that name in the folder (replacing it) and
  // returns its path.
  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string path = (dir_ / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::perror(path.c_str());
      std::abort();
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        std::perror(path.c_str());
        std::abort();
      }
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "merivac-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The lines of a text as the project's readers split it: CR LF, LF and a
// lone CR each end a line; a last line without an end counts too.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// The same lines joined with another line end.
inline std::string JoinLines(const std::vector<std::string>& lines, std::string_view end) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += end;
  }
  return out;
}

// Whether a appears in b in the same order (not necessarily next to each other).
inline bool IsSubsequence(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t j = 0;
  for (const std::string& x : a) {
    while (j < b.size() && b[j] != x) ++j;
    if (j == b.size()) return false;
    ++j;
  }
  return true;
}

}  // namespace merivac::fuzz
