/*
 * Works out the two access flags. The factory user always gets both. Anyone else starts
 * restricted, and after a PIN check gets what the rights word allows, or loses both flags with a
 * message when the PIN is wrong.
 */
#include "app/session/Access.h"

#include "app/session/PinHash.h"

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
  // The factory user skips the PIN check entirely: there is no message, and full access is given
  // whatever was typed.
  if (IsFactoryUser(userNumber)) return {EffectiveAccess(userNumber, current), std::nullopt};
  if (!PinMatches(typedPin, storedPinHash))
    return {TAccess{.restricted = true, .serviceAccess = false}, TMessage{"", kWrongPinText}};
  TAccess granted = current;
  if (rights & kRightEdit) granted.restricted = false;
  if (rights & kRightWrite) granted.serviceAccess = true;
  return {granted, std::nullopt};
}
