#pragma once

#include <mutex>
#include <set>
#include <string>

// The folder a fleet read saves into, one file per charger named by its serial
// number: "4660.T61", and "4660-2.T61", "4660-3.T61" ... when that name is
// taken, by a file there or by another charger of the same fleet. Nothing is
// ever written over.
class TFleetFolder {
 public:
  explicit TFleetFolder(std::string folder) : folder_(std::move(folder)) {}

  // A name no file and no other charger of the fleet has, held for `serial`.
  std::string Reserve(const std::string& serial);

 private:
  std::string folder_;
  std::mutex mutex_;
  std::set<std::string> reserved_;
};
