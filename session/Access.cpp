/*
 * Decides how much a session may do with the parameter data, from a user number, a typed PIN and a
 * rights word. The factory user gets full access everywhere and never has a PIN checked. Anyone
 * else starts restricted, and ApplyPin either raises access as the rights word allows or drops it
 * to the lowest level. AnswerPin wraps ApplyPin for interactive callers: it holds a TPinTurn while
 * it checks and delays after a failure through an injected wait. CheckNewPin judges PINs for new
 * configurations only.
 */
#include "session/Access.h"

#include <algorithm>
#include <thread>

#include "session/PinHash.h"
#include "session/PinTurn.h"

void SleepFor(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

// The checks run in a fixed order, so "12a" gets the digits reason and an empty PIN gets only the
// empty reason.
std::optional<std::string> CheckNewPin(std::string_view pin, std::size_t minimumDigits) {
  if (pin.empty()) return "the PIN must not be empty";
  if (!std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "the PIN is made of decimal digits only";
  if (pin.size() > kMaxPinDigits)
    return "the PIN has at most " + std::to_string(kMaxPinDigits) + " digits";
  if (pin.size() < minimumDigits)
    return "the PIN has at least " + std::to_string(minimumDigits) +
           " digits on this computer (minimum-pin-digits of its policy)";
  return std::nullopt;
}

bool IsFactoryUser(std::string_view userNumber) {
  return userNumber == kFactoryUserNumber;
}

TAccess StartAccess(std::string_view userNumber) {
  return EffectiveAccess(userNumber, TAccess{.restricted = true, .serviceAccess = false});
}

TAccess EffectiveAccess(std::string_view userNumber, TAccess access) {
  if (IsFactoryUser(userNumber)) return {.restricted = false, .serviceAccess = true};
  return access;
}

TPinResult ApplyPin(std::string_view userNumber, std::string_view typedPin,
                    std::string_view storedPinHash, int rights, TAccess current) {
  // No message is returned here, so AnswerPin never waits for the factory user.
  if (IsFactoryUser(userNumber)) return {EffectiveAccess(userNumber, current), std::nullopt};
  const TPinCheck check = CheckPin(typedPin, storedPinHash);
  constexpr TAccess kLowest{.restricted = true, .serviceAccess = false};
  if (check.verdict == TPinVerdict::unchecked)
    return {kLowest, TMessage{"", kUncheckedPinText + check.whyUnchecked}};
  if (check.verdict == TPinVerdict::wrong) return {kLowest, TMessage{"", kWrongPinText}};
  // Starts from `current`, so a right PIN only raises access. With rights 8, `serviceAccess` is
  // set and `restricted` stays as it was; with 24, both are lifted.
  TAccess granted = current;
  if (rights & kRightEdit) granted.restricted = false;
  if (rights & kRightWrite) granted.serviceAccess = true;
  return {granted, std::nullopt};
}

TPinResult AnswerPin(std::string_view userNumber, std::string_view typedPin,
                     std::string_view storedPinHash, int rights, TAccess current,
                     const TWait& wait) {
  if (IsFactoryUser(userNumber))
    return ApplyPin(userNumber, typedPin, storedPinHash, rights, current);
  // Declared before ApplyPin and destroyed on return, so its lifetime spans both the check and the
  // wait.
  const TPinTurn turn;
  TPinResult result = ApplyPin(userNumber, typedPin, storedPinHash, rights, current);
  // A message is present exactly when the PIN was wrong or unchecked, so only those cases are
  // delayed.
  if (result.message) wait(kWrongPinDelay);
  return result;
}
