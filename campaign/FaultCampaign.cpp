// Reads and writes against a virtual charger whose answer bytes are damaged at
// several rates, in two ways: garbled (lost, or XORed with any value) and line
// noise (one bit inverted). A quarter of the commands also have the line cut at
// a random point. Each command is checked against the charger's page afterwards:
//   - a read that succeeds leaves exactly the charger's page in the image (one
//     that does not is a silent corruption);
//   - a read that fails leaves the image's page as it was;
//   - a write that succeeds leaves exactly the intended bytes in the charger;
//   - every charger byte is at every moment its old value or the intended one.
// A long run of checked page reads (firmware 2.06) under line noise follows,
// since two flipped bits can hide from the page's sum and xor. Last, every read
// method and the writes under both kinds of damage at once, one try against
// the transfers' retries.
// Seeded: the same seed repeats the campaign byte for byte.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "session/Session.h"
#include "sim/SimulatedLine.h"
#include "support/ImageFixture.h"
#include "support/QuietSeams.h"
#include "support/WriteFixture.h"

namespace {

constexpr char kUserNumber[] = "1234";
constexpr int kCheckedReadVersion = 6;  // firmware 2.06 reads the page with sum and xor

// How the line damages the charger's answer bytes.
enum class TDamage {
  garbled,        // lost with probability rate and, independently, XORed with 1..255
  flipped,        // one bit inverted with probability rate
  lostOrFlipped,  // lost with probability rate and, independently, one bit inverted
};

// The session of the programs, on a simulated line to a selected charger.
struct TRig {
  TRig(const TPage& chargerPage, int versionCode, std::uint32_t seed)
      : line(TVirtualCharger(TChargerSetup{1, static_cast<std::uint8_t>(versionCode), 1, 5, false},
                             chargerPage),
             seed),
        session(line, TNumberFormat{}, ui, host, view, Configuration(), ".") {
    selected = session.SelectCharger() == kLinkOk;
  }

  static TConfiguration Configuration() {
    TConfiguration configuration;
    configuration.chargerAddress = 1;
    configuration.userNumber = kUserNumber;
    return configuration;
  }

  void LoadImage(const TParameters& set, int versionCode) {
    image = set;
    image.versionCode = static_cast<std::uint8_t>(versionCode);
    image.versionHundredths = static_cast<std::uint8_t>(200 + versionCode);
    image.serviceAccess = true;
    image.restricted = false;
    image.modified = false;
  }

  TSimulatedLine line;
  TQuietUi ui;
  TQuietHost host;
  TQuietView view;
  TSession session;
  TParameters& image = session.image;
  TChargerCommands& commands = session.Commands();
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
  int silentCorruptions = 0;  // reads that succeeded with bytes other than the charger's
  int violations = 0;
  long repeats = 0;  // blocks the transfers repeated
};

class TCampaign {
 public:
  explicit TCampaign(std::uint32_t seed) : random_(seed) {}

  // The transfers' retries for the commands to come (0: one try).
  int retries = 0;

  // The answer bytes of a fault-free read and write: the range of the cut points.
  void MeasureCleanTransfers() {
    TRig reader(ChargerPage(random_), 6, 1);
    reader.LoadImage(ValidImage(1, 2), 6);
    reader.commands.ReadParametersFromCharger();
    readBytes_ = reader.line.BytesRead();
    TRig writer(ChargerPage(random_), 6, 1);
    writer.LoadImage(SetToWrite(), 6);
    writer.commands.WriteConfirmedParameters();
    writeBytes_ = writer.line.BytesRead();
  }

  void Read(TDamage damage, double rate, bool cut, int versionCode, TTally& tally) {
    const TPage chargerPage = ChargerPage(random_);
    TRig rig(chargerPage, versionCode, NextSeed());
    if (!Check(rig.selected, "select failed", tally)) return;
    rig.session.SetTransferRetries(retries);
    TParameters previous = ValidImage(1, 2);
    previous.page[PageOffset::restartDays] = 5;
    previous.UpdateChecks();
    rig.LoadImage(previous, versionCode);
    const TPage imageBefore = rig.image.page;
    Arm(rig, damage, rate, cut, readBytes_);

    const bool ok = rig.commands.ReadParametersFromCharger();
    tally.repeats += rig.session.Link().Repeats();
    Count(ok, cut, ok ? tally.readsOk : tally.readsFailed, tally);
    if (ok) {
      if (!Check(rig.image.page == chargerPage, "a read succeeded with a page unlike the charger's",
                 tally))
        ++tally.silentCorruptions;
    } else {
      Check(rig.image.page == imageBefore, "a failed read changed the image", tally);
    }
    Check(rig.line.Charger().Page() == chargerPage, "a read changed the charger", tally);
  }

  void Write(TDamage damage, double rate, bool cut, int versionCode, TTally& tally) {
    const TPage before = ChargerPage(random_);
    TRig rig(before, versionCode, NextSeed());
    if (!Check(rig.selected, "select failed", tally)) return;
    rig.session.SetTransferRetries(retries);
    rig.LoadImage(SetToWrite(), versionCode);
    // The charger the write goes to, as the monitor identifies it.
    if (!Check(rig.commands.ReadChargerIdentity().has_value(), "identity read failed", tally))
      return;
    const TPage intended = IntendedPage(SetToWrite(), before, versionCode, std::stoi(kUserNumber));
    int strayBytes = 0;
    rig.line.Charger().OnWrite([&](std::uint8_t address, std::uint8_t value) {
      if (value != before[address] && value != intended[address]) ++strayBytes;
    });
    Arm(rig, damage, rate, cut, writeBytes_);

    const bool ok = rig.commands.WriteConfirmedParameters();
    tally.repeats += rig.session.Link().Repeats();
    Count(ok, cut, ok ? tally.writesOk : tally.writesFailed, tally);
    const TPage& after = rig.line.Charger().Page();
    Check(strayBytes == 0, "a charger byte took a value neither old nor intended", tally);
    bool everyByteOldOrIntended = true;
    for (std::size_t i = 0; i < after.size(); ++i)
      everyByteOldOrIntended &= after[i] == before[i] || after[i] == intended[i];
    Check(everyByteOldOrIntended, "a charger byte ended neither old nor intended", tally);
    if (ok) Check(after == intended, "a write succeeded without the intended page", tally);
  }

  // Firmware 2.05 ('~' twice) or 2.06 (checked page), half and half.
  int VersionCode() { return random_() % 2 == 0 ? 5 : kCheckedReadVersion; }

 private:
  std::uint32_t NextSeed() { return static_cast<std::uint32_t>(random_()); }

  void Arm(TRig& rig, TDamage damage, double rate, bool cut, std::size_t cleanBytes) {
    TAnswerFaults& faults = rig.line.Faults();
    if (damage == TDamage::garbled) faults.dropProbability = faults.corruptProbability = rate;
    if (damage == TDamage::flipped) faults.flipProbability = rate;
    if (damage == TDamage::lostOrFlipped) faults.dropProbability = faults.flipProbability = rate;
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

// One table of reads and writes per damage model.
struct TModel {
  TDamage damage;
  const char* title;
  std::vector<double> rates;
};

// The reads and writes of one model, a row per rate; the number of failed checks.
int RunModel(TCampaign& campaign, const TModel& model) {
  constexpr int kReadsPerRate = 240;  // a quarter of them with a cut line
  constexpr int kWritesPerRate = 80;
  std::printf("%s\n%8s | %8s %8s | %8s %8s | %8s %8s | %6s | %6s\n", model.title, "rate",
              "reads ok", "failed", "writes ok", "failed", "cut: ok", "failed", "silent", "checks");
  int violations = 0;
  for (const double rate : model.rates) {
    TTally tally;
    for (int i = 0; i < kReadsPerRate; ++i)
      campaign.Read(model.damage, rate, i % 4 == 3, campaign.VersionCode(), tally);
    for (int i = 0; i < kWritesPerRate; ++i)
      campaign.Write(model.damage, rate, i % 4 == 3, campaign.VersionCode(), tally);
    std::printf("%8g | %8d %8d | %9d %8d | %8d %8d | %6d | %6s\n", rate, tally.readsOk,
                tally.readsFailed, tally.writesOk, tally.writesFailed, tally.cutOk, tally.cutFailed,
                tally.silentCorruptions,
                tally.violations == 0 ? "ok" : std::to_string(tally.violations).c_str());
    violations += tally.violations;
  }
  std::printf("%d reads, %d writes\n\n", kReadsPerRate * static_cast<int>(model.rates.size()),
              kWritesPerRate * static_cast<int>(model.rates.size()));
  return violations;
}

// Checked page reads under line noise, no cut: the read most exposed to a
// damage that its own check bytes cannot see.
int RunCheckedReads(TCampaign& campaign) {
  constexpr int kReads = 2000;
  constexpr double kFlipRate = 0.004;
  TTally tally;
  for (int i = 0; i < kReads; ++i)
    campaign.Read(TDamage::flipped, kFlipRate, false, kCheckedReadVersion, tally);
  std::printf(
      "checked page reads, firmware 2.06, %g flipped bits per byte: %d reads, %d ok, %d failed;\n"
      "%d silent corruptions, %d failed checks in all\n\n",
      kFlipRate, kReads, tally.readsOk, tally.readsFailed, tally.silentCorruptions,
      tally.violations);
  return tally.violations;
}

// Every read method and the writes, one try against the transfers' retries,
// with bytes lost and bits flipped at once; no cut.
int RunRetries(TCampaign& campaign) {
  constexpr int kCommands = 100;
  struct TMethod {
    const char* name;
    int versionCode;
    bool write;
  };
  const TMethod methods[] = {{"read, 2.04 (bytes twice)", 4, false},
                             {"read, 2.05 ('~' twice)", 5, false},
                             {"read, 2.06 (checked page)", kCheckedReadVersion, false},
                             {"write, 2.05", 5, true},
                             {"write, 2.06", kCheckedReadVersion, true}};
  std::printf(
      "retries: bytes lost and bits flipped, each at rate per answer byte; %d commands a row;\n"
      "repeated: blocks repeated per command, on average\n"
      "%-26s %7s | %9s | %9s %9s | %6s | %6s\n",
      kCommands, "command", "rate", "one try", "retries", "repeated", "silent", "checks");
  int violations = 0;
  for (const double rate : {0.0005, 0.002}) {
    for (const TMethod& method : methods) {
      TTally once, retrying;
      for (TTally* tally : {&once, &retrying}) {
        campaign.retries = tally == &once ? 0 : kDefaultTransferRetries;
        for (int i = 0; i < kCommands; ++i) {
          if (method.write)
            campaign.Write(TDamage::lostOrFlipped, rate, false, method.versionCode, *tally);
          else
            campaign.Read(TDamage::lostOrFlipped, rate, false, method.versionCode, *tally);
        }
        violations += tally->violations;
      }
      auto share = [&](const TTally& t) {
        return 100.0 * (method.write ? t.writesOk : t.readsOk) / kCommands;
      };
      std::printf("%-26s %7g | %8.0f%% | %8.0f%% %9.1f | %6d | %6s\n", method.name, rate,
                  share(once), share(retrying), static_cast<double>(retrying.repeats) / kCommands,
                  once.silentCorruptions + retrying.silentCorruptions,
                  once.violations + retrying.violations == 0 ? "ok" : "FAILED");
    }
  }
  campaign.retries = 0;
  std::printf("\n");
  return violations;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1;
  const TModel models[] = {
      {TDamage::garbled,
       "garbled: lost = damaged = rate per answer byte",
       {0, 0.0005, 0.002, 0.01, 0.05}},
      {TDamage::flipped,
       "line noise: one bit flipped with rate per answer byte",
       {0.0005, 0.002, 0.004, 0.01, 0.05}},
  };

  TCampaign campaign(seed);
  campaign.MeasureCleanTransfers();
  std::printf(
      "fault campaign, seed %u: half the commands on firmware 2.05, half on 2.06; a quarter\n"
      "of them with the line cut at a random point; silent: reads that succeeded with bytes\n"
      "other than the charger's\n\n",
      seed);
  int violations = 0;
  for (const TModel& model : models) violations += RunModel(campaign, model);
  violations += RunCheckedReads(campaign);
  violations += RunRetries(campaign);
  std::printf("%s\n", violations == 0 ? "every check held" : "CHECKS FAILED");
  return violations == 0 ? 0 : 1;
}
