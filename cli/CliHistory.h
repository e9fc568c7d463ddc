#pragma once

#include <QCoreApplication>
#include <memory>
#include <optional>

#include "cli/CliContext.h"
#include "history/HistoryStore.h"

// The history a run of batlink-cli keeps its sets in: the one --history names,
// else the window's (Options > History file...), else the default file.
// Its messages go to the terminal.
class TCliHistory {
 public:
  explicit TCliHistory(TCliContext& context);

  // Null when the location is no history; the reason is then on stderr.
  THistoryStore* Store() { return store_.get(); }

 private:
  std::optional<QCoreApplication> qt_;  // Qt SQL loads its drivers through one
  std::unique_ptr<THistoryStore> store_;
};
