/*
 * Makes a private temporary folder from a unique name template and, when that succeeds, names the
 * report file inside it.
 */
#include "session/ScratchReportFile.h"

#include <QDir>

namespace {

constexpr char kReportFileName[] = "TAV.TXT";

}  // namespace

TScratchReportFile::TScratchReportFile() : folder_(QDir::tempPath() + "/batlink-XXXXXX") {
  if (folder_.isValid()) path_ = folder_.filePath(kReportFileName).toStdString();
}
