// main.cpp - Merivac's program: the application, the composition root
// Station, the main window on Station's models, and the 50 ms main timer.
//
// The program works in the current directory (the program folder), or in
// the folder its command line names. Without a display it says so and ends
// instead of letting the toolkit abort.
// MERIVAC_DEBUG=1 switches "Save debug information" on from the start.

#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "logbook/ui/LogDialog.h"
#include "radio/PttSafety.h"
#include "shell/CloseSignals.h"
#include "shell/OutsideFiles.h"
#include "shell/Station.h"
#include "shell/Version.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/QtEditFocus.h"
#include "shell/ui/QtUiServices.h"
#include "shell/ui/SettingsMenu.h"
#include "shell/ui/SpectrumMenu.h"
#include "shell/ui/WindowPlacement.h"
#include "spectrum/ui/SpectrumForm.h"

namespace {

bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

constexpr const char* kUsage =
    "usage: merivac [--folder DIR | --user-folder]\n"
    "  --folder DIR    work in DIR as the program folder (default: the current directory)\n"
    "  --user-folder   work in ~/.local/share/merivac, made on the first start\n"
    "                  (the desktop menu starts it so)\n";

// The program folder the command line asks for: empty for the current
// directory. False with a message on standard error for bad arguments.
bool ProgramFolderFromArguments(int argc, char** argv, std::string& folder) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--folder" && i + 1 < argc) {
      folder = argv[++i];
    } else if (a == "--user-folder") {
      folder = merivac::UserProgramFolder();
      if (folder.empty()) {
        std::fprintf(stderr, "merivac: cannot make ~/.local/share/merivac (is HOME set?)\n");
        return false;
      }
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "merivac: unknown argument %s\n%s", a.c_str(), kUsage);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!ProgramFolderFromArguments(argc, argv, folder)) return 2;
  // The program works in its program folder: files named without a folder
  // (the simulated devices' files, say) lie there.
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "merivac: cannot work in %s\n", folder.c_str());
    return 2;
  }
  folder.clear();  // now the current directory
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "merivac: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a desktop session, or set QT_QPA_PLATFORM (e.g. offscreen).\n");
    return 2;
  }
  // PTT and the alert line fall on every way out, fatal errors included;
  // SIGINT, SIGTERM and SIGHUP close the program as described below.
  merivac::InstallPttSafetyHandlers();
  const int closeSignalFd = merivac::InstallCloseSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Merivac");
  // Numbers are written and read with '.' whatever the regional settings
  // (QApplication has just taken the user's locale for everything).
  std::setlocale(LC_NUMERIC, "C");

  // An installed program fills a fresh program folder by itself.
  merivac::StationOptions options;
  options.outsideFiles = merivac::InstalledOutsideFiles(merivac::RunningExecutable());
  merivac::Station station(options);
  const char* debug = std::getenv("MERIVAC_DEBUG");
  if (debug != nullptr && std::string(debug) == "1") station.GetSettings().saveDebug = true;
  const bool folderOk = station.Create(folder);
  if (!folderOk) std::fprintf(stderr, "merivac: %s", station.FolderError().c_str());

  merivac::TMainForm form(station.Controls(), station.BandMemo(), station.RxMemo(),
                          station.Hooks());
  merivac::QtUiServices ui(form);
  station.AttachUi(&ui);
  merivac::QtEditFocus editFocus(form);
  station.AttachEditFocus(&editFocus);
  merivac::PttSafetyGuard pttGuard(&station.Radio());

  // The settings dialogs of the menu, each followed by what its change needs.
  merivac::SettingsMenu settingsMenu(station, form, &ui);
  const std::string prefix = std::string("Merivac  v") + merivac::kVersionText;
  merivac::Settings& s = station.GetSettings();
  // The Logbook dialog of start-up, beside the window at its saved place
  // (the settings have been read by then).
  merivac::TLogForm logForm(s, QString::fromStdString(prefix), &form);
  merivac::DialogLogbookPrompt logbookPrompt(logForm, [&] {
    if (s.windowPlaced) merivac::MoveToSavedPosition(form, QPoint(s.windowLeft, s.windowTop));
    return form.pos();
  });
  station.AttachLogbookPrompt(&logbookPrompt);
  // "Spectrum": the spectrum and waterfall window, not modal.
  merivac::TSpectrumForm spectrumForm(station.Spectrum(), prefix, form.MainFont(), &form);
  merivac::ConnectSpectrumMenu(station, form, spectrumForm);
  // "Help": the help page with the desktop's handler; nothing happens when that fails.
  station.Hooks().OnMenu(merivac::MenuItem::Help, [&station] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(station.HelpPagePath())));
  });

  // The main timer follows the engine's enabled flag; the tick stops it while
  // it runs, so ticks never overlap and a long stage only delays the next.
  QTimer timer;
  timer.setInterval(50);
  station.GetEngine().SetTimerListener([&timer](bool on) {
    if (on) {
      timer.start();
    } else {
      timer.stop();
    }
  });
  QObject::connect(&timer, &QTimer::timeout, [&] {
    station.Tick();
    form.SyncFromModel();
  });

  // A close signal leaves every event loop, modal dialogs included (their
  // follow-ups see no further dialog: each exec returns at once), and the
  // program then closes below without asking anyone anything.
  bool closeBySignal = false;
  std::unique_ptr<QSocketNotifier> signalNotifier;
  if (closeSignalFd >= 0) {
    signalNotifier = std::make_unique<QSocketNotifier>(closeSignalFd, QSocketNotifier::Read);
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [&closeBySignal] {
      if (merivac::TakeCloseSignal() == 0) return;
      closeBySignal = true;
      QCoreApplication::exit(0);
    });
  }

  // The close query writes the settings with the window's real position.
  station.Hooks().formCloseQuery = [&station, &form] {
    station.SaveSettingsOnClose(form.x(), form.y());
    return true;
  };

  // Shown centred on the screen; the activation reads the settings, which
  // move the window to where it was when it last closed.
  merivac::CentreOnPrimaryScreen(form);
  form.show();
  station.Activate();
  const merivac::Settings& settings = station.GetSettings();
  if (settings.windowPlaced) {
    merivac::MoveToSavedPosition(form, QPoint(settings.windowLeft, settings.windowTop));
  }
  form.SyncFromModel();

  // A signal during start-up (the Logbook dialog, say) ends it at once.
  const int rc = closeBySignal ? 0 : app.exec();
  if (!station.SettingsSaveAttempted()) {
    // Closed by a signal: the close query and the close, with no dialog.
    if (!station.SaveSettingsOnClose(form.x(), form.y(), false)) {
      std::fprintf(stderr, "merivac: Failed to save the settings to %s\n",
                   station.SettingsPath().c_str());
    }
    form.hide();
    station.Close();
  }
  // The timer and the services go before Station: it must no longer reach them.
  station.GetEngine().SetTimerListener(nullptr);
  station.AttachUi(nullptr);
  station.AttachEditFocus(nullptr);
  station.AttachLogbookPrompt(nullptr);
  return rc;
}
