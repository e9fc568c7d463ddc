/*
 * Keeps one row per serial port for the fleet table and turns fleet results into the cells a view
 * shows. SetListedPorts and AddTypedPort decide which rows exist, Found records what a look at a
 * port learnt, and Started, Progressed and Finished carry rows through an operation; each update
 * emits dataChanged for the whole row. data reads only the row vector: display text per column,
 * tooltips, and the share done under kProgressRole. Row numbers passed to the update methods index
 * rows_ unchecked, so they must name rows that exist now.
 */
#include "app/window/FleetTableModel.h"

#include <algorithm>

#include "commands/ChargerCommands.h"
#include "model/ChargerTypes.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The first line of the messages, the reason a person looks for first.
std::string FirstLine(const std::string& text) {
  // With no newline, find returns npos and substr keeps the whole text; "refused\nchecksum" gives
  // "refused".
  return text.substr(0, text.find('\n'));
}

// An absent type, or one outside 0 to kChargerTypeCount - 1, gives an empty name instead of
// indexing past CHARGER_TYPES.
std::string TypeName(const std::optional<int>& type) {
  return type && *type >= 0 && *type < kChargerTypeCount
             ? CHARGER_TYPES[static_cast<std::size_t>(*type)].name
             : std::string();
}

std::string StateText(const TFleetChargerResult& found) {
  // Only a successful look reads "connected"; every other outcome takes the word the info
  // operation gives it.
  if (found.outcome == TFleetOutcome::ok) return "connected";
  return FleetOutcomeWord(TFleetOperation::info, found.outcome);
}

}  // namespace

TFleetTableModel::TFleetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TFleetTableModel::SetListedPorts(const std::vector<std::string>& ports) {
  // Walks backwards so that erasing a row does not shift the rows still to visit; typed rows, rows
  // with progress set (under an operation) and rows still listed are kept.
  for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
    const TRow& each = rows_[static_cast<std::size_t>(row)];
    if (each.typed || each.progress ||
        std::find(ports.begin(), ports.end(), each.port) != ports.end())
      continue;
    // Each erase is wrapped in begin/endRemoveRows so attached views drop exactly that row and
    // keep their other indices.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  // Listed names not in the table are appended in the order given; a name already present, typed
  // or listed, is never added twice.
  for (const std::string& name : ports) {
    const auto known = std::find_if(rows_.begin(), rows_.end(),
                                    [&name](const TRow& each) { return each.port == name; });
    if (known != rows_.end()) continue;
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    // A listed row starts untyped, so a later listing without its name removes it.
    rows_.push_back(TRow{name, false, {}, {}, {}, {}, {}});
    endInsertRows();
  }
}

void TFleetTableModel::AddTypedPort(const std::string& name) {
  const auto known = std::find_if(rows_.begin(), rows_.end(),
                                  [&name](const TRow& each) { return each.port == name; });
  // Typing a port the table already has only marks it typed, keeping what was found and done
  // there.
  if (known != rows_.end()) {
    known->typed = true;
    return;
  }
  const int row = static_cast<int>(rows_.size());
  beginInsertRows({}, row, row);
  rows_.push_back(TRow{name, true, {}, {}, {}, {}, {}});
  endInsertRows();
}

void TFleetTableModel::Found(int row, const TFleetChargerResult& found) {
  rows_[static_cast<std::size_t>(row)].found = found;
  RowChanged(row);
}

void TFleetTableModel::Started(const std::vector<int>& rows) {
  for (const int row : rows) {
    TRow& each = rows_[static_cast<std::size_t>(row)];
    // An empty progress marks the row as under an operation, which keeps SetListedPorts from
    // removing it; the old result, detail and comparison are cleared so nothing of the last
    // operation shows.
    each.progress = TFleetProgress{};
    each.result = "waiting";
    each.resultDetail.clear();
    each.changes.reset();
    RowChanged(row);
  }
}

void TFleetTableModel::Progressed(int row, const TFleetProgress& progress) {
  TRow& each = rows_[static_cast<std::size_t>(row)];
  each.progress = progress;
  each.result = progress.caption;
  RowChanged(row);
}

void TFleetTableModel::Finished(int row, TFleetOperation operation,
                                const TFleetChargerResult& result) {
  TRow& each = rows_[static_cast<std::size_t>(row)];
  // Clearing progress blanks the progress column and lets the next listing remove the row again if
  // its port is gone.
  each.progress.reset();
  // What the operation learnt of the charger is the latest look at the port:
  // one that said its serial number is connected, whatever came of the rest.
  each.found = result;
  // A result with a serial number counts as connected in the state column even when the operation
  // failed, e.g. a refused write.
  if (result.serial) each.found->outcome = TFleetOutcome::ok;
  each.result = FleetOutcomeWord(operation, result.outcome);
  // Success with a comparison adds the first line of its changes, a failure with messages adds
  // their first line, anything else is the bare word; the whole messages stay in resultDetail for
  // the tooltip.
  if (result.outcome == TFleetOutcome::ok && result.changes)
    each.result += ": " + FirstLine(result.changes->text);
  else if (result.outcome != TFleetOutcome::ok && !result.message.empty())
    each.result += ": " + FirstLine(result.message);
  each.resultDetail = result.message;
  each.changes = result.changes;
  RowChanged(row);
}

void TFleetTableModel::RowChanged(int row) {
  // Covers column 0 through the last, since one update can change several cells of the row.
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TFleetTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFleetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TFleetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TRow& each = rows_[static_cast<std::size_t>(index.row())];
  const auto& found = each.found;
  if (role == kProgressRole) {
    if (index.column() != progressColumn || !each.progress) return {};
    const TFleetProgress& step = *each.progress;
    // A total of 0 gives 0.0 rather than dividing by zero; 30 done of 120 gives 0.25.
    return step.total > 0 ? double(step.done) / step.total : 0.0;
  }
  if (role == Qt::ToolTipRole) {
    // index.data() is the display text, so port and firmware tooltips show a cut-off cell whole.
    if (index.column() == portColumn || index.column() == firmwareColumn)
      return index.data().toString();
    if (index.column() == stateColumn && found) return Text(found->message);
    if (index.column() == resultColumn) return Text(each.resultDetail);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case portColumn: return Text(each.port);
    case serialColumn: return found && found->serial ? Text(SerialText(*found->serial)) : QString();
    case typeColumn: return found ? Text(TypeName(found->chargerType)) : QString();
    case firmwareColumn: return found ? Text(found->firmware) : QString();
    // A port not looked at yet shows "looking".
    case stateColumn: return found ? Text(StateText(*found)) : QString("looking");
    case progressColumn:
      // Integer percent, truncated: 30 of 120 shows "25 %", 1 of 3 shows "33 %".
      return each.progress && each.progress->total > 0
                 ? QString("%1 %").arg(100 * each.progress->done / each.progress->total)
                 : QString();
    case resultColumn: return Text(each.result);
    default: return {};
  }
}

QVariant TFleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Headings follow the TColumn order; sections outside it get an empty variant.
  static const char* const kHeadings[] = {"Port",  "Serial number", "Type",  "Firmware",
                                          "State", "Progress",      "Result"};
  return section >= 0 && section < kColumns ? kHeadings[section] : QVariant();
}
