// NbDialogTest.cpp - the Noise Blanker dialog's field rule, OK and Cancel,
// and the follow-up that shows the blanker in the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "audio/BlankerSetup.h"
#include "audio/ui/NbDialog.h"
#include "common/Rgb.h"

namespace merivac {
namespace {

// Texts from 6 to 40 are valid; every rejected text, whether empty, below 6, above 40, non-numeric
// or negative, is read as the threshold 12.
TEST(BlankerText, ValidFrom6To40Db) {
  const struct {
    const char* text;
    bool valid;
    int32_t stored;
  } cases[] = {
      {"", false, 12},  {"5", false, 12},  {"6", true, 6},    {"12", true, 12},
      {"40", true, 40}, {"41", false, 12}, {"1a", false, 12}, {"-8", false, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidBlankerText(c.text), c.valid) << c.text;
    EXPECT_EQ(ReadBlankerThreshold(c.text), c.stored) << c.text;
  }
}

// FormActivate loads the checkbox and the field from the settings, and each edit of the field
// re-checks it. Only OK writes both values back, so Cancel leaves the settings as they were.
TEST(TNbForm, ShowsTheSettingsColoursTheFieldAndStoresOnOk) {
  Settings settings;
  settings.noiseBlanker = false;
  settings.noiseBlankerDb = 15;
  TNbForm form(settings);
  form.FormActivate();
  EXPECT_FALSE(form.NbBox()->isChecked());
  EXPECT_EQ(form.NbEdit()->text(), "15");
  EXPECT_EQ(form.NbEdit()->toolTip(), "6 .. 40");
  EXPECT_TRUE(form.OkButton()->isEnabled());

  // "4" is below 6, so OK is disabled and the field turns red until a valid text is entered.
  form.NbEdit()->setText("4");
  EXPECT_FALSE(form.OkButton()->isEnabled());
  EXPECT_TRUE(form.NbEdit()->styleSheet().contains("rgb(255, 0, 0)"));
  form.NbEdit()->setText("");
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.NbEdit()->setText("20");
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_TRUE(form.NbEdit()->styleSheet().contains("rgb(255, 255, 225)"));

  // The box is ticked and the field reads 20, but Cancel must store neither.
  form.NbBox()->setChecked(true);
  form.CancelButton()->click();
  EXPECT_FALSE(settings.noiseBlanker);
  EXPECT_EQ(settings.noiseBlankerDb, 15);
  EXPECT_EQ(form.result(), QDialog::Rejected);

  // Opened again, the dialog shows the settings, not what was cancelled.
  form.FormActivate();
  EXPECT_FALSE(form.NbBox()->isChecked());
  EXPECT_EQ(form.NbEdit()->text(), "15");
  // Both values are written only when OK is clicked.
  form.NbEdit()->setText("20");
  form.NbBox()->setChecked(true);
  form.OkButton()->click();
  EXPECT_TRUE(settings.noiseBlanker);
  EXPECT_EQ(settings.noiseBlankerDb, 20);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// While the blanker is on, ApplyNoiseBlanker changes only Label3's colour and hint, with the hint
// naming the threshold. The caption text stays the same.
TEST(NoiseBlankerFollowUp, ColoursTheBandActivityCaptionWhileOn) {
  Settings settings;
  MainControls controls;
  settings.noiseBlanker = true;
  settings.noiseBlankerDb = 18;
  ApplyNoiseBlanker(settings, controls);
  EXPECT_EQ(controls.Get(Ctl::Label3).fontColor, colors::kRed);
  EXPECT_EQ(controls.Get(Ctl::Label3).hint, "Noise blanker on, threshold 18 dB");
  EXPECT_TRUE(controls.Get(Ctl::Label3).showHint);
  EXPECT_EQ(controls.Text(Ctl::Label3), "Band Activity");
  // Switching the blanker off removes the colour and hides the hint.
  settings.noiseBlanker = false;
  ApplyNoiseBlanker(settings, controls);
  EXPECT_EQ(controls.Get(Ctl::Label3).fontColor, std::nullopt);
  EXPECT_FALSE(controls.Get(Ctl::Label3).showHint);
}

}  // namespace
}  // namespace merivac
