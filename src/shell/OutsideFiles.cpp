// OutsideFiles.cpp - filling a program folder from the installed packages.
#include "shell/OutsideFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace merivac {

namespace fs = std::filesystem;

namespace {

struct Needed {
  fs::path source;
  // A relative path, joined to the program folder when copying.
  const char* target;  // below the program folder
  bool executable;
};

}  // namespace

OutsideFileSources InstalledOutsideFiles(const std::string& exePath) {
  OutsideFileSources s;
  s.toolFolder = "/usr/bin";
  s.countryFile = "/usr/share/wsjtx/cty.dat";
  // With no executable path the help page stays empty, and ProvideOutsideFiles then skips it.
  if (!exePath.empty()) {
    s.helpPage =
        (fs::path(exePath).parent_path() / ".." / "share/merivac/help/Merivac.html")
            .lexically_normal()
            .string();
  }
  return s;
}

std::vector<std::string> ProvideOutsideFiles(const std::string& folder,
                                             const OutsideFileSources& sources) {
  std::vector<std::string> report;
  // Without a tool folder nothing is copied, not even the country file or help page, and the
  // report is empty.
  if (sources.toolFolder.empty()) return report;
  const Needed needed[] = {
      {fs::path(sources.toolFolder) / "jt9", "wsjt/jt9_copy", true},
      {fs::path(sources.toolFolder) / "jt9code", "wsjt/jt9code_copy", true},
      {sources.countryFile, "tables/cty.dat", false},
      {sources.helpPage, "help/Merivac.html", false},
  };
  for (const Needed& n : needed) {
    const fs::path target = fs::path(folder) / n.target;
    std::error_code ec;
    // An existing target is never replaced and gets no report line. If the existence check itself
    // fails, it counts as missing.
    if (fs::exists(target, ec) || n.source.empty()) continue;
    if (!fs::is_regular_file(n.source, ec)) {
      report.push_back(std::string(n.target) + " is missing and " + n.source.string() +
                       " was not found to copy it from");
      continue;
    }
    // A failure here is not reported on its own; copy_file then fails and its error code decides
    // the report line.
    fs::create_directories(target.parent_path(), ec);
    fs::copy_file(n.source, target, ec);
    if (!ec && n.executable) {
      // The execute bits are only added after a successful copy; the copied file's other
      // permission bits are kept.
      fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                      fs::perm_options::add, ec);
    }
    // A copy that succeeded but could not be made executable is also reported as "Cannot copy".
    report.push_back(ec ? "Cannot copy " + n.source.string() + " to " + n.target + ": " +
                              ec.message()
                        : "Copied " + n.source.string() + " to " + n.target);
  }
  return report;
}

std::string RunningExecutable() {
  std::error_code ec;
  // On failure, for example without /proc, this is empty, which leaves the help page unset.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string UserProgramFolder() {
  fs::path base;
  // A relative XDG_DATA_HOME is ignored and falls back to HOME.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = fs::path(home) / ".local/share";
  } else {
    return {};
  }
  const fs::path folder = base / "merivac";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // An empty result covers the case where the folder could not be created or the path is not a
  // directory.
  return fs::is_directory(folder, ec) ? folder.string() : std::string();
}

}  // namespace merivac
