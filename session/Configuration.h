#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Message.h"
#include "session/ConfigPolicy.h"
#include "session/ConfigSignature.h"
#include "session/PinHash.h"

// The configuration file in the program's directory.
inline constexpr char kConfigFileName[] = "BATLINK.CFG";

inline constexpr char kConfigErrorText[] = "Error in the configuration file";
inline constexpr char kConfigErrorTitle[] = "BATLINK PC Software";

// What an installation is and may do, as written by the installation tool.
struct TConfigValues {
  int chargerAddress = 0;  // only the low byte is sent
  int rights = 0;          // bits in session/Access.h
  std::string userNumber;  // decimal text, kept as text
  std::string aboutLine1;
  std::string aboutLine2;
  std::string aboutLine3;
  // Only a signed file carries these (lines 3 and 4, which the signature
  // covers); a file without them is valid on every PC for ever.
  std::string validUntil{};                 // "YYYY-MM-DD", the last day it is valid
  std::vector<std::string> forComputers{};  // the PCs it is for; empty: any

  bool operator==(const TConfigValues&) const = default;
};

// Where and when a configuration is read: the PC's name and today's date
// ("YYYY-MM-DD", local time).
struct TReadingPlace {
  std::string computer;
  std::string today;
};
TReadingPlace ThisComputerNow();

// Whether `text` is a date "YYYY-MM-DD" that exists.
bool IsConfigDate(std::string_view text);

// The values as read at start-up, with the stored form of the PIN.
struct TConfiguration : TConfigValues {
  std::string userPinHash;  // see session/PinHash.h
  TSignature signature;     // see session/ConfigSignature.h

  bool operator==(const TConfiguration&) const = default;
};

// Either the configuration or the message that says why the program cannot
// run. Lines 1 and 2 are whole numbers as ReadWholeNumber reads them: decimal
// digits with an optional sign and surrounding blanks, within 32 bits. A file
// that cannot be opened or read gives "File not found: ...", anything else
// unusable "Error in the configuration file". Only the first 64 KiB of the file
// are looked at; a well-formed file is far smaller. Where `policy` requires
// signed configurations, a file that is not signed by a key it trusts is
// unusable too, with a second line that says so; so is a signed file past its
// "valid until" date or read on a PC it does not name, and, where the policy
// requires expiry, a file without a signed date.
std::variant<TConfiguration, TMessage> ReadConfiguration(
    const std::string& path, const TConfigPolicy& policy,
    const TReadingPlace& place = ThisComputerNow());

// The file's values as ReadConfiguration reads them, judged by no policy, date
// or PC: for showing what a file holds.
std::variant<TConfiguration, TMessage> ReadConfigurationToShow(const std::string& path);

// Why `values` would not read back as they are (nothing when they would).
std::optional<std::string> CheckConfigValues(const TConfigValues& values);

// Writes a configuration file with the PIN (see CheckNewPin) hashed at `cost`
// and a fresh salt, signed with `signingKey` when given (a "valid until" date
// and PC names need one), atomically and readable
// by its owner alone: a failure leaves any previous file as it was. Returns why
// it failed, or nothing.
std::optional<std::string> WriteConfiguration(const std::string& path, const TConfigValues& values,
                                              std::string_view pin,
                                              TPinCost cost = kInteractivePinCost,
                                              const TSigningKey* signingKey = nullptr);
