/*
 * Maps a fleet operation onto the single-command operations it runs on each charger, checks the
 * rights of each of them through RefusalOf, and builds the text of the one confirmation asked
 * before a fleet write. FleetRefusal walks the same list FleetOperations returns, so the two
 * always agree on the rights a fleet operation needs.
 */
#include "fleet/FleetChecks.h"

#include "commands/ChargerCommands.h"
#include "model/ChargerTypes.h"

std::vector<TOperation> FleetOperations(TFleetOperation operation) {
  switch (operation) {
    case TFleetOperation::read: return {TOperation::Read, TOperation::Save};
    case TFleetOperation::write: return {TOperation::Write};
    case TFleetOperation::review: return {TOperation::Read};
    // Info yields an empty list, so FleetRefusal refuses nothing for it.
    case TFleetOperation::info: break;
  }
  return {};
}

std::optional<std::string> FleetRefusal(TFleetOperation operation, int rights,
                                        const TAccess& access, const std::string& userNumber) {
  // The first refusal found is returned; for a read, Read is checked before Save.
  for (const TOperation each : FleetOperations(operation))
    if (auto refusal = RefusalOf(each, rights, access, userNumber)) return refusal;
  return std::nullopt;
}

std::string FleetWriteQuestion(const TParameters& set, const std::string& setName,
                               const std::vector<std::string>& ports) {
  std::string text = "Write the parameters of " + setName + " (" +
                     CHARGER_TYPES[static_cast<std::size_t>(set.ChargerTypeIndex())].name;
  if (set.statusReportValid)
    text += ", read from charger " + SerialText(set.page[PageOffset::serialNumber] * 256u +
                                                set.page[PageOffset::serialNumber + 1]);
  text += ") to the " + std::to_string(ports.size()) +
          (ports.size() == 1 ? " charger on " : " chargers on ");
  // Ports "COM3" and "COM4" end the text as "to the 2 chargers on COM3, COM4?".
  for (std::size_t i = 0; i < ports.size(); ++i) text += (i ? ", " : "") + ports[i];
  return text + "?";
}
