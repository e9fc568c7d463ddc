#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/CommandHost.h"
#include "base/MonitorSwitch.h"
#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"
#include "files/ParameterFile.h"
#include "model/Parameters.h"

inline constexpr char kParameterChangedTitle[] = "Parameter changed!";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kChargerData[] = "Charger data";
inline constexpr char kTemplateUnreadable[] =
    "File NEW not found or problem with reading from the file";

// What a person is told of a parameter file that LoadFile refused with `result`.
TMessage LoadFailureMessage(TLoadResult result, const std::string& path, const TParameters& set);

// What of the session the file commands look at and change.
struct TFileSessionState {
  const bool& linkBusy;     // a transfer runs: no file command starts
  TMonitorSwitch& monitor;  // no monitor tick while a set is taken over
  // A set came from a file: no automatic read, and the write as the locking allows it.
  std::function<void()> markLoadedFromFile;
};

// What is on show when a save is asked for: the page, and a report page's text.
struct TShownPage {
  ActivePage page = ActivePage::parameters;
  std::string reportText;
};

// New, Open, Save, Save As and the question before closing, with every message
// and question going through the user interface seam. The commands take the
// image as it is: whatever shows it commits what is typed before it calls them.
class TFileCommands {
 public:
  TFileCommands(TFieldEditor& fields, TUserInterface& ui, TCommandHost& host,
                TFileSessionState session, std::string templatePath);

  struct TOpenResult {
    bool loaded = false;   // a file was picked and loaded
    bool limited = false;  // the limit check changed the set
  };

  void New();
  TOpenResult Open();
  // True when the page was saved or the report exported.
  bool Save(const TShownPage& shown = {});
  bool SaveAs(const TShownPage& shown = {});
  // The common open path; true when the set was loaded.
  bool LoadParameters(const std::string& path);
  // The set of a parameter file, without touching the set on show; none when
  // it cannot be read (the message shown as Open shows it).
  std::optional<TParameters> ReadSet(const std::string& path);
  // Compare with file: the changes from the set on show to a file the person
  // chooses, shown to the person.
  void CompareWithFile();

  // Makes `set` (its page and firmware version) the set on screen as Open does
  // with a file, under `name`, which is no file: Save asks for one.
  TOpenResult OpenSet(const TParameters& set, const std::string& name);
  // Asked when the window closes; false keeps it open.
  bool MayClose(const TShownPage& shown = {});

  // The open dialog's file name: where the next open and save dialogs start.
  std::string openDialogFileName = "Untitled.T61";
  // The file the last save wrote, its extension added or changed as the save
  // does; empty before the first.
  std::string savedPath;

 private:
  bool CheckLimits();
  // An unchanged set may be replaced; a changed one after "Load new parameters?".
  bool MayReplaceShownSet();
  // The message for a file LoadFile refused with `result`.
  void ShowLoadFailure(TLoadResult result, const std::string& path, const TParameters& set);
  TFileDialog OpenDialog(const std::string& title) const;
  // What follows a load whose result is `result`: the messages of a refused
  // set, or the set shown under `name` (a file's path when `fromFile`); true
  // when it was taken.
  bool TakeLoaded(TLoadResult result, const std::string& name, bool fromFile);
  // The parameter page holds no valid set: nothing of it may be saved.
  bool RefuseInvalidSave(ActivePage page);
  void PrepareSave();
  bool SaveUnderChosenName(const TShownPage& shown);
  // Saves the parameter page; false after "Write error".
  bool SaveParameterFile(const std::string& path);
  bool ExportReport(const std::string& text, const std::string& path);

  TParameters& image_;
  TFieldEditor& fields_;
  TUserInterface& ui_;
  TCommandHost& host_;
  TFileSessionState session_;
  std::string templatePath_;
  // The name of the last set opened from elsewhere than a file.
  std::string setName_;
};
