// Station.h - the composition root: every program-wide object in one place.
//
// Station owns the settings, the clock, the debug log, the control model of
// the main window and its two decode windows, the window's event hooks, the
// program folder and the cycle engine, and connects the hooks to the
// engine's handlers. It knows no Qt: the program's main creates the window
// on Station's models, attaches its UiServices and drives Tick() from a
// 50 ms timer that follows Engine::TimerEnabled().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioDevices.h"
#include "audio/AudioDevicesSetup.h"
#include "audio/CaptureChain.h"
#include "audio/ToneOutput.h"
#include "codec/DecoderBridge.h"
#include "codec/ProcessRunner.h"
#include "common/Clock.h"
#include "common/DebugLog.h"
#include "common/MainControls.h"
#include "common/MemoModel.h"
#include "common/PrivateFolder.h"
#include "common/Recording.h"
#include "common/Settings.h"
#include "common/UiServices.h"
#include "cycle/Engine.h"
#include "logbook/LogDialogRules.h"
#include "qso/DecodeWindows.h"
#include "qso/QsoServices.h"
#include "qso/Sequencing.h"
#include "radio/RadioControl.h"
#include "radio/SerialLineDriver.h"
#include "reporting/Reporting.h"
#include "shell/EngineAdapters.h"
#include "shell/MainHooks.h"
#include "shell/OutsideFiles.h"
#include "shell/ProgramFolder.h"
#include "shell/SaveRetention.h"
#include "shell/SettingsFile.h"
#include "spectrum/SpectrumView.h"
#include "stationdata/Download.h"
#include "stationdata/StationData.h"
#include "stationdata/TableStartup.h"

namespace merivac {

// Forwards to the interface attached later (the Qt services exist only
// once the window does); does nothing while none is attached.
class UiServicesProxy final : public UiServices {
 public:
  void Attach(UiServices* target) { target_ = target; }
  void ShowMessageDialog(const std::string& text, NoticeKind kind) override {
    if (target_ != nullptr) target_->ShowMessageDialog(text, kind);
  }
  void ProcessEvents() override {
    if (target_ != nullptr) target_->ProcessEvents();
  }
  void ShowHintText(const std::string& text, int x, int y, const std::string& sizeText) override {
    if (target_ != nullptr) target_->ShowHintText(text, x, y, sizeText);
  }
  void HideHintText() override {
    if (target_ != nullptr) target_->HideHintText();
  }

 private:
  UiServices* target_ = nullptr;
};

// What a station is built from. The defaults are the program's: the PC
// clock, the sound cards and simulated devices as the environment sets
// them, and the real serial ports. Tests pass a manual clock, a loopback bus
// and a fake line driver, and point reporting at loopback.
struct StationOptions {
  Clock* clock = nullptr;
  AudioDeviceOptions audio = AudioDeviceOptionsFromEnvironment();
  SerialLineDriver* serial = nullptr;
  ReportingOptions reporting = ReportingOptionsFromEnvironment();
  // Where start-up downloads CTY.DAT from (with UCTY), and how; null: libcurl.
  std::string countryFileUrl = kCountryFileUrl;
  Downloader* downloader = nullptr;
  // The headless receiver: a station without a window that never
  // transmits. No output device, PTT as VOX, the transmit controls
  // disabled; start-up says so instead of asking for an output device, and
  // its warning carries no advice about the window's menu.
  bool headless = false;
  // Rows of the spectrum view's waterfall (the window shows 150).
  int waterfallRows = kWaterfallRows;
  // Runs right after the settings file was read at start-up: overrides of
  // settings for this run only.
  std::function<void(Settings&)> afterSettingsRead;
  // Where a program folder's missing outside files are copied from at
  // window creation; none by default (the set-up script provides them).
  OutsideFileSources outsideFiles;
  // The free space of the disk that holds save/; null: the file system's.
  SaveRetention::FreeSpace freeSpace;
};

class Station {
 public:
  explicit Station(StationOptions options = {});
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;
  ~Station();

  // Window creation: the caption, the program folder below dir (the current
  // directory when empty) with save/, extra/, extra/decoded.txt and an empty
  // extra/debug.txt, and the hooks. Returns false when the folder could not
  // be set up; FolderError() then says why (the program goes on).
  bool Create(const std::string& dir = std::string());

  // The window's first activation: clears the design placeholders, starts
  // the cycle clock and the watchdog display, and finally the main timer.
  // Failures of Create are handed to the first tick as start-up errors.
  void Activate();

  // One tick of the 50 ms timer; does nothing while the engine keeps its
  // timer disabled.
  void Tick();

  // The close of the main window: the final log entry, the log files closed.
  void Close();

  // The close query: stops the timer and the audio channels, records the
  // window's screen position (left, top) and the three main-window check
  // boxes, and writes the settings file. A failure is logged and, when the
  // operator closed the window (showFailure), shown in the ERROR dialog; a
  // close from a signal must not wait for anyone to click OK. The window
  // closes anyway. Then UDP broadcasting sends its closing datagram and
  // closes. Returns whether the file was written; runs only once.
  bool SaveSettingsOnClose(int windowLeft, int windowTop, bool showFailure = true);
  // The same close query for a station that never writes its settings
  // file: the timer and the audio channels stop and UDP says goodbye.
  void CloseQueryWithoutSaving();
  bool SettingsSaveAttempted() const { return closeQueryDone_; }
  // The settings file of the program folder.
  std::string SettingsPath() const { return folder_.Below(kSettingsFileName); }

  void AttachUi(UiServices* ui) { ui_.Attach(ui); }

  // After the Audio dialog closed (either button): the menu's follow-up on
  // the main window, then the engine learns whether the devices were
  // reopened (a transmission loses its stream) and whether an output is left.
  void AudioMenuFollowUp();
  // The Logbook dialog of start-up; without one (null) the logbook choices
  // are those the dialog takes when left alone.
  void AttachLogbookPrompt(LogbookPrompt* prompt) { logbookPrompt_ = prompt; }

  // "Must read": the acknowledgements, terms of use and disclaimer.
  void MustReadItemClick();
  // The help page below the program folder, opened by the "Help" entry.
  std::string HelpPagePath() const { return folder_.Below("help/Merivac.html"); }

  Settings& GetSettings() { return settings_; }
  Clock& GetClock() { return *clock_; }
  DebugLog& Log() { return log_; }
  MainControls& Controls() { return controls_; }
  MemoModel& BandMemo() { return windows_.BandMemo(); }
  MemoModel& RxMemo() { return windows_.RxMemo(); }
  DecodeWindows& Windows() { return windows_; }
  AudioDevices& Audio() { return *audio_; }
  CaptureChain& Capture() { return capture_; }
  ToneOutput& Tone() { return tone_; }
  QsoOperation& Qso() { return qso_; }
  RadioControl& Radio() { return radio_; }
  Reporting& GetReporting() { return reporting_; }
  // Country and state tables, worked lists and alert lists.
  StationData& Data() { return stationData_; }
  DecoderBridge& Decoder() { return *decoder_; }
  CycleRecording& Recording() { return *recording_; }
  SpectrumView& Spectrum() { return spectrum_; }
  // The window's focus handling for the frequency fields.
  void AttachEditFocus(EditFocus* focus) { editFocus_.Attach(focus); }
  MainHooks& Hooks() { return hooks_; }
  ProgramFolder& Folder() { return folder_; }
  Engine& GetEngine() { return *engine_; }
  UiServices& Ui() { return ui_; }
  const std::string& FolderError() const { return folder_.Error(); }
  // The start-up report of the last activation, one line per event.
  const std::string& StartupReport() const { return startupReport_; }
  // What reading the settings file found wrong and put right (a value out
  // of range, a file too large, ...), one sentence each; also in the debug
  // log.
  const std::vector<std::string>& SettingsNotes() const { return settingsNotes_; }
  // Every accepted decode as its Band Activity line with its alert flags.
  void SetDecodeListener(std::function<void(const std::string&, const std::string&)> listener) {
    sinks_.SetDecodeListener(std::move(listener));
  }

 private:
  void ConnectHooks();
  void ConnectQsoHooks();
  void ClearPlaceholders();
  void ShowProgress(const std::string& text, bool failed = false);
  void StartupSettings(std::string& report);
  void StartupSerialPort(std::string& report);
  void StartupAudio(std::string& report);
  void StartupLogbookAndTables(std::string& report);
  void StopForClose();
  void CycleStarted();

  SystemClock systemClock_;
  Clock* clock_;
  Settings settings_;
  DebugLog log_;
  MainControls controls_;
  MainHooks hooks_;
  ProgramFolder folder_;
  std::string folderPath_;  // the program folder, for the outside tools
  UiServicesProxy ui_;
  std::unique_ptr<Engine> engine_;

  // The subsystems, in the order they depend on each other.
  PosixProcessRunner runner_;
  std::unique_ptr<CycleRecording> recording_;
  std::unique_ptr<SerialLineDriver> ownSerial_;
  SerialLineDriver& serial_;
  RadioControl radio_;
  std::unique_ptr<AudioDevices> audio_;
  DecodeWindows windows_;
  SpectrumView spectrum_;  // also the markers the frequency rules redraw
  CaptureChain capture_;
  ToneOutput tone_;
  EngineCycleControl cycleControl_;
  EditFocusProxy editFocus_;
  StationData stationData_;
  CurlDownloader curl_;
  Downloader* downloader_;
  std::string countryFileUrl_;
  CountdownLogbookPrompt countdownPrompt_;
  LogbookPrompt* logbookPrompt_ = nullptr;
  QsoOperation qso_;
  StationDecodeSinks sinks_;
  Reporting reporting_;
  std::unique_ptr<DecoderBridge> decoder_;  // made by Create, which knows the folder
  // The decoder's recordings when the program folder cannot be written.
  std::unique_ptr<PrivateFolder> privateSave_;

  // The engine's view of them.
  DeviceRecordInput recordInput_;
  CaptureChainStage captureStage_;
  ToneOutputStage toneStage_;
  std::unique_ptr<BridgeDecoder> bridgeDecoder_;
  BridgeEncoder bridgeEncoder_;
  SerialRadioLines radioLines_;
  WindowTxLine txLine_;
  QsoFrequencyFields frequencyFields_;
  PskReporterLink pskLink_;
  UdpHeartbeatLink udpLink_;
  bool headless_ = false;
  std::function<void(Settings&)> afterSettingsRead_;
  OutsideFileSources outsideFiles_;
  SaveRetention retention_;
  double lastCycle_ = -1;  // the cycle of the last tick, to see a new one start
  std::vector<std::string> outsideFilesReport_;  // what window creation copied
  std::string startupReport_;
  std::vector<std::string> settingsNotes_;
  bool activated_ = false;
  bool closeQueryDone_ = false;
  bool closed_ = false;
};

}  // namespace merivac
