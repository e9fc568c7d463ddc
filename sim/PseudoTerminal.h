#pragma once

#include <optional>
#include <string>

// A pseudo-terminal whose master side is the charger's end of the line. The
// slave side stays open here too, so the terminal does not hang up while the PC
// program closes and reopens its port. Both sides are raw; the master does not
// block.
class TPseudoTerminal {
 public:
  // The terminal, or nothing with `error` telling why.
  static std::optional<TPseudoTerminal> Open(std::string& error);

  TPseudoTerminal(TPseudoTerminal&& other) noexcept;
  TPseudoTerminal& operator=(TPseudoTerminal&&) = delete;
  ~TPseudoTerminal();

  int MasterFd() const { return master_; }
  // The device the PC program opens, such as /dev/pts/3.
  const std::string& SlaveName() const { return slaveName_; }

 private:
  TPseudoTerminal(int master, int slave, std::string slaveName);

  int master_;
  int slave_;
  std::string slaveName_;
};

// PATH as a symbolic link to the terminal's device, for as long as this lives.
// An existing PATH is replaced only when it is a link itself; at the end the link
// is removed only when it still points to this terminal.
class TDeviceLink {
 public:
  static std::optional<TDeviceLink> Create(const std::string& path, const std::string& target,
                                           std::string& error);

  TDeviceLink(TDeviceLink&& other) noexcept;
  TDeviceLink& operator=(TDeviceLink&&) = delete;
  ~TDeviceLink();

 private:
  TDeviceLink(std::string path, std::string target);

  std::string path_;
  std::string target_;
};
