#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Message.h"
#include "base/NumberFormat.h"
#include "model/Parameters.h"

struct TPhasePowerResult {
  bool changed = false;             // the maximum current was lowered
  std::optional<TMessage> message;  // the "ERROR" box, when the excess is to be reported
};

// What became of a text typed into a field.
struct TFieldEntry {
  enum class Outcome {
    taken,       // stored as typed (or the field shows no number to compare with)
    clamped,     // stored as the nearest value the field holds, shown as `kept`
    notANumber,  // not read as the field's kind of number; the field shows `kept`
    notTyped,    // the field is chosen from a list or a panel: the text is not read
  };
  Outcome outcome = Outcome::notTyped;
  double typed = 0;  // the number typed (a time in ticks); for taken and clamped
  std::string kept;  // the field as it shows now, without padding: "33.00"
};

// The one way page values are shown, typed, stepped and clamped: every field of
// the parameter editor goes through here, and so does the limit check.
class TFieldEditor {
 public:
  TFieldEditor(TParameters& image, TNumberFormat format);

  // Text of the field as its control shows it, by the rules of a shown set
  // (editor/fields/ShownSet.h); rendering leaves the page as it is.
  std::string RenderField(int fieldId) const;
  // The value the stored code means, also where the field shows it clamped to
  // the type's limits (maximum voltages, discharge table).
  std::string RenderStored(int fieldId) const;
  // Converts a typed text to a code within the limits and stores it; a text that
  // is not a number leaves the page as it was (except where a field says).
  TFieldEntry ParseField(int fieldId, std::string_view text);
  // What became of a text whose value is already stored, by ParseField or by
  // other means (the phase count).
  TFieldEntry Entered(int fieldId, std::string_view text);
  // The number a text gives the field as a typed text is read (a time in
  // ticks, not yet limited); nothing for a text that is not its kind of number.
  std::optional<double> NumberIn(int fieldId, std::string_view text);
  void StepFieldUp(int fieldId);
  void StepFieldDown(int fieldId);

  // Keeps voltage × current of phase 0..4 within the charger's maximum power.
  TPhasePowerResult CheckPhasePower(int phase, bool lastKeyPlus);

  TParameters& Image() { return image_; }
  const TParameters& Image() const { return image_; }
  const TNumberFormat& Format() const { return format_; }

  // The number a rendered field shows (0 when it shows none).
  double RenderedNumber(int fieldId) const;

 private:
  std::string Render(int fieldId, bool clampShown) const;
  void Store(int fieldId, std::string_view text);
  std::string CurrentText(int code) const;
  int CurrentCode(double amperes) const;
  void Step(int fieldId, int direction);

  TParameters& image_;
  TNumberFormat format_;
};

inline constexpr char kPhasePowerTitle[] = "ERROR";

// A time limit as typed, "h:min" or minutes alone, in ticks and not yet
// limited; nothing for a text that is no time.
std::optional<int> TypedTimeTicks(std::string_view text);

// The leading number of a shown "2.5 mV/°C".
std::string_view LeadingNumber(std::string_view text);
