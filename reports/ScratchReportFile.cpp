#include "reports/ScratchReportFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kReportFileName[] = "TAV.TXT";

// A new folder with a unique name, readable by this user alone.
std::string MakePrivateFolder() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) return {};
  std::string pattern = (base / "batlink-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700 and fails rather than reuse a name.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

TScratchReportFile::TScratchReportFile() : folder_(MakePrivateFolder()) {
  if (!folder_.empty()) path_ = (fs::path(folder_) / kReportFileName).string();
}

TScratchReportFile::~TScratchReportFile() {
  if (folder_.empty()) return;
  std::error_code error;
  fs::remove_all(folder_, error);
}
