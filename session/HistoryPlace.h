#pragma once

#include <optional>
#include <string>

// Why files cannot be made in `folder`, or nothing: it must exist and take new
// files. Nothing is left behind by the check.
std::optional<std::string> FolderProblem(const std::string& folder);

// Why a file chosen for the service history cannot hold it, or nothing: its
// folder must exist and take new files, and a file already there must be a
// history database or empty. Nothing is changed on the way.
std::optional<std::string> HistoryFileProblem(const std::string& path);
