// WindowPlacement.cpp - the main window's saved position, checked against
// the screens.
#include "shell/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace merivac {

namespace {

// The strip at the top of the frame that the operator grabs to move it.
constexpr int kTitleBarHeight = 30;
// So much of the title bar must be on a screen to grab it.
constexpr int kGrabWidth = 60;

}  // namespace

QPoint PlaceMainWindow(QPoint saved, QSize frame, const std::vector<QRect>& screens,
                       const QRect& primary) {
  const QRect titleBar(saved, QSize(frame.width(), kTitleBarHeight));
  for (const QRect& screen : screens) {
    const QRect visible = titleBar.intersected(screen);
    if (visible.width() >= std::min(kGrabWidth, frame.width()) && visible.height() > 0) {
      return saved;
    }
  }
  return primary.center() - QPoint(frame.width() / 2, frame.height() / 2);
}

void MoveToSavedPosition(QWidget& window, QPoint saved) {
  std::vector<QRect> screens;
  for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) {
    window.move(saved);
    return;
  }
  window.move(PlaceMainWindow(saved, window.frameGeometry().size(), screens,
                              primary->availableGeometry()));
}

void CentreOnPrimaryScreen(QWidget& window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

}  // namespace merivac
