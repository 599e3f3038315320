// GrabberPictures.h - the waterfall pictures a grabber station publishes:
// one PNG per cycle named by the cycle's UTC start, latest.png always the
// newest, and only the newest few kept.
//
// Every file is written under a temporary name in the same folder and then
// renamed into place, so a web server serving the folder never hands out
// half a picture.
#pragma once

#include <string>
#include <vector>

class QImage;

namespace merivac::daemon {

class GrabberPictures {
 public:
  // dir is created when missing; keep >= 1.
  GrabberPictures(std::string dir, int keep) : dir_(std::move(dir)), keep_(keep) {}

  // Creates the folder when missing. False with a sentence in error when it
  // is no folder or cannot be written to.
  bool Prepare(std::string& error) const;

  // Writes dir/<cycleName>.png and dir/latest.png, then removes the oldest
  // cycle pictures beyond the newest `keep`. False with a sentence in error
  // when a file could not be written.
  bool Write(const QImage& picture, const std::string& cycleName, std::string& error);

  // The cycle pictures in the folder, oldest first (latest.png and other
  // files are not among them).
  std::vector<std::string> CyclePictures() const;

 private:
  void Prune();

  std::string dir_;
  int keep_;
};

}  // namespace merivac::daemon
