/*
 * Checks a place for the service history before it is used. Its folder must exist and accept new
 * files, and a file already there must be empty or start with the SQLite header. Each check
 * returns a reason text or nothing.
 */
#include "session/HistoryPlace.h"

#include <QTemporaryFile>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Whether a file can be made in `folder`: only trying it tells, for the
// owner, for others and on file systems that refuse every new file.
bool TakesNewFiles(const fs::path& folder) {
  // The XXXXXX is replaced by a unique suffix, and the probe is removed when it goes out of scope.
  QTemporaryFile probe(QString::fromStdString((folder / ".batlink-check-XXXXXX").string()));
  return probe.open();
}

bool IsDatabaseFile(const fs::path& file) {
  constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::array<char, sizeof kHeader> start{};
  // A file shorter than the 16 header bytes fails the read and counts as no database.
  std::ifstream in(file, std::ios::binary);
  return in.read(start.data(), start.size()) &&
         std::memcmp(start.data(), kHeader, start.size()) == 0;
}

}  // namespace

std::optional<std::string> FolderProblem(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return "the folder " + folder + " does not exist";
  if (!TakesNewFiles(folder)) return "no file can be made in the folder " + folder;
  return std::nullopt;
}

std::optional<std::string> HistoryFileProblem(const std::string& path) {
  const fs::path file = fs::absolute(fs::path(path));
  const fs::path folder = file.parent_path();
  if (auto problem = FolderProblem(folder.string())) return problem;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // A missing file passes, since it will be made.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (status.type() == fs::file_type::directory) return "it is a folder";
  if (status.type() != fs::file_type::regular) return "it is no regular file";
  // An empty regular file passes; if its size cannot be read, it falls through to the header
  // check.
  if (fs::file_size(file, error) == 0 && !error) return std::nullopt;
  if (!IsDatabaseFile(file)) return "it is no history file";
  return std::nullopt;
}
