/*
 * Decides which folders are searched for the configuration and for the shipped files, in a fixed
 * order of priority, dropping empty and duplicate entries. The first folder that holds the wanted
 * file wins. A missing configuration yields a message listing every folder searched, and a missing
 * template falls back to the install folder.
 */
#include "session/InstallPlaces.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kTemplateName[] = "New.T61";

// A folder's name as written, without "." or ".." parts or a closing separator.
fs::path Normal(const std::string& folder) {
  // Compares folders lexically: "/opt/b/" and "/opt/b/./" both become "/opt/b". Links are not
  // resolved, and a relative path is not compared with its absolute form. A root such as "/" has
  // no relative path and is kept as it is.
  fs::path normal = fs::path(folder).lexically_normal();
  if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
  return normal;
}

// The folders in order, each once, without the empty ones.
std::vector<std::string> Folders(std::initializer_list<const std::string*> candidates) {
  std::vector<std::string> folders;
  for (const std::string* folder : candidates) {
    if (folder->empty()) continue;
    const auto same = [&](const std::string& kept) { return Normal(kept) == Normal(*folder); };
    // The first spelling of a folder is the one kept, so the order of the candidates decides
    // priority.
    if (std::none_of(folders.begin(), folders.end(), same)) folders.push_back(*folder);
  }
  return folders;
}

bool Holds(const std::string& folder, const std::string& name) {
  std::error_code error;
  // Any error, such as a folder that cannot be searched, counts as not holding the file.
  return fs::exists(fs::path(folder) / name, error);
}

}  // namespace

TInstallPlaces TInstallPlaces::Of(std::string installDirOption, std::string programDir) {
  TInstallPlaces places;
  places.installDir = std::move(installDirOption);
  places.home = qEnvironmentVariable("BATLINK_HOME").toStdString();
  places.programDir = std::move(programDir);
  return places;
}

std::string TInstallPlaces::InstallFolder() const {
  const auto folders = Folders({&installDir, &home, &programDir});
  // With every candidate empty, the current directory is used.
  return folders.empty() ? std::string(".") : folders.front();
}

std::vector<std::string> TInstallPlaces::ConfigFolders() const {
  return Folders({&installDir, &home, &programDir, &systemDir});
}

std::vector<std::string> TInstallPlaces::SharedFolders() const {
  return Folders({&installDir, &home, &programDir, &sharedDir});
}

std::variant<std::string, TMessage> FindConfigFile(const TInstallPlaces& places) {
  const auto folders = places.ConfigFolders();
  for (const auto& folder : folders)
    if (Holds(folder, kConfigFileName)) return (fs::path(folder) / kConfigFileName).string();
  std::string text = std::string("File not found: ") + kConfigFileName +
                     "  =>  Read the installation instructions!\nLooked in:";
  for (const auto& folder : folders) text += "\n" + folder;
  return TMessage{"", text};
}

std::variant<TConfiguration, TMessage> ReadInstalledConfiguration(const TInstallPlaces& places,
                                                                  const TConfigPolicy& policy) {
  auto found = FindConfigFile(places);
  if (auto* message = std::get_if<TMessage>(&found)) return *message;
  // ReadConfiguration uses its default place here: this PC and today.
  return ReadConfiguration(std::get<std::string>(found), policy);
}

std::string SharedFilesFolder(const TInstallPlaces& places) {
  for (const auto& folder : places.SharedFolders())
    if (Holds(folder, kTemplateName)) return folder;
  return places.InstallFolder();
}
