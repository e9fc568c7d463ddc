#pragma once

#include <string>

#include "base/CommandHost.h"
#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"
#include "model/Parameters.h"

inline constexpr char kParameterChangedTitle[] = "Parameter changed!";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kChargerData[] = "Charger data";

// New, Open, Save, Save As and the question before closing, with every message
// and question going through the user interface seam.
class TFileCommands {
 public:
  TFileCommands(TFieldEditor& fields, TUserInterface& ui, TCommandHost& host,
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
  TCommandHost& host_;
  std::string templatePath_;
};
