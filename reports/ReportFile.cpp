#include "reports/ReportFile.h"

#include <cstdio>

int WriteReportFile(const std::string& path, const std::string& text) {
  // Binary: the text already carries its "\n" line ends.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return -1;
  bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fflush(file) == 0 && ok;
  // A full disk may show only when the last buffer goes out at close.
  ok = std::fclose(file) == 0 && ok;
  return ok ? 0 : -1;
}
