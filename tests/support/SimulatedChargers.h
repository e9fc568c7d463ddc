#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/ParameterFile.h"
#include "model/Parameters.h"
#include "sim/SimProcess.h"
#include "support/TempDir.h"

// Virtual chargers on pseudo-terminals, one per port, each keeping the page it
// ends with: the bench the fleet is tried on. Needs BATLINK_BIN_DIR.
class TSimulatedChargers {
 public:
  struct TCharger {
    std::unique_ptr<TSimProcess> sim;
    std::string link;
    std::string saved;
    TPage page{};
  };

  explicit TSimulatedChargers(const TTempDir& dir) : dir_(dir) {}

  // The shipped sample set.
  static TParameters Sample() {
    TParameters sample;
    EXPECT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
    return sample;
  }

  // The sample page as the charger `serial` keeps it, of the sample's charger
  // type or of the next.
  static TPage ChargerPage(unsigned serial, bool otherType = false) {
    TParameters set = Sample();
    set.page[PageOffset::serialNumber] = static_cast<std::uint8_t>(serial >> 8);
    set.page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(serial);
    if (otherType) ++set.page[PageOffset::chargerType];
    set.UpdateChecks();
    return set.page;
  }

  // Starts one more charger at `address` holding `page`; `options` go to the
  // simulator as well.
  void Start(const TPage& page, const std::string& address,
             const std::vector<std::string>& options = {"--version-code", "6"}) {
    const std::string name = "charger" + std::to_string(chargers.size());
    TCharger charger;
    charger.link = dir_.File(name + "-link");
    charger.saved = dir_.File(name + ".bin");
    charger.page = page;
    WriteBytes(dir_.File(name + "-page.bin"), {page.begin(), page.end()});
    std::vector<std::string> args = {
        "--link",    charger.link, "--save", charger.saved,
        "--address", address,      "--page", dir_.File(name + "-page.bin")};
    args.insert(args.end(), options.begin(), options.end());
    charger.sim = std::make_unique<TSimProcess>(args, dir_.File(name + ".err"));
    ASSERT_EQ(charger.sim->ReadLine(), "ready " + charger.link);
    chargers.push_back(std::move(charger));
  }

  // Every charger's page as it keeps it, after it has stopped.
  std::vector<TPage> Stop() {
    std::vector<TPage> pages;
    for (TCharger& charger : chargers) {
      EXPECT_EQ(charger.sim->Stop(), 0);
      const auto bytes = ReadBytes(charger.saved);
      TPage page{};
      EXPECT_EQ(bytes.size(), page.size());
      std::copy_n(bytes.begin(), std::min(bytes.size(), page.size()), page.begin());
      pages.push_back(page);
    }
    return pages;
  }

  std::vector<TCharger> chargers;

 private:
  const TTempDir& dir_;
};
