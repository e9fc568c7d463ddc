#pragma once

#include <QCoreApplication>
#include <optional>
#include <string>

#include "cli/CliContext.h"

// Qt SQL loads its drivers through an application object, which batlink-cli
// makes only for the commands that use the history, for as long as it lives.
class TCliQtCore {
 public:
  TCliQtCore();

 private:
  std::optional<QCoreApplication> qt_;
};

// Where a run of batlink-cli keeps its history: the location --history names,
// else the window's (Options > History file...), else empty for the default file.
std::string HistoryLocation(const TCliContext& context);
