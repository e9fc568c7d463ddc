#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP end the event loop as a normal end of the program does,
// without the questions of closing the window, so that everything made for the
// run (the scratch report folder) is cleaned up. The handler only writes the
// signal's number to a pipe; a notifier reads it within the event loop, where
// it is safe to act. The exit status is 128 + the signal's number.
class TQuitOnSignals : public QObject {
  Q_OBJECT

 public:
  explicit TQuitOnSignals(QObject* parent = nullptr);
  ~TQuitOnSignals() override;
  TQuitOnSignals(const TQuitOnSignals&) = delete;
  TQuitOnSignals& operator=(const TQuitOnSignals&) = delete;

 private:
  void SignalArrived();

  QSocketNotifier* notifier_ = nullptr;
};
