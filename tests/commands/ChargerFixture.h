#pragma once

#include "commands/ChargerCommands.h"
#include "sim/SimulatedLine.h"
#include "support/HostDouble.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"
#include "support/SessionDouble.h"

// A charger on a simulated line, selected and known to the program, with an
// empty image: the state the connection monitor leaves before a command.
struct TChargerFixture {
  explicit TChargerFixture(int versionCode = 5, int revisionMajor = 1,
                           const TParameters& charger = ChargerImage())
      : line(TVirtualCharger(TChargerSetup{1, static_cast<std::uint8_t>(versionCode),
                                           static_cast<std::uint8_t>(revisionMajor), 5, false},
                             charger.page)),
        link(line, ui),
        commands(link, fields, ui, host, monitor, session.monitor, kUserNumber) {
    link.chargerAddress = 1;
    EXPECT_EQ(link.SelectCharger(1), 0);
    image.versionCode = static_cast<std::uint8_t>(versionCode);
    image.versionHundredths = static_cast<std::uint8_t>(versionCode + 200);
    image.serviceAccess = 1;
    image.restricted = 0;
  }

  // A charger of type 1 that has been in use: counters, calibration, serial number.
  static TParameters ChargerImage() {
    TParameters charger = ValidImage(1, 3);
    for (int i = 82; i <= 240; ++i) charger.page[i] = static_cast<std::uint8_t>(i * 5 + 1);
    charger.page[74] = 0x82;  // Ki 1.016
    charger.page[78] = 0xAC ^ 0x82 ^ 0x00 ^ 0x80 ^ 0x00;
    charger.page[254] = 0x12;
    charger.page[255] = 0x34;
    // Working values as its last write left them.
    charger.versionCode = 6;
    charger.CheckCalibration();
    charger.DeriveChargerValues();
    charger.UpdateChecks();
    return charger;
  }

  const TPageBuffer& ChargerPage() { return line.Charger().Page(); }

  // The configuration's user number, which a write leaves in the charger.
  static constexpr char kUserNumber[] = "1234";

  TSimulatedLine line;
  TScriptedUi ui;
  THostDouble host;
  TSessionDouble session;
  TParameters image;
  TFieldEditor fields{image, TNumberFormat{}};
  TMonitorState monitor;
  TProtocol link;
  TChargerCommands commands;
};
