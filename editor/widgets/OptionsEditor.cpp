/*
 * Builds the options panel from five button groups made by AddGroup, where each button's id is its
 * entry index. Load checks an entry in each group from a TOptionsPanel, and Value reads the
 * checked ids back into one. The LED group maps ids through kLedEntries, and the yes/no groups use
 * id 0 for "No" and 1 for "Yes". Every button carries the event filter, so the panel keys become
 * Accepted or Cancelled wherever the focus is.
 */
#include "editor/widgets/OptionsEditor.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/widgets/PanelKeys.h"

namespace {

// The entries of "LED Charging", in the order shown.
constexpr LedChoice kLedEntries[] = {LedChoice::off, LedChoice::on, LedChoice::blinkSlow,
                                     LedChoice::blinkFast};
// These match the order of the {"No", "Yes"} items given to AddGroup.
constexpr int kNo = 0, kYes = 1;

// button() finds no button for -1 or for an id outside the group.
void Select(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id)) {
    button->setChecked(true);
    return;
  }
  // No entry: an exclusive group only lets go of its choice while not exclusive.
  group->setExclusive(false);
  // So an LED value missing from kLedEntries shows no entry checked, and Value then reads the
  // unchecked group as LedChoice::none.
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

TOptionsEditor::TOptionsEditor(QWidget* parent) : QFrame(parent) {
  setObjectName("optionsPanel");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);

  // The LED mode on the left, the yes/no options two by two beside it.
  led_ =
      AddGroup(layout, {0, 0, 2}, "RG1", "LED Charging", {"Off", "On", "Blink slow", "Blink fast"});
  measureAh_ = AddGroup(layout, {0, 1, 1}, "RG2", "Measure Ah", {"No", "Yes"});
  temperatureCompensation_ =
      AddGroup(layout, {0, 2, 1}, "RG3", "Temperature compensation", {"No", "Yes"});
  loadTimeLimit_ = AddGroup(layout, {1, 1, 1}, "RG4", "Load time limit", {"No", "Yes"});
  fanControl_ = AddGroup(layout, {1, 2, 1}, "RG5", "Fan control", {"No", "Yes"});

  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("optionsOk");
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("optionsCancel");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();

  // The OK and Cancel column spans both rows, and its stretch keeps the buttons at the top.
  layout->addLayout(buttons, 0, 3, 2, 1);

  connect(ok, &QPushButton::clicked, this, &TOptionsEditor::Accepted);
  connect(cancel, &QPushButton::clicked, this, &TOptionsEditor::Cancelled);
  // This runs after every group and push button exists, so the filter reaches each button in the
  // panel.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->installEventFilter(this);
}

void TOptionsEditor::FocusChoice() {
  QAbstractButton* led = led_->checkedButton();
  (led ? led : led_->buttons().front())->setFocus(Qt::OtherFocusReason);
}

bool TOptionsEditor::eventFilter(QObject* object, QEvent* event) {
  if (TakePanelKey(
          *event, [this] { emit Accepted(); }, [this] { emit Cancelled(); }))
    return true;
  return QFrame::eventFilter(object, event);
}

QButtonGroup* TOptionsEditor::AddGroup(QGridLayout* grid, TPlace place, const char* name,
                                       const char* title,
                                       std::initializer_list<const char*> items) {
  auto* box = new QGroupBox(title, this);
  grid->addWidget(box, place.row, place.column, place.rows, 1);
  box->setObjectName(name);
  auto* buttons = new QButtonGroup(box);
  // Two items mean a yes/no group, laid out in a row with a stretch behind it; the four LED
  // entries stack in a column.
  const bool yesNo = items.size() == 2;
  QBoxLayout* layout = yesNo ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                             : static_cast<QBoxLayout*>(new QVBoxLayout(box));
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(yesNo ? 12 : 0);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, box);
    // Ids count up from 0 in item order, which kNo, kYes and kLedEntries rely on.
    buttons->addButton(button, id++);
    layout->addWidget(button);
  }
  if (yesNo) layout->addStretch();
  return buttons;
}

void TOptionsEditor::Load(const TOptionsPanel& panel) {
  int led = -1;
  // No match leaves -1, which Select turns into a group with nothing checked.
  for (int entry = 0; entry < 4; ++entry)
    if (kLedEntries[entry] == panel.led) led = entry;
  Select(led_, led);
  Select(measureAh_, panel.measureAh ? kYes : kNo);
  Select(temperatureCompensation_, panel.temperatureCompensation ? kYes : kNo);
  Select(loadTimeLimit_, panel.loadTimeLimit ? kYes : kNo);
  Select(fanControl_, panel.fanControl ? kYes : kNo);
}

TOptionsPanel TOptionsEditor::Value() const {
  TOptionsPanel panel;
  const int led = led_->checkedId();
  // checkedId is -1 when nothing is checked, which reads as LedChoice::none.
  panel.led = led >= 0 ? kLedEntries[led] : LedChoice::none;
  // A yes/no group with nothing checked reads as false.
  panel.measureAh = measureAh_->checkedId() == kYes;
  panel.temperatureCompensation = temperatureCompensation_->checkedId() == kYes;
  panel.loadTimeLimit = loadTimeLimit_->checkedId() == kYes;
  panel.fanControl = fanControl_->checkedId() == kYes;
  return panel;
}
