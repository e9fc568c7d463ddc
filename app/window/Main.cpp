/*
 * Starts the service window: --help and --version are answered before any QApplication exists,
 * then --install-dir, --port and one file argument are read into TStartOptions and the main window
 * runs in the event loop. The exit code is 1 when the window reports it must end, otherwise what
 * the event loop returns.
 */
#include <QApplication>
#include <cstring>
#include <iostream>

#include "app/window/MainWindow.h"
#include "app/window/QuitOnSignals.h"
#include "base/BuildInfo.h"
#include "session/ProgramVersion.h"

namespace {

const char kUsage[] =
    "usage: batlink [--install-dir DIR] [--port NAME] [FILE.T61 | FILE.TavCfg]\n"
    "       batlink --help | --version\n"
    "\n"
    "The service window for TAV chargers: edit parameter sets, read and write them\n"
    "to a charger, show and print its counters.\n"
    "\n"
    "  --install-dir DIR  where BATLINK.CFG and New.T61 are looked for first; then in\n"
    "                     $BATLINK_HOME, the program's folder, and /etc/batlink\n"
    "                     (BATLINK.CFG) or /usr/share/batlink (New.T61)\n"
    "  --port NAME        the serial port of the communication box (default: the port\n"
    "                     used last)\n"
    "  FILE.T61           a parameter set to open\n"
    "  FILE.TavCfg        a configuration to install, after a question\n";

// --help and --version answer on the terminal without opening a window, so
// they need no display.
bool AnsweredOnTerminal(int argc, char** argv) {
  // All arguments are scanned and the first of the two wins: "--version --help" prints only the
  // version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kUsage;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << VersionLine("batlink") << '\n';
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTerminal(argc, argv)) return 0;
  // QApplication may take its own options out of argv, so the program's options are read from
  // arguments() after it exists.
  QApplication application(argc, argv);
  QApplication::setApplicationName("BATLINK PC Software");
  QApplication::setApplicationVersion(kProjectVersion);
  // Lives until main returns, covering the whole event loop.
  const TQuitOnSignals quitOnSignals;

  TStartOptions options;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    // An option given last without a value falls through and becomes the file argument if none was
    // taken yet.
    if (args[i] == "--install-dir" && i + 1 < args.size()) {
      options.installDir = args[++i].toStdString();
    } else if (args[i] == "--port" && i + 1 < args.size()) {
      options.port = args[++i].toStdString();
    } else if (!options.argument) {
      options.argument = args[i].toStdString();
    }
  }

  // The window and its session end as main returns, after a stop signal too,
  // and take the scratch report folder with them.
  TMainWindow window(options);
  // Checked before show, so a window that must end is never shown.
  if (window.MustEnd()) return 1;
  window.show();
  return QApplication::exec();
}
