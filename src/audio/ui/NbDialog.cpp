// NbDialog.cpp - the Noise Blanker dialog; the rules are in BlankerSetup.
#include "audio/ui/NbDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "audio/BlankerSetup.h"
#include "audio/NoiseBlanker.h"
#include "common/Rgb.h"

namespace merivac {

namespace {

// Builds a style sheet scoped to the QLineEdit selector, so setting it on the edit recolours only
// that field's background; each channel goes into rgb() as a decimal number.
QString Background(Rgb c) {
  return QStringLiteral("QLineEdit { background-color: rgb(%1, %2, %3); }")
      .arg(c.r)
      .arg(c.g)
      .arg(c.b);
}

}  // namespace

TNbForm::TNbForm(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName("TNbForm");
  nbBox_ = new QCheckBox("Enable the Noise Blanker", this);
  nbBox_->setObjectName("NbBox");
  label_ = new QLabel("Threshold above the noise (dB) :", this);
  nbEdit_ = new QLineEdit(this);
  nbEdit_->setObjectName("NbEdit");
  // The tooltip shows the range taken from the NoiseBlanker limits. The two-character cap and the
  // validator below admit only up to two digits, so the range itself is checked in NbEditChange.
  nbEdit_->setToolTip(QStringLiteral("%1 .. %2")
                          .arg(NoiseBlanker::kMinThresholdDb)
                          .arg(NoiseBlanker::kMaxThresholdDb));
  nbEdit_->setMaxLength(2);
  // The validator is parented to the edit, which owns it. An empty field also matches the pattern,
  // so whether empty text is acceptable is left to ValidBlankerText.
  nbEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), nbEdit_));
  note_ = new QLabel(
      "Mutes impulses such as lightning crashes, about a millisecond\n"
      "around each sample that rises above the threshold. A lower\n"
      "threshold catches weaker impulses (12 dB by default).",
      this);
  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");

  auto* grid = new QGridLayout(this);
  grid->addWidget(nbBox_, 0, 0, 1, 2);
  grid->addWidget(label_, 1, 0);
  grid->addWidget(nbEdit_, 1, 1);
  grid->addWidget(note_, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  grid->addLayout(buttons, 3, 0, 1, 2);

  connect(nbEdit_, &QLineEdit::textChanged, this, &TNbForm::NbEditChange);
  connect(okButton_, &QPushButton::clicked, this, &TNbForm::OkButtonClick);
  // Cancel goes straight to reject, so the settings stay exactly as they were.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // Sets the colour and OK's state for the initial empty text before any activation has loaded the
  // settings.
  NbEditChange(nbEdit_->text());
}

int TNbForm::Run(const std::string& captionPrefix, int left, int top) {
  setWindowTitle(QString::fromStdString(captionPrefix + "  :  Noise Blanker"));
  move(left, top);
  return exec();
}

void TNbForm::FormActivate() {
  nbBox_->setChecked(settings_.noiseBlanker);
  nbEdit_->setText(QString::number(settings_.noiseBlankerDb));
  // Checking explicitly makes the colour and OK's state match the loaded value, whether or not
  // setText changed the text.
  NbEditChange(nbEdit_->text());
}

void TNbForm::showEvent(QShowEvent* event) {
  // Loading before the base class shows the dialog means each showing starts from the stored
  // settings. Edits left over from a cancelled run are discarded.
  FormActivate();
  QDialog::showEvent(event);
}

void TNbForm::NbEditChange(const QString& text) {
  const bool valid = ValidBlankerText(text.toStdString());
  nbEdit_->setStyleSheet(Background(valid ? colors::kInfoBackground : colors::kRed));
  okButton_->setEnabled(valid);
}

// OK is enabled only while the text passes ValidBlankerText, so the threshold read here comes from
// checked text. Both values are stored before accept closes the dialog.
void TNbForm::OkButtonClick() {
  settings_.noiseBlanker = nbBox_->isChecked();
  settings_.noiseBlankerDb = ReadBlankerThreshold(nbEdit_->text().toStdString());
  accept();
}

}  // namespace merivac
