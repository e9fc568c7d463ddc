#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "HistoryFixture.h"

namespace {

// In a child process: stores numbered entries without end, telling the parent
// the number of each one stored.
[[noreturn]] void StoreWithoutEnd(const THistoryConnection& connection, int reportTo) {
  THistoryStore store(connection);
  for (int n = 0;; ++n) {
    THistoryEntry entry = NumberedEntry(n, static_cast<unsigned>(n));
    if (store.Add(entry)) _exit(2);
    if (write(reportTo, &n, sizeof n) != sizeof n) _exit(3);
  }
}

using HistoryKillOn = HistoryOn;

TEST_P(HistoryKillOn, AWriterKilledMidwayLosesNothingItStored) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    StoreWithoutEnd(Connection(), pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::set<int> stored;
  int n = 0;
  while (stored.size() < 150 && read(pipeEnds[0], &n, sizeof n) == sizeof n) stored.insert(n);
  kill(child, SIGKILL);
  // What was reported before the end was stored, too.
  while (read(pipeEnds[0], &n, sizeof n) == sizeof n) stored.insert(n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
  ASSERT_GE(stored.size(), 150u);

  THistoryStore store(Connection(), Report());
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(store.List(entries), std::nullopt);  // every row whole
  EXPECT_TRUE(reported.empty());                 // nothing set aside
  std::set<int> found;
  for (const THistoryEntry& entry : entries) {
    const int number = static_cast<int>(entry.serial);
    EXPECT_EQ(entry.page, NumberedEntry(number, entry.serial).page) << number;
    found.insert(number);
  }
  for (const int number : stored) EXPECT_TRUE(found.count(number)) << number << " was lost";
  // At most the one being stored when the end came is there beyond those reported.
  EXPECT_LE(found.size(), stored.size() + 1);
}

HISTORY_ON_EVERY_KIND(HistoryKillOn);

}  // namespace
