/*
 * Picks one save path per serial under a single mutex, so two chargers of the fleet that report
 * the same serial at once never get the same name.
 */
#include "fleet/FleetFolder.h"

#include <filesystem>

std::string TFleetFolder::Reserve(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  for (int n = 1;; ++n) {
    // The first try, n = 1, has no suffix, so the second name is "-2".
    const std::string name = serial + (n == 1 ? "" : "-" + std::to_string(n)) + ".T61";
    const std::string path = (std::filesystem::path(folder_) / name).string();
    std::error_code error;
    if (reserved_.count(path) ||
        std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      continue;
    reserved_.insert(path);
    return path;
  }
}
