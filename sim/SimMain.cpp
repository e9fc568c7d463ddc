/*
 * Runs the virtual charger as a program. It parses the options, loads the page and sets the fault
 * chances, installs the stop signals, opens the pseudo-terminal and its link, and then serves
 * until a stop signal arrives. Bad options exit with 2, any other failure with 1. With --save the
 * page is written after each page write and once more at exit.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "base/BuildInfo.h"
#include "sim/ChargerPage.h"
#include "sim/ChargerServer.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimOptions.h"
#include "sim/StopSignals.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& text) {
  std::cerr << "batlink-sim: " << text << '\n';
  return kExitFailed;
}

// The demonstration page: built beside the program, or installed with the
// shipped sets.
std::string DefaultPagePath(const char* argv0) {
  // The error_code overloads keep every filesystem call here from throwing.
  std::error_code error;
  auto self = std::filesystem::canonical("/proc/self/exe", error);
  // When /proc/self/exe cannot be resolved, argv0 is made absolute against the working directory.
  if (error) self = std::filesystem::absolute(argv0, error);
  const auto beside = self.parent_path() / "Sample.T61";
  if (std::filesystem::exists(beside, error)) return beside.string();
  const auto installed = std::filesystem::path(kSharedDataFolder) / "Sample.T61";
  // When neither file exists, the path beside the program is returned, so the load error names
  // that path.
  return std::filesystem::exists(installed, error) ? installed.string() : beside.string();
}

void Save(const std::string& path, const TPageBuffer& page) {
  if (!SaveChargerPage(path, page))
    std::cerr << "batlink-sim: cannot save the page to \"" << path << "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "batlink-sim: " << *problem << "\n\n" << kSimUsage;
    return kExitUsage;
  }
  const TSimOptions& options = std::get<TSimOptions>(parsed);
  if (options.help) {
    std::cout << kSimUsage;
    return 0;
  }
  // The virtual charger runs without Qt: only the project's version.
  if (options.version) {
    std::cout << "batlink-sim " << kProjectVersion << '\n';
    return 0;
  }

  // The argument of value_or is built before the call, so the default path is looked up even when
  // --page is given.
  const auto page = LoadChargerPage(options.pagePath.value_or(DefaultPagePath(argv[0])));
  if (const auto* problem = std::get_if<std::string>(&page)) return Fail(*problem);
  TVirtualCharger charger(options.setup, std::get<TPageBuffer>(page));
  TAnswerFaults faults(options.seed);
  faults.dropProbability = options.dropProbability;
  faults.corruptProbability = options.corruptProbability;
  faults.flipProbability = options.flipProbability;

  std::string error;
  TStopSignals signals;
  if (!signals.Install(error)) return Fail(error);
  auto terminal = TPseudoTerminal::Open(error);
  if (!terminal) return Fail(error);
  int result = 0;
  {
    const auto link = TDeviceLink::Create(options.linkPath, terminal->SlaveName(), error);
    if (!link) return Fail(error);
    // endl flushes, so a script waiting for this line sees it at once even when the output is a
    // pipe.
    std::cout << "ready " << options.linkPath << std::endl;

    // Serves until SIGINT, SIGTERM or SIGHUP; standard input is not read.
    TChargerServer server(charger, faults, options.pace, [&](const TPageBuffer& written) {
      if (options.savePath) Save(*options.savePath, written);
    });
    result = server.Run(terminal->MasterFd(), signals.Fd());
  }
  // A failed final save is reported ahead of a terminal failure; either one exits with 1.
  if (options.savePath && !SaveChargerPage(*options.savePath, charger.Page()))
    return Fail("cannot save the page to \"" + *options.savePath + "\"");
  if (result != 0) return Fail("the pseudo-terminal failed");
  return 0;
}
