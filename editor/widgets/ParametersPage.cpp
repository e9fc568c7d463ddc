/*
 * Builds the parameters page from its general controls and the phase grid, and routes the page's
 * commands to them. The constructor stacks the hint, the general controls and the grid in a
 * vertical layout. It hands the grid and its three helpers to a TPhaseTable that it owns, and it
 * forwards the Edited, StatusMessage and refresh requests of both parts to the page's own signals
 * and to RefreshPage. RefreshPage normalises the image's shown set and renders it once into a
 * view. It then shows that view in the general controls and afterwards in the table, once the grid
 * has the right column count and widths. Insert and delete change the image first, then refresh
 * the page, then sync the reference copy.
 */
#include "editor/widgets/ParametersPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "editor/fields/ParametersView.h"
#include "editor/fields/PhaseEdit.h"
#include "editor/fields/ShownSet.h"
#include "editor/widgets/ConditionEditor.h"
#include "editor/widgets/GeneralControls.h"
#include "editor/widgets/OptionsEditor.h"
#include "editor/widgets/PhaseGrid.h"
#include "editor/widgets/PhaseTable.h"
#include "editor/widgets/SwitchList.h"

TParametersPage::TParametersPage(TFieldEditor& fields, TUserInterface& ui, QWidget* parent)
    : QWidget(parent),
      fields_(fields),
      readOnlyHint_(new QLabel(this)),
      general_(new TGeneralControls(fields, ui, this)),
      grid_(new TPhaseGrid(this)),
      switchList_(new TSwitchList(this)),
      condition_(new TConditionEditor(this)),
      options_(new TOptionsEditor(this)) {
  grid_->setObjectName("phaseGrid");
  readOnlyHint_->setObjectName("readOnlyHint");
  readOnlyHint_->setWordWrap(true);
  readOnlyHint_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(readOnlyHint_);
  layout->addWidget(general_);
  layout->addWidget(grid_);
  layout->addStretch();
  // The helpers float over the grid, outside the layout.
  table_ = std::make_unique<TPhaseTable>(fields, ui, *grid_, *switchList_, *condition_, *options_);

  general_->ChainTabOrder(grid_);

  connect(general_, &TGeneralControls::Edited, this, &TParametersPage::Edited);
  connect(general_, &TGeneralControls::StatusMessage, this, &TParametersPage::StatusMessage);
  connect(table_.get(), &TPhaseTable::StatusMessage, this, &TParametersPage::StatusMessage);
  // A refresh request from either part redraws the whole page, not just the control that asked.
  connect(general_, &TGeneralControls::RefreshRequested, this, &TParametersPage::RefreshPage);
  connect(table_.get(), &TPhaseTable::Edited, this, &TParametersPage::Edited);
  connect(table_.get(), &TPhaseTable::RefreshRequested, this, &TParametersPage::RefreshPage);
}

TParametersPage::~TParametersPage() = default;

void TParametersPage::RefreshPage() {
  // An invalid image is not shown at all: every control keeps what it showed before.
  if (!fields_.Image().valid) return;
  // What the page shows is what the set holds.
  NormalizeShownSet(fields_.Image());
  const auto view = RenderParametersPage(fields_);
  // A refresh overwrites what is typed and not committed.
  grid_->DiscardEditor();
  general_->Show(*view);
  // The column count must match phaseCount before the table fills the cells, so that new columns
  // already have their titles and flags.
  grid_->SetPhaseCount(fields_.Image().phaseCount);
  SetColWidths();
  table_->Show(*view);
  // Without a current value cell, such as -1 when no cell is current, the cursor goes to the first
  // value of phase 1.
  if (grid_->Column() < 1 || grid_->Row() < 1) grid_->SetCell(1, 1);
  emit Shown();
}

void TParametersPage::UpdateParameters() {
  general_->CommitTexts();
  table_->CommitCurrentCell();
  grid_->viewport()->update();
}

void TParametersPage::SetColWidths() {
  grid_->SetColWidths();
}

void TParametersPage::InsertChargingPhase() {
  TParameters& image = fields_.Image();
  // False means the image was not changed, and then nothing is refreshed, synced or reported.
  if (!::InsertChargingPhase(image, grid_->Column())) return;
  RefreshPage();
  // Edited follows the sync, so its listeners see the modified state as it is after the change.
  image.SyncReference();
  emit Edited();
}

void TParametersPage::DeleteChargingPhase() {
  TParameters& image = fields_.Image();
  if (!::DeleteChargingPhase(image, grid_->Column())) return;
  RefreshPage();
  image.SyncReference();
  emit Edited();
}

void TParametersPage::SetReadOnly(bool restricted) {
  // The hint stays enabled: greyed out it would hardly be read.
  for (QWidget* part :
       std::initializer_list<QWidget*>{general_, grid_, switchList_, condition_, options_})
    part->setEnabled(!restricted);
  // The hint shows only while restricted and only when it has text; an empty hint stays hidden
  // even while restricted.
  readOnlyHint_->setVisible(restricted && !readOnlyHint_->text().isEmpty());
}

void TParametersPage::SetReadOnlyHint(const QString& text) {
  readOnlyHint_->setText(text);
  // The enabled state of the general controls stands for the restriction. A hint set while
  // restricted therefore appears at once, and one set while unrestricted waits for
  // SetReadOnly(true).
  readOnlyHint_->setVisible(!general_->isEnabled() && !text.isEmpty());
}

void TParametersPage::SetChargerTypeEnabled(bool enabled) {
  general_->SetChargerTypeEnabled(enabled);
}

void TParametersPage::AddBelowTable(QWidget* widget) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // Inserted right after the grid with stretch 1, ahead of the layout's closing stretch of 0, so
  // the widget takes the spare height.
  layout->insertWidget(layout->indexOf(grid_) + 1, widget, 1);
}
