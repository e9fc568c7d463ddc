#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "session/ConfigPolicy.h"
#include "session/ConfigSignature.h"
#include "session/PinHash.h"
#include "base/Message.h"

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

  bool operator==(const TConfigValues&) const = default;
};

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
// unusable too, with a second line that says so.
std::variant<TConfiguration, TMessage> ReadConfiguration(const std::string& path,
                                                         const TConfigPolicy& policy);

// Why `values` would not read back as they are (nothing when they would).
std::optional<std::string> CheckConfigValues(const TConfigValues& values);

// Writes a configuration file with the PIN (see CheckNewPin) hashed at `cost`
// and a fresh salt, signed with `signingKey` when given, atomically and readable
// by its owner alone: a failure leaves any previous file as it was. Returns why
// it failed, or nothing.
std::optional<std::string> WriteConfiguration(const std::string& path, const TConfigValues& values,
                                              std::string_view pin,
                                              TPinCost cost = kInteractivePinCost,
                                              const TSigningKey* signingKey = nullptr);
