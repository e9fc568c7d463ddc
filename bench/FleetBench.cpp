// How long many chargers take at once against one alone, and what the whole
// fleet costs the processor. Run against batlink-sim --pace chargers, which
// spend the real line time per byte.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CpuTime.h"
#include "files/ParameterFile.h"
#include "fleet/Fleet.h"

namespace {

// The figures of one fleet run: ok when the summary reports every charger ok, wall seconds, and
// the processor seconds the whole process used during the run.
struct TMeasured {
  bool ok = false;
  double seconds = 0;
  double cpu = 0;
};

// Runs `job` on `ports` and prints its figures.
TMeasured Measure(TFleetJob job, const std::vector<std::string>& ports, const char* name,
                  const TMeasured* single) {
  // The job arrives by value, so setting its ports here leaves the caller's job unchanged between
  // the one-charger and the all-chargers runs.
  job.ports = ports;
  TFleetObserver quiet;
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const auto results = RunFleet(job, quiet);
  TMeasured measured;
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.cpu = CpuSeconds() - cpuBefore;
  const TFleetSummary summary = Summarize(results);
  measured.ok = summary.AllOk();
  // The share of a core is CPU over wall time: 0.5 s of CPU in a 10 s run prints 5.00 %.
  std::printf("%-5s %3zu %-8s %-4s %7.3f s  CPU %6.3f s (%5.2f %% of a core)", name, ports.size(),
              ports.size() == 1 ? "charger" : "chargers", measured.ok ? "ok" : "FAIL",
              measured.seconds, measured.cpu, 100 * measured.cpu / measured.seconds);
  // The ratio to the one-charger run: 12 s for all against 10 s for one prints 1.200, and 1.000
  // means the extra chargers cost no time at all.
  if (single) std::printf("  against one: %5.3f", measured.seconds / single->seconds);
  std::printf("\n");
  // Each charger's failure message goes to stderr, but only when the run as a whole failed.
  if (!measured.ok)
    for (const TFleetChargerResult& result : results)
      if (result.outcome != TFleetOutcome::ok)
        std::fprintf(stderr, "%s: %s\n", result.port.c_str(), result.message.c_str());
  std::fflush(stdout);
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  // Needs SET, FOLDER and at least one PORT; this also makes ports.front() below valid. A usage
  // error ends with 2, other failures with 1.
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: fleet-bench SET FOLDER PORT... (batlink-sim --pace links; FOLDER gets the "
                 "files and the history)\n");
    return 2;
  }
  QCoreApplication application(argc, argv);
  const std::string folder = argv[2];
  const std::vector<std::string> ports(argv + 3, argv + argc);

  TFleetJob job;
  job.configuration.chargerAddress = 1;
  job.configuration.rights = 31;
  job.configuration.userNumber = "189";
  job.access = {false, true};
  job.sharedFilesDir = ".";
  job.historyLocation = (std::filesystem::path(folder) / "history.sqlite").string();
  TParameters set;
  // A set that cannot be loaded ends the program before any charger is run.
  if (LoadFile(set, argv[1]) != TLoadResult::ok) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  set.CountPhases();
  job.set = set;
  job.setName = argv[1];

  bool ok = true;
  // Read first, then write; each runs on the first port alone in "<operation>-one" and then on all
  // ports in "<operation>-all", so the two runs' files land in separate folders, while all four
  // runs share one history file.
  for (const TFleetOperation operation : {TFleetOperation::read, TFleetOperation::write}) {
    job.operation = operation;
    const char* name = operation == TFleetOperation::read ? "read" : "write";
    job.folder = (std::filesystem::path(folder) / (std::string(name) + "-one")).string();
    std::filesystem::create_directories(job.folder);
    const TMeasured single = Measure(job, {ports.front()}, name, nullptr);
    job.folder = (std::filesystem::path(folder) / (std::string(name) + "-all")).string();
    std::filesystem::create_directories(job.folder);
    const TMeasured all = Measure(job, ports, name, &single);
    // The exit code is 0 only when all four runs succeeded.
    ok = ok && single.ok && all.ok;
  }
  return ok ? 0 : 1;
}
