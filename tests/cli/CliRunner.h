#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

struct TCliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built batlink-cli as a user would, in `dir`, with no terminal and
// with settings of its own (none until a test writes them).
inline TCliRun RunCli(const TTempDir& dir, const std::string& arguments,
                      const std::string& environment = "") {
  const std::string out = dir.File(".stdout"), err = dir.File(".stderr");
  const std::string command = "cd '" + dir.Path().string() + "' && XDG_CONFIG_HOME='" +
                              dir.File(".config") + "' " + environment + " '" + BATLINK_CLI + "' " +
                              arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
  const int raw = std::system(command.c_str());
  TCliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

// The shipped sets, beside the built program.
inline std::string ShippedSet(const std::string& name) {
  return std::string(BATLINK_BIN_DIR) + "/" + name;
}
