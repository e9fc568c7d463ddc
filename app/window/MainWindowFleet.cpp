// Tools > Chargers on all ports...
#include <QTimer>
#include <filesystem>

#include "app/window/FleetDialog.h"
#include "app/window/MainWindow.h"

void TMainWindow::ShowFleet() {
  TSession& s = *session_;
  CommitTypedParameters();
  TFleetDialogSetup setup;
  setup.job.configuration = s.configuration;
  setup.job.access = s.Access();
  setup.job.sharedFilesDir = s.sharedFilesDir;
  setup.job.historyLocation = historyLocation_;
  setup.job.retries = s.Link().retries;
  setup.job.format = s.fields.Format();
  setup.listPorts = [&s] {
    s.Monitor().RefreshCommPortNames();
    return s.Monitor().Ports();
  };
  // The rhythm of the monitor with a charger on the line: every row is one.
  setup.intervalMs = kSelectedIntervalMs;
  if (s.image.valid) {
    setup.set = s.image;
    setup.setName = s.image.fileName.empty() ? kUntitled : s.image.fileName;
  }
  setup.startFolder = std::filesystem::path(s.Files().openDialogFileName).parent_path().string();

  // One session a port: the window's own lets go of its port until the dialog is closed.
  const TMonitorPause pause(s.MonitorSwitch());
  const std::string ownPort = s.Port().portName;
  s.ClosePort();
  {
    TFleetDialog dialog(std::move(setup), *ui_, this);
    dialog.exec();
  }
  s.Monitor().ChangeComm(ownPort);
  RefreshLocking();
}
