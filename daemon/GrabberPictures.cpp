// GrabberPictures.cpp - writing, replacing and pruning the cycle pictures.
#include "GrabberPictures.h"

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/DateTime.h"

namespace merivac::daemon {

namespace {

namespace fs = std::filesystem;

// Writes bytes to path through a temporary file beside it.
bool WriteReplacing(const fs::path& path, const QByteArray& bytes, std::string& error) {
  // The temporary sits in the same folder under a dotted name, so the rename below stays on one
  // file system; latest.png, for example, is written first as .latest.png.tmp.
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    out.flush();
    // A failed open, write or flush leaves the stream failed, and the partial temporary is removed
    // so no dotted file is left in the folder.
    if (!out) {
      error = "cannot write " + temporary.string();
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  // On success any existing file at path is replaced. On failure the temporary is removed and the
  // previous file at path stays as it was.
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

bool IsCyclePicture(const fs::path& p) {
  // Only .png files whose stem ParseCycleName accepts count, so latest.png and an operator's own
  // files are never pruned.
  return p.extension() == ".png" && ParseCycleName(p.stem().string()).has_value();
}

}  // namespace

bool GrabberPictures::Prepare(std::string& error) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    error = "cannot create the folder " + dir_ + ": " + ec.message();
    return false;
  }
  // This confirms that dir_ is a folder, whatever create_directories reported.
  if (!fs::is_directory(dir_, ec)) {
    error = dir_ + " is not a folder";
    return false;
  }
  // Making files in a folder needs both write and search permission on it.
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write to the folder " + dir_;
    return false;
  }
  return true;
}

bool GrabberPictures::Write(const QImage& picture, const std::string& cycleName,
                            std::string& error) {
  // Prepare runs on every write, so a folder removed while the daemon runs is made again.
  if (!Prepare(error)) return false;
  QByteArray png;
  // The PNG is encoded into memory first, so a picture that cannot be encoded writes no file at
  // all.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) {
    error = "cannot encode the picture of " + cycleName;
    return false;
  }
  // The cycle file is written before latest.png. If it fails, latest.png still holds the previous
  // picture.
  if (!WriteReplacing(fs::path(dir_) / (cycleName + ".png"), png, error)) return false;
  if (!WriteReplacing(fs::path(dir_) / "latest.png", png, error)) return false;
  // Prune's outcome is not reported; error is left as it was.
  Prune();
  return true;
}

std::vector<std::string> GrabberPictures::CyclePictures() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read gives a shorter or empty list rather than an error, because
  // iteration stops at the first failure.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsCyclePicture(it->path())) {
      names.push_back(it->path().filename().string());
    }
  }
  // yymmdd_hhnn sorts by time within a century.
  std::sort(names.begin(), names.end());
  return names;
}

void GrabberPictures::Prune() {
  const std::vector<std::string> names = CyclePictures();
  // A keep_ below 1 is treated as 1, so the picture just written always survives.
  const size_t keep = static_cast<size_t>(std::max(keep_, 1));
  // Counting with i + keep avoids the unsigned underflow of size - keep. For example, with 6 names
  // and keep 3, indices 0 to 2 (the oldest) are removed; with 2 names, nothing is removed.
  for (size_t i = 0; i + keep < names.size(); ++i) {
    std::error_code ec;
    // A file that cannot be removed is ignored here and is tried again on the next prune.
    fs::remove(fs::path(dir_) / names[i], ec);
  }
}

}  // namespace merivac::daemon
