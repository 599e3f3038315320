// WindowPlacementTest.cpp - the saved window position against the screens:
// kept while the title bar can be grabbed, else centred on the primary.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/ui/WindowPlacement.h"

namespace merivac {
namespace {

TEST(WindowPlacement, SavedPositionOnlyWhereTheTitleBarCanBeGrabbed) {
  const QSize frame(686, 457);
  const QRect left(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
  const std::vector<QRect> both = {left, right};
  const QPoint centred = left.center() - QPoint(343, 228);
  struct Case {
    QPoint saved;
    std::vector<QRect> screens;
    QPoint expected;
  };
  const Case cases[] = {
      {{100, 100}, both, {100, 100}},
      {{2500, 300}, both, {2500, 300}},       // on the second monitor
      {{2500, 300}, {left}, centred},         // which has gone
      {{-600, 20}, both, {-600, 20}},         // partly off the left edge, 86 px to grab
      {{-650, 20}, both, centred},            // 36 px: too little to grab
      {{100, 1070}, both, {100, 1070}},       // the title bar's top row still shows
      {{100, 1080}, {left}, centred},         // below the bottom
      {{100, -29}, both, {100, -29}},         // one row of the title bar above the top
      {{100, -30}, both, centred},
      {{-5000, -5000}, both, centred},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceMainWindow(c.saved, frame, c.screens, left), c.expected)
        << c.saved.x() << "," << c.saved.y();
  }
}

TEST(WindowPlacement, AWindowSavedOffEveryScreenOpensOnTheScreen) {
  QWidget window;
  window.resize(686, 457);
  MoveToSavedPosition(window, QPoint(-5000, -5000));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window.pos())) << window.pos().x() << "," << window.pos().y();
  MoveToSavedPosition(window, QPoint(20, 30));
  EXPECT_EQ(window.pos(), QPoint(20, 30));
}

}  // namespace
}  // namespace merivac
