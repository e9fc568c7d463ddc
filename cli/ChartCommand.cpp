/*
 * Renders a parameter file as a chart image without a window system. RunChart strips -o and
 * --capacity from the arguments, checks what remains and the output name, opens the file through a
 * terminal session, and only then starts Qt in offscreen mode, so a usage mistake or an unreadable
 * file never touches Qt. The chart kind picks its data: the program chart takes the fixed
 * command-line number format, the Ah chart the nominal capacity.
 */
#include "cli/ChartCommand.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "charts/AhChart.h"
#include "charts/ChartFile.h"
#include "charts/ProgramChart.h"
#include "cli/TerminalSession.h"
#include "reports/NominalCapacity.h"

const char kChartHelp[] =
    "usage: batlink-cli chart program FILE -o OUT\n"
    "       batlink-cli chart ah FILE [--capacity TEXT] -o OUT\n"
    "Draws the charging program of FILE (the limits of each phase, its boundaries\n"
    "and switch conditions) or its Ah history (the last 32 chargings against the\n"
    "nominal battery capacity, default 80 Ah) as the window does. OUT ends in .png,\n"
    ".svg or .pdf. Needs no display.\n";

namespace {

// Qt's own notes ("XDG_RUNTIME_DIR not set", ...) are not the program's
// messages; scripts read stderr. What Qt finds critical still shows.
void QtNote(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
}

// Qt draws the charts. A file needs no window system, and a display named in
// the environment that cannot be reached would end the program.
void StartQt() {
  // A platform the user set is kept; only an unset or empty QT_QPA_PLATFORM becomes offscreen.
  // Both calls must come before the QApplication is made, since it picks its platform and starts
  // logging when built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtNote);
}

}  // namespace

int RunChart(TCliContext& context) {
  auto& args = context.args;
  bool missingOut = false, missingCapacity = false;
  const std::string out = TakeOption(args, "-o", missingOut);
  const std::string capacityText = TakeOption(args, "--capacity", missingCapacity);
  // Checked before the argument count, so "chart ah f -o" reports the missing value rather than a
  // wrong number of arguments.
  if (missingOut || missingCapacity) return UsageError("-o and --capacity need a value");
  if (args.size() != 2 || (args[0] != "program" && args[0] != "ah"))
    return UsageError("chart takes program or ah and a parameter file");
  const bool program = args[0] == "program";
  // An empty --capacity counts as not given and later falls back to 80.
  if (!program && !capacityText.empty() && !ReadNominalCapacity(capacityText))
    return UsageError("--capacity takes a number of Ah, 0 or more");
  if (program && !capacityText.empty()) return UsageError("--capacity is for the Ah chart");
  if (out.empty()) return UsageError("chart needs -o OUT");
  const auto format = ChartFileFormatOf(out);
  if (!format) return UsageError("the chart file must end in .png, .svg or .pdf");
  if (const auto refused = RefuseOutput(out)) return *refused;

  TTerminalSession terminal(context, {});
  const bool opened = program ? terminal.Open(args[1]).loaded
                              : terminal.OpenForReport(args[1], ActivePage::ahCounters);
  if (!opened) return kExitFailed;
  const TParameters& image = terminal.session.image;

  StartQt();
  // Qt requires argc and argv to stay valid while the QApplication lives; all three end with this
  // function, in reverse order of construction.
  int argc = 1;
  char name[] = "batlink-cli";
  char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);
  TWriteResult saved = TWriteResult::failed;
  if (program) {
    TProgramChart chart(ChartPlace::paper);
    chart.Show(ProgramChartData(image, kCliNumberFormat));
    saved = SaveChart(chart, out, *format);
  } else {
    TAhChart chart(ChartPlace::paper);
    chart.Show(AhChartData(image, NominalCapacity(capacityText.empty() ? "80" : capacityText)));
    saved = SaveChart(chart, out, *format);
  }
  if (saved == TWriteResult::written) return kExitOk;
  // Any result other than written or readOnly gets the plain "cannot write" message.
  std::cerr << "batlink-cli: "
            << (saved == TWriteResult::readOnly ? ReadOnlyText(out) : "cannot write " + out)
            << '\n';
  return kExitFailed;
}
