#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

struct TCliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// How a run is set up besides its arguments: TCliSetup().Output("/dev/full").
struct TCliSetup {
  std::string environment;          // put before the program: "NAME=VALUE ...", or a wrapper
  std::string input = "/dev/null";  // the file on standard input
  std::string output;               // the file of standard output; empty: one of the run's own
  std::string program = BATLINK_CLI;

  TCliSetup Environment(std::string text) const { return With(&TCliSetup::environment, text); }
  TCliSetup Input(std::string path) const { return With(&TCliSetup::input, path); }
  TCliSetup Output(std::string path) const { return With(&TCliSetup::output, path); }
  TCliSetup Program(std::string path) const { return With(&TCliSetup::program, path); }

 private:
  TCliSetup With(std::string TCliSetup::*member, std::string value) const {
    TCliSetup changed = *this;
    changed.*member = std::move(value);
    return changed;
  }
};

// Runs a built batlink-cli as a user would, in `dir`, with no terminal and
// with settings and a data folder (the history) of its own (none until a test
// writes them).
inline TCliRun RunCli(const TTempDir& dir, const std::string& arguments, const TCliSetup& setup) {
  const std::string out = setup.output.empty() ? dir.File(".stdout") : setup.output;
  const std::string err = dir.File(".stderr");
  const std::string command = "cd '" + dir.Path().string() + "' && XDG_CONFIG_HOME='" +
                              dir.File(".config") + "' XDG_DATA_HOME='" + dir.File(".data") + "' " +
                              setup.environment + " '" + setup.program + "' " + arguments + " >'" +
                              out + "' 2>'" + err + "' <'" + setup.input + "'";
  const int raw = std::system(command.c_str());
  TCliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (setup.output.empty()) run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

inline TCliRun RunCli(const TTempDir& dir, const std::string& arguments,
                      const std::string& environment = "") {
  return RunCli(dir, arguments, TCliSetup().Environment(environment));
}

// The shipped sets, beside the built program.
inline std::string ShippedSet(const std::string& name) {
  return std::string(BATLINK_BIN_DIR) + "/" + name;
}

// What runs a program as an ordinary user (nobody) where the tests run as
// root; nothing when they do not. Empty with `available` false when root has no
// setpriv to do it with.
inline std::string AsOrdinaryUser(bool& available) {
  available = true;
  if (::geteuid() != 0) return "";
  available = std::system("command -v setpriv >/dev/null 2>&1") == 0;
  return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}
