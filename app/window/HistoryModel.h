#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "history/HistoryStore.h"

// The entries of a history as the History dialog lists them: newest first, a
// page at a time as the person scrolls, filtered by serial number in the
// query itself, so that a history of years opens at once.
class THistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPage = 200;

  explicit THistoryModel(THistoryStore& store, QObject* parent = nullptr);

  // Lists from the newest again, only those of `serial` when it is given;
  // what went wrong, if anything.
  std::optional<TMessage> Restart(std::optional<unsigned> serial);
  // Lists nothing.
  void Clear();
  const THistoryEntry& Entry(int row) const { return entries_[static_cast<size_t>(row)]; }
  // What the last page read had to say: a failure, or rows that are not whole.
  const std::optional<TMessage>& Problem() const { return problem_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  void ReadPage();

  THistoryStore& store_;
  THistoryQuery query_;
  std::vector<THistoryEntry> entries_;
  std::vector<long long> notWhole_;
  bool more_ = false;
  std::optional<TMessage> problem_;
};
