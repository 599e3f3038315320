// SettingsFile.cpp - reading and writing Merivac.set.
//
// Both directions walk one list of keys (VisitKeys), so the order written,
// the keys understood and the fallback values cannot drift apart.
#include "shell/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "audio/NoiseBlanker.h"

namespace merivac {

namespace {

// When a key's line is written. Changed: only when the value differs from
// its initial one (an integer's initial value is its fallback; a boolean's
// is N).
enum class When { Always, NotZero, Positive, NotEmpty, Changed };

// Every key in the order the file is written, with the fallback value of
// each integer for a value that is not a valid number. S is Settings or
// const Settings; V gets Text, Int, Real and Bool calls.
template <typename S, typename V>
void VisitKeys(S& s, V& v) {
  v.Text("CALL", s.call, When::Always);
  v.Text("GRID", s.grid, When::Always);
  v.Int("PTT_", s.pttMethod, 0, When::Always);
  v.Text("PORT", s.port, When::Always);
  v.Int("DEVO", s.outputDevice, -1, When::Always);
  v.Int("DEVI", s.inputDevice, -1, When::Always);
  v.Int("PWR_", s.pwr, 0, When::Always);
  v.Int("F_RX", s.rxFreq, 1250, When::Always);
  v.Int("F_TX", s.txFreq, 1250, When::Always);
  v.Int("WDT_", s.watchdogMinutes, 0, When::Always);
  v.Int("TXDL", s.txDelayMs, 0, When::Always);
  v.Int("CYCL", s.mode, 0, When::Always);
  v.Int("TOP_", s.windowTop, 0, When::Always);
  v.Int("LEFT", s.windowLeft, 0, When::Always);
  v.Real("TIME", s.utcOffsetHours);
  v.Bool("SQSO", s.shortQso);
  v.Bool("TX_1", s.txFirst);
  v.Bool("HOLD", s.holdTxFreq);
  v.Bool("SAVE", s.saveWav);
  v.Bool("S_DC", s.saveDecoded);
  v.Bool("S_DB", s.saveDebug);
  v.Bool("ENTX", s.enableTxAfterSelect);
  v.Int("GAIN", s.spectrumGain, 20, When::Always);
  v.Int("OFFS", s.spectrumOffset, 10, When::Always);
  v.Bool("IGNO", s.ignoredFlag);
  v.Bool("TXMS", s.showTxMessages);
  v.Int("T_SP", s.toneSpacing, 0, When::Always);
  v.Bool("TXLM", s.discardTxLimits);
  v.Bool("RXLM", s.discardRxLimits);
  v.Int("AVOF", s.traceOffset, 10, When::Always);
  v.Bool("VAGC", s.spectrumAgc);
  v.Bool("P_EN", s.pskEnabled);
  v.Bool("P_SW", s.pskSwl);
  v.Text("P_ID", s.pskId, When::Always);
  v.Int("DIAL", s.dialFreq, 0, When::NotZero);
  v.Int("FSLO", s.spectrumLow, 200, When::Always);
  v.Int("FSHI", s.spectrumHigh, 1400, When::Always);
  v.Bool("MDEC", s.multiDecode);
  v.Bool("U_EN", s.udpEnabled);
  v.Text("U_IP", s.udpAddress, When::Always);
  v.Int("U_PO", s.udpPort, 0, When::Always);
  v.Int("A_PN", s.alertLine, 0, When::Always);
  v.Bool("A_MC", s.alertMyCall);
  v.Bool("A_NC", s.alertNewCall);
  v.Bool("A_DX", s.alertNewEntity);
  v.Bool("A_ST", s.alertNewState);
  v.Bool("A_AD", s.alertAnyDistance);
  v.Bool("A_ND", s.alertNewDistance);
  v.Bool("A_IN", s.alertInclude);
  v.Bool("A_EX", s.alertExclude);
  v.Int("A_AK", s.alertAnyKm, -1, When::Positive);
  v.Int("A_NK", s.alertNewKm, -1, When::Positive);
  v.Text("A_IC", s.alertIncludeCalls, When::NotEmpty);
  v.Text("A_EC", s.alertExcludeCalls, When::NotEmpty);
  v.Int("LO_F", s.mixerLo, 0, When::Always);
  v.Bool("FEM_", s.mixerEnabled);
  v.Text("LOG_", s.logbookPath, When::NotEmpty);
  v.Bool("UCTY", s.updateCty);
  v.Bool("UWAS", s.updateWas);
  // Added after the keys above; older readers ignore them. Each is written
  // only when set, so a file that does not use them is byte for byte what
  // the older readers write.
  v.Text("WURL", s.wasSourceUrl, When::NotEmpty);
  v.Int("SVMB", s.saveMaxMb, 0, When::Positive);
  v.Int("SVDY", s.saveMaxDays, 0, When::Positive);
  v.Bool("NB_E", s.noiseBlanker, When::Changed);
  v.Int("NB_T", s.noiseBlankerDb, NoiseBlanker::kDefaultThresholdDb, When::Changed);
}

// The real number in its shortest form up to 15 significant digits, with
// '.' whatever the locale.
std::string FormatReal(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 15);
  return std::string(buffer.data(), result.ptr);
}

class Writer {
 public:
  void Text(const char* key, const std::string& value, When when) {
    if (when == When::NotEmpty && value.empty()) return;
    Line(key, value);
  }
  template <typename T>
  void Int(const char* key, T value, int64_t initial, When when) {
    const int64_t v = static_cast<int64_t>(value);
    if (when == When::NotZero && v == 0) return;
    if (when == When::Positive && v <= 0) return;
    if (when == When::Changed && v == initial) return;
    Line(key, std::to_string(v));
  }
  void Real(const char* key, double value) { Line(key, FormatReal(value)); }
  void Bool(const char* key, bool value, When when = When::Always) {
    if (when == When::Changed && !value) return;
    Line(key, value ? "Y" : "N");
  }
  std::string text;

 private:
  void Line(const char* key, const std::string& value) {
    text += key;
    text += ": ";
    text += value;
    text += "\r\n";
  }
};

// A decimal integer: an optional '-' and at least one digit, nothing else.
std::optional<int64_t> ParseInteger(const std::string& text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Beyond every field's range: no need to read further digits.
    if (value > (int64_t{1} << 33)) return std::nullopt;
  }
  return negative ? -value : value;
}

// A decimal real with '.'; an optional leading '+' is allowed.
std::optional<double> ParseReal(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last || *first == '+') return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool ValidMode(uint32_t mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 10; }

// Applies one line to the settings: every key compares itself with the
// line's first six (booleans: seven) characters.
class Reader {
 public:
  Reader(Settings& s, const std::string& line) : s_(s), line_(line) {}

  void Text(const char* key, std::string& value, When) {
    if (Matches(key)) value = line_.substr(6);
  }

  // The value must fit the field's 32-bit type (unsigned for the unsigned
  // 32-bit fields, signed for all others), else the fallback applies; the
  // 8- and 16-bit fields keep the low bits of the number.
  template <typename T>
  void Int(const char* key, T& value, int64_t unreadable, When) {
    if (!Matches(key)) return;
    const std::optional<int64_t> parsed = ParseInteger(line_.substr(6));
    const bool wide = std::is_same_v<T, uint32_t>;
    const int64_t low = wide ? 0 : std::numeric_limits<int32_t>::min();
    const int64_t high = wide ? int64_t{std::numeric_limits<uint32_t>::max()}
                              : int64_t{std::numeric_limits<int32_t>::max()};
    const int64_t number = parsed && *parsed >= low && *parsed <= high ? *parsed : unreadable;
    const T result = static_cast<T>(static_cast<std::make_unsigned_t<T>>(number));
    if (static_cast<void*>(&value) == static_cast<void*>(&s_.mode)) {
      // The cycle length divides the time: any other value gives JT9-1.
      if (ValidMode(static_cast<uint32_t>(result))) {
        value = result;
      } else {
        value = 1;
        notes.push_back("CYCL: " + line_.substr(6) + " is not a mode (1, 2, 5 or 10); JT9-1 used");
      }
      return;
    }
    value = result;
    if (static_cast<void*>(&value) == static_cast<void*>(&s_.windowTop)) topRead = true;
    if (static_cast<void*>(&value) == static_cast<void*>(&s_.windowLeft)) leftRead = true;
  }

  // TIME: the time zones of the world lie from UTC-12 to UTC+14; anything
  // else would date every cycle wrongly, so it reads as 0.
  void Real(const char* key, double& value) {
    if (!Matches(key)) return;
    value = ParseReal(line_.substr(6)).value_or(0.0);
    if (value < kLowestUtcOffset || value > kHighestUtcOffset) {
      notes.push_back("TIME: " + line_.substr(6) + " lies outside -12 .. +14 hours; 0 used");
      value = 0;
    }
  }

  // Only "Y" sets a flag; VAGC is on until a line reads "N".
  void Bool(const char* key, bool& value, When = When::Always) {
    const bool agc = &value == &s_.spectrumAgc;
    if (line_.compare(0, 7, std::string(key) + (agc ? ": N" : ": Y")) != 0) return;
    value = !agc;
  }

  bool topRead = false;
  bool leftRead = false;
  std::vector<std::string> notes;

 private:
  bool Matches(const char* key) const {
    return line_.compare(0, 4, key) == 0 && line_.compare(4, 2, ": ") == 0;
  }
  Settings& s_;
  const std::string& line_;
};

// The checks on the values in force after the last line.
void CheckLoaded(Settings& s) {
  if (s.mixerLo < 200 || s.mixerLo > 23999) s.mixerEnabled = false;
  if (s.spectrumGain > 100) s.spectrumGain = 100;
  if (s.noiseBlankerDb < NoiseBlanker::kMinThresholdDb ||
      s.noiseBlankerDb > NoiseBlanker::kMaxThresholdDb) {
    s.noiseBlankerDb = NoiseBlanker::kDefaultThresholdDb;
  }
  const bool edgesOk = s.spectrumHigh <= 5000 && s.spectrumLow >= 100 &&
                       int64_t{s.spectrumHigh} - s.spectrumLow >= 100;
  if (!edgesOk) {
    s.spectrumLow = 200;
    s.spectrumHigh = 1400;
  }
}

class LineSplitter {
 public:
  explicit LineSplitter(Settings& s) : s_(s) {}
  // CR LF, a bare LF and a bare CR each end a line.
  void Feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = data[i];
      if (c == '\n' && afterCr_) {
        afterCr_ = false;
        continue;
      }
      afterCr_ = c == '\r';
      if (c == '\r' || c == '\n') {
        Apply();
      } else {
        Append(c);
      }
    }
  }
  void Finish() {
    if (!line_.empty()) Apply();
  }
  bool topRead = false;
  bool leftRead = false;
  std::vector<std::string> notes;

 private:
  // No value is anywhere near this long; the rest of such a line is dropped
  // so that a garbled file cannot fill the memory.
  static constexpr size_t kMaxLine = 65536;

  void Apply() {
    if (line_.size() >= 7) {
      Reader reader(s_, line_);
      VisitKeys(s_, reader);
      topRead = topRead || reader.topRead;
      leftRead = leftRead || reader.leftRead;
      notes.insert(notes.end(), reader.notes.begin(), reader.notes.end());
    }
    line_.clear();
  }
  void Append(char c) {
    if (line_.size() < kMaxLine) line_ += c;
  }
  Settings& s_;
  std::string line_;
  bool afterCr_ = false;
};

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the link at path, and any link it points to in turn, finally
// points (each relative to its own link's folder), or "" when path is no
// link. A loop of links gives up after 40 steps, as the system does.
std::string LinkTarget(const std::string& path) {
  std::string at = path;
  for (int step = 0; step < 40; ++step) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    std::string pointed(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), pointed.data(), pointed.size() - 1);
    if (n <= 0) return {};
    pointed.resize(static_cast<size_t>(n));
    at = pointed[0] == '/' ? pointed : FolderOf(at) + "/" + pointed;
  }
  return at == path ? std::string() : at;
}

}  // namespace

std::string SettingsFileText(const Settings& settings) {
  Writer writer;
  VisitKeys(settings, writer);
  return writer.text;
}

bool LoadSettings(Settings& settings, const std::string& path, std::vector<std::string>* notes) {
  auto note = [notes](const std::string& text) {
    if (notes != nullptr) notes->push_back(text);
  };
  // Only a regular file: a FIFO or a device would hang or never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    note(path + " is not a regular file");
    return false;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return false;
  }
  LineSplitter splitter(settings);
  std::array<char, 4096> buffer{};
  size_t n = 0;
  size_t total = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    splitter.Feed(buffer.data(), n);
    total += n;
    if (total >= kMaxSettingsFileBytes) {
      note(path + " is larger than " + std::to_string(kMaxSettingsFileBytes / 1024) +
           " KB; the rest of it is ignored");
      break;
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (!failed) splitter.Finish();
  for (const std::string& text : splitter.notes) note(text);
  if (failed) return false;
  if (splitter.topRead && splitter.leftRead) settings.windowPlaced = true;
  CheckLoaded(settings);
  return true;
}

bool SaveSettings(const Settings& settings, const std::string& path) {
  // A linked settings file is replaced where it really lies.
  std::string target = path;
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      target = real;
      std::free(real);
    }
    // What could not be truncated in place must not be replaced either.
    if (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
  } else if (const std::string pointed = LinkTarget(path); !pointed.empty()) {
    // A link whose file is not there yet: the file is made where it points.
    target = pointed;
  }
  const std::string text = SettingsFileText(settings);
  const std::string temporary = target + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                        0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  if (exists) ok = ::fchmod(fd, old.st_mode & 07777) == 0 && ok;
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace merivac
