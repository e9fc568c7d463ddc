#pragma once

#include <QDialog>

#include "base/FieldChange.h"

// The changes between two parameter sets as a table of the page's labels with
// the two texts side by side. As a question before a write it has Write and
// Cancel, Cancel the default; otherwise it has Close.
class TChangesDialog : public QDialog {
 public:
  enum class TPurpose { confirmWrite, show };

  TChangesDialog(const TChangeReview& review, TPurpose purpose, QWidget* parent);
};
