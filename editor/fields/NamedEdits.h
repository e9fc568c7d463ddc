#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Message.h"
#include "editor/fields/FieldEditor.h"

struct TEditResult {
  bool ok = true;
  std::string error;               // why the edit could not be applied (ok false)
  std::vector<TMessage> messages;  // what the window would have shown
  // Values not stored as typed: "battTempMax: 1000 is above the limit; kept 70".
  std::vector<std::string> notes;
};

// Applies one edit of a parameter set by name, exactly as the editor commits it:
//   NAME=TEXT   the text as typed into the control, committed
//   NAME+ NAME- a step with the "+" or "-" key
//   field:ID=TEXT  the text parsed into field ID directly
// General names: phases, restartDays, restartVoltage, minStartVoltage,
// dropCompensation, batteryType, tempCompensation, maxVoltage, battTempMin,
// battTempMax, dischargeFrom, chargerType. Per phase N: pN.maxVoltage,
// pN.minCurrent, pN.maxCurrent, pN.timeLimit, pN.switch, pN.condition, pN.led,
// pN.measureAh, pN.tempComp, pN.loadTimeLimit, pN.fan.
//
// A text that is no value the field can take (see NotAValue) leaves the old
// value, as the window does; with TNonValue::refuse the edit fails instead,
// naming the edit and what the field takes. A value outside the field's limits
// is kept at the limit, as the window does, with a note that says so; with
// TOutOfLimits::refuse the edit fails instead.
enum class TNonValue { keepOldValue, refuse };
enum class TOutOfLimits { keepAtLimit, refuse };
TEditResult ApplyNamedEdit(TFieldEditor& fields, std::string_view edit,
                           TNonValue nonValue = TNonValue::keepOldValue,
                           TOutOfLimits outOfLimits = TOutOfLimits::keepAtLimit);

// The names ApplyNamedEdit knows, for help texts.
std::string NamedEditHelp();
