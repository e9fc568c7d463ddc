#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "files/ParameterFile.h"
#include "sim/SimProcess.h"

// An install folder, a virtual charger on a pseudo-terminal in it, and the
// command line talking to that charger as a service technician would.
class CliCharger : public ::testing::Test {
 protected:
  TTempDir dir;
  std::unique_ptr<TSimProcess> sim;

  void SetUp() override {
    const auto made = RunCli(dir,
                             "config make --address 3 --rights 31 --user 189 --pin 1357 "
                             "--about 'TAV service' 'Road 1' '+1 555' -o BATLINK.CFG");
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // Starts the charger with the shipped sample page, or `page`.
  void StartCharger(std::vector<std::string> options, const std::string& page = "") {
    std::vector<std::string> args = {
        "--link", dir.File("charger-link"), "--save", dir.File("charger.bin"), "--address", "3"};
    if (!page.empty()) args.insert(args.end(), {"--page", page});
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<TSimProcess>(args, dir.File("sim.err"));
    ASSERT_EQ(sim->ReadLine(), "ready " + dir.File("charger-link"));
  }

  // The charger's page as it keeps it, after the charger has stopped.
  TPage StopCharger() {
    EXPECT_EQ(sim->Stop(), 0) << ReadText(dir.File("sim.err"));
    const auto bytes = ReadBytes(dir.File("charger.bin"));
    TPage page{};
    EXPECT_EQ(bytes.size(), 256u);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 256), page.begin());
    return page;
  }

  TCliRun Cli(const std::string& arguments) {
    return RunCli(dir, "--install-dir . --port '" + dir.File("charger-link") + "' " + arguments);
  }

  static TParameters Sample() {
    TParameters sample;
    EXPECT_EQ(LoadFile(sample, ShippedSet("Sample.T61")), TLoadResult::ok);
    return sample;
  }
};
