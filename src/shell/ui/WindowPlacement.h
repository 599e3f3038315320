// WindowPlacement.h - where the main window opens.
//
// At its saved position, unless that puts its title bar on no screen (a
// monitor was removed or rearranged since): then centred on the primary
// screen, as at the first start, so the operator can always reach it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace merivac {

// The pure rule: frame is the window's outer size, screens the available
// areas of all screens, primary that of the primary screen.
QPoint PlaceMainWindow(QPoint saved, QSize frame, const std::vector<QRect>& screens,
                       const QRect& primary);

// Moves window to saved by the rule, with the screens the system has now.
void MoveToSavedPosition(QWidget& window, QPoint saved);

// Centres window on the primary screen.
void CentreOnPrimaryScreen(QWidget& window);

}  // namespace merivac
