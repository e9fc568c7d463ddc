/*
 * Lays the general controls out in a grid from kPlaces and routes each control's input through one
 * event filter into the shared TFieldEditor. Typed text is entered on Enter or on leaving a
 * control, "+" and "-" step a value, and choices from a list set the phase count, battery type or
 * charger type. After each change the field is normalised and rendered again from the image, so
 * the control and the set agree. Edited follows each stored change, and RefreshRequested follows a
 * phase count or charger type change, because those reshape the rest of the page. Show fills the
 * controls from a view without writing the set.
 */
#include "editor/widgets/GeneralControls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "editor/fields/FieldEntry.h"
#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/Panels.h"
#include "editor/fields/ShownSet.h"
#include "editor/widgets/UndoKeys.h"
#include "model/ChargerTypes.h"

namespace {

// The keys that step a closed drop-down list to another entry.
bool StepsClosedList(const QKeyEvent& key) {
  // Arrow keys held with Alt are left to the list's own handling.
  if (key.modifiers() & Qt::AltModifier) return false;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
  }
}

// Where each control sits: three groups of label, control and unit columns, four
// rows. The temperatures share the last group with the charger type, whose wide
// list leaves room for the long unit of the temperature compensation.
struct TPlace {
  int row, group;
};
// Indexed by field id. For example, id 4 at {0, 1} lands in row 0, columns 3 to 5. No two entries,
// including kChargerTypePlace, share a place.
constexpr TPlace kPlaces[kGeneralControls] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1},
                                              {0, 2}, {2, 1}, {1, 2}, {2, 2}, {3, 1}};
constexpr TPlace kChargerTypePlace = {3, 2};
constexpr int kColumnsPerGroup = 3;  // label, control, unit
constexpr int kValueWidth = 56;
constexpr int kGroupGap = 24;  // the least room behind a group's units

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A message box or a pop-up list takes the focus only for a while.
bool LeavesControl(const QFocusEvent& event) {
  // Losing focus to an activated window or a pop-up is not taken as leaving, so showing a message
  // box or opening a list does not commit half-typed text.
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TGeneralControls::TGeneralControls(TFieldEditor& fields, TUserInterface& ui, QWidget* parent)
    : QGroupBox("Battery Charger Parameters", parent), fields_(fields), ui_(ui) {
  setObjectName("chargerParameters");
  Build();
}

void TGeneralControls::Build() {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setVerticalSpacing(4);
  layout->setHorizontalSpacing(6);
  // The group picks three columns: with group 2, the label goes in column 6, the control in 7 and
  // the unit in 8. Only a non-empty unit gets a label.
  auto place = [&](TPlace at, QLabel* label, QWidget* control, const char* unit, int id) {
    const int column = at.group * kColumnsPerGroup;
    layout->addWidget(label, at.row, column);
    layout->addWidget(control, at.row, column + 1);
    if (unit && *unit) {
      auto* unitLabel = new QLabel(QString::fromUtf8(unit), this);
      unitLabel->setObjectName(QString(kGeneralFieldNames[id]) + "Unit");
      layout->addWidget(unitLabel, at.row, column + 2);
    }
    label->setBuddy(control);
  };

  for (int id = 0; id < kGeneralControls; ++id) {
    QWidget* control = nullptr;
    // Both lists are editable with NoInsert: their text is read and committed like a line edit's,
    // but typing never adds an entry.
    if (id == kPhaseCountField || id == kBatteryTypeField) {
      auto* box = new QComboBox(this);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      // The phase count lists 1 to kPhaseMax, and the battery type lists 1 to 16. A value with no
      // entry still shows as edit text through SetText.
      const int entries = id == kPhaseCountField ? kPhaseMax : 16;
      for (int n = 1; n <= entries; ++n) box->addItem(QString::number(n));
      control = box;
    } else {
      control = new QLineEdit(this);
    }
    control->setObjectName(kGeneralFieldNames[id]);
    control->setFixedWidth(kValueWidth);
    control->installEventFilter(this);
    controls_[id] = control;
    auto* label = new QLabel(QString::fromUtf8(GENERAL_LABELS[id].label), this);
    label->setObjectName(QString(kGeneralFieldNames[id]) + "Label");
    place(kPlaces[id], label, control, GENERAL_LABELS[id].unit, id);
    // Kept so that Show can retitle it from the view.
    if (id == kBatteryTypeField) batteryTypeLabel_ = label;
  }

  chargerType_ = new QComboBox(this);
  chargerType_->setObjectName("chargerType");
  for (int type = 0; type < kChargerTypeCount; ++type)
    chargerType_->addItem(FromUtf8(ChargerTypeEntry(type)));
  chargerType_->setToolTip("The limits of every value follow the charger type");
  chargerType_->installEventFilter(this);
  auto* chargerTypeLabel = new QLabel(kChargerTypeLabel, this);
  chargerTypeLabel->setObjectName("chargerTypeLabel");
  chargerTypeLabel->setBuddy(chargerType_);
  // The type's name needs the width of a control and its unit.
  const int column = kChargerTypePlace.group * kColumnsPerGroup;
  layout->addWidget(chargerTypeLabel, kChargerTypePlace.row, column);
  // Spans the control and unit columns of the last group.
  layout->addWidget(chargerType_, kChargerTypePlace.row, column + 1, 1, 2);
  // Spare width goes between the groups.
  for (int group : {0, 1}) {
    const int unitColumn = group * kColumnsPerGroup + 2;
    layout->setColumnMinimumWidth(unitColumn, kGroupGap);
    layout->setColumnStretch(unitColumn, 1);
  }

  // These casts hold because the loop built a QComboBox for exactly these two ids.
  auto* phaseCount = static_cast<QComboBox*>(controls_[kPhaseCountField]);
  connect(phaseCount, &QComboBox::activated, this, &TGeneralControls::PhaseCountChosen);
  // A chosen battery type is committed as its text through Enter, whereas the phase count takes
  // the entry index directly.
  connect(static_cast<QComboBox*>(controls_[kBatteryTypeField]), &QComboBox::activated, this,
          [this] { CommitGeneralField(kBatteryTypeField); });
  connect(chargerType_, &QComboBox::activated, this, &TGeneralControls::ChargerTypeChosen);
}

int TGeneralControls::FieldOf(const QObject* control) const {
  for (int id = 0; id < kGeneralControls; ++id)
    if (controls_[id] == control) return id;
  // Returns -1 for the charger type list and for any other object, which the filter then passes to
  // the base class.
  return -1;
}

QString TGeneralControls::Text(int fieldId) const {
  QWidget* control = controls_[fieldId];
  // Every control that is not a list was built as a QLineEdit, so the static_cast holds.
  if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
  return static_cast<QLineEdit*>(control)->text();
}

void TGeneralControls::SetText(int fieldId, const QString& text) {
  QWidget* control = controls_[fieldId];
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    // The list keeps its place at the value shown, for the arrow keys.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
  } else {
    static_cast<QLineEdit*>(control)->setText(text);
  }
}

void TGeneralControls::Render(int fieldId) {
  // What the control shows is what the set holds.
  NormalizeShownField(fields_.Image(), fieldId);
  SetText(fieldId, FromUtf8(fields_.RenderField(fieldId)));
}

bool TGeneralControls::HoldsTyping(int fieldId) const {
  QWidget* control = controls_[fieldId];
  const auto* edit = qobject_cast<QLineEdit*>(control);
  // For a list, the modified flag comes from its embedded line edit. QLineEdit::setText clears
  // that flag, so every render ends the "own typing".
  if (auto* box = qobject_cast<QComboBox*>(control)) edit = box->lineEdit();
  return edit && edit->isModified();
}

bool TGeneralControls::IsValueControl(int fieldId) const {
  // Excludes the two lists, the phase count and the battery type.
  return fieldId > kPhaseCountField && fieldId != kBatteryTypeField;
}

void TGeneralControls::ChainTabOrder(QWidget* next) {
  std::vector<std::pair<TPlace, QWidget*>> places;
  for (int id = 0; id < kGeneralControls; ++id) places.emplace_back(kPlaces[id], controls_[id]);
  places.emplace_back(kChargerTypePlace, chargerType_);
  // Sorting by group and then row gives column-by-column order; since every place is distinct,
  // sort stability does not matter.
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
    return std::pair(a.first.group, a.first.row) < std::pair(b.first.group, b.first.row);
  });
  // Each control leads to the one after it, and the last leads to `next`.
  for (size_t i = 1; i < places.size(); ++i) setTabOrder(places[i - 1].second, places[i].second);
  setTabOrder(places.back().second, next);
}

void TGeneralControls::Show(const TParametersView& view) {
  for (int id = 0; id < kGeneralControls; ++id) {
    // Unlike Render, this takes the text ready-made from the view and neither normalises nor
    // writes the image.
    SetText(id, FromUtf8(view.general[id]));
    controls_[id]->setToolTip(FromUtf8(FieldRangeText(fields_, id)));
  }
  // An entry at or beyond kChargerTypeCount shows no selection (-1) rather than a wrong type.
  chargerType_->setCurrentIndex(view.chargerTypeEntry < kChargerTypeCount ? view.chargerTypeEntry
                                                                          : -1);
  batteryTypeLabel_->setText(FromUtf8(view.batteryTypeLabel));
}

void TGeneralControls::CommitTexts() {
  std::array<std::string, kGeneralControls> texts;
  // All texts are gathered first and handed to CommitGeneralTexts together. Only the value
  // controls are rendered afterwards, so the two lists keep what they show.
  for (int id = 0; id < kGeneralControls; ++id) texts[id] = Text(id).toStdString();
  CommitGeneralTexts(fields_, texts);
  for (int id = 0; id < kGeneralControls; ++id)
    if (IsValueControl(id)) Render(id);
  emit Edited();
}

void TGeneralControls::SetChargerTypeEnabled(bool enabled) {
  chargerType_->setEnabled(enabled);
}

bool TGeneralControls::eventFilter(QObject* object, QEvent* event) {
  // Every type rescales every value: the closed list never steps through them,
  // its keys open it, and the type changes when an entry is chosen there.
  if (object == chargerType_ && event->type() == QEvent::KeyPress &&
      StepsClosedList(*static_cast<QKeyEvent*>(event))) {
    // Returning true swallows the key, so the charger type never changes by stepping.
    chargerType_->showPopup();
    return true;
  }
  const int id = FieldOf(object);
  if (id < 0) return QGroupBox::eventFilter(object, event);
  // Undo and Redo belong to the control only while it holds typing of its own;
  // otherwise they go back and forth through the page's edits.
  if (event->type() == QEvent::ShortcutOverride &&
      IsUndoOrRedoKey(*static_cast<QKeyEvent*>(event)) && !HoldsTyping(id)) {
    // Ignoring the ShortcutOverride lets the application shortcut fire instead of the line edit's
    // own undo; returning true keeps the base class from acting on it.
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    // A key press is consumed only when the handler returns true; other keys reach the control.
    return id == kPhaseCountField ? PhaseCountKeyPressed(key) : GeneralFieldKeyPressed(id, key);
  }
  if (event->type() == QEvent::FocusOut && LeavesControl(*static_cast<QFocusEvent*>(event))) {
    if (id == kPhaseCountField)
      CommitPhaseCount();
    else
      CommitGeneralField(id);
  }
  // Focus events still reach the base class after the commit.
  return QGroupBox::eventFilter(object, event);
}

void TGeneralControls::PhaseCountChosen(int entry) {
  // The entry index is the count minus one: entry 2 sets three phases.
  SetPhaseCount(fields_.Image(), entry + 1);
  fields_.Image().modified = true;
  emit RefreshRequested();
  emit Edited();
}

bool TGeneralControls::PhaseCountKeyPressed(const QKeyEvent& key) {
  if (IsEnter(key)) {
    TakeTypedPhaseCount();
    return true;
  }
  // Unlike the value fields, this tests key codes, not the typed text.
  const bool up = key.key() == Qt::Key_Plus, down = key.key() == Qt::Key_Minus;
  if (!up && !down) return false;
  const int count = fields_.Image().phaseCount;
  // At 1 or kPhaseMax nothing changes and nothing is emitted. The control is rendered either way,
  // which drops any typed text, and the key is always consumed.
  if ((up && count < kPhaseMax) || (down && count > 1)) {
    SetPhaseCount(fields_.Image(), count + (up ? 1 : -1));
    emit RefreshRequested();
    emit Edited();
  }
  Render(kPhaseCountField);
  return true;
}

std::optional<int> TGeneralControls::TypedPhaseCount() {
  const QString text = Text(kPhaseCountField);
  // An empty result means the text was not a count. The message quotes the text as typed, and the
  // render restores the stored count.
  const auto count = PhaseCountFromText(text.toStdString());
  if (!count) {
    // The count stays; the person is told why the text was not taken.
    ui_.ShowMessage({"", "'" + text.toStdString() + "' is not a valid integer value"});
    Render(kPhaseCountField);
  }
  return count;
}

void TGeneralControls::TakeTypedPhaseCount() {
  const auto count = TypedPhaseCount();
  if (!count) return;
  // Rendered before SetPhaseCount, so the notice can set the old value against what was typed and
  // kept.
  const std::string before = fields_.RenderField(kPhaseCountField);
  SetPhaseCount(fields_.Image(), *count);
  const std::string typed = Text(kPhaseCountField).toStdString();
  Tell(EntryNotice(fields_, kPhaseCountField, typed, before,
                   fields_.Entered(kPhaseCountField, typed)));
  emit RefreshRequested();
  emit Edited();
}

void TGeneralControls::CommitPhaseCount() {
  const auto count = TypedPhaseCount();
  // Leaving with an unchanged or invalid count stores and tells nothing. RefreshRequested still
  // follows, which redraws the page.
  if (count && *count != fields_.Image().phaseCount) {
    const std::string before = fields_.RenderField(kPhaseCountField);
    SetPhaseCount(fields_.Image(), *count);
    const std::string typed = Text(kPhaseCountField).toStdString();
    Tell(EntryNotice(fields_, kPhaseCountField, typed, before,
                     fields_.Entered(kPhaseCountField, typed)));
    emit Edited();
  }
  emit RefreshRequested();
}

bool TGeneralControls::GeneralFieldKeyPressed(int fieldId, const QKeyEvent& key) {
  const QString typed = key.text();
  // On the battery temperature minimum, "-" does not step the value, so it is typed into the text
  // instead.
  const bool step = typed == "+" || (typed == "-" && fieldId != kBattTempMinField);
  if (!step && !IsEnter(key)) return false;
  if (typed == "+") {
    fields_.StepFieldUp(fieldId);
  } else if (typed == "-") {
    fields_.StepFieldDown(fieldId);
  } else {
    // After the entry, focus moves on to the next control.
    Enter(fieldId);
    focusNextChild();
    return true;
  }
  // Edited stands for a page synchronised with its reference copy, so the sync comes before the
  // signal.
  fields_.Image().SyncReference();
  Render(fieldId);
  emit Edited();
  return true;
}

void TGeneralControls::CommitGeneralField(int fieldId) {
  Enter(fieldId);
}

void TGeneralControls::Enter(int fieldId) {
  // Tell emits a status message only when EnterField returns a notice.
  Tell(EnterField(fields_, fieldId, Text(fieldId).toStdString()));
  fields_.Image().SyncReference();
  Render(fieldId);
  emit Edited();
}

void TGeneralControls::Tell(const std::optional<std::string>& notice) {
  if (notice) emit StatusMessage(FromUtf8(*notice));
}

void TGeneralControls::ChargerTypeChosen(int entry) {
  TParameters& image = fields_.Image();
  // The entry index is stored as the charger type byte. The type record is selected next, then
  // calibration is checked, and only then are the values held to the new type's limits.
  image.page[PageOffset::chargerType] = static_cast<std::uint8_t>(entry);
  image.SelectTypeRecord();
  image.CheckCalibration();
  // A message is shown only when the limit reports that values were limited.
  if (const auto limit = LimitToChargerType(fields_); limit.limited)
    ui_.ShowMessage(LimitedMessage(limit));
  image.SyncReference();
  emit RefreshRequested();
  emit Edited();
}
