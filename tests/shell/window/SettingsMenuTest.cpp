// SettingsMenuTest.cpp - every entry of the Settings menu as the operator
// uses it: the menu action of the real main window opens the real dialog
// beside the window with its caption, a change is made and confirmed, and
// the entry's follow-up reaches the station.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/Station.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/SettingsMenu.h"
#include "support/LoopbackReceiver.h"
#include "support/TempDir.h"

namespace merivac {
namespace {

class SettingsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(station.Create(dir.Str()));
    station.AttachUi(&ui);
    form.move(200, 150);
    form.show();
    station.Activate();
    form.SyncFromModel();
  }
  void TearDown() override { station.AttachUi(nullptr); }

  StationOptions Options() {
    StationOptions o;
    o.clock = &clock;
    o.audio.soundCards = false;
    o.reporting.libraryName = "libpskreporter-absent.so";
    return o;
  }

  // Chooses the menu entry; while its dialog is open, checks where it is and
  // what it is called, then lets `use` work it and press `button`.
  void Use(MenuItem entry, const std::string& captionSuffix,
           std::function<void(QWidget&)> use, const char* button = "OkButton") {
    bool opened = false;
    QTimer::singleShot(0, &form, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr) << captionSuffix;
      opened = true;
      EXPECT_EQ(dialog->pos(), form.pos() + QPoint(30, 30)) << captionSuffix;
      const std::string caption = dialog->windowTitle().toStdString();
      EXPECT_EQ(caption.rfind("Merivac  v", 0), 0u) << caption;
      EXPECT_EQ(caption.substr(caption.size() - captionSuffix.size()), captionSuffix) << caption;
      use(*dialog);
      Child<QAbstractButton>(*dialog, button)->click();
    });
    QTimer::singleShot(5000, [] {  // a failure must not hang the test
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    form.MenuAction(entry)->trigger();
    EXPECT_TRUE(opened) << captionSuffix;
    form.SyncFromModel();
  }

  // Replaces the edit's text by typing, as the operator does.
  static void Type(QLineEdit* edit, const std::string& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
  }

  template <typename T>
  static T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  testing::TempDir dir;
  ManualClock clock{EncodeDateTime(2026, 12, 9, 20, 1, 10)};
  Station station{Options()};
  TMainForm form{station.Controls(), station.BandMemo(), station.RxMemo(), station.Hooks()};
  NullUiServices ui;
  SettingsMenu menu{station, form, &ui};
};

TEST_F(SettingsMenuTest, StationAudioAndModeEntriesAndTheirFollowUps) {
  Settings& s = station.GetSettings();
  MainControls& c = station.Controls();
  // Station: a valid call and grid; Enable TX still waits for an output.
  Use(MenuItem::SettingsStation, "  :  Station", [](QWidget& d) {
    Type(Child<QLineEdit>(d, "CallEdit"), "k1abc");
    Type(Child<QLineEdit>(d, "GridEdit"), "FN42");
  });
  EXPECT_EQ(s.call, "K1ABC");
  EXPECT_EQ(s.grid, "FN42");
  EXPECT_FALSE(c.Enabled(Ctl::EnableTxButton));
  EXPECT_FALSE(station.GetReporting().Psk().LocalInformation().empty());

  // Audio: the loopback pair; the transmit controls come with the output.
  Use(MenuItem::SettingsAudio, "  :  Audio", [](QWidget& d) {
    // A choice from the list, as the operator's click makes it.
    for (const char* name : {"InBox", "OutBox"}) {
      auto* box = Child<QComboBox>(d, name);
      const int at = box->findText("Loopback");
      box->setCurrentIndex(at);
      emit box->activated(at);
    }
  });
  EXPECT_GE(s.inputDevice, 0);
  EXPECT_GE(s.outputDevice, 0);
  EXPECT_TRUE(c.Enabled(Ctl::EnableTxButton));
  EXPECT_TRUE(c.Enabled(Ctl::TuneButton));
  EXPECT_TRUE(form.Widget(Ctl::EnableTxButton)->isEnabled());

  // Mode: JT9-5, shown in the mode panel.
  Use(MenuItem::SettingsMode, "  :  Mode",
      [](QWidget& d) { Child<QAbstractButton>(d, "M5Button")->click(); });
  EXPECT_EQ(s.mode, 5u);
  EXPECT_EQ(c.Text(Ctl::ModePanel), "JT9-5");
  // Cancel leaves the mode and still commits the limits.
  Use(
      MenuItem::SettingsMode, "  :  Mode",
      [](QWidget& d) { Child<QAbstractButton>(d, "M10Button")->click(); }, "CancelButton");
  EXPECT_EQ(s.mode, 5u);
}

TEST_F(SettingsMenuTest, RadioSaveAlertAndMixerEntriesAndTheirFollowUps) {
  Settings& s = station.GetSettings();
  MainControls& c = station.Controls();
  Use(MenuItem::SettingsRadio, "  :  Radio",
      [](QWidget& d) { Type(Child<QLineEdit>(d, "WDTEdit"), "12"); });
  EXPECT_EQ(s.watchdogMinutes, 12);
  EXPECT_TRUE(c.Enabled(Ctl::WDPanel));

  Use(MenuItem::SettingsSave, "  :  Save", [](QWidget& d) {
    Child<QAbstractButton>(d, "WavBox")->click();
    Type(Child<QLineEdit>(d, "MaxMbEdit"), "500");
    Type(Child<QLineEdit>(d, "MaxDaysEdit"), "x7");  // letters do not go in
  });
  EXPECT_TRUE(s.saveWav);
  EXPECT_EQ(s.saveMaxMb, 500);
  EXPECT_EQ(s.saveMaxDays, 7);

  Use(MenuItem::SettingsAlert, "  :  Alert",
      [](QWidget& d) { Child<QAbstractButton>(d, "NewCallBox")->click(); });
  EXPECT_TRUE(s.alertNewCall);

  Use(MenuItem::SettingsFem, "  :  Front End Mixer", [](QWidget& d) {
    Type(Child<QLineEdit>(d, "FemEdit"), "10000");
    auto* box = Child<QAbstractButton>(d, "FemBox");
    if (!box->isChecked()) box->click();
  });
  EXPECT_TRUE(s.mixerEnabled);
  EXPECT_EQ(s.mixerLo, 10000);
  EXPECT_EQ(c.Get(Ctl::DialLabel).fontColor, colors::kRed);
}

// Noise Blanker: switched on with its threshold, the Band Activity caption
// turns red with a hint; Cancel changes nothing; switched off, the caption
// is as designed again.
TEST_F(SettingsMenuTest, NoiseBlankerEntryShowsTheBlankerInTheMainWindow) {
  Settings& s = station.GetSettings();
  MainControls& c = station.Controls();
  QWidget* caption = form.Widget(Ctl::Label3);
  const QColor designed = caption->palette().color(QPalette::WindowText);
  auto setBox = [](QWidget& d, bool on) {
    auto* box = Child<QAbstractButton>(d, "NbBox");
    if (box->isChecked() != on) box->click();
  };
  Use(MenuItem::SettingsNb, "  :  Noise Blanker", [&](QWidget& d) {
    EXPECT_EQ(Child<QLineEdit>(d, "NbEdit")->text(), "12");
    Type(Child<QLineEdit>(d, "NbEdit"), "18");
    setBox(d, true);
  });
  EXPECT_TRUE(s.noiseBlanker);
  EXPECT_EQ(s.noiseBlankerDb, 18);
  EXPECT_EQ(c.Get(Ctl::Label3).fontColor, colors::kRed);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(caption->toolTip().toStdString(), "Noise blanker on, threshold 18 dB");

  Use(
      MenuItem::SettingsNb, "  :  Noise Blanker", [&](QWidget& d) { setBox(d, false); },
      "CancelButton");
  EXPECT_TRUE(s.noiseBlanker);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  Use(MenuItem::SettingsNb, "  :  Noise Blanker", [&](QWidget& d) { setBox(d, false); });
  EXPECT_FALSE(s.noiseBlanker);
  EXPECT_EQ(s.noiseBlankerDb, 18);
  EXPECT_EQ(c.Get(Ctl::Label3).fontColor, std::nullopt);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), designed);
  EXPECT_TRUE(caption->toolTip().isEmpty());
}

// Reporting: switching broadcasting on in the dialog opens the socket and
// sends the opening datagram to the loopback listener at once.
TEST_F(SettingsMenuTest, ReportingEntryStartsBroadcasting) {
  testing::LoopbackReceiver udp("127.0.0.1", 1024, 49151);
  ASSERT_TRUE(udp.Ok());
  Use(MenuItem::SettingsRep, "  :  Reporting", [&](QWidget& d) {
    Child<QAbstractButton>(d, "UdpBox")->click();
    Type(Child<QLineEdit>(d, "IpEdit"), "127.0.0.1");
    Type(Child<QLineEdit>(d, "PortEdit"), std::to_string(udp.Port()));
  });
  EXPECT_TRUE(station.GetSettings().udpEnabled);
  EXPECT_TRUE(station.GetReporting().UdpActive());
  const auto open = udp.Receive(1000);
  ASSERT_TRUE(open.has_value());
  EXPECT_NE(open->bytes.find("|O|"), std::string::npos) << open->bytes;
}

}  // namespace
}  // namespace merivac
