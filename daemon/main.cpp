// main.cpp - merivacd, Merivac's receiving station without a display. See
// Daemon.h for what it does and DaemonOptions.h for its command line.
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Daemon.h"
#include "radio/PttSafety.h"

int main(int argc, char** argv) {
  using namespace merivac::daemon;
  std::vector<std::string> args(argv + 1, argv + argc);
  DaemonOptions options;
  std::string error;
  if (!ParseDaemonArgs(args, options, error)) {
    std::cerr << "merivacd: " << error << "\n" << kDaemonUsage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kDaemonUsage;
    return kExitOk;
  }
  // The alert line falls on every way out, fatal errors included.
  merivac::InstallPttSafetyHandlers();
  // The waterfall pictures are drawn with fonts, which need a GUI
  // application; it never opens a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  // Lines appear as they are decoded, also through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return RunDaemon(options, std::cout, std::cerr);
}
