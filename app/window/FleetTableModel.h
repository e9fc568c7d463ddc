#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <vector>

#include "fleet/Fleet.h"

// The table of Tools > Chargers on all ports...: a row a port, with the charger
// last found there and what the last operation did to it.
class TFleetTableModel : public QAbstractTableModel {
 public:
  enum TColumn {
    portColumn,
    serialColumn,
    typeColumn,
    firmwareColumn,
    stateColumn,
    progressColumn,
    resultColumn,
    kColumns
  };
  // The share of the transfer done, 0 to 1, in the progress column; none when idle.
  static constexpr int kProgressRole = Qt::UserRole;

  struct TRow {
    std::string port;
    bool typed = false;                        // typed in: kept when the system no longer lists it
    std::optional<TFleetChargerResult> found;  // what the last look at the port found
    std::optional<TFleetProgress> progress;    // while an operation works on it
    std::string result;                        // what the last operation did
    std::string resultDetail;                  // its messages
    std::optional<TChangeReview> changes;      // the last comparison's
  };

  explicit TFleetTableModel(QObject* parent = nullptr);

  const std::vector<TRow>& Rows() const { return rows_; }
  // The ports the system lists: new ones are added, typed ones kept, the
  // others that are gone removed.
  void SetListedPorts(const std::vector<std::string>& ports);
  // A port typed in; one the table has already is kept from now on.
  void AddTypedPort(const std::string& name);

  // What a look at the port `row` found.
  void Found(int row, const TFleetChargerResult& found);
  void Started(const std::vector<int>& rows);
  void Progressed(int row, const TFleetProgress& progress);
  void Finished(int row, TFleetOperation operation, const TFleetChargerResult& result);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void RowChanged(int row);

  std::vector<TRow> rows_;
};
