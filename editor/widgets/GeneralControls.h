#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"
#include "editor/fields/ParametersView.h"

class QComboBox;
class QLabel;

// The group box `GB1` "Battery Charger Parameters": the phase count `P1`, the
// general parameters `P2`..`P10` and `Pb`, and the charger type `P11`. Each
// control shows one field; a typed text reaches the page on Enter, on leaving
// the control or (`Pb`) on choosing from its list.
class TGeneralControls : public QGroupBox {
  Q_OBJECT

 public:
  TGeneralControls(TFieldEditor& fields, TUserInterface& ui, QWidget* parent);

  // The general part of a refresh.
  void Show(const TParametersView& view);
  // Commits what is typed into P2..P10, as leaving each of them would.
  void CommitTexts();
  void SetChargerTypeEnabled(bool enabled);
  // Tab goes through the controls column by column, then on to `next`.
  void ChainTabOrder(QWidget* next);

 signals:
  // A handler has synchronised the page with its reference copy.
  void Edited();
  // The whole page is to be shown again (the phase count or charger type changed).
  void RefreshRequested();
  // A typed value was not taken as typed: what the field kept, for the status line.
  void StatusMessage(const QString& text);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void Build();
  int FieldOf(const QObject* control) const;
  QString Text(int fieldId) const;
  void SetText(int fieldId, const QString& text);
  void Render(int fieldId);
  bool IsValueControl(int fieldId) const;
  // Text typed into the control since it last showed its field.
  bool HoldsTyping(int fieldId) const;

  // Handlers of the phase count.
  void PhaseCountChosen(int entry);
  // "+" and "-" step the count, Enter takes the typed count.
  bool PhaseCountKeyPressed(const QKeyEvent& key);
  void TakeTypedPhaseCount();
  void CommitPhaseCount();
  std::optional<int> TypedPhaseCount();
  // Handlers of P2..P10 and Pb.
  bool GeneralFieldKeyPressed(int fieldId, const QKeyEvent& key);
  void CommitGeneralField(int fieldId);
  // Stores the control's text in its field and shows what was stored.
  void Enter(int fieldId);
  void Tell(const std::optional<std::string>& notice);
  void ChargerTypeChosen(int entry);

  TFieldEditor& fields_;
  TUserInterface& ui_;
  // By field id: P1, P2, P3, P4, P5, Pb, P6, P7, P8, P9, P10.
  std::array<QWidget*, kGeneralControls> controls_{};
  QComboBox* chargerType_ = nullptr;
  QLabel* batteryTypeLabel_ = nullptr;
};
