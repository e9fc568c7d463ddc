#pragma once

#include <string>

#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"
#include "model/Parameters.h"

enum class ActivePage { parameters, ahCounters, status, other };

// What the file commands need of the window, or of whatever stands in for it.
class TFileCommandHost {
 public:
  virtual ~TFileCommandHost() = default;
  virtual bool LinkBusy() const = 0;
  virtual ActivePage CurrentPage() const = 0;
  // Commits what is typed on the parameter page and not committed yet.
  virtual void UpdateParameters() = 0;
  // The text a report page holds.
  virtual std::string ReportText(ActivePage page) const = 0;
  // A new image came from a file: caption, charger type selector, locking, and
  // the parameter page made active and refreshed.
  virtual void ShowNewImage() = 0;
  virtual void RefreshParameters() = 0;
  virtual void UpdateCaption() = 0;
  // Recomputes the enabled and visible state of the governed controls.
  virtual void RefreshLocking() = 0;
  // The connection monitor's timer: commands that must not be interleaved
  // with a monitor tick stop it and give it back its state afterwards.
  virtual bool MonitorRunning() const = 0;
  virtual void SetMonitorRunning(bool running) = 0;
  // A set from a file: no automatic read until the next read, and no write
  // unless service access and a selected charger allow it.
  virtual void MarkLoadedFromFile() = 0;
};

// Stops the connection monitor for as long as it lives, then gives the timer
// back the state it had.
class TMonitorPause {
 public:
  explicit TMonitorPause(TFileCommandHost& host) : host_(host), wasRunning_(host.MonitorRunning()) {
    host_.SetMonitorRunning(false);
  }
  ~TMonitorPause() { host_.SetMonitorRunning(wasRunning_); }
  TMonitorPause(const TMonitorPause&) = delete;
  TMonitorPause& operator=(const TMonitorPause&) = delete;

 private:
  TFileCommandHost& host_;
  bool wasRunning_;
};

inline constexpr char kParameterChangedTitle[] = "Parameter changed!";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kChargerData[] = "Charger data";

// New, Open, Save, Save As and the question before closing, with every message
// and question going through the user interface seam.
class TFileCommands {
 public:
  TFileCommands(TFieldEditor& fields, TUserInterface& ui, TFileCommandHost& host,
                std::string templatePath);

  struct TOpenResult {
    bool loaded = false;   // a file was picked and loaded
    bool limited = false;  // the limit check changed the set
  };

  void New();
  TOpenResult Open();
  // True when the page was saved or the report exported.
  bool Save();
  bool SaveAs();
  // The common open path; true when the set was loaded.
  bool LoadParameters(const std::string& path);
  // Asked when the window closes; false keeps it open.
  bool MayClose();
  // "Load new parameters?" with the given title; true for Yes.
  bool CheckLoadPar(const std::string& title);

  // The open dialog's file name: where the next open and save dialogs start.
  std::string openDialogFileName = "Untitled.T61";

 private:
  bool CheckLimits();
  // The parameter page holds no valid set: nothing of it may be saved.
  bool RefuseInvalidSave();
  void PrepareSave();
  bool SaveUnderChosenName();
  // Saves the parameter page; false after "Write error".
  bool SaveParameterFile(const std::string& path);
  bool ExportReport(ActivePage page, const std::string& path);

  TParameters& image_;
  TFieldEditor& fields_;
  TUserInterface& ui_;
  TFileCommandHost& host_;
  std::string templatePath_;
};
