#pragma once

#include <QPushButton>

// A dialog's button that Enter does not press unless it is the default, named
// for the tests and the locking.
inline QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}
