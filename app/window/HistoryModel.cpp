/*
 * Reads history entries from the store into a table model a page at a time. Restart clears
 * everything and reads the first kPage entries, filtered by serial in the query; the view then
 * calls canFetchMore and fetchMore as it scrolls, and each ReadPage continues after the last entry
 * read through query_.olderThan. problem_ holds either a read failure or a note naming every
 * not-whole row met so far.
 */
#include "app/window/HistoryModel.h"

#include <QStringList>

#include "history/HistorySet.h"

namespace {

// The order matches CellText, where every column past the fifth falls to the user.
const QStringList kColumns = {"Time",     "Serial number", "Charger type",
                              "Firmware", "Action",        "User"};

std::string CellText(const THistoryEntry& e, int column) {
  switch (column) {
    case 0: return HistoryLocalTime(e);
    case 1: return HistorySerialText(e);
    case 2: return HistoryTypeName(e);
    case 3: return HistoryFirmwareText(e);
    case 4: return std::string(HistoryActionName(e.action));
    default: return e.userNumber;
  }
}

}  // namespace

THistoryModel::THistoryModel(THistoryStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

void THistoryModel::Clear() {
  beginResetModel();
  entries_.clear();
  notWhole_.clear();
  problem_.reset();
  // A fresh query, so an olderThan from the previous listing cannot carry over.
  query_ = {};
  more_ = false;
  endResetModel();
}

std::optional<TMessage> THistoryModel::Restart(std::optional<unsigned> serial) {
  Clear();
  query_.serial = serial;
  query_.limit = kPage;
  ReadPage();
  return problem_;
}

void THistoryModel::ReadPage() {
  THistoryListing listing;
  if (auto failure = store_.List(listing, query_)) {
    problem_ = std::move(failure);
    // A failure stops fetching, so the view does not retry on every scroll.
    more_ = false;
    return;
  }
  // Only a full page promises more: 200 rows read on, 137 end it; when exactly 200 exist, one
  // further read returns none and ends it.
  more_ = listing.rows == kPage;
  query_.olderThan = listing.last;
  notWhole_.insert(notWhole_.end(), listing.notWhole.begin(), listing.notWhole.end());
  // The ids gather across pages, so the note names all of them and replaces any earlier one.
  if (!notWhole_.empty()) problem_ = TMessage{kHistoryTitle, HistoryNotWholeText(notWhole_) + "."};
  // An empty page inserts nothing, as beginInsertRows needs a last row no lower than the first.
  if (listing.entries.empty()) return;
  const int first = static_cast<int>(entries_.size());
  beginInsertRows({}, first, first + static_cast<int>(listing.entries.size()) - 1);
  entries_.insert(entries_.end(), std::make_move_iterator(listing.entries.begin()),
                  std::make_move_iterator(listing.entries.end()));
  endInsertRows();
}

int THistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int THistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant THistoryModel::data(const QModelIndex& index, int role) const {
  // Rows past the entries read give nothing.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return QString::fromStdString(CellText(Entry(index.row()), index.column()));
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= kColumns.size())
    return {};
  return kColumns[section];
}

bool THistoryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && more_;
}

void THistoryModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) ReadPage();
}
