// Reads and writes against a virtual charger whose answer bytes are lost and
// damaged at several rates and whose line is cut at random points, each command
// checked against the charger's page afterwards:
//   - a read that succeeds leaves exactly the charger's page in the image;
//   - a read that fails leaves the image's page as it was;
//   - a write that succeeds leaves exactly the intended bytes in the charger;
//   - every charger byte is at every moment its old value or the intended one.
// Seeded: the same seed repeats the campaign byte for byte.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "commands/ChargerCommands.h"
#include "sim/SimulatedLine.h"
#include "support/ImageFixture.h"
#include "support/QuietSeams.h"
#include "support/WriteFixture.h"

namespace {

constexpr char kUserNumber[] = "1234";

// A selected charger on a simulated line with the commands of the PC side.
struct TRig {
  TRig(const TPage& chargerPage, int versionCode, std::uint32_t seed)
      : line(TVirtualCharger(TChargerSetup{1, static_cast<std::uint8_t>(versionCode), 1, 5, false},
                             chargerPage),
             seed),
        link(line, ui),
        commands(link, fields, ui, host, monitor) {
    link.chargerAddress = 1;
    selected = link.SelectCharger(1) == 0;
  }

  void LoadImage(const TParameters& set, int versionCode) {
    image = set;
    image.versionCode = static_cast<std::uint8_t>(versionCode);
    image.versionHundredths = static_cast<std::uint8_t>(200 + versionCode);
    image.serviceAccess = 1;
    image.restricted = 0;
    image.modified = 0;
  }

  TSimulatedLine line;
  TQuietUi ui;
  TQuietHost host{kUserNumber};
  TParameters image;
  TFieldEditor fields{image, TNumberFormat{}};
  TMonitorState monitor;
  TProtocol link;
  TChargerCommands commands;
  bool selected = false;
};

// A charger of type 1 that has been in use: its counters and serial number
// drawn at random, a sound calibration of its own.
TPage ChargerPage(std::mt19937& random) {
  TParameters charger = ValidImage(1, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 82; i <= 240; ++i) charger.page[i] = static_cast<std::uint8_t>(byte(random));
  charger.page[74] = 0x82;  // Ki 1.016
  charger.page[78] = 0xAC ^ 0x82 ^ 0x00 ^ 0x80 ^ 0x00;
  charger.page[254] = static_cast<std::uint8_t>(byte(random));
  charger.page[255] = static_cast<std::uint8_t>(byte(random));
  charger.UpdateChecks();
  return charger.page;
}

struct TTally {
  int readsOk = 0, readsFailed = 0, writesOk = 0, writesFailed = 0;
  int cutOk = 0, cutFailed = 0;
  int violations = 0;
};

class TCampaign {
 public:
  explicit TCampaign(std::uint32_t seed) : random_(seed) {}

  // The answer bytes of a fault-free read and write: the range of the cut points.
  void MeasureCleanTransfers() {
    TRig reader(ChargerPage(random_), 6, 1);
    reader.LoadImage(ValidImage(1, 2), 6);
    reader.commands.Upload1Click();
    readBytes_ = reader.line.BytesRead();
    TRig writer(ChargerPage(random_), 6, 1);
    writer.LoadImage(SetToWrite(), 6);
    writer.commands.Download2Click();
    writeBytes_ = writer.line.BytesRead();
  }

  void Read(double rate, bool cut, TTally& tally) {
    const TPage chargerPage = ChargerPage(random_);
    TRig rig(chargerPage, VersionCode(), NextSeed());
    if (!Check(rig.selected, "select failed", tally)) return;
    TParameters previous = ValidImage(1, 2);
    previous.page[PageOffset::restartDays] = 5;
    previous.UpdateChecks();
    rig.LoadImage(previous, 6);
    const TPage imageBefore = rig.image.page;
    Arm(rig, rate, cut, readBytes_);

    const bool ok = rig.commands.Upload1Click();
    Count(ok, cut, ok ? tally.readsOk : tally.readsFailed, tally);
    if (ok)
      Check(rig.image.page == chargerPage, "a read succeeded with a page unlike the charger's",
            tally);
    else
      Check(rig.image.page == imageBefore, "a failed read changed the image", tally);
    Check(rig.line.Charger().Page() == chargerPage, "a read changed the charger", tally);
  }

  void Write(double rate, bool cut, TTally& tally) {
    const TPage before = ChargerPage(random_);
    const int versionCode = VersionCode();
    TRig rig(before, versionCode, NextSeed());
    if (!Check(rig.selected, "select failed", tally)) return;
    rig.LoadImage(SetToWrite(), versionCode);
    rig.monitor.rememberedSerial = before[254] * 256u + before[255];
    const TPage intended = IntendedPage(SetToWrite(), before, versionCode, std::stoi(kUserNumber));
    int strayBytes = 0;
    rig.line.Charger().OnWrite([&](std::uint8_t address, std::uint8_t value) {
      if (value != before[address] && value != intended[address]) ++strayBytes;
    });
    Arm(rig, rate, cut, writeBytes_);

    const bool ok = rig.commands.Download2Click();
    Count(ok, cut, ok ? tally.writesOk : tally.writesFailed, tally);
    const TPage& after = rig.line.Charger().Page();
    Check(strayBytes == 0, "a charger byte took a value neither old nor intended", tally);
    bool everyByteOldOrIntended = true;
    for (std::size_t i = 0; i < after.size(); ++i)
      everyByteOldOrIntended &= after[i] == before[i] || after[i] == intended[i];
    Check(everyByteOldOrIntended, "a charger byte ended neither old nor intended", tally);
    if (ok) Check(after == intended, "a write succeeded without the intended page", tally);
  }

 private:
  int VersionCode() { return random_() % 2 == 0 ? 5 : 6; }
  std::uint32_t NextSeed() { return static_cast<std::uint32_t>(random_()); }

  void Arm(TRig& rig, double rate, bool cut, std::size_t cleanBytes) {
    rig.line.Faults().dropProbability = rate;
    rig.line.Faults().corruptProbability = rate;
    if (cut) rig.line.CutAfter(std::uniform_int_distribution<std::size_t>(0, cleanBytes)(random_));
  }

  static void Count(bool ok, bool cut, int& counter, TTally& tally) {
    ++counter;
    if (cut) ++(ok ? tally.cutOk : tally.cutFailed);
  }

  static bool Check(bool holds, const char* what, TTally& tally) {
    if (!holds) {
      ++tally.violations;
      std::fprintf(stderr, "check failed: %s\n", what);
    }
    return holds;
  }

  std::mt19937 random_;
  std::size_t readBytes_ = 0;
  std::size_t writeBytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1;
  const double rates[] = {0, 0.0005, 0.002, 0.01, 0.05};
  constexpr int kReadsPerRate = 240;  // a quarter of them with a cut line
  constexpr int kWritesPerRate = 80;

  TCampaign campaign(seed);
  campaign.MeasureCleanTransfers();
  std::printf(
      "fault campaign, seed %u: drop = damage = rate per answer byte; a quarter of the\n"
      "commands with the line cut at a random point\n\n",
      seed);
  std::printf("%8s | %8s %8s | %8s %8s | %8s %8s | %6s\n", "rate", "reads ok", "failed",
              "writes ok", "failed", "cut: ok", "failed", "checks");
  int violations = 0;
  for (double rate : rates) {
    TTally tally;
    for (int i = 0; i < kReadsPerRate; ++i) campaign.Read(rate, i % 4 == 3, tally);
    for (int i = 0; i < kWritesPerRate; ++i) campaign.Write(rate, i % 4 == 3, tally);
    std::printf("%8g | %8d %8d | %9d %8d | %8d %8d | %6s\n", rate, tally.readsOk, tally.readsFailed,
                tally.writesOk, tally.writesFailed, tally.cutOk, tally.cutFailed,
                tally.violations == 0 ? "ok" : std::to_string(tally.violations).c_str());
    violations += tally.violations;
  }
  std::printf("\n%d reads, %d writes; %s\n", kReadsPerRate * 5, kWritesPerRate * 5,
              violations == 0 ? "every check held" : "CHECKS FAILED");
  return violations == 0 ? 0 : 1;
}
