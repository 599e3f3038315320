// SettingsMenu.cpp - the Settings menu's entries and their follow-ups.
#include "shell/ui/SettingsMenu.h"

#include "audio/BlankerSetup.h"
#include "audio/MixerSetup.h"
#include "audio/SoundcardDialogRules.h"
#include "qso/StationDialogRules.h"
#include "radio/SerialPorts.h"
#include "shell/ModeSaveDialogs.h"
#include "shell/Version.h"

namespace merivac {

namespace {

// The ports are listed before the Radio dialog's model is made from them.
const TPortList& Listed(TPortList& ports) {
  // Returning the filled list lets the listing run inside the member initializer list, ahead of
  // the Radio dialog's model.
  ListSerialPorts(ports);
  return ports;
}

}  // namespace

// Members are built in declaration order, so prefix_, ports_ and radioModel_ exist before the
// forms; the comma expression lists the ports, creates radioModel_ from them and only then passes
// radioModel_ to radioForm_. The Radio dialog's callback zeroes the engine's TX watchdogExpiry.
SettingsMenu::SettingsMenu(Station& station, TMainForm& form, UiServices* ui)
    : station_(station),
      form_(form),
      prefix_(std::string("Merivac  v") + kVersionText),
      stationForm_(station.GetSettings(), QString::fromStdString(prefix_), &form),
      radioForm_(
          (radioModel_.Create(station.GetSettings(), Listed(ports_)), radioModel_),
          station.GetSettings(), station.Radio(), station.Log(),
          [&station] { station.GetEngine().Tx().watchdogExpiry = 0; },
          QString::fromStdString(prefix_), &form),
      soundcardForm_(station.Audio(), prefix_, ui, &form),
      modeForm_(station.GetSettings(), QString::fromStdString(prefix_), &form),
      saveForm_(station.GetSettings(), QString::fromStdString(prefix_), &form),
      pskForm_(station.GetSettings(), QString::fromStdString(prefix_), &form),
      alertForm_(station.GetSettings(), station.Data(), QString::fromStdString(prefix_), &form),
      femForm_(station.GetSettings(), &form),
      nbForm_(station.GetSettings(), &form) {
  Settings& s = station.GetSettings();
  MainControls& controls = station.Controls();
  MainHooks& hooks = station.Hooks();
  // The follow-up runs however the dialog closed, since ShowModal's result is ignored.
  hooks.OnMenu(MenuItem::SettingsStation, [this, &s, &controls] {
    stationForm_.ShowModal(form_.pos());
    StationDialogFollowUp(s, controls);
    // Enable TX needs an output device as much as a call and a grid.
    if (s.outputDevice < 0) SetTransmitControlsEnabled(controls, false);
    station_.GetReporting().ChooseReportedStation();
  });
  // The follow-up receives a callback so it can show the watchdog time in seconds through the
  // engine.
  hooks.OnMenu(MenuItem::SettingsRadio, [this, &s, &controls] {
    radioForm_.ShowModal(&form_);
    RadioMenuFollowUp(s, controls,
                      [this](uint16_t seconds) { station_.GetEngine().ShowWatchdog(seconds); });
  });
  // Unlike the other dialogs, the Audio dialog is placed here with Corner and run with a plain
  // exec.
  hooks.OnMenu(MenuItem::SettingsAudio, [this] {
    soundcardForm_.move(Corner());
    soundcardForm_.exec();
    station_.AudioMenuFollowUp();
  });
  hooks.OnMenu(MenuItem::SettingsMode, [this, &s] {
    // The mode is saved before the dialog so the follow-up can compare it with the mode the dialog
    // leaves.
    const uint32_t modeBefore = s.mode;
    modeForm_.ShowModal(form_.pos());
    ModeMenuFollowUp(modeBefore, station_);
  });
  hooks.OnMenu(MenuItem::SettingsSave, [this] {
    saveForm_.ShowModal(form_.pos());
    SaveMenuFollowUp();
  });
  hooks.OnMenu(MenuItem::SettingsRep, [this] {
    pskForm_.ShowModal(form_.pos());
    station_.GetReporting().DialogClosed();
  });
  // Alert has no follow-up here.
  hooks.OnMenu(MenuItem::SettingsAlert, [this] { alertForm_.ShowModal(form_.pos()); });
  // The mixer and blanker dialogs take the caption prefix and the corner as separate coordinates
  // and run themselves.
  hooks.OnMenu(MenuItem::SettingsFem, [this, &s, &controls] {
    const QPoint at = Corner();
    femForm_.Run(prefix_, at.x(), at.y());
    ApplyFrontEndMixer(s, station_.Capture(), controls);
  });
  hooks.OnMenu(MenuItem::SettingsNb, [this, &s, &controls] {
    const QPoint at = Corner();
    nbForm_.Run(prefix_, at.x(), at.y());
    // The blanker settings are applied after every run, whether or not anything changed.
    ApplyNoiseBlanker(s, controls);
  });
}

}  // namespace merivac
