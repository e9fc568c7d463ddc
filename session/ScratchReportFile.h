#pragma once

#include <QTemporaryDir>
#include <string>

// The report file that the report pages are built through. It lives in a folder
// of its own that only this user can enter, made afresh for each run, so that no
// other local user can plant a file or a link under its name; the folder goes
// when the object does.
class TScratchReportFile {
 public:
  TScratchReportFile();
  TScratchReportFile(const TScratchReportFile&) = delete;
  TScratchReportFile& operator=(const TScratchReportFile&) = delete;

  // The file's path ("TAV.TXT" in the private folder); empty when no private
  // folder could be made, and then every write to it fails.
  const std::string& Path() const { return path_; }

 private:
  // Made with a unique name and for this user alone; removed with everything in it.
  QTemporaryDir folder_;
  std::string path_;
};
