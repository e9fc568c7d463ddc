/*
 * Builds the version texts from the project version and the Qt version reported at run time.
 */
#include "session/ProgramVersion.h"

#include <QtGlobal>

#include "base/BuildInfo.h"

std::string QtVersionText() {
  return std::string("Qt ") + qVersion();
}

std::string VersionLine(const std::string& program) {
  return program + " " + kProjectVersion + " (" + QtVersionText() + ")";
}
