// SettingsMenu.h - the entries of the main window's Settings menu: each
// places its dialog beside the main window, shows it modally and, however
// it closed, runs the follow-up that its changes need.
//
//   Station          the call and grid rules for Enable TX and the QSO
//                    panel, then the reported station
//   Radio            the watchdog display
//   Audio            the devices' follow-up on the main window
//   Mode             the mode change, limits, commits and markers
//   Save             nothing
//   Reporting        spotting and broadcasting started or stopped
//   Alert            nothing (the dialog rebuilds the alert lists)
//   Front End Mixer  the mixer prepared, DialLabel red while it is on
//   Noise Blanker    the Band Activity caption red while the blanker is on
#pragma once

#include <memory>
#include <string>

#include "audio/ui/FemDialog.h"
#include "audio/ui/NbDialog.h"
#include "audio/ui/SoundcardDialog.h"
#include "qso/ui/StationDialog.h"
#include "radio/RadioDialogModel.h"
#include "radio/ui/RadioDialog.h"
#include "reporting/ui/PskDialog.h"
#include "shell/Station.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModeDialog.h"
#include "shell/ui/SaveDialog.h"
#include "stationdata/ui/AlertDialog.h"

namespace merivac {

class SettingsMenu {
 public:
  // Creates the dialogs (the Radio dialog lists the serial ports) and
  // hooks the menu entries. ui shows the Audio dialog's messages.
  SettingsMenu(Station& station, TMainForm& form, UiServices* ui);
  SettingsMenu(const SettingsMenu&) = delete;
  SettingsMenu& operator=(const SettingsMenu&) = delete;

  TStationForm& StationDialog() { return stationForm_; }
  TRadioForm& RadioDialog() { return radioForm_; }
  TSoundcardForm& AudioDialog() { return soundcardForm_; }
  TModeForm& ModeDialog() { return modeForm_; }
  TSaveForm& SaveDialog() { return saveForm_; }
  TPskForm& ReportingDialog() { return pskForm_; }
  TAlertForm& AlertDialog() { return alertForm_; }
  TFemForm& MixerDialog() { return femForm_; }
  TNbForm& BlankerDialog() { return nbForm_; }

 private:
  QPoint Corner() const { return form_.pos() + QPoint(30, 30); }

  Station& station_;
  TMainForm& form_;
  std::string prefix_;  // "Merivac  v" + version, the start of every caption
  TPortList ports_{};
  RadioDialogModel radioModel_;
  TStationForm stationForm_;
  TRadioForm radioForm_;
  TSoundcardForm soundcardForm_;
  TModeForm modeForm_;
  TSaveForm saveForm_;
  TPskForm pskForm_;
  TAlertForm alertForm_;
  TFemForm femForm_;
  TNbForm nbForm_;
};

}  // namespace merivac
