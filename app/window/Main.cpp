#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "app/window/MainWindow.h"
#include "app/window/QuitOnSignals.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("BATLINK PC Software");
  QApplication::setApplicationVersion(BATLINK_VERSION);
  const TQuitOnSignals quitOnSignals;

  TStartOptions options;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--install-dir" && i + 1 < args.size()) {
      options.installDir = args[++i].toStdString();
    } else if (args[i] == "--port" && i + 1 < args.size()) {
      options.port = args[++i].toStdString();
    } else if (!options.argument) {
      options.argument = args[i].toStdString();
    }
  }
  if (options.installDir.empty()) {
    const char* home = std::getenv("BATLINK_HOME");
    options.installDir = home && *home ? home : QApplication::applicationDirPath().toStdString();
  }

  // The window and its session end as main returns, after a stop signal too,
  // and take the scratch report folder with them.
  TMainWindow window(options);
  if (window.MustEnd()) return 1;
  window.show();
  return QApplication::exec();
}
