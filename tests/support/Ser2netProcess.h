#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

// A free TCP port on the loopback address, as the system hands one out.
inline int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

// Whether something listens on the loopback `port` (read from the kernel's
// table, without connecting: a connection would open the served device).
inline bool ListensOnLoopback(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

// Debian's ser2net serving one serial device, for one test, on a free
// loopback port: as telnet with the com-port option (rfc2217://) or as raw
// bytes (tcp://). Stopped with the object. One server serves the device one
// way only: ser2net keeps a device to the entry that opened it until that
// entry's connection is fully closed.
class TSer2netProcess {
 public:
  enum TKind { comPort, raw };

  TSer2netProcess(const TTempDir& dir, const std::string& device, TKind kind)
      : config_(dir.File(Prefix(kind) + "-ser2net.yaml")),
        log_(dir.File(Prefix(kind) + "-ser2net.log")),
        pidFile_(dir.File(Prefix(kind) + "-ser2net.pid")),
        port_(FreeLoopbackPort()),
        name_(Prefix(kind) + "://127.0.0.1:" + std::to_string(port_)) {
    // As a bench runs it (docs/network-ports.md): the slow rate, the modem
    // lines left to the client, every byte passed on at once (no waiting to
    // gather bytes, no Nagle), and a new client takes the port over.
    std::ofstream(config_) << "%YAML 1.1\n---\nconnection: &bench\n  accepter: "
                           << (kind == comPort ? "telnet(rfc2217),tcp(nodelay)" : "tcp(nodelay)")
                           << ",127.0.0.1," << port_ << "\n  connector: serialdev," << device
                           << ",2400n81,local\n  options:\n    chardelay: false\n"
                              "    kickolduser: true\n";
  }
  ~TSer2netProcess() { Stop(); }
  TSer2netProcess(const TSer2netProcess&) = delete;
  TSer2netProcess& operator=(const TSer2netProcess&) = delete;

  // The port name that reaches the device through this server.
  const std::string& Name() const { return name_; }
  int Port() const { return port_; }
  std::string Log() const { return ReadText(log_); }

  // Starts the server; true once it listens.
  bool Start() {
    Stop();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      // In the foreground, its log on stdout, without lock files.
      execlp("ser2net", "ser2net", "-d", "-u", "-c", config_.c_str(), "-P", pidFile_.c_str(),
             nullptr);
      _exit(127);
    }
    for (int wait = 0; wait < 2000; ++wait) {
      if (ListensOnLoopback(port_)) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Ends the server and with it every connection it served.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static std::string Prefix(TKind kind) { return kind == comPort ? "rfc2217" : "tcp"; }

  std::string config_;
  std::string log_;
  std::string pidFile_;
  int port_;
  std::string name_;
  pid_t pid_ = -1;
};

// A server for `device`, started.
inline std::unique_ptr<TSer2netProcess> StartedServer(const TTempDir& dir,
                                                      const std::string& device,
                                                      TSer2netProcess::TKind kind) {
  auto server = std::make_unique<TSer2netProcess>(dir, device, kind);
  if (!server->Start()) ADD_FAILURE() << server->Log();
  return server;
}

// The rate `device` runs at, as its terminal settings say; B0 when they cannot be read.
inline speed_t TerminalSpeed(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios settings{};
  const bool read = fd >= 0 && tcgetattr(fd, &settings) == 0;
  if (fd >= 0) close(fd);
  return read ? cfgetospeed(&settings) : B0;
}
