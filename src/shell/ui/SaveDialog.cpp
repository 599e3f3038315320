// SaveDialog.cpp - the Save dialog's widgets and their forwarding.
#include "shell/ui/SaveDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace merivac {

namespace {

// BoxDesign pairs a check box's object name with the label the user sees.
struct BoxDesign {
  const char* name;
  const char* label;
};
// Entry i becomes boxes_[i] and stands for static_cast<SaveBox>(i) both when wiring and when
// loading, so this order decides which setting each box shows and sets.
constexpr std::array<BoxDesign, kSaveBoxCount> kBoxes = {{
    {"WavBox", "Save WAV files"},
    {"DecodedBox", "Save decoded messages"},
    {"DebugBox", "Save debug information"},
}};

}  // namespace

TSaveForm::TSaveForm(Settings& settings, const QString& captionPrefix, QWidget* parent)
    : QDialog(parent), rules_(settings) {
  setObjectName("SaveForm");
  setWindowTitle(captionPrefix + "  :  Save");

  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < kSaveBoxCount; ++i) {
    auto* box = new QCheckBox(kBoxes[i].label, this);
    box->setObjectName(kBoxes[i].name);
    layout->addWidget(box);
    const auto which = static_cast<SaveBox>(i);
    // Each toggle is forwarded to rules_ at once, and OK only commits what rules_ already holds.
    connect(box, &QCheckBox::toggled, this,
            [this, which](bool on) { rules_.SetChecked(which, on); });
    boxes_[i] = box;
  }

  // The limits of save/: digits only, empty for none.
  auto* limits = new QFormLayout;
  // One builder serves both limits: the member pointer set picks which SaveDialogRules setter
  // receives every text change.
  auto makeLimit = [this, limits](const char* name, const char* label,
                                  void (SaveDialogRules::*set)(const std::string&)) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // With six characters and the digits-only pattern, a limit runs from empty (no limit) to
    // 999999.
    edit->setMaxLength(6);
    edit->setToolTip("empty: no limit; the oldest recordings go first");
    // The pattern accepts the empty string, so clearing the field is allowed; the validator is
    // parented to edit and dies with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    connect(edit, &QLineEdit::textChanged, this,
            [this, set](const QString& text) { (rules_.*set)(text.toStdString()); });
    limits->addRow(label, edit);
    return edit;
  };
  maxMbEdit_ = makeLimit("MaxMbEdit", "Keep WAV files up to (MB) :", &SaveDialogRules::SetMaxMbText);
  maxDaysEdit_ =
      makeLimit("MaxDaysEdit", "Keep WAV files for (days) :", &SaveDialogRules::SetMaxDaysText);
  layout->addLayout(limits);

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("OkButton");
  okButton_->setAutoDefault(false);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  layout->addLayout(buttons);

  connect(okButton_, &QPushButton::clicked, this, &TSaveForm::OkButtonClick);
  // Cancel skips rules_.OkButtonClick; text and ticks already forwarded to rules_ are replaced on
  // the next opening by FormActivate's Open.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveForm::FormActivate() {
  // Open must run first, because Checked and the limit texts are read from what it loads.
  rules_.Open();
  for (int i = 0; i < kSaveBoxCount; ++i) {
    // Blocking toggled keeps loading from echoing each value back through SetChecked.
    const QSignalBlocker block(boxes_[i]);
    boxes_[i]->setChecked(rules_.Checked(static_cast<SaveBox>(i)));
  }
  // Both texts are read before either setText, because setText is not blocked and its textChanged
  // echo calls the setter before the second text would be read.
  const std::string mb = rules_.MaxMbText(), days = rules_.MaxDaysText();
  maxMbEdit_->setText(QString::fromStdString(mb));
  maxDaysEdit_->setText(QString::fromStdString(days));
}

int TSaveForm::ShowModal(QPoint mainTopLeft) {
  move(mainTopLeft + QPoint(30, 30));
  FormActivate();
  return exec();
}

void TSaveForm::OkButtonClick() {
  // The rules commit before accept, so exec in ShowModal returns Accepted only after the settings
  // hold the new values.
  rules_.OkButtonClick();
  accept();
}

}  // namespace merivac
