// Reporting.cpp - spotting and broadcasting through the program's life.
#include "reporting/Reporting.h"

#include <cstdlib>

#include "common/Clock.h"
#include "common/DebugLog.h"
#include "common/Settings.h"
#include "common/UiServices.h"

namespace merivac {

namespace {

// This text is logged and shown after the dialog; the start-up report writes its own "PSKreporter
// initialisation failed" line instead.
constexpr const char* kPskFailed = "PSK Reporter initialisation failed";
constexpr const char* kUdpFailed = "UDP initialisation failed";

}  // namespace

ReportingOptions ReportingOptionsFromEnvironment() {
  ReportingOptions o;
  // An empty variable counts as unset and keeps the default broadcast address.
  if (const char* v = std::getenv("MERIVAC_UDP_BROADCAST"); v != nullptr && *v != 0) {
    o.broadcastAddress = v;
  }
  return o;
}

// ownLibrary_ and ownSocket_ are declared before psk_ and udp_, so they already exist when
// dereferenced below; likewise udp_ receives version_ after it was moved in, not the emptied
// parameter.
Reporting::Reporting(Settings& settings, const Clock& clock, DebugLog& log, UiServices& ui,
                     std::string version, const ReportingOptions& options)
    : settings_(settings),
      clock_(clock),
      log_(log),
      ui_(ui),
      version_(std::move(version)),
      ownLibrary_(options.library != nullptr
                      ? nullptr
                      : std::make_unique<SharedReporterLibrary>(options.libraryName)),
      ownSocket_(options.socket != nullptr ? nullptr : std::make_unique<PosixDatagramSocket>()),
      psk_(options.library != nullptr ? *options.library : *ownLibrary_, clock, &log),
      udp_(options.socket != nullptr ? *options.socket : *ownSocket_, options.broadcastAddress,
           version_, &log) {}

// Only a library this object made gets the folder; one given in the options is left alone.
void Reporting::SetProgramFolder(const std::string& folder) {
  if (ownLibrary_) ownLibrary_->SetFolder(folder);
}

// A failure here only adds a report line; pskEnabled and udpEnabled stay on, unlike after the
// dialog.
void Reporting::StartUp(std::string& report) {
  if (settings_.pskEnabled) {
    const bool ok = psk_.StartReporter();
    psk_.SetPskActive(ok);
    report += ok ? "PSKreporter initialisation OK\r\n" : "PSKreporter initialisation failed\r\n";
  }
  ChooseReportedStation();
  if (settings_.udpEnabled) {
    const bool ok = udp_.OpenUdp(settings_.udpAddress, settings_.udpPort);
    udp_.SetUdpActive(ok);
    if (ok) {
      udp_.SendOpen();
    } else {
      // Nothing is shown at start-up; the setting stays on for the next start.
      report += std::string(kUdpFailed) + "\r\n";
    }
  }
  // Set even with broadcasting off, so the heartbeat interval counts from start-up once it is
  // opened later.
  udp_.SetLastHeartbeat(clock_.Now());
}

void Reporting::ChooseReportedStation() { psk_.ChooseReportedStation(settings_, version_); }

void Reporting::DialogClosed() {
  if (settings_.pskEnabled && !psk_.PskActive()) {
    const bool ok = psk_.StartReporter();
    psk_.SetPskActive(ok);
    if (!ok) {
      // Switching the setting off stops the next dialog close from trying again.
      settings_.pskEnabled = false;
      log_.Write(kPskFailed);
      ui_.ShowMessageDialog(kPskFailed, NoticeKind::Warning);
    }
  }
  ChooseReportedStation();
  if (settings_.udpEnabled) {
    // An open socket stays as it is, even when address or port were edited.
    if (!udp_.Connected()) OpenUdpAfterDialog();
  } else if (udp_.Connected()) {
    // The close datagram must go before CloseUdp, because SendDatagram drops text once the socket
    // is closed.
    udp_.SendClose();
    udp_.CloseUdp();
  }
}

void Reporting::OpenUdpAfterDialog() {
  if (udp_.OpenUdp(settings_.udpAddress, settings_.udpPort)) {
    udp_.SetUdpActive(true);
    udp_.SendOpen();
    return;
  }
  settings_.udpEnabled = false;
  log_.Write(kUdpFailed);
  ui_.ShowMessageDialog(kUdpFailed, NoticeKind::Warning);
}

// CloseUdp clears UdpActive and closes the socket, so a later Shutdown finds nothing open and
// sends no second close datagram.
void Reporting::CloseQuery() {
  if (!udp_.UdpActive()) return;
  udp_.SendClose();
  ui_.ProcessEvents();
  udp_.CloseUdp();
}

void Reporting::Shutdown() {
  // Tests the socket rather than UdpActive, so an open socket always gets its close datagram.
  if (udp_.Connected()) {
    udp_.SendClose();
    udp_.CloseUdp();
  }
  psk_.ShutdownReporter();
}

void Reporting::BroadcastDecode(const std::string& flags, const std::string& hhnn,
                                const std::string& snr, const std::string& msgText,
                                const std::string& modeChar, const std::string& rfFreq) {
  // The broadcaster takes frequency, mode and message in the reverse of this method's order.
  if (udp_.UdpActive()) udp_.SendDecodeDatagram(flags, hhnn, snr, rfFreq, modeChar, msgText);
}

void Reporting::SpotDecode(const std::string& call, const std::string& modeChar,
                           const std::string& rfFreq, const std::string& grid,
                           const std::string& snr) {
  // Grid and SNR also swap places on the way to the spotter.
  if (psk_.PskActive()) psk_.SpotDecode(call, modeChar, rfFreq, snr, grid);
}

}  // namespace merivac
