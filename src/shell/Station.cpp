// Station.cpp - creating, wiring and driving the program-wide objects.
#include "shell/Station.h"

#include <cmath>

#include "audio/BlankerSetup.h"
#include "audio/Fft.h"
#include "audio/MixerSetup.h"
#include "audio/SoundcardDialogRules.h"
#include "codec/EncoderBridge.h"
#include "common/Notice.h"
#include "logbook/LogbookStartup.h"
#include "qso/CallRules.h"
#include "qso/MessageGen.h"
#include "radio/SerialLineDriver.h"
#include "shell/Version.h"

namespace merivac {

namespace {

// Message texts in a band-simulator scenario are encoded like a
// transmission, by the outside encoder of the program folder.
AudioDeviceOptions WithEncoder(AudioDeviceOptions options, ProcessRunner& runner,
                               const std::string& folder, DebugLog& log) {
  // An encoder in the options wins. The lambda holds folder by reference to folderPath_, so each
  // message uses the path set later in Create, not the empty one at construction.
  if (!options.encoder) {
    options.encoder = [&runner, &folder, &log](const std::string& message) {
      return RunEncoder(runner, folder, message, &log);
    };
  }
  return options;
}

// Yields an owned driver only when none was given, so serial_ binds to either the given driver or
// this one.
std::unique_ptr<SerialLineDriver> RealDriverUnless(SerialLineDriver* given) {
  if (given != nullptr) return nullptr;
  return std::make_unique<PosixSerialLineDriver>();
}

}  // namespace

// serial_ dereferences ownSerial_ when no driver was given, and several members take clock_,
// settings_ or engine_ by reference, so the members they use must be built first. capture_ and
// tone_ get lambdas that ask audio_ for its streams on each use.
Station::Station(StationOptions options)
    : clock_(options.clock != nullptr ? options.clock : &systemClock_),
      log_(*clock_, settings_.saveDebug),
      engine_(std::make_unique<Engine>(*clock_, settings_, controls_, log_, ui_)),
      recording_(std::make_unique<CycleRecording>()),
      ownSerial_(RealDriverUnless(options.serial)),
      serial_(options.serial != nullptr ? *options.serial : *ownSerial_),
      radio_(settings_, serial_, ui_, log_),
      audio_(CreateAudioDevices(settings_, *clock_, &log_,
                                WithEncoder(options.audio, runner_, folderPath_, log_))),
      windows_(settings_, *clock_, ui_),
      spectrum_(settings_, controls_, log_, *clock_, engine_->Cycle().timeMarkDue,
                options.waterfallRows),
      capture_([this] { return audio_->Input(); }, audio_->InputDeviceChanged(), spectrum_,
               *recording_, settings_, log_),
      tone_([this] { return audio_->Output(); },
            [this](double level) { audio_->SetOutputLevel(level); }, settings_, log_, *clock_,
            engine_->LastTickTime(), ui_),
      cycleControl_(*engine_, settings_),
      stationData_(settings_),
      downloader_(options.downloader != nullptr ? options.downloader : &curl_),
      countryFileUrl_(options.countryFileUrl),
      countdownPrompt_(settings_),
      qso_(QsoContext{settings_, controls_, *clock_, log_, ui_, cycleControl_, spectrum_,
                      editFocus_, stationData_}),
      sinks_(radio_, stationData_),
      reporting_(settings_, *clock_, log_, ui_, kVersionText, options.reporting),
      recordInput_(*audio_),
      captureStage_(capture_),
      toneStage_(tone_),
      bridgeEncoder_(runner_, folderPath_, log_),
      radioLines_(radio_),
      txLine_(windows_, *engine_, settings_),
      frequencyFields_(qso_.freqs),
      pskLink_(reporting_.Psk()),
      udpLink_(reporting_.Udp()),
      headless_(options.headless),
      afterSettingsRead_(std::move(options.afterSettingsRead)),
      outsideFiles_(std::move(options.outsideFiles)),
      retention_(options.freeSpace ? std::move(options.freeSpace)
                                   : SaveRetention::FreeSpace(SaveRetention::FileSystemFreeSpace)) {
  // Every engine service but the decoder is attached here; the decoder needs the program folder
  // and is added in Create.
  EngineServices services;
  services.input = &recordInput_;
  services.capture = &captureStage_;
  services.output = &toneStage_;
  services.encoder = &bridgeEncoder_;
  services.radio = &radioLines_;
  services.txLine = &txLine_;
  services.frequencies = &frequencyFields_;
  services.pskReporter = &pskLink_;
  services.udp = &udpLink_;
  engine_->SetServices(services);
  // Reporting is attached to the sinks before the decoder exists, so its first decodes already
  // reach the reporters.
  sinks_.AttachReporting(&reporting_);
  spectrum_.AttachFrequencies(&qso_.freqs);
}

// Close guards itself with closed_, so a window close followed by destruction shuts down only
// once.
Station::~Station() { Close(); }

bool Station::Create(const std::string& dir) {
  controls_.SetText(Ctl::MainForm, MainCaption());
  // The result of Setup is kept until the end, so the steps below still run on a failed setup.
  const bool ok = folder_.Setup(log_, dir);
  // folderPath_ must be set before the outside files, reporting and the decoder read it.
  folderPath_ = folder_.Path();
  // The report of the outside files is kept for Activate, which puts it at the head of the
  // start-up report.
  if (folder_.Writable()) outsideFilesReport_ = ProvideOutsideFiles(folderPath_, outsideFiles_);
  reporting_.SetProgramFolder(folderPath_);
  // An unwritable folder already carries its own error, so a failure to open the decoded file is
  // recorded only for a writable one.
  if (!windows_.OpenDecodedFile(folderPath_) && folder_.Writable()) {
    folder_.Fail("Cannot open " + folder_.DecodedPath() + " for appending.");
  }
  // The limits lambda reads the frequency block on every call, so the decoder always gets the
  // limits currently in force.
  DecoderBridge::Deps deps{
      settings_, *clock_, log_, controls_, ui_, *recording_, windows_, runner_, sinks_,
      [this] { return RxFreqLimits{qso_.freqs.RxLowLimit(), qso_.freqs.RxHighLimit()}; },
      folderPath_, &engine_->AlertRaised(), &engine_->Flags().capturing};
  if (!folder_.Writable()) {
    // Decoding needs a recording on disk; it goes where it can.
    privateSave_ = std::make_unique<PrivateFolder>("merivac");
    // Recordings then go to a private folder instead of save/ in the program folder.
    deps.saveFolder = privateSave_->Path();
  }
  // The decoder gets a pointer to paused_, so each pause or resume made in CycleStarted is seen
  // without another call.
  deps.savingPaused = retention_.SavingPausedFlag();
  decoder_ = std::make_unique<DecoderBridge>(deps);
  bridgeDecoder_ = std::make_unique<BridgeDecoder>(*decoder_);
  // The services set in the constructor are read back and set again with the decoder added, so
  // none of them is lost.
  EngineServices services = engine_->Services();
  services.decoder = bridgeDecoder_.get();
  engine_->SetServices(services);
  ConnectHooks();
  ConnectQsoHooks();
  // True only when Setup succeeded and no folder error, including one from the decoded file, was
  // recorded.
  return ok && folder_.Error().empty();
}

void Station::ConnectHooks() {
  Engine& e = *engine_;
  // Wraps a handler that does not need the event, so each hook can be written as a plain call.
  auto on = [this](Ctl c, Ev ev, std::function<void()> handler) {
    hooks_.On(c, ev, [handler = std::move(handler)](UiEvent&) { handler(); });
  };
  on(Ctl::EnableTxButton, Ev::Click, [&e] { e.EnableTxButtonClick(); });
  on(Ctl::EnableTxLabel, Ev::Click, [&e] { e.EnableTxLabelClick(); });
  on(Ctl::HaltTxButton, Ev::Click, [&e] { e.HaltTxButtonClick(); });
  on(Ctl::TuneButton, Ev::Click, [&e] { e.TuneButtonClick(); });
  on(Ctl::TuneLabel, Ev::Click, [&e] { e.TuneLabelClick(); });
  on(Ctl::TxFirstBox, Ev::Change, [&e] { e.TxFirstBoxChange(); });
  // The check box writes the setting directly; no engine step is involved.
  on(Ctl::HoldTxBox, Ev::Change,
     [this] { settings_.holdTxFreq = controls_.Checked(Ctl::HoldTxBox); });
  on(Ctl::WDPanel, Ev::Click, [&e] { e.WDPanelClick(); });
  on(Ctl::TimeLabel, Ev::Click, [&e] { e.TimeLabelClick(); });
  on(Ctl::MessagePanel, Ev::Click, [this] { MessagePanelClick(controls_); });
  on(Ctl::MessageLabel, Ev::Click, [this] { MessagePanelClick(controls_); });
  hooks_.OnMenu(MenuItem::MustRead, [this] { MustReadItemClick(); });
  // Closing the form runs the full shutdown at once.
  hooks_.formClose = [this] { Close(); };
}

// The handlers of the QSO panel, the frequency block, the decode windows
// and the power control.
void Station::ConnectQsoHooks() {
  Frequencies& f = qso_.freqs;
  MessageGenerator& m = qso_.messages;
  Sequencer& q = qso_.sequencer;
  // Unlike ConnectHooks, the handlers here receive the event, to read its key, position or word,
  // or to change its key and caret.
  auto on = [this](Ctl c, Ev ev, std::function<void(UiEvent&)> handler) {
    hooks_.On(c, ev, std::move(handler));
  };
  auto text = [this](Ctl c) { return controls_.Text(c); };

  on(Ctl::TxEdit, Ev::Change, [&f, text](UiEvent&) { f.TxEditChange(text(Ctl::TxEdit)); });
  on(Ctl::RxEdit, Ev::Change, [&f, text](UiEvent&) { f.RxEditChange(text(Ctl::RxEdit)); });
  on(Ctl::QrgEdit, Ev::Change, [&f, text](UiEvent&) { f.QrgEditChange(text(Ctl::QrgEdit)); });
  on(Ctl::dBEdit, Ev::Change, [&f, text](UiEvent&) { f.dBEditChange(text(Ctl::dBEdit)); });
  on(Ctl::TxEdit, Ev::Enter, [&f](UiEvent&) { f.TxEditEnter(); });
  on(Ctl::RxEdit, Ev::Enter, [&f](UiEvent&) { f.RxEditEnter(); });
  on(Ctl::QrgEdit, Ev::Enter, [&f](UiEvent&) { f.QrgEditEnter(); });
  on(Ctl::TxEdit, Ev::Exit, [&f](UiEvent&) { f.TxEditExit(); });
  on(Ctl::RxEdit, Ev::Exit, [&f](UiEvent&) { f.RxEditExit(); });
  on(Ctl::QrgEdit, Ev::Exit, [&f](UiEvent&) { f.QrgEditExit(); });
  // Enter commits the field; other keys pass unchanged.
  auto onReturn = [&on](Ctl c, std::function<void()> commit) {
    on(c, Ev::KeyPress, [commit = std::move(commit)](UiEvent& ev) {
      // Key 13 is carriage return, the code the Enter key sends.
      if (ev.key == 13) commit();
    });
  };
  onReturn(Ctl::TxEdit, [&f] { f.TxEditReturn(); });
  onReturn(Ctl::RxEdit, [&f] { f.RxEditReturn(); });
  onReturn(Ctl::QrgEdit, [&f] { f.QrgEditReturn(); });
  on(Ctl::TxUpDown, Ev::Click, [&f](UiEvent& ev) { f.TxUpDownClick(ev.direction > 0); });
  on(Ctl::RxUpDown, Ev::Click, [&f](UiEvent& ev) { f.RxUpDownClick(ev.direction > 0); });
  on(Ctl::dBUpDown, Ev::Click, [&f](UiEvent& ev) { f.dBUpDownClick(ev.direction > 0); });
  on(Ctl::TxRxButton, Ev::Click, [&f](UiEvent&) { f.TxRxButtonClick(); });
  on(Ctl::RxTxButton, Ev::Click, [&f](UiEvent&) { f.RxTxButtonClick(); });

  // All six CQ and answer buttons share one handler that receives the clicked button.
  for (Ctl button : {Ctl::CqS1Button, Ctl::CqS2Button, Ctl::CqS3Button, Ctl::AnS1Button,
                     Ctl::AnS2Button, Ctl::AnS3Button}) {
    on(button, Ev::Click, [&m, button](UiEvent&) { m.MessageButtonClick(button); });
  }
  on(Ctl::CqUpDown, Ev::Click, [&m](UiEvent&) { m.CqUpDownClick(); });
  on(Ctl::ShortQSOBox, Ev::Change,
     [&m, this](UiEvent&) { m.ShortQSOBoxChange(controls_.Checked(Ctl::ShortQSOBox)); });
  // The filter's result replaces the key in the event, so a key it changes reaches the edit field
  // changed.
  on(Ctl::FreeMsgEdit, Ev::KeyPress, [](UiEvent& ev) { ev.key = FreeMsgKeyFilter(ev.key); });
  on(Ctl::FreeMsgEdit, Ev::Change,
     [&m, text](UiEvent&) { m.FreeMsgEditChange(text(Ctl::FreeMsgEdit)); });
  on(Ctl::FreeMsgEdit, Ev::DblClick, [&m](UiEvent&) { m.FreeMsgEditDblClick(); });
  on(Ctl::GenMsgEdit, Ev::DblClick, [&m](UiEvent&) { m.GenMsgEditDblClick(); });
  on(Ctl::GenMsgButton, Ev::Click, [&m](UiEvent&) { m.GenMsgButtonClick(); });
  on(Ctl::FreeMsgButton, Ev::Click, [&m](UiEvent&) { m.FreeMsgButtonClick(); });
  on(Ctl::Label8, Ev::Click, [&m](UiEvent&) { m.Label8Click(); });
  on(Ctl::Label8, Ev::DblClick, [&m](UiEvent&) { m.Label8DblClick(); });
  on(Ctl::Label9, Ev::Click, [&m](UiEvent&) { m.Label9Click(); });
  on(Ctl::Label9, Ev::DblClick, [&m](UiEvent&) { m.Label9DblClick(); });

  for (Ctl memo : {Ctl::BandMemo, Ctl::RxMemo}) {
    on(memo, Ev::DblClick, [&q](UiEvent& ev) {
      // The hint is anchored at the form's position plus the control's offset within it.
      q.SelectFromDecode(ev.word, ev.lineText,
                         HintAnchor{ev.formLeft + ev.controlLeft, ev.formTop + ev.controlTop});
    });
    on(memo, Ev::MouseEnter, [this](UiEvent& ev) {
      windows_.MemoMouseEnter(ev.formLeft, ev.formTop, ev.controlLeft, ev.controlTop);
    });
    on(memo, Ev::MouseLeave, [this](UiEvent&) { windows_.MemoMouseLeave(); });
  }
  on(Ctl::BandMemo, Ev::Click, [this](UiEvent&) { windows_.BandMemoClick(); });
  on(Ctl::RxMemo, Ev::Click, [this](UiEvent&) { windows_.RxMemoClick(); });
  // A second click within the double-click time clears Band Activity.
  on(Ctl::EraseButton, Ev::Click, [this](UiEvent&) { windows_.EraseButtonClick(); });
  on(Ctl::DxCallEdit, Ev::Change, [&q, text](UiEvent& ev) {
    const std::string t = text(Ctl::DxCallEdit);
    // A caret below zero means no caret was given and counts as the end of the text; the caret
    // that DxCallEditChange returns is written back into the event.
    ev.caret = q.DxCallEditChange(t, ev.caret >= 0 ? ev.caret : static_cast<int>(t.size()));
  });
  on(Ctl::LogButton, Ev::Click, [&q](UiEvent&) { q.LogButtonClick(); });

  on(Ctl::PwrTrackBar, Ev::Change, [this](UiEvent&) {
    tone_.PwrTrackBarChange(controls_.Get(Ctl::PwrTrackBar).position);
  });
  on(Ctl::PwrTrackBar, Ev::MouseEnter, [this](UiEvent& ev) {
    tone_.PwrTrackBarMouseEnter(ev.formLeft, ev.formTop, ev.controlLeft, ev.controlTop);
  });
  on(Ctl::PwrTrackBar, Ev::MouseLeave, [this](UiEvent&) { tone_.PwrTrackBarMouseLeave(); });
}

void Station::AudioMenuFollowUp() {
  // Whether the input device was reopened is read before the menu follow-up runs and is passed on
  // to the engine.
  const bool reopened = audio_->InputDeviceChanged();
  merivac::AudioMenuFollowUp(settings_, controls_, &log_);
  engine_->AudioDevicesChanged(reopened);
}

void Station::MustReadItemClick() {
  static const char* const kText =
      "Merivac is a station program for the slow JT9 sub-modes on LF and MF.\r\n"
      "\r\n"
      "Acknowledgements:\r\n"
      "- The JT9 mode and the decoder jt9 and encoder jt9code used here come from WSJT-X by "
      "Joe Taylor, K1JT, and the WSJT development group.\r\n"
      "- The windows are made with the Qt toolkit.\r\n"
      "- Sound card input and output use the PortAudio library.\r\n"
      "- Table downloads use the libcurl library.\r\n"
      "- The spectrum is computed with the program's own FFT code.\r\n"
      "- Spotting uses the PSK Reporter service and its protocol by Philip Gladstone, N1DQ.\r\n"
      "- Countries are looked up in the CTY.DAT country file by Jim Reisert, AD1C.\r\n"
      "\r\n"
      "Terms of use: Merivac may be used, copied and passed on free of charge. Transmit only "
      "where your licence allows it, on the frequencies and with the power it allows.\r\n"
      "\r\n"
      "Disclaimer: Merivac comes without any warranty. You use it at your own risk; the authors "
      "are not liable for any damage to equipment, data or anything else.\r\n"
      "\r\n"
      "Contact: the Merivac team, through the project's issue tracker.";
  // The static text is built once and shown as an information dialog.
  ui_.ShowMessageDialog(kText, NoticeKind::Information);
}

void Station::ClearPlaceholders() {
  // Clears the placeholders that the windows show before start-up; CycleLabel is shrunk to zero
  // width.
  windows_.BandMemo().Clear();
  windows_.RxMemo().Clear();
  for (Ctl c : {Ctl::LeveldBLabel, Ctl::ModePanel, Ctl::BusyPanel, Ctl::CycleTextLabel,
                Ctl::WDPanel, Ctl::DxLabel, Ctl::DxccLabel}) {
    controls_.SetText(c, "");
  }
  controls_.SetWidth(Ctl::CycleLabel, 0);
}

// A progress line of start-up in the Band Activity window.
void Station::ShowProgress(const std::string& text, bool failed) {
  AddColoredLine(windows_.BandMemo(), text, failed ? colors::kRed : colors::kBlack,
                 colors::kWhite);
  ui_.ProcessEvents();  // shown as it happens, also behind the Logbook dialog
}

// Start-up step 3: the settings file. A first start without a file counts
// as a failure. The three check boxes follow what was read.
void Station::StartupSettings(std::string& report) {
  ShowProgress("Reading settings ...");
  // Notes are cleared first, so only those of this reading are logged.
  settingsNotes_.clear();
  const bool read = LoadSettings(settings_, SettingsPath(), &settingsNotes_);
  // Notes reach the log whether or not the file could be read.
  for (const std::string& note : settingsNotes_) log_.Write(note);
  if (read) {
    report += "Read settings ... OK\r\n";
    ShowProgress("... OK");
  } else {
    engine_->AppendStartupError("Failed to read the settings.");
    report += "Failed to read the settings.\r\n";
    ShowProgress("... failed", true);
  }
  // The check boxes are set even after a failed read, from the values in force then.
  controls_.SetChecked(Ctl::ShortQSOBox, settings_.shortQso);
  controls_.SetChecked(Ctl::TxFirstBox, settings_.txFirst);
  controls_.SetChecked(Ctl::HoldTxBox, settings_.holdTxFreq);
}

// Start-up steps 4 to 9: the Logbook dialog and the logbook, then the
// optional downloads and the reading of CTY.DAT and WAS.DAT, and the worked
// entities from the logbook's calls.
void Station::StartupLogbookAndTables(std::string& report) {
  // Forwards start-up output to the station's progress lines, to the report and to the engine's
  // start-up error text.
  class Output final : public StartupOutput {
   public:
    Output(Station& s, std::string& report) : s_(s), report_(report) {}
    void Show(const std::string& line, bool failed) override { s_.ShowProgress(line, failed); }
    void Report(const std::string& line) override { report_ += line + "\r\n"; }
    void Error(const std::string& sentence) override { s_.engine_->AppendStartupError(sentence); }

   private:
    Station& s_;
    std::string& report_;
  } out(*this, report);
  // An injected prompt wins; otherwise countdownPrompt_ asks for the logbook.
  LogbookPrompt& prompt = logbookPrompt_ != nullptr ? *logbookPrompt_ : countdownPrompt_;
  const LogbookChoice choice = prompt.AskLogbook();
  // The logbook fills the worked list before the tables are read, in the order of the start-up
  // steps.
  RunLogbookStartup(choice, settings_.logbookPath, stationData_.Worked(), &log_, out);
  RunTableStartup(stationData_,
                  TableStartupInput{settings_, folderPath_, countryFileUrl_, *downloader_, &log_},
                  out);
}

void Station::StartupSerialPort(std::string& report) {
  // Without a configured port the step is skipped and shows no progress line at all.
  if (settings_.port.empty()) return;
  ShowProgress("Serial port initialisation ...");
  report += "Serial port initialisation\r\n";
  radio_.InitSerialPort();
  // An empty port after InitSerialPort is taken as a failed initialisation.
  if (settings_.port.empty()) {
    ShowProgress("... failed", true);
  } else {
    ShowProgress("... OK");
  }
}

void Station::StartupAudio(std::string& report) {
  ShowProgress("Sound card initialisation ...");
  report += "Sound card initialisation\r\n";
  // The soundcard result gives report lines and error sentences, which are routed separately
  // below.
  AudioStartupResult audio = OpenAudioDevicesAtStartup(*audio_, &controls_);
  if (headless_) {
    // Having no output is the point of a receiver, not a fault.
    std::erase(audio.report, std::string("No soundcard output selected"));
    std::erase(audio.errors, std::string("No soundcard output selected."));
    audio.report.push_back("Receive only: no output device, TX disabled");
  }
  for (const std::string& line : audio.report) report += line + "\r\n";
  for (const std::string& sentence : audio.errors) engine_->AppendStartupError(sentence);
  // Success needs an input device, and an output device too unless the station runs headless.
  const bool ok = settings_.inputDevice >= 0 && (headless_ || settings_.outputDevice >= 0);
  ShowProgress(ok ? "... OK" : "... failed", !ok);
}

// The main window's first activation, with the main timer stopped: every
// outside resource is brought up in turn, each failure adds a sentence to
// the start-up error text that the first tick shows as a WARNING notice.
void Station::Activate() {
  // Only the first activation does anything.
  if (activated_) return;
  // The timer is stopped so that no tick runs during the slow steps below.
  engine_->SetTimerEnabled(false);
  // The time before the start-up steps is what the cycle clock starts from.
  const double t0 = clock_->Now();
  ClearPlaceholders();
  std::string report = "**********  Merivac launched  **********\r\n";
  for (const std::string& line : outsideFilesReport_) report += line + "\r\n";
  report += "Activating application ...\r\n";
  ShowProgress("Activating application ...");
  StartupSettings(report);
  // The hook runs after the file is read and before the headless overrides, so headless always
  // disables transmitting.
  if (afterSettingsRead_) afterSettingsRead_(settings_);
  if (headless_) {
    settings_.outputDevice = -1;
    settings_.pttMethod = 0;
    settings_.enableTxAfterSelect = false;
  }
  // Each line of the folder error becomes its own start-up sentence, so "A\nB" gives "A" and "B";
  // a trailing newline adds no empty sentence.
  if (!folder_.Error().empty()) {
    // One sentence per line.
    std::string errors = folder_.Error();
    size_t start = 0;
    while (start < errors.size()) {
      size_t end = errors.find('\n', start);
      if (end == std::string::npos) end = errors.size();
      engine_->AppendStartupError(errors.substr(start, end - start));
      start = end + 1;
    }
  }
  StartupLogbookAndTables(report);
  StartupSerialPort(report);
  StartupAudio(report);
  // The cycle clock starts from t0, the time taken before the start-up steps, not the current
  // time.
  engine_->StartCycleClock(t0);

  controls_.SetText(Ctl::TxEdit, std::to_string(settings_.txFreq));
  controls_.SetText(Ctl::RxEdit, std::to_string(settings_.rxFreq));
  controls_.SetPosition(Ctl::PwrTrackBar, settings_.pwr);
  tone_.SetOutputLevel(settings_.pwr / 100.0);
  // The dial field stays red until a positive dial frequency is known.
  controls_.SetColor(Ctl::QrgEdit, colors::kRed);
  if (settings_.dialFreq > 0) {
    controls_.SetText(Ctl::QrgEdit, std::to_string(settings_.dialFreq));
    controls_.SetColor(Ctl::QrgEdit, colors::kInfoBackground);
  }
  controls_.SetText(Ctl::ModePanel, ModeName(settings_.mode));
  // The watchdog is shown in seconds: 30 minutes give 1800.
  engine_->ShowWatchdog(static_cast<uint16_t>(settings_.watchdogMinutes * 60));
  // A watchdog of zero minutes leaves its panel disabled.
  controls_.SetEnabled(Ctl::WDPanel, settings_.watchdogMinutes != 0);
  controls_.SetText(Ctl::CycleTextLabel, "");
  controls_.SetWidth(Ctl::CycleLabel, 0);

  // The first start explains its warning.
  if (!engine_->StartupErrorText().empty() && !headless_) {
    // The explanation is added only when there already are start-up errors, and not when headless.
    engine_->SetStartupErrorText(
        engine_->StartupErrorText() +
        "This warning will always occur if the application is launched for the first time.\r\n"
        "Click on the \"Settings\" menu and enter the required information.\r\n"
        "This is a beta release of Merivac.\r\n"
        "It is recommended to save any work done on this computer before continuing.");
  }

  // Set before the remaining steps, so a later activation returns at once even though the timer is
  // still stopped.
  activated_ = true;
  controls_.SetColor(Ctl::DxCallEdit, colors::kRed);
  controls_.SetColor(Ctl::dBEdit, colors::kRed);

  report += "Reading windowed sinc interpollation data\r\n";
  capture_.BuildSincTables();
  // The frequency limits, and the QSO panel and Enable TX, which need a
  // valid call and locator and an output device to transmit on.
  qso_.StartUp();
  // Without an output device the transmit controls stay disabled whatever qso_.StartUp decided.
  if (settings_.outputDevice < 0) SetTransmitControlsEnabled(controls_, false);
  // PSK Reporter, its reported station and UDP broadcasting: their
  // failures go to the report only.
  reporting_.StartUp(report);
  windows_.UpdateHoverHint();
  if (settings_.noiseBlanker) {
    report += "Noise blanker on, threshold " + std::to_string(settings_.noiseBlankerDb) + " dB\r\n";
  }
  report += "Activating application done";
  // The finished report is written to the log and kept in startupReport_.
  log_.Write(report);
  startupReport_ = report;
  stationData_.LoadAlertLists();
  ApplyFrontEndMixer(settings_, capture_, controls_);
  ApplyNoiseBlanker(settings_, controls_);
  // The progress lines go; the decodes come.
  windows_.BandMemo().Clear();
  // The timer starts only after every start-up step, so the first tick sees a complete station.
  engine_->StartTimer();
}

bool Station::SaveSettingsOnClose(int windowLeft, int windowTop, bool showFailure) {
  // A second call returns true without saving again.
  if (closeQueryDone_) return true;
  closeQueryDone_ = true;
  // The timer and the audio stop before the settings are gathered.
  StopForClose();
  settings_.windowLeft = windowLeft;
  settings_.windowTop = windowTop;
  // A saved window position makes windowPlaced true for the next start.
  settings_.windowPlaced = true;
  // The check boxes hold the live choices, which replace the copies in the settings.
  settings_.shortQso = controls_.Checked(Ctl::ShortQSOBox);
  settings_.txFirst = controls_.Checked(Ctl::TxFirstBox);
  settings_.holdTxFreq = controls_.Checked(Ctl::HoldTxBox);
  // A folder that cannot be written was said at start-up; no second word.
  if (!folder_.Writable()) {
    log_.Write("Settings not saved: the program folder is not writable");
    reporting_.CloseQuery();
    // The closing datagram still goes out when the settings cannot be saved.
    return false;
  }
  const bool saved = SaveSettings(settings_, SettingsPath());
  if (!saved) {
    log_.Write("Failed to save the settings to " + SettingsPath());
    if (showFailure) {
      ui_.ShowMessageDialog(
          "Failed to save the settings.\r\nIf the application is installed in a \"Program "
          "Files\" folder you might need to run it as administrator.",
          NoticeKind::Error);
    }
  }
  // The closing datagram goes out before the socket closes.
  reporting_.CloseQuery();
  return saved;
}

void Station::CloseQueryWithoutSaving() {
  // Shares closeQueryDone_ with SaveSettingsOnClose, so whichever runs first is the only one that
  // runs.
  if (closeQueryDone_) return;
  closeQueryDone_ = true;
  StopForClose();
  reporting_.CloseQuery();
}

// Stops the timer and audio but does not release the radio lines; Close does that.
void Station::StopForClose() {
  engine_->SetTimerEnabled(false);
  audio_->StopInput();
  audio_->StopOutput();
}

// Nothing runs while the engine's timer is disabled, which includes all of start-up.
void Station::Tick() {
  if (!engine_->TimerEnabled()) return;
  engine_->TimerTimer();
  // settings_.mode is the cycle length in minutes, so UtcNow divided by it in days numbers the
  // cycles; the 1e-9 keeps a time a hair below a boundary from rounding down to the previous
  // cycle.
  const double cycle = std::floor(engine_->UtcNow() / (settings_.mode / kMinutesPerDay) + 1e-9);
  if (cycle != lastCycle_) {
    // A negative lastCycle_ means no cycle was seen yet, so the first tick only records its cycle
    // and removes nothing.
    if (lastCycle_ >= 0) CycleStarted();
    lastCycle_ = cycle;
  }
}

// A new cycle has started (the last one's decoding is over): save/ is kept
// within its limits and saving pauses while the disk is nearly full.
void Station::CycleStarted() {
  // Without a writable program folder save/ is not touched and saving never pauses.
  if (!folder_.Writable()) return;
  const std::string save = folder_.Below("save");
  // The engine's UTC time goes in, in the unit Check compares with the cycles in the recording
  // names.
  const SaveRetention::Outcome o = retention_.Check(save, settings_, engine_->UtcNow());
  if (o.removed > 0) {
    log_.Write("Removed " + std::to_string(o.removed) + " old recordings from " + save);
  }
  // Free bytes as whole megabytes: 314572800 bytes show as 300.
  const std::string freeMb = std::to_string(o.freeBytes >> 20);
  if (o.pausedNow) {
    const std::string text = "Recordings are not saved while the disk is nearly full (" + freeMb +
                             " MB free in " + save + ").";
    log_.Write(text);
    // Only a pause is shown to the operator; a resume goes to the log alone.
    ShowNotice(controls_, text, static_cast<int>(NoticeKind::Warning));
  }
  if (o.resumedNow) log_.Write("Recordings are saved again (" + freeMb + " MB free)");
}

// Shutdown: the timer and the audio channels stop, PTT and the alert line
// are released and the port closed, then the last log line and the files.
void Station::Close() {
  if (closed_) return;
  // Set first, so a Close during shutdown or from the destructor returns at once.
  closed_ = true;
  engine_->SetTimerEnabled(false);
  audio_->StopInput();
  audio_->StopOutput();
  // The FFT is released once the audio has stopped.
  ReleaseFft();
  // PTT and the alert line fall before anything else can go wrong.
  radio_.ReleaseAll();
  // The termination line is written before the decoded file and the log are closed.
  log_.Write("********** Merivac terminated **********");
  windows_.CloseDecodedFile();
  audio_->CloseAll();
  // Nothing can be logged after this.
  log_.Close();
  // Released last: the library sends the spots it still holds.
  reporting_.Shutdown();
}

}  // namespace merivac
