/*
 * Renders the parameters page as plain text. It prints an identity header, then each general
 * control padded to a label column, then the phase table padded to fixed column widths. Trailing
 * blanks are trimmed from every line at the end.
 */
#include "cli/ParametersText.h"

#include <algorithm>
#include <sstream>

#include "reports/CounterReport.h"

namespace {

// Width of a UTF-8 text in characters.
size_t Width(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the two bytes of "é"
    // count as one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, size_t width) {
  // Padded never truncates: a 30-character label with width 24 comes back with no spaces added.
  return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

}  // namespace

std::string FirmwareText(const TParameters& image) {
  if (image.versionHundredths == 255)
    return "none (parameters edited after they came from a charger)";
  return FirmwareVersionText(image);
}

std::string ParametersText(const TParameters& image, const TParametersView& view) {
  std::ostringstream out;
  out << "Charger type: " << ChargerTypeEntry(view.chargerTypeEntry) << '\n'
      << "Charger serial number: " << image.SerialNumberText() << '\n'
      << "Charger firmware version: " << FirmwareText(image) << "\n\n"
      << "Battery Charger Parameters\n";
  for (int id = 0; id < kGeneralControls; ++id) {
    // Control 5 takes its label from the view instead of the fixed table.
    const std::string label = id == 5 ? view.batteryTypeLabel : GENERAL_LABELS[id].label;
    out << "  " << Padded(label, 24) << view.general[id];
    if (*GENERAL_LABELS[id].unit) out << ' ' << GENERAL_LABELS[id].unit;
    out << '\n';
  }
  // ROW_TITLES[0] heads the title column, and the phase columns are numbered from 1, one for each
  // entry of view.phases.
  out << '\n' << Padded(ROW_TITLES[0], 25);
  for (size_t c = 1; c <= view.phases.size(); ++c)
    out << Padded(PhaseHeader(static_cast<int>(c)), 18);
  out << '\n';
  for (int row = 1; row < static_cast<int>(ROW_TITLES.size()); ++row) {
    out << Padded(ROW_TITLES[row], 25);
    // The index is row - 1 because row 0 of ROW_TITLES is the header line.
    for (const auto& cells : view.phases) out << Padded(" " + cells[row - 1], 18);
    out << '\n';
  }
  // No blanks at the ends of the table's lines.
  std::string text = out.str(), trimmed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
  return trimmed;
}
