#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

#include "files/ParameterFile.h"
#include "fleet/Fleet.h"
#include "history/HistoryStore.h"
#include "sim/SimProcess.h"
#include "support/TempDir.h"

namespace {

// What the fleet tells its observer, as the command line and the window see it.
class TRecordingObserver : public TFleetObserver {
 public:
  void Progress(std::size_t index, const TFleetProgress& progress) override {
    const std::lock_guard hold(lock);
    last[index] = progress;
  }
  void Finished(std::size_t index, const TFleetChargerResult& result) override {
    const std::lock_guard hold(lock);
    finished[index].push_back(result.port);
  }

  std::mutex lock;
  std::map<std::size_t, TFleetProgress> last;
  std::map<std::size_t, std::vector<std::string>> finished;
};

// Chargers on their own pseudo-terminals, each with a serial number of its
// own, and a fleet job for them.
class FleetOfChargers : public ::testing::Test {
 protected:
  TTempDir dir;
  std::vector<std::unique_ptr<TSimProcess>> sims;
  TParameters sample;
  TFleetJob job;

  void SetUp() override {
    ASSERT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
    job.operation = TFleetOperation::read;
    job.configuration.chargerAddress = 3;
    job.configuration.rights = 31;
    job.configuration.userNumber = "189";
    job.sharedFilesDir = BATLINK_BIN_DIR;
    job.historyLocation = dir.File("history.sqlite");
    job.folder = dir.File("out");
    std::filesystem::create_directory(job.folder);
  }

  unsigned SerialOf(int i) const {
    return sample.page[PageOffset::serialNumber] * 256u + unsigned(i + 1);
  }

  void StartChargers(int count) {
    for (int i = 0; i < count; ++i) {
      TParameters set = sample;
      set.page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(i + 1);
      set.UpdateChecks();
      const std::string name = "charger" + std::to_string(i);
      WriteBytes(dir.File(name + ".bin"), {set.page.begin(), set.page.end()});
      sims.push_back(std::make_unique<TSimProcess>(
          std::vector<std::string>{"--link", dir.File(name), "--address", "3", "--page",
                                   dir.File(name + ".bin"), "--version-code", "6"},
          dir.File(name + ".err")));
      ASSERT_EQ(sims.back()->ReadLine(), "ready " + dir.File(name));
      job.ports.push_back(dir.File(name));
    }
  }
};

// Chargers read at once, each on its own thread, into one history file:
// every charger's file, result and history entry is its own.
TEST_F(FleetOfChargers, ReadsEveryChargerOnItsOwnThreadAndKeepsEveryEntry) {
  constexpr int kCount = 8;
  StartChargers(kCount);
  // A port nobody serves, last.
  job.ports.push_back(dir.File("nobody"));

  TRecordingObserver observer;
  const auto results = RunFleet(job, observer);
  ASSERT_EQ(results.size(), static_cast<std::size_t>(kCount + 1));
  for (int i = 0; i < kCount; ++i) {
    const TFleetChargerResult& result = results[static_cast<std::size_t>(i)];
    SCOPED_TRACE(result.port);
    EXPECT_EQ(result.port, job.ports[static_cast<std::size_t>(i)]);
    EXPECT_EQ(result.outcome, TFleetOutcome::ok) << result.message;
    EXPECT_EQ(result.serial, SerialOf(i));
    EXPECT_EQ(result.chargerType, sample.ChargerTypeIndex());
    EXPECT_EQ(result.file, dir.File("out/" + std::to_string(SerialOf(i)) + ".T61"));
    // The whole read in steps, as a progress bar shows it.
    EXPECT_GT(observer.last[static_cast<std::size_t>(i)].total, 0);
    EXPECT_EQ(observer.last[static_cast<std::size_t>(i)].done,
              observer.last[static_cast<std::size_t>(i)].total);
  }
  EXPECT_EQ(results.back().outcome, TFleetOutcome::notAnswering);
  EXPECT_FALSE(results.back().serial);
  for (std::size_t i = 0; i < job.ports.size(); ++i)
    EXPECT_EQ(observer.finished[i], std::vector<std::string>{job.ports[i]});

  THistoryStore history(HistoryFile(job.historyLocation));
  std::vector<THistoryEntry> entries;
  ASSERT_FALSE(history.List(entries));
  std::set<unsigned> serials;
  for (const THistoryEntry& entry : entries) {
    EXPECT_EQ(entry.action, THistoryAction::read);
    serials.insert(entry.serial);
  }
  EXPECT_EQ(entries.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(serials.size(), static_cast<std::size_t>(kCount));
}

// What the history says of an entry is said to the charger whose entry it
// is; the read itself stands, as a single read's does.
TEST_F(FleetOfChargers, TellsEachChargerWhatTheHistorySaysOfItsEntry) {
  StartChargers(3);
  WriteBytes(dir.File("notes.txt"), {'n', 'o', 't', 'e', 's', '\n'});
  job.historyLocation = dir.File("notes.txt");
  TFleetObserver quiet;
  for (const TFleetChargerResult& result : RunFleet(job, quiet)) {
    EXPECT_EQ(result.outcome, TFleetOutcome::ok) << result.message;
    EXPECT_NE(result.message.find("The file " + dir.File("notes.txt") + " is no history"),
              std::string::npos)
        << result.message;
  }
  EXPECT_EQ(ReadText(dir.File("notes.txt")), "notes\n");
}

}  // namespace
