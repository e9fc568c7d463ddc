#pragma once

#include <QCoreApplication>
#include <optional>

// A Qt core application for as long as this object lives, where batlink-cli
// needs one: to find its own folder, and for Qt SQL, which loads its drivers
// through it. None is made while another application object exists (chart
// makes its own with widgets, and only one may live at a time). The
// environment's locale that the application takes is undone: the command
// line's numbers stay as every command prints them.
class TCliQtCore {
 public:
  TCliQtCore();

 private:
  std::optional<QCoreApplication> qt_;
};
