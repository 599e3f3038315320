// NbDialog.h - the Noise Blanker dialog (TNbForm).
//
// Shows whether the blanker is on and its threshold in dB above the
// background noise level, colours the field by validity (info background
// when valid, red and OK disabled when not), and on OK stores both in the
// settings. The follow-up after it closes is ApplyNoiseBlanker
// (audio/BlankerSetup.h); the capture chain takes the new values with its
// next block.
#pragma once

#include <QDialog>
#include <string>

#include "common/Settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace merivac {

class TNbForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNbForm(Settings& settings, QWidget* parent = nullptr);

  // Caption prefix + "  :  Noise Blanker", placed at (left, top), shown
  // modally; returns QDialog::Accepted when OK closed it.
  int Run(const std::string& captionPrefix, int left, int top);

  // Loads the controls from the settings (done on every activation).
  void FormActivate();

  QCheckBox* NbBox() const { return nbBox_; }
  QLineEdit* NbEdit() const { return nbEdit_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void NbEditChange(const QString& text);
  void OkButtonClick();

  Settings& settings_;
  QCheckBox* nbBox_ = nullptr;
  QLabel* label_ = nullptr;
  QLineEdit* nbEdit_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace merivac
