#pragma once

#include <QFrame>

#include "editor/fields/Panels.h"

class QButtonGroup;
class QGridLayout;

// The options panel `ParOptions` of a phase: the LED mode (`RG1`) and the four
// yes/no options (`RG2` to `RG5`). Enter in any of its controls acts as "&OK",
// Escape as "&Cancel".
class TOptionsEditor : public QFrame {
  Q_OBJECT

 public:
  explicit TOptionsEditor(QWidget* parent);

  void Load(const TOptionsPanel& panel);
  TOptionsPanel Value() const;
  // The focus goes to the LED mode in force.
  void FocusChoice();

 signals:
  void Accepted();
  void Cancelled();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  struct TPlace {
    int row, column, rows;
  };
  QButtonGroup* AddGroup(QGridLayout* grid, TPlace place, const char* name, const char* title,
                         std::initializer_list<const char*> items);

  QButtonGroup* led_;
  QButtonGroup* measureAh_;
  QButtonGroup* temperatureCompensation_;
  QButtonGroup* loadTimeLimit_;
  QButtonGroup* fanControl_;
};
