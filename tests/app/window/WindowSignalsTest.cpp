#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "session/Configuration.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The scratch report folders in `folder`.
std::vector<fs::path> ScratchFolders(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("batlink-", 0) == 0) found.push_back(entry.path());
  return found;
}

// A stop signal ends the window as a normal end does: its scratch report
// folder goes with it.
TEST(WindowSignals, AStopSignalRemovesTheScratchFolder) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    TTempDir dir;
    fs::create_directories(dir.File("tmp"));
    fs::create_directories(dir.File("home"));
    fs::copy_file(std::string(BATLINK_BIN_DIR) + "/New.T61", dir.File("New.T61"));
    const TConfigValues values{1, 31, "189", "TAV service", "Road 1", "+1 555"};
    ASSERT_EQ(WriteConfiguration(dir.File("BATLINK.CFG"), values, "1", kMinimalPinCost),
              std::nullopt);

    const pid_t window = fork();
    ASSERT_GE(window, 0);
    if (window == 0) {
      setenv("TMPDIR", dir.File("tmp").c_str(), 1);
      setenv("HOME", dir.File("home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir.File("home").c_str(), 1);
      setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      execl(BATLINK_WINDOW, BATLINK_WINDOW, "--install-dir", dir.Path().c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up once the folder is there; the signal may come before the event loop runs.
    for (int wait = 0; wait < 200 && ScratchFolders(dir.File("tmp")).empty(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(ScratchFolders(dir.File("tmp")).size(), 1u);

    ASSERT_EQ(kill(window, number), 0);
    // Bounded: a window that does not end fails the test, not hangs it.
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 200 && (ended = waitpid(window, &status, WNOHANG)) == 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
      kill(window, SIGKILL);
      waitpid(window, &status, 0);
      FAIL() << "the window went on after the signal";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + number);
    EXPECT_TRUE(ScratchFolders(dir.File("tmp")).empty());
  }
}

}  // namespace
