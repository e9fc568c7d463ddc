#pragma once

#include <QtGlobal>

// Without an application object Qt warns each time the serial port creates a
// socket notifier. The port is used only through its waitFor... calls, so the
// notifiers are never needed: while an instance lives, that one warning is
// dropped and every other message goes on as before. Does nothing when an
// application object exists.
class TQuietNotifierWarnings {
 public:
  TQuietNotifierWarnings();
  ~TQuietNotifierWarnings();
  TQuietNotifierWarnings(const TQuietNotifierWarnings&) = delete;
  TQuietNotifierWarnings& operator=(const TQuietNotifierWarnings&) = delete;

 private:
  static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text);

  static inline QtMessageHandler previous_ = nullptr;
  bool installed_ = false;
};
