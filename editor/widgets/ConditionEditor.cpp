/*
 * Builds the conditional execution panel from three mode buttons, an amount field and a list of
 * run counts from 1 to 20. Load sets the mode, text and list entry from a TConditionPanel, and
 * Value reads them back in the same form. An event filter on each control turns the panel keys
 * into Accepted or Cancelled through TakePanelKey, and a click into the amount checks "Ah".
 */
#include "editor/widgets/ConditionEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/widgets/PanelKeys.h"

TConditionEditor::TConditionEditor(QWidget* parent)
    : QFrame(parent),
      off_(new QRadioButton("Off", this)),
      ah_(new QRadioButton("Ah", this)),
      runs_(new QRadioButton("Phase1 x", this)),
      ahText_(new QLineEdit(this)),
      runsList_(new QComboBox(this)) {
  setObjectName("conditionPanel");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  off_->setObjectName("conditionOff");
  ah_->setObjectName("conditionAh");
  runs_->setObjectName("conditionRuns");
  ahText_->setObjectName("conditionAhText");
  runsList_->setObjectName("conditionRunsList");
  // The list index is the count minus one: entry 0 is "1" and entry 19 is "20". Load and Value
  // move that index as runsEntry.
  for (int runs = 1; runs <= 20; ++runs) runsList_->addItem(QString::number(runs));
  auto* ahUnit = new QLabel("Ah", this);
  ahUnit->setObjectName("conditionAhUnit");
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("conditionOk");
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("conditionCancel");

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);
  layout->addWidget(off_, 0, 0);
  layout->addWidget(ah_, 1, 0);
  layout->addWidget(ahText_, 1, 1);
  layout->addWidget(ahUnit, 1, 2);
  layout->addWidget(runs_, 2, 0);
  layout->addWidget(runsList_, 2, 1);
  layout->addWidget(ok, 0, 3);
  layout->addWidget(cancel, 1, 3);
  layout->setColumnMinimumWidth(2, 20);

  // The filter goes on each control rather than on the frame, because key presses reach the
  // focused child.
  for (QWidget* control :
       std::initializer_list<QWidget*>{off_, ah_, runs_, ahText_, runsList_, ok, cancel})
    control->installEventFilter(this);
  // Choosing a count of runs or clicking into the amount picks their mode.
  connect(runsList_, &QComboBox::activated, runs_, [this] { runs_->setChecked(true); });
  connect(ok, &QPushButton::clicked, this, &TConditionEditor::Accepted);
  connect(cancel, &QPushButton::clicked, this, &TConditionEditor::Cancelled);
}

void TConditionEditor::Load(const TConditionPanel& panel) {
  switch (panel.mode) {
    case ConditionMode::off: off_->setChecked(true); break;
    case ConditionMode::ah: ah_->setChecked(true); break;
    case ConditionMode::phaseRuns: runs_->setChecked(true); break;
  }
  ahText_->setText(QString::fromStdString(panel.ahText));
  runsList_->setCurrentIndex(panel.runsEntry);
}

void TConditionEditor::FocusChoice() {
  // Falls back to "Off" when neither other mode is checked, the same reading that Value gives an
  // unchecked panel.
  QRadioButton* mode = ah_->isChecked() ? ah_ : runs_->isChecked() ? runs_ : off_;
  mode->setFocus(Qt::OtherFocusReason);
}

TConditionPanel TConditionEditor::Value() const {
  TConditionPanel panel;
  // The radio buttons share one parent, so Qt keeps at most one of them checked and the order of
  // these tests does not change the result.
  panel.mode = ah_->isChecked()     ? ConditionMode::ah
               : runs_->isChecked() ? ConditionMode::phaseRuns
                                    : ConditionMode::off;
  panel.ahText = ahText_->text().toStdString();
  panel.runsEntry = runsList_->currentIndex();
  return panel;
}

bool TConditionEditor::eventFilter(QObject* object, QEvent* event) {
  // There is no return here, so the press still reaches the line edit: one click picks the mode
  // and places the cursor.
  if (object == ahText_ && event->type() == QEvent::MouseButtonPress) ah_->setChecked(true);
  // When TakePanelKey handles the event, returning true keeps the control from acting on the same
  // key as well.
  if (TakePanelKey(
          *event, [this] { emit Accepted(); }, [this] { emit Cancelled(); }))
    return true;
  return QFrame::eventFilter(object, event);
}
