// HeadlessStationTest.cpp - the station of the headless receiver: whatever
// its settings say, it has no output device, keys no PTT, refuses the
// operator's transmit controls, and opens the serial port only for the
// alert line. Decodes reach the listener with their alert flags.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/Station.h"
#include "shell/endtoend/StationRig.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

using endtoend::RecordingSerialDriver;

class HeadlessStationTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 0, 59.5)};
  RecordingSerialDriver serial{clock};

  Station* current = nullptr;

  // A headless station whose settings file asks for transmitting with DTR
  // as PTT, with both loopback devices chosen as a window station would
  // have them; extra changes the settings further.
  std::unique_ptr<Station> Make(std::function<void(Settings&)> extra = {}) {
    std::ofstream(dir.Path() / "Merivac.set", std::ios::binary)
        << "CALL: G4XYZ\r\nGRID: IO91\r\nPTT_: 1\r\nPORT: ttyFAKE0\r\nA_PN: 2\r\nENTX: Y\r\n"
           "PWR_: 100\r\n";
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    o.serial = &serial;
    o.headless = true;
    o.afterSettingsRead = [this, extra](Settings& st) {
      st.inputDevice = current->Audio().FindInput("Loopback");
      st.outputDevice = current->Audio().FindOutput("Loopback");
      if (extra) extra(st);
    };
    auto station = std::make_unique<Station>(o);
    current = station.get();
    EXPECT_TRUE(station->Create(dir.Str()));
    return station;
  }
};

TEST_F(HeadlessStationTest, NeverTransmitsWhateverTheOperatorAsks) {
  auto station = Make();
  station->Activate();
  const Settings& s = station->GetSettings();
  EXPECT_EQ(s.outputDevice, -1);
  EXPECT_EQ(s.pttMethod, 0);
  EXPECT_GE(s.inputDevice, 0);
  // The alert line's port is open; receiving without an output is no fault.
  EXPECT_EQ(serial.Name(), "ttyFAKE0");
  EXPECT_NE(station->StartupReport().find("Receive only"), std::string::npos);
  EXPECT_EQ(station->GetEngine().StartupErrorText().find("output"), std::string::npos)
      << station->GetEngine().StartupErrorText();

  // Enable TX and Tune as a click would, then two whole cycles.
  station->Hooks().Fire(Ctl::EnableTxButton, Ev::Click);
  station->Hooks().Fire(Ctl::TuneButton, Ev::Click);
  for (int i = 0; i < 2 * 1200 + 40; ++i) {
    clock.AdvanceSeconds(0.05);
    station->Tick();
  }
  EXPECT_FALSE(station->GetEngine().Flags().transmitting);
  EXPECT_FALSE(station->GetEngine().Flags().tuning);
  EXPECT_FALSE(station->GetEngine().Flags().pttOn);
  EXPECT_TRUE(serial.dtrEdges.empty()) << "PTT was keyed";
}

TEST_F(HeadlessStationTest, LeavesTheSerialPortClosedWithoutAnAlertLine) {
  auto station = Make([](Settings& s) { s.alertLine = 0, s.port.clear(); });
  station->Activate();
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_EQ(station->StartupReport().find("Serial port"), std::string::npos);
}

}  // namespace
}  // namespace merivac
