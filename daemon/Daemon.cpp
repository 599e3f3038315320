// Daemon.cpp - the headless station's start, loop and stop.
#include "Daemon.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>

#include "GrabberPictures.h"
#include "audio/WavFile.h"
#include "codec/DecodeSinks.h"
#include "codec/DecoderBridge.h"
#include "common/DateTime.h"
#include "common/MainControls.h"
#include "common/Mode.h"
#include "qso/DecodeWindows.h"
#include "shell/CloseSignals.h"
#include "shell/Station.h"
#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumLayout.h"

namespace merivac::daemon {

namespace {

namespace fs = std::filesystem;

constexpr double kTickSeconds = 0.05;
// Replayed ticks lie half a tick off the cycle boundaries, as the window's
// timer does in practice, so that none falls exactly on a threshold.
constexpr double kReplayTickOffset = 0.025;

std::atomic<bool> alertAcknowledged{false};

void OnAlertAcknowledge(int) { alertAcknowledged.store(true); }

// CR LF line ends as the standard streams want them.
std::string PlainLines(std::string text) {
  std::erase(text, '\r');
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The window's message dialogs, as lines on standard error.
class StderrUi final : public UiServices {
 public:
  explicit StderrUi(std::ostream& err) : err_(err) {}
  void ShowMessageDialog(const std::string& text, NoticeKind kind) override {
    static const char* const kNames[] = {"WARNING", "ERROR", "INFORMATION", "CONFIRMATION"};
    err_ << "merivacd: " << kNames[static_cast<int>(kind)] << ": " << PlainLines(text) << "\n";
    err_.flush();
  }
  void ProcessEvents() override {}
  void ShowHintText(const std::string&, int, int, const std::string&) override {}
  void HideHintText() override {}

 private:
  std::ostream& err_;
};

// Waterfall rows of a grabber picture: one cycle of the slow modes (55
// lines; 44 in JT9-1 and JT9-2) and room below for its time mark's text.
int GrabberRows() {
  const int linesPerCycle = static_cast<int>(std::ceil(600.0 * 12000.0 / FftLengthOf(10)));
  return linesPerCycle + QFontMetrics(SpectrumWindowFont()).height() + 1;
}

// The cycles of a recording that hold a whole transmission.
long ReplayCycles(int64_t samples, uint32_t mode) {
  const double seconds = static_cast<double>(samples) / kSoundCardRate;
  const double transmission = 85.0 * SamplesPerSymbol(mode) / 12000.0;
  if (seconds < transmission) return 0;
  return static_cast<long>(std::floor((seconds - transmission) / (mode * 60.0))) + 1;
}

class Run {
 public:
  Run(const DaemonOptions& o, std::ostream& out, std::ostream& err)
      : o_(o), out_(out), err_(err), ui_(err), replayClock_(o.replayStart) {}

  int Start();
  int Loop();
  void Stop();

 private:
  void Decoded(const std::string& line, const std::string& flags);
  void AfterTick();
  void PassOnNotice();
  void CycleEnded(double cycleIndex);
  int Refuse(const std::string& reason);
  std::string Unusable();
  double CycleIndex() const;
  bool Replaying() const { return !o_.replayFile.empty(); }
  // On a simulated clock: a replay or a simulation.
  bool Simulated() const { return Replaying() || o_.simulateCycles > 0; }
  // The cycles of a simulated run.
  long SimulatedCycles(uint32_t mode) const {
    return Replaying() ? ReplayCycles(replaySamples_, mode) : o_.simulateCycles;
  }

  const DaemonOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  StderrUi ui_;
  ManualClock replayClock_;
  std::unique_ptr<Station> station_;
  std::unique_ptr<GrabberPictures> grabber_;
  int closeSignalFd_ = InstallCloseSignals();
  std::string replayFile_;  // absolute
  std::string grabberDir_;  // absolute
  int32_t inputIndex_ = -1;
  int64_t replaySamples_ = 0;
  double lastCycle_ = 0;
  double firstWholeCycle_ = 0;
  bool ticked_ = false;
};

int Run::Start() {
  std::error_code ec;
  const std::string folder = fs::absolute(o_.folder.empty() ? "." : o_.folder, ec).string();
  if (!fs::is_directory(folder, ec)) {
    err_ << "merivacd: the program folder " << folder << " does not exist\n";
    return kExitUsage;
  }
  // The program works in its program folder: the simulated devices' files
  // and everything else relative lie there. Paths of the command line are
  // taken from where it was given.
  replayFile_ = o_.replayFile.empty() ? std::string() : fs::absolute(o_.replayFile, ec).string();
  grabberDir_ = o_.grabberDir.empty() ? std::string() : fs::absolute(o_.grabberDir, ec).string();
  if (::chdir(folder.c_str()) != 0) {
    err_ << "merivacd: cannot work in " << folder << "\n";
    return kExitUsage;
  }
  std::string input = o_.input.value_or("");
  StationOptions so;
  so.headless = true;
  so.outsideFiles = InstalledOutsideFiles(RunningExecutable());
  if (!grabberDir_.empty()) so.waterfallRows = GrabberRows();
  if (Replaying()) {
    WavReader reader;
    std::string error;
    if (!reader.Open(replayFile_, error)) {
      err_ << "merivacd: " << error << "\n";
      return kExitUsage;
    }
    replaySamples_ = reader.SampleCount();
    so.audio.soundCards = false;  // the recording is the only input
    so.audio.wavInputPath = replayFile_;
    input = "WAV file";
  }
  if (Simulated()) {
    so.clock = &replayClock_;
    replayClock_.Set(o_.replayStart - kReplayTickOffset / kSecondsPerDay);
  }
  so.afterSettingsRead = [this](Settings& s) {
    if (o_.mode) s.mode = *o_.mode;
    if (inputIndex_ >= 0) s.inputDevice = inputIndex_;
    // The simulated clock runs in UTC.
    if (Simulated()) s.utcOffsetHours = 0;
    // The port serves only the alert line.
    if (s.alertLine == 0) s.port.clear();
  };
  station_ = std::make_unique<Station>(so);
  Station& st = *station_;
  if (!input.empty()) {
    inputIndex_ = st.Audio().FindInput(input);
    if (inputIndex_ < 0) {
      err_ << "merivacd: no input device is called \"" << input << "\". The inputs are:\n";
      for (const std::string& name : st.Audio().InputList()) err_ << "  " << name << "\n";
      return kExitUsage;
    }
  }
  if (!st.Create(folder)) err_ << "merivacd: " << PlainLines(st.FolderError()) << "\n";
  st.AttachUi(&ui_);
  st.SetDecodeListener(
      [this](const std::string& line, const std::string& flags) { Decoded(line, flags); });
  st.Activate();
  err_ << PlainLines(st.StartupReport()) << "\n";
  for (const std::string& note : st.SettingsNotes()) err_ << "merivacd: " << note << "\n";
  if (!st.GetEngine().StartupErrorText().empty()) {
    err_ << "merivacd: WARNING:\n" << PlainLines(st.GetEngine().StartupErrorText()) << "\n";
  }
  err_.flush();
  if (const std::string refusal = Unusable(); !refusal.empty()) {
    return Refuse(refusal);
  }
  const uint32_t mode = st.GetSettings().mode;
  if (Simulated()) {
    const double cycleDays = mode / kMinutesPerDay;
    const double k = o_.replayStart / cycleDays;
    if (std::fabs(k - std::round(k)) > 1e-6) {
      return Refuse("--start " + FormatDateTime("yymmdd_hhnn", o_.replayStart) +
                    " is not the start of a " + ModeName(mode) + " cycle");
    }
  }
  if (Replaying()) {
    if (ReplayCycles(replaySamples_, mode) < 1) {
      return Refuse(o_.replayFile + " is shorter than one transmission of " + ModeName(mode));
    }
  }
  if (!grabberDir_.empty()) {
    grabber_ = std::make_unique<GrabberPictures>(grabberDir_, o_.grabberKeep);
    std::string error;
    if (!grabber_->Prepare(error)) {
      return Refuse("--grabber: " + error);
    }
    SpectrumView& view = st.Spectrum();
    view.SetFrequencyMarkers(false);
    view.FormCreate(SpectrumWindowFont());
    view.FormActivate();
    view.Opened();
  }
  lastCycle_ = CycleIndex();
  // Only cycles heard from their start get a picture.
  firstWholeCycle_ = lastCycle_ + 1;
  return kExitOk;
}

// Ends the start of an activated station that cannot run as asked: the
// reason on standard error and in the debug log; the exit status is 2.
int Run::Refuse(const std::string& reason) {
  err_ << "merivacd: " << reason << "\n";
  station_->Log().Write("merivacd refused to run: " + reason);
  return kExitUsage;
}

// Why the activated station cannot do a headless station's work, or "".
// Such a run is refused at start, so that whoever supervises it sees the
// fault at once rather than a station that records or decodes nothing.
std::string Run::Unusable() {
  Station& st = *station_;
  if (st.Audio().Input() == nullptr) {
    const int32_t chosen = st.GetSettings().inputDevice;
    if (chosen < 0) return "no input device is chosen (--input NAME); nothing would be recorded";
    return "the input \"" + st.Audio().InputName(chosen) +
           "\" could not be opened (the report above says why); nothing would be recorded";
  }
  // The program works in its folder: the path is relative to it.
  if (::access(kDecoderPath, X_OK) != 0) {
    return std::string("the program folder has no executable ") + kDecoderPath +
           " (a copy of WSJT-X's jt9); nothing would be decoded";
  }
  return {};
}

double Run::CycleIndex() const {
  const double cycleDays = station_->GetSettings().mode / kMinutesPerDay;
  return std::floor(station_->GetEngine().UtcNow() / cycleDays + 1e-9);
}

void Run::Decoded(const std::string& line, const std::string& flags) {
  const std::string dated =
      PlainLines(DecodedFileLine(station_->GetClock().Now(), station_->GetSettings().mode, line));
  out_ << dated << "\n";
  if (flags != kNoAlertFlags) out_ << "ALERT " << flags << " " << dated << "\n";
  out_.flush();
}

void Run::CycleEnded(double cycleIndex) {
  Station& st = *station_;
  // A failed decoding shows only in the decode window, which nobody reads
  // here: the operator hears of it on standard error.
  for (const MemoLine& line : st.BandMemo().Lines()) {
    if (line.text.ends_with(kFailedToDecode)) {
      err_ << "merivacd: " << line.text.substr(0, 4) << " " << kFailedToDecode << "\n";
    }
  }
  // Nobody reads the decode windows here; they would only grow.
  st.BandMemo().Clear();
  st.RxMemo().Clear();
  if (!grabber_ || cycleIndex < firstWholeCycle_) return;
  const double start = cycleIndex * st.GetSettings().mode / kMinutesPerDay;
  std::string error;
  if (!grabber_->Write(ComposeSpectrumPicture(st.Spectrum()), FormatDateTime("yymmdd_hhnn", start),
                       error)) {
    err_ << "merivacd: " << error << "\n";
    st.Log().Write("Grabber picture not written: " + error);
  }
}

// The window's notice panel has no one to read it here: a notice goes to
// standard error (the first tick's start-up warning was printed at start).
void Run::PassOnNotice() {
  MainControls& c = station_->Controls();
  if (!c.Visible(Ctl::MessagePanel)) return;
  if (ticked_) {
    std::string text = c.Text(Ctl::MessageLabel);
    const size_t footer = text.rfind("\r\n\r\nCLICK ANYWHERE");
    if (footer != std::string::npos) text.erase(footer);
    err_ << "merivacd: " << PlainLines(text) << "\n";
    err_.flush();
  }
  c.SetVisible(Ctl::MessagePanel, false);
}

void Run::AfterTick() {
  PassOnNotice();
  ticked_ = true;
  if (alertAcknowledged.exchange(false)) station_->GetEngine().TimeLabelClick();
  const double cycle = CycleIndex();
  if (cycle != lastCycle_) {
    CycleEnded(lastCycle_);
    lastCycle_ = cycle;
  }
}

int Run::Loop() {
  Station& st = *station_;
  if (Simulated()) {
    const uint32_t mode = st.GetSettings().mode;
    const double end = o_.replayStart + SimulatedCycles(mode) * mode / kMinutesPerDay;
    const double first = o_.replayStart - kReplayTickOffset / kSecondsPerDay;
    for (long n = 1; CloseSignalCount() == 0; ++n) {
      const double now = first + n * kTickSeconds / kSecondsPerDay;
      replayClock_.Set(now);
      st.Tick();
      AfterTick();
      if (now > end) break;
    }
    return kExitOk;
  }
  using Steady = std::chrono::steady_clock;
  const auto tick = std::chrono::milliseconds(50);
  auto next = Steady::now() + tick;
  while (CloseSignalCount() == 0) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Steady::now());
    if (wait.count() > 0) {
      // Sleeps until the next tick or a close signal, whichever comes first.
      pollfd fds{closeSignalFd_, POLLIN, 0};
      ::poll(&fds, fds.fd >= 0 ? 1 : 0, static_cast<int>(wait.count()));
      continue;
    }
    st.Tick();
    AfterTick();
    // A long tick (decoding) delays the next one rather than bunching them.
    next = std::max(next + tick, Steady::now());
  }
  return kExitOk;
}

void Run::Stop() {
  if (!station_) return;
  station_->CloseQueryWithoutSaving();
  station_->Close();
  station_->AttachUi(nullptr);
}

}  // namespace

int RunDaemon(const DaemonOptions& options, std::ostream& out, std::ostream& err) {
  struct sigaction acknowledge {};
  acknowledge.sa_handler = OnAlertAcknowledge;
  sigemptyset(&acknowledge.sa_mask);
  acknowledge.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &acknowledge, nullptr);

  Run run(options, out, err);
  int rc = run.Start();
  if (rc == kExitOk) rc = run.Loop();
  run.Stop();
  return rc;
}

}  // namespace merivac::daemon
