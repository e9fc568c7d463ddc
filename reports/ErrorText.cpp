/*
 * Maps the charger's error numbers 1 to 14 to their descriptions for the counter report. Any other
 * number gives an empty text instead of reading outside the table.
 */
#include "reports/ErrorText.h"

#include <array>

namespace {

// Entry k-1 describes error k, so the order must follow the charger's numbering.
constexpr std::array<const char*, kErrorKinds> kErrorTexts = {
    "Charger temperature sensor failure",
    "Charging time-out",
    "Battery temperature sensor failure",
    "Charger heat sink temperature too high",
    "Battery voltage too high at start",
    "Battery temperature too low during charging",
    "Battery temperature too high during charging",
    "Charger disconnected from battery during charging",
    "Bad parameter checksum",
    "Bad current measurement offset value",
    "Bad parameter or working variable value",
    "Current does not start to flow",
    "Charging current too high (current limiting problem)",
    "Charging current too high (current control problem)",
};

}  // namespace

std::string ErrorText(int number) {
  if (number < 1 || number > kErrorKinds) return "";
  return kErrorTexts[static_cast<std::size_t>(number - 1)];
}
