#pragma once

#include <QFrame>

#include "editor/fields/Panels.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// The conditional execution panel `PCond` of phases 2 to 5: "Off", an amount of
// charge in Ah, or every n-th run of phase 1. Enter in any of its controls acts
// as "&OK", Escape as "&Cancel".
class TConditionEditor : public QFrame {
  Q_OBJECT

 public:
  explicit TConditionEditor(QWidget* parent);

  void Load(const TConditionPanel& panel);
  TConditionPanel Value() const;
  // The focus goes to the mode in force.
  void FocusChoice();

 signals:
  void Accepted();
  void Cancelled();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QRadioButton* off_;
  QRadioButton* ah_;
  QRadioButton* runs_;
  QLineEdit* ahText_;
  QComboBox* runsList_;
};
