#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/BuildInfo.h"
#include "base/Message.h"
#include "session/ConfigPolicy.h"
#include "session/Configuration.h"

// The folders a program looks in for its files. An empty folder is left out.
//   the configuration: --install-dir, BATLINK_HOME, the program's own folder
//     (a portable install), the system's folder (/etc/batlink, where the
//     administrator also sets the policy); the first that has it wins
//   the template, the shipped sets and the manual: --install-dir, BATLINK_HOME,
//     the program's own folder, the shared data folder of the package
//     (/usr/share/batlink)
struct TInstallPlaces {
  std::string installDir;  // --install-dir
  std::string home;        // BATLINK_HOME
  std::string programDir;  // the folder of the running program
  std::string systemDir = kSystemPolicyRoot;
  std::string sharedDir = kSharedDataFolder;

  // The places of a program in `programDir`, with BATLINK_HOME from the environment.
  static TInstallPlaces Of(std::string installDirOption, std::string programDir);

  // Where a copied configuration goes: the first of --install-dir,
  // BATLINK_HOME and the program's folder.
  std::string InstallFolder() const;
  std::vector<std::string> ConfigFolders() const;
  std::vector<std::string> SharedFolders() const;
};

// The path of BATLINK.CFG in the first folder that has one, or the message for
// a configuration that is nowhere: "File not found: ..." with every place looked in.
std::variant<std::string, TMessage> FindConfigFile(const TInstallPlaces& places);

// FindConfigFile, then ReadConfiguration of what it found.
std::variant<TConfiguration, TMessage> ReadInstalledConfiguration(const TInstallPlaces& places,
                                                                  const TConfigPolicy& policy);

// The folder of the shipped files: the first shared folder that has the
// template New.T61; the install folder when none has.
std::string SharedFilesFolder(const TInstallPlaces& places);
