// MainForm.cpp - layout of the main window, mirroring and event hand-out.
#include "shell/ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "spectrum/SpectrumLayout.h"

namespace merivac {
namespace {

// Converts model text for Qt and turns every CRLF pair into a single newline, so a line break
// written as "a\r\nb" shows as one break ("a\nb") in labels, buttons and tooltips.
QString Q(const std::string& s) { return QString::fromStdString(s).replace("\r\n", "\n"); }
// The three channels are passed to QColor unchanged, so they are read in Qt's 0-255 integer range.
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// A label or panel that reports clicks and double-clicks. As on the
// original platform, a double-click delivers its first click, then the
// double-click; the second release is no click of its own.
class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Both handlers start empty; each event checks its handler before calling it, so a label nobody
  // wired up swallows clicks silently.
  std::function<void()> onClick, onDblClick;

 protected:
  // Taking the press makes the release come here, not to the parent.
  void mousePressEvent(QMouseEvent* e) override {
    QLabel::mousePressEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    // The release position is in the label's own coordinates, so rect() can test it directly; a
    // press that is dragged off the label and released outside gives no click.
    const bool inside = rect().contains(e->position().toPoint());
    if (!afterDouble_ && inside && e->button() == Qt::LeftButton && onClick) onClick();
    // Cleared after every release, so only the release that ends a double-click is swallowed; the
    // next single click fires normally again.
    afterDouble_ = false;
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QLabel::mouseDoubleClickEvent(e);
    // Set before the handler runs, so the release that follows this double-click is not reported
    // as a click, whatever the handler does.
    afterDouble_ = true;
    if (e->button() == Qt::LeftButton && onDblClick) onDblClick();
  }

 private:
  // True from a double-click until the next mouse release.
  bool afterDouble_ = false;
};

// The notice panel: a bordered frame whose click hides it.
class ClickFrame : public QFrame {
 public:
  using QFrame::QFrame;
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QFrame::mousePressEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QFrame::mouseReleaseEvent(e);
    // Unlike ClickLabel, the frame reports every left release, without checking that the pointer
    // is still inside and without double-click handling.
    if (e->button() == Qt::LeftButton && onClick) onClick();
  }
};

// An edit that reports typed characters (which the hook may change or
// drop), leaving the field, and double-clicks.
class HookEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // The character is handed over by reference: the hook may leave it, replace it with another
  // character, or set it to 0 to drop the keystroke.
  std::function<void(char&)> onKey;
  std::function<void()> onEnter, onExit, onDblClick;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    // Runs after the base handler, so the field already has focus when the hook sees the Enter
    // event.
    if (onEnter) onEnter();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    // Only keys whose text is a single ASCII character pass through the hook; keys with no text,
    // multi-character input and non-ASCII characters go straight to QLineEdit.
    if (onKey && text.size() == 1 && text[0].unicode() < 128) {
      const char typed = static_cast<char>(text[0].unicode());
      char key = typed;
      onKey(key);
      // A character set to 0 is accepted here and never reaches QLineEdit, so the field does not
      // change.
      if (key == 0) {
        e->accept();
        return;
      }
      if (key != typed) {
        // A new event with the same key code and modifiers but the replaced text, so QLineEdit
        // inserts the hook's character; for instance 'a' turned into 'A' by the hook is inserted
        // as 'A'.
        QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(key)));
        QLineEdit::keyPressEvent(&changed);
        return;
      }
    }
    // No hook, or the hook left the character as it was: normal editing.
    QLineEdit::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    // Runs after the base handler, so focus has already left when the Exit hook runs.
    if (onExit) onExit();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QLineEdit::mouseDoubleClickEvent(e);
    if (onDblClick) onDblClick();
  }
};

// A decode window: read-only rich text with click, double-click, mouse
// enter and leave. A double-click first lets the control select the word.
class HookMemo : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;
  std::function<void()> onClick, onDblClick, onEnter, onLeave;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QTextEdit::mouseReleaseEvent(e);
    // Unlike ClickLabel there is no inside test, so any left release after a press in the memo
    // counts as a click, and the click comes after QTextEdit has moved the cursor.
    if (!afterDouble_ && e->button() == Qt::LeftButton && onClick) onClick();
    afterDouble_ = false;
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QTextEdit::mouseDoubleClickEvent(e);
    // Set before the handler, so the release that ends the double-click does not also report a
    // click.
    afterDouble_ = true;
    if (e->button() == Qt::LeftButton && onDblClick) onDblClick();
  }
  void enterEvent(QEnterEvent* e) override {
    QTextEdit::enterEvent(e);
    if (onEnter) onEnter();
  }
  void leaveEvent(QEvent* e) override {
    QTextEdit::leaveEvent(e);
    // Leaving the window drops its selection.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    // textCursor() returns a copy, so clearing its selection changes nothing until the copy is set
    // back.
    setTextCursor(cursor);
    if (onLeave) onLeave();
  }

 private:
  bool afterDouble_ = false;
};

// A slider that reports the mouse entering and leaving it; its value changes are wired separately
// where the power slider is built.
class HoverSlider : public QSlider {
 public:
  using QSlider::QSlider;
  std::function<void()> onEnter, onLeave;

 protected:
  void enterEvent(QEnterEvent* e) override {
    QSlider::enterEvent(e);
    if (onEnter) onEnter();
  }
  void leaveEvent(QEvent* e) override {
    QSlider::leaveEvent(e);
    if (onLeave) onLeave();
  }
};

// Up-down arrows: two stacked arrow buttons; the up and down keys work too.
class UpDown : public QWidget {
 public:
  // The height is split with integer halves, so an odd height gives the extra pixel to the down
  // button: 23 gives an 11-pixel up button and a 12-pixel down button.
  UpDown(QWidget* parent, int width, int height) : QWidget(parent) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    const int half = height / 2;
    up_->setGeometry(0, 0, width, half);
    down_->setGeometry(0, half, width, height - half);
    for (QToolButton* b : {up_, down_}) {
      // The arrow buttons never take focus, so focus stays on the UpDown widget itself, which
      // handles the up and down keys.
      b->setFocusPolicy(Qt::NoFocus);
      // Holding an arrow button repeats clicked, and each repeat steps once through Arrow.
      b->setAutoRepeat(true);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { Arrow(+1); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { Arrow(-1); });
    setFocusPolicy(Qt::StrongFocus);
  }
  // Called with +1 for up and -1 for down; the caller decides what a step means.
  std::function<void(int)> onArrow;
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Up and down keys are consumed here; every other key goes on to QWidget's handling.
    if (e->key() == Qt::Key_Up) return Arrow(+1);
    if (e->key() == Qt::Key_Down) return Arrow(-1);
    QWidget::keyPressEvent(e);
  }

 private:
  void Arrow(int direction) {
    if (onArrow) onArrow(direction);
  }
  QToolButton* up_;
  QToolButton* down_;
};

// A red rounded rectangle with a thin black outline.
class RoundShape : public QWidget {
 public:
  using QWidget::QWidget;
  // Set by ApplyColors from the model or design color; the shape repaints only after update() is
  // called.
  QColor brush = Qt::red;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(brush);
    // The half-pixel inset keeps the 1-pixel outline fully inside the widget; for 90x23 the
    // rectangle is 89x22 and the corner radius 22/4 = 5.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is a quarter of the shorter side, so the rounding scales with the shape's size.
    const qreal radius = std::min(r.width(), r.height()) / 4.0;
    p.drawRoundedRect(r, radius, radius);
  }
};

// Trims blanks, control characters and Qt's paragraph separators.
std::string TrimWord(const QString& selected) {
  QString s = selected;
  // QTextCursor::selectedText marks paragraph and line breaks with U+2029 and U+2028; they become
  // blanks so the trim below removes them.
  s.replace(QChar(0x2029), ' ');
  s.replace(QChar(0x2028), ' ');
  std::string out = s.toStdString();
  // Every byte at or below the space counts as blank; bytes of multi-byte UTF-8 characters are
  // 0x80 or above as unsigned char and are kept. Only the two ends are trimmed, so inner blanks
  // stay.
  auto keep = [](unsigned char ch) { return ch > ' '; };
  const auto first = std::find_if(out.begin(), out.end(), keep);
  const auto last = std::find_if(out.rbegin(), out.rend(), keep).base();
  // An all-blank or empty selection leaves first at the end and last at the beginning, so the test
  // fails and the result is empty; " CQ" plus a paragraph separator gives "CQ".
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

// The Build* calls fill widgets_ and items_ through Place; the tab-order rule needs all of them
// placed, and the memo mirrors need the two memos, so this order must hold.
TMainForm::TMainForm(MainControls& controls, MemoModel& bandMemo, MemoModel& rxMemo,
                     MainHooks& hooks, QWidget* parent)
    : QMainWindow(parent), controls_(controls), hooks_(hooks) {
  setObjectName("MainForm");
  // The flag set leaves out the maximise button; together with the fixed size below, the operator
  // cannot resize the window.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The window font, which the larger labels copy and change for their own pixel sizes.
  mainFont_ = SpectrumWindowFont();

  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  client_->setFont(mainFont_);
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  BuildDecodeWindows();
  BuildTransmitRow();
  BuildFrequencyBlock();
  BuildQsoPanel();
  BuildStatusRow();
  BuildMenu();
  ApplyTabOrderRule();

  // Memo() dereferenced here must find a placed QTextEdit, so the mirrors can only be made after
  // BuildDecodeWindows.
  bandMirror_ = std::make_unique<MemoMirror>(*Memo(Ctl::BandMemo), bandMemo);
  rxMirror_ = std::make_unique<MemoMirror>(*Memo(Ctl::RxMemo), rxMemo);

  // No maximise, no resizing: the window is exactly the menu plus the client area.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  setFixedSize(sizeHint());
  // Applies every control the model reports as changed and fills both memos from their models
  // before the window is first shown.
  SyncFromModel();
}

TMainForm::~TMainForm() {
  // Focus moves while the controls go; those are no operator actions, and the
  // hooks' owners may be gone already.
  destroying_ = true;
  delete client_;
  client_ = nullptr;
  // Widget() lookups after the client area is gone then return null instead of deleted widgets.
  widgets_.fill(nullptr);
}

// Null for any control that is not a text edit or was never placed.
QTextEdit* TMainForm::Memo(Ctl c) const { return dynamic_cast<QTextEdit*>(Widget(c)); }

// ---- creation --------------------------------------------------------------

QWidget* TMainForm::Place(Ctl c, QWidget* w, Kind kind, int left, int top, int width, int height,
                          std::optional<Rgb> color) {
  // Entries are indexed by the control's enum value; placing the same control twice overwrites its
  // entry.
  const size_t i = static_cast<size_t>(c);
  w->setObjectName(ControlName(c));
  w->setGeometry(left, top, width, height);
  widgets_[i] = w;
  items_[i].widget = w;
  items_[i].kind = kind;
  items_[i].width = width;
  // The design width and color are kept so Apply can fall back to them when the model gives none.
  items_[i].designColor = color;
  return w;
}

QWidget* TMainForm::AddLabel(Ctl c, int left, int top, int width, int height, int align,
                             std::optional<Rgb> color, QWidget* parent) {
  // Geometry is relative to the parent, so controls placed in the QSO panel use coordinates inside
  // the panel.
  auto* label = new ClickLabel(parent != nullptr ? parent : client_);
  label->setAlignment(static_cast<Qt::Alignment>(align));
  label->onClick = [this, c] { Fire(c, Ev::Click); };
  label->onDblClick = [this, c] { Fire(c, Ev::DblClick); };
  return Place(c, label, Kind::Label, left, top, width, height, color);
}

QWidget* TMainForm::AddPanel(Ctl c, int left, int top, int width, int height) {
  // Panels are always children of the client area and use a raised frame, unlike labels.
  auto* panel = new ClickLabel(client_);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->onClick = [this, c] { Fire(c, Ev::Click); };
  panel->onDblClick = [this, c] { Fire(c, Ev::DblClick); };
  return Place(c, panel, Kind::Panel, left, top, width, height);
}

QWidget* TMainForm::AddButton(Ctl c, int left, int top, int width, int height, QWidget* parent) {
  auto* button = new QPushButton(parent != nullptr ? parent : client_);
  // Each click goes through Fire, which drops it while the mirror is syncing or the form is being
  // destroyed.
  QObject::connect(button, &QPushButton::clicked, this, [this, c] { Fire(c, Ev::Click); });
  return Place(c, button, Kind::Button, left, top, width, height);
}

QWidget* TMainForm::AddEdit(Ctl c, int left, int top, int width, int height, QWidget* parent) {
  auto* edit = new HookEdit(parent != nullptr ? parent : client_);
  // textEdited fires only for typing, not for setText from Apply; the syncing_ check is a second
  // guard.
  QObject::connect(edit, &QLineEdit::textEdited, this, [this, c, edit](const QString& text) {
    if (syncing_ || destroying_) return;
    // The model gets the new text before the Change event fires, so the hooks read what was typed.
    controls_.SetText(c, text.toStdString());
    UiEvent ev = MakeEvent(c, Ev::Change);
    // The caret goes into the event because Fire passes it by reference and the hooks may move it.
    ev.caret = edit->cursorPosition();
    Fire(ev);
    // The rules may have rewritten the text (blanks removed, upper case);
    // the caret stays where they put it rather than jumping to the end.
    if (ev.caret >= 0 && ev.caret <= edit->text().size()) edit->setCursorPosition(ev.caret);
  });
  // The event carries the typed character; whatever the hooks leave in ev.key is written back, so
  // 0 drops the key and another character replaces it.
  edit->onKey = [this, c](char& key) {
    UiEvent ev = MakeEvent(c, Ev::KeyPress);
    ev.key = key;
    Fire(ev);
    key = ev.key;
  };
  edit->onEnter = [this, c] { Fire(c, Ev::Enter); };
  edit->onExit = [this, c] { Fire(c, Ev::Exit); };
  edit->onDblClick = [this, c] { Fire(c, Ev::DblClick); };
  return Place(c, edit, Kind::Edit, left, top, width, height);
}

QWidget* TMainForm::AddCheck(Ctl c, int left, int top, int width, int height) {
  auto* box = new QCheckBox(client_);
  // clicked, unlike toggled, is not emitted by setChecked, so Apply's mirroring raises no Change
  // event; the model is updated before the event fires.
  QObject::connect(box, &QCheckBox::clicked, this, [this, c](bool checked) {
    if (destroying_) return;
    controls_.SetChecked(c, checked);
    Fire(c, Ev::Change);
  });
  return Place(c, box, Kind::Check, left, top, width, height);
}

QWidget* TMainForm::AddRadio(Ctl c, int left, int top, int width, int height, QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  QObject::connect(radio, &QRadioButton::clicked, this, [this, c] {
    // The pair Gen / Free is exclusive: both states go into the model.
    for (Ctl r : {Ctl::GenMsgButton, Ctl::FreeMsgButton}) {
      // Qt has already made the pair exclusive when clicked fires, so both buttons' current states
      // are read back: a click on Free stores Gen unchecked and Free checked.
      if (auto* b = dynamic_cast<QRadioButton*>(Widget(r))) controls_.SetChecked(r, b->isChecked());
    }
    Fire(c, Ev::Click);
  });
  return Place(c, radio, Kind::Radio, left, top, width, height);
}

QWidget* TMainForm::AddUpDown(Ctl c, int left, int top, int width, int height, int min, int max,
                              QWidget* parent) {
  auto* arrows = new UpDown(parent != nullptr ? parent : client_, width, height);
  // Only stored as properties; the stepping uses the captured min and max.
  arrows->setProperty("minimum", min);
  arrows->setProperty("maximum", max);
  arrows->onArrow = [this, c, min, max](int direction) {
    // The step is clamped to the range, so at 100 an up arrow stays at 100; the Click event still
    // fires and carries the direction.
    const int position = std::clamp(controls_.Get(c).position + direction, min, max);
    controls_.SetPosition(c, position);
    UiEvent ev = MakeEvent(c, Ev::Click);
    ev.direction = direction;
    Fire(ev);
  };
  return Place(c, arrows, Kind::UpDown, left, top, width, height);
}

QWidget* TMainForm::AddShape(Ctl c, int left, int top, int width, int height) {
  // Shapes start with red as their design color, which ApplyColors also uses when no color is set.
  return Place(c, new RoundShape(client_), Kind::Shape, left, top, width, height, colors::kRed);
}

QTextEdit* TMainForm::AddMemo(Ctl c, int left, int top, int width, int height) {
  auto* memo = new HookMemo(client_);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setAcceptRichText(false);
  memo->setUndoRedoEnabled(false);
  memo->document()->setDocumentMargin(2);
  // Runs after QTextEdit has moved the cursor, so the line is the 0-based block under the click
  // and the word is what a double-click selected.
  auto lineEvent = [this, memo, c](Ev e) {
    UiEvent ev = MakeEvent(c, e);
    const QTextCursor cursor = memo->textCursor();
    ev.line = cursor.blockNumber();
    ev.lineText = cursor.block().text().toStdString();
    if (e == Ev::DblClick) ev.word = TrimWord(cursor.selectedText());
    Fire(ev);
  };
  memo->onClick = [lineEvent] { lineEvent(Ev::Click); };
  memo->onDblClick = [lineEvent] { lineEvent(Ev::DblClick); };
  memo->onEnter = [this, c] { Fire(c, Ev::MouseEnter); };
  memo->onLeave = [this, c] { Fire(c, Ev::MouseLeave); };
  Place(c, memo, Kind::Memo, left, top, width, height);
  return memo;
}

void TMainForm::BuildDecodeWindows() {
  const int center = Qt::AlignCenter;
  const int leftMid = Qt::AlignLeft | Qt::AlignVCenter;
  AddLabel(Ctl::Label3, 8, 8, 331, 16, center);
  // The 3-pixel Label2 at x 8 and Label1 from x 11 together cover x 8 to 339, the same span as the
  // memo below; the right-hand pair does the same from 347.
  AddLabel(Ctl::Label1, 11, 32, 328, 23, leftMid, colors::kScrollBar);
  AddLabel(Ctl::Label2, 8, 32, 3, 23, leftMid, colors::kScrollBar);
  AddMemo(Ctl::BandMemo, 8, 55, 331, 176);
  AddLabel(Ctl::Label6, 347, 8, 331, 15, center);
  AddLabel(Ctl::Label4, 350, 32, 328, 23, leftMid, colors::kScrollBar);
  AddLabel(Ctl::Label5, 347, 32, 3, 23, leftMid, colors::kScrollBar);
  AddMemo(Ctl::RxMemo, 347, 55, 331, 176);
}

void TMainForm::BuildTransmitRow() {
  AddButton(Ctl::EraseButton, 44, 239, 90, 23);
  AddButton(Ctl::EnableTxButton, 142, 239, 90, 23);
  // Button, shape and label share one rectangle; later siblings lie on top, so the label covers
  // the shape and the shape covers the button, and clicks there reach the label.
  AddShape(Ctl::EnableTxShape, 142, 239, 90, 23);
  AddLabel(Ctl::EnableTxLabel, 142, 239, 90, 23, Qt::AlignCenter);
  AddButton(Ctl::HaltTxButton, 241, 239, 90, 23);
  AddButton(Ctl::TuneButton, 340, 239, 90, 23);
  AddShape(Ctl::TuneShape, 340, 239, 90, 23);
  QWidget* tune = AddLabel(Ctl::TuneLabel, 340, 239, 90, 23, Qt::AlignCenter);
  QFont tuneFont = mainFont_;
  // Only the Tune label gets the 13-pixel font; the Enable Tx label keeps the window font.
  tuneFont.setPixelSize(13);
  tune->setFont(tuneFont);
}

void TMainForm::BuildFrequencyBlock() {
  const int center = Qt::AlignCenter;
  const int leftMid = Qt::AlignLeft | Qt::AlignVCenter;
  auto* level = new QProgressBar(client_);
  level->setOrientation(Qt::Vertical);
  level->setRange(0, 90);
  level->setValue(0);
  level->setTextVisible(false);
  Place(Ctl::LevelBar, level, Kind::Progress, 14, 239, 16, 178);

  AddLabel(Ctl::Label14, 44, 270, 74, 23, center, colors::kGradientActiveCaption);
  auto* dxCall = static_cast<QLineEdit*>(AddEdit(Ctl::DxCallEdit, 44, 301, 74, 23));
  dxCall->setAlignment(Qt::AlignCenter);
  // AddEdit passes no design color, so the edit's background is set afterwards in its item.
  items_[static_cast<size_t>(Ctl::DxCallEdit)].designColor = colors::kInfoBackground;
  AddLabel(Ctl::DxLabel, 44, 332, 74, 23, center, colors::kInfoBackground);
  AddLabel(Ctl::DxccLabel, 126, 332, 58, 23, center, colors::kInfoBackground);
  AddButton(Ctl::LogButton, 192, 332, 42, 23);
  AddLabel(Ctl::DialLabel, 44, 363, 74, 23, center, colors::kGradientActiveCaption);
  auto* qrg = static_cast<QLineEdit*>(AddEdit(Ctl::QrgEdit, 44, 394, 74, 23));
  qrg->setAlignment(Qt::AlignCenter);
  AddCheck(Ctl::TxFirstBox, 126, 270, 108, 23);
  AddCheck(Ctl::HoldTxBox, 126, 301, 108, 23);

  auto* time = static_cast<QLabel*>(AddLabel(Ctl::TimeLabel, 126, 363, 148, 54, center));
  QFont timeFont = mainFont_;
  timeFont.setPixelSize(19);
  timeFont.setBold(true);
  time->setFont(timeFont);
  // The time label's design font color; Apply never changes this label's bold, so the bold set
  // here stays.
  items_[static_cast<size_t>(Ctl::TimeLabel)].designFont = colors::kYellow;

  AddLabel(Ctl::CurrentCycleLabel, 242, 270, 188, 23, Qt::AlignRight | Qt::AlignVCenter);
  AddLabel(Ctl::Label11, 242, 301, 54, 23, leftMid);
  AddEdit(Ctl::TxEdit, 304, 301, 40, 23);
  AddUpDown(Ctl::TxUpDown, 344, 301, 18, 23, 0, 100);
  AddLabel(Ctl::Label12, 242, 332, 54, 23, leftMid);
  AddEdit(Ctl::RxEdit, 304, 332, 40, 23);
  AddUpDown(Ctl::RxUpDown, 344, 332, 18, 23, 0, 100);
  // One validator owned by the form serves the Tx, Rx and dial fields; it accepts digits only, and
  // the empty string too.
  const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  for (Ctl c : {Ctl::TxEdit, Ctl::RxEdit}) {
    auto* edit = static_cast<QLineEdit*>(Widget(c));
    // At most four digits, so these fields hold 0 to 9999.
    edit->setMaxLength(4);
    edit->setValidator(digits);
    items_[static_cast<size_t>(c)].designColor = colors::kInfoBackground;
  }
  qrg->setValidator(digits);
  items_[static_cast<size_t>(Ctl::QrgEdit)].designColor = colors::kInfoBackground;
  AddButton(Ctl::TxRxButton, 370, 301, 60, 23);
  AddButton(Ctl::RxTxButton, 370, 332, 60, 23);
  AddLabel(Ctl::Label13, 278, 363, 84, 23, leftMid);
  auto* report = static_cast<QLineEdit*>(AddEdit(Ctl::dBEdit, 370, 363, 42, 23));
  // The report field cannot be typed in; it changes only through the model, stepped by dBUpDown.
  report->setReadOnly(true);
  report->setAlignment(Qt::AlignCenter);
  items_[static_cast<size_t>(Ctl::dBEdit)].designColor = colors::kInfoBackground;
  AddUpDown(Ctl::dBUpDown, 412, 363, 18, 23, 0, 100);
  AddCheck(Ctl::ShortQSOBox, 304, 394, 134, 23);

  auto* pwr = new HoverSlider(Qt::Vertical, client_);
  pwr->setRange(0, 100);  // a vertical slider has its maximum at the top
  pwr->setTickPosition(QSlider::NoTicks);
  pwr->onEnter = [this] { Fire(Ctl::PwrTrackBar, Ev::MouseEnter); };
  pwr->onLeave = [this] { Fire(Ctl::PwrTrackBar, Ev::MouseLeave); };
  // valueChanged also fires for setValue from Apply, so the syncing_ check keeps mirroring from
  // looking like an operator move.
  QObject::connect(pwr, &QSlider::valueChanged, this, [this](int value) {
    if (syncing_ || destroying_) return;
    controls_.SetPosition(Ctl::PwrTrackBar, value);
    Fire(Ctl::PwrTrackBar, Ev::Change);
  });
  Place(Ctl::PwrTrackBar, pwr, Kind::Track, 650, 239, 28, 178);
  AddLabel(Ctl::Label7, 650, 425, 28, 23, Qt::AlignCenter);
}

void TMainForm::BuildQsoPanel() {
  auto* panel = new QFrame(client_);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setFont(mainFont_);
  // The panel's children are placed inside it: Label8 at (8, 8) lies at (446, 247) in the client
  // area.
  Place(Ctl::QSOPanel, panel, Kind::Frame, 438, 239, 204, 198);
  const int center = Qt::AlignCenter;
  AddLabel(Ctl::Label8, 8, 8, 90, 23, center, colors::kGradientActiveCaption, panel);
  AddLabel(Ctl::Label10, 98, 8, 8, 23, center, colors::kGradientActiveCaption, panel);
  AddLabel(Ctl::Label9, 106, 8, 90, 23, center, colors::kGradientActiveCaption, panel);
  AddButton(Ctl::CqS1Button, 8, 39, 73, 23, panel);
  // The CQ arrows step within 0 to 7, unlike the 0 to 100 of the other up-downs.
  AddUpDown(Ctl::CqUpDown, 81, 39, 17, 23, 0, 7, panel);
  AddButton(Ctl::CqS2Button, 8, 70, 90, 23, panel);
  AddButton(Ctl::CqS3Button, 8, 101, 90, 23, panel);
  AddButton(Ctl::AnS1Button, 106, 39, 90, 23, panel);
  AddButton(Ctl::AnS2Button, 106, 70, 90, 23, panel);
  AddButton(Ctl::AnS3Button, 106, 101, 90, 23, panel);
  static_cast<QLineEdit*>(AddEdit(Ctl::GenMsgEdit, 8, 132, 136, 23, panel))->setReadOnly(true);
  AddRadio(Ctl::GenMsgButton, 152, 132, 50, 23, panel);
  // The free message takes at most 13 characters.
  static_cast<QLineEdit*>(AddEdit(Ctl::FreeMsgEdit, 8, 163, 136, 23, panel))->setMaxLength(13);
  AddRadio(Ctl::FreeMsgButton, 152, 163, 50, 23, panel);
}

void TMainForm::BuildStatusRow() {
  AddLabel(Ctl::LeveldBLabel, 8, 425, 28, 23, Qt::AlignCenter);
  AddPanel(Ctl::ModePanel, 44, 425, 50, 23);
  AddPanel(Ctl::BusyPanel, 102, 424, 29, 23);
  AddLabel(Ctl::CycleBgLabel, 139, 425, 233, 23, Qt::AlignCenter, colors::kScrollBar);
  // Background, cycle and text labels overlap; the cycle label starts 3 pixels further left, and
  // the text label, made last, lies on top.
  AddLabel(Ctl::CycleLabel, 136, 425, 233, 23, Qt::AlignCenter);
  AddLabel(Ctl::CycleTextLabel, 139, 425, 233, 23, Qt::AlignCenter);
  AddPanel(Ctl::WDPanel, 380, 425, 50, 23);

  // Others: the focus sink and the notice panel, which lies over everything.
  AddEdit(Ctl::DefocusEdit, 612, 5, 0, 23);

  auto* panel = new ClickFrame(client_);
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);  // the 10-pixel border inside the line is kept by SizeMessagePanel
  panel->onClick = [this] { Fire(Ctl::MessagePanel, Ev::Click); };
  // This geometry holds only until the panel is shown; ShowMessagePanel sizes and moves it.
  Place(Ctl::MessagePanel, panel, Kind::Frame, 249, 4, 200, 60);
  auto* label = new ClickLabel(panel);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->onClick = [this] { Fire(Ctl::MessageLabel, Ev::Click); };
  // Placed at the 11-pixel offset that SizeMessagePanel also uses (1-pixel line plus 10-pixel
  // border).
  Place(Ctl::MessageLabel, label, Kind::Label, 11, 11, 178, 38);
  // Hidden until the model's MessagePanel state asks for it.
  panel->hide();
}

void TMainForm::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  settingsMenu_ = bar->addMenu("Settings");
  settingsMenu_->setObjectName("SettingsItem");
  settingsMenu_->setToolTipsVisible(true);
  struct Entry {
    MenuItem item;
    const char* caption;
    const char* name;
  };
  static const Entry kSettings[] = {
      {MenuItem::SettingsStation, "Station", "SettingsStationItem"},
      {MenuItem::SettingsRadio, "Radio", "SettingsRadioItem"},
      {MenuItem::SettingsAudio, "Audio", "SettingsAudioItem"},
      {MenuItem::SettingsMode, "Mode", "SettingsModeItem"},
      {MenuItem::SettingsSave, "Save", "SettingsSaveItem"},
      {MenuItem::SettingsRep, "Reporting", "SettingsRepItem"},
      {MenuItem::SettingsAlert, "Alert", "SettingsAlertItem"},
      {MenuItem::SettingsFem, "Front End Mixer", "SettingsFemItem"},
      {MenuItem::SettingsNb, "Noise Blanker", "SettingsNbItem"},
  };
  static const Entry kTop[] = {
      {MenuItem::Spectrum, "Spectrum", "SpectrumItem"},
      {MenuItem::MustRead, "Must read", "MustReadItem"},
      {MenuItem::Help, "Help", "HelpItem"},
  };
  auto hook = [this](QAction* action, MenuItem item, const char* name) {
    action->setObjectName(name);
    // Indexed by MenuItem, so Apply can reach the Spectrum entry through MenuAction.
    menuActions_[static_cast<size_t>(item)] = action;
    QObject::connect(action, &QAction::triggered, this, [this, item] {
      // Menu actions go to FireMenu directly, so Fire's syncing and focus guards do not apply, and
      // the mirror is synced afterwards.
      hooks_.FireMenu(item);
      SyncFromModel();
    });
  };
  // The Settings entries go into the submenu, the others straight onto the menu bar as actions.
  for (const Entry& e : kSettings) hook(settingsMenu_->addAction(e.caption), e.item, e.name);
  for (const Entry& e : kTop) hook(bar->addAction(e.caption), e.item, e.name);
}

void TMainForm::ApplyTabOrderRule() {
  // Buttons, edits, check boxes and the power slider are out of the tab
  // order (a click still focuses them); LogButton and DefocusEdit, the
  // memos, radio buttons and up-downs keep their tab stops.
  for (size_t i = 0; i < kControlCount; ++i) {
    const Item& item = items_[i];
    // Controls never placed are skipped.
    if (item.widget == nullptr) continue;
    const Ctl c = static_cast<Ctl>(i);
    switch (item.kind) {
      case Kind::Button:
      case Kind::Edit:
      case Kind::Check:
      case Kind::Track:
        // Only LogButton and DefocusEdit keep tab stops among these kinds; the others take focus
        // only on a click.
        item.widget->setFocusPolicy(c == Ctl::LogButton || c == Ctl::DefocusEdit ? Qt::StrongFocus
                                                                                 : Qt::ClickFocus);
        break;
      case Kind::Memo:
      case Kind::Radio:
      case Kind::UpDown:
        item.widget->setFocusPolicy(Qt::StrongFocus);
        break;
      // Labels, panels, shapes, the level bar and the frames never take focus.
      default:
        item.widget->setFocusPolicy(Qt::NoFocus);
        break;
    }
  }
}

// ---- mirroring -------------------------------------------------------------

void TMainForm::SyncFromModel() {
  if (destroying_) return;
  // The previous flag is restored, not cleared, so a nested sync during Apply leaves the outer one
  // still guarded.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  // TakeChanged hands out each changed control once, so only those are reapplied.
  for (Ctl c : controls_.TakeChanged()) Apply(c);
  bandMirror_->Sync();
  rxMirror_->Sync();
  syncing_ = wasSyncing;
}

void TMainForm::ApplyColors(const Item& item, const ControlState& s) {
  QWidget* w = item.widget;
  // A model color wins over the design color; with neither set the widget keeps the palette's
  // default.
  const std::optional<Rgb> bg = s.color ? s.color : item.designColor;
  const std::optional<Rgb> fg = s.fontColor ? s.fontColor : item.designFont;
  if (item.kind == Kind::Shape) {
    static_cast<RoundShape*>(w)->brush = ToQColor(bg.value_or(colors::kRed));
    w->update();
    return;
  }
  // Starting from the application palette each time means a color the model clears returns to the
  // default instead of staying.
  QPalette pal = QApplication::palette(w);
  const bool textField = item.kind == Kind::Edit || item.kind == Kind::Memo;
  // Edits and memos paint their background with the Base role, other widgets with Window.
  if (bg) pal.setColor(textField ? QPalette::Base : QPalette::Window, ToQColor(*bg));
  if (fg) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      pal.setColor(role, ToQColor(*fg));
    }
  }
  w->setPalette(pal);
  // Non-text widgets fill their background only when a color is set, so an uncolored label stays
  // transparent over a shape beneath it.
  if (!textField) w->setAutoFillBackground(bg.has_value());
}

void TMainForm::Apply(Ctl c) {
  const ControlState& s = controls_.Get(c);
  // The window, the menu bar, the Settings menu and the Spectrum entry have no placed widget and
  // are handled before the item lookup.
  if (c == Ctl::MainForm) {
    setWindowTitle(QString::fromStdString(s.text));
    return;
  }
  if (c == Ctl::MainMenu) {
    menuBar()->setEnabled(s.enabled);
    return;
  }
  if (c == Ctl::SettingsItem) {
    settingsMenu_->menuAction()->setEnabled(s.enabled);
    settingsMenu_->menuAction()->setToolTip(s.showHint ? Q(s.hint) : QString());
    return;
  }
  if (c == Ctl::SpectrumItem) {
    MenuAction(MenuItem::Spectrum)->setEnabled(s.enabled);
    return;
  }
  const Item& item = items_[static_cast<size_t>(c)];
  QWidget* w = item.widget;
  if (w == nullptr) return;

  const QString text = Q(s.text);
  switch (item.kind) {
    case Kind::Label:
    case Kind::Panel:
      static_cast<QLabel*>(w)->setText(text);
      break;
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
      static_cast<QAbstractButton*>(w)->setText(text);
      // Push buttons have no checked state to mirror; check boxes and radio buttons get the
      // model's.
      if (item.kind != Kind::Button) static_cast<QAbstractButton*>(w)->setChecked(s.checked);
      break;
    case Kind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->text() != text) edit->setText(text);  // keeps the caret while typing
      break;
    }
    case Kind::Progress:
      static_cast<QProgressBar*>(w)->setValue(s.position);
      break;
    case Kind::Track:
      static_cast<QSlider*>(w)->setValue(s.position);
      break;
    default:
      break;
  }
  w->setToolTip(s.showHint ? Q(s.hint) : QString());
  w->setEnabled(s.enabled);
  // True for every control but the time label, whose bold font is set at creation.
  if (item.kind != Kind::Label || c != Ctl::TimeLabel) {
    QFont f = w->font();
    f.setBold(s.bold);
    w->setFont(f);
  }
  ApplyColors(item, s);
  // A negative model width restores the design width: -1 on TxEdit gives 40. Other widths are
  // clamped at 0; the height never changes.
  w->resize(s.width < 0 ? item.width : std::max(0, s.width), w->height());

  // New label text can change its size, so the panel is resized around it.
  if (c == Ctl::MessageLabel) SizeMessagePanel();
  if (c == Ctl::MessagePanel) {
    // The notice panel is shown through ShowMessagePanel, which sizes, places and raises it first.
    ShowMessagePanel(s.visible);
  } else {
    w->setVisible(s.visible);
  }
}

void TMainForm::ShowMessagePanel(bool visible) {
  QWidget* panel = Widget(Ctl::MessagePanel);
  if (visible) {
    SizeMessagePanel();
    // Moved to (16, 16) and raised above siblings made later, so it lies over every control.
    panel->move(16, 16);
    panel->raise();
  }
  panel->setVisible(visible);
}

void TMainForm::SizeMessagePanel() {
  // The label wraps at the width its longest line needs, but never wider
  // than the client area leaves beside the panel's place; the panel then
  // wraps the label with its 10-pixel border.
  auto* label = static_cast<QLabel*>(Widget(Ctl::MessageLabel));
  QWidget* panel = Widget(Ctl::MessagePanel);
  const int frame = 1 + 10;
  // The panel keeps 16 pixels from each side of the client area, so the label may use the client
  // width minus 32 and minus the two 11-pixel frames.
  const int maxWidth = kClientWidth - 2 * 16 - 2 * frame;
  const QFontMetrics fm(label->font());
  int natural = 0;
  for (const QString& line : label->text().split('\n')) {
    natural = std::max(natural, fm.horizontalAdvance(line));
  }
  // Two pixels of slack over the longest line; a longest line of 150 pixels gives a 152-pixel
  // label and a 174-pixel panel.
  const int width = std::min(maxWidth, natural + 2);
  const int height = label->heightForWidth(width);
  // The height is at least one text line, even for an empty label.
  label->setGeometry(frame, frame, width, std::max(height, fm.height()));
  panel->resize(width + 2 * frame, label->height() + 2 * frame);
}

// ---- events ----------------------------------------------------------------

UiEvent TMainForm::MakeEvent(Ctl c, Ev e) const {
  UiEvent ev;
  ev.control = c;
  ev.event = e;
  // frameGeometry includes the window frame, so the form position is the outer corner on screen.
  const QPoint form = frameGeometry().topLeft();
  ev.formLeft = form.x();
  ev.formTop = form.y();
  if (QWidget* w = Widget(c)) {
    // Mapped into client-area coordinates, so panel children report their place in the client
    // area, not in the panel; controls with no widget keep the event's defaults.
    const QPoint place = w->mapTo(client_, QPoint(0, 0));
    ev.controlLeft = place.x();
    ev.controlTop = place.y();
  }
  return ev;
}

void TMainForm::Fire(Ctl c, Ev e) {
  UiEvent ev = MakeEvent(c, e);
  Fire(ev);
}

// The event is passed by reference so the hooks' changes to key or caret reach the caller;
// afterwards the mirror applies whatever the hooks changed in the model.
void TMainForm::Fire(UiEvent& ev) {
  // What the mirror itself sets is no operator action, nor is a focus move
  // the rules asked for.
  if (syncing_ || destroying_ || movingFocus_) return;
  hooks_.Fire(ev);
  SyncFromModel();
}

void TMainForm::MoveFocusToDefocusEdit() {
  // The focus events this move raises reach Fire while the flag is set and are dropped.
  movingFocus_ = true;
  Widget(Ctl::DefocusEdit)->setFocus(Qt::OtherFocusReason);
  movingFocus_ = false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The close query can veto the close; without a query hook the close goes ahead, and formClose
  // runs only once the close is allowed.
  if (hooks_.formCloseQuery && !hooks_.formCloseQuery()) {
    event->ignore();
    return;
  }
  if (hooks_.formClose) hooks_.formClose();
  event->accept();
}

}  // namespace merivac
