#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A network serial server whose port has modem lines and a communication box
// on them, for what ser2net on a pseudo-terminal cannot show: it speaks the
// com-port option as its RFC has a server do it (each command answered with its
// code plus 100, a change of the modem lines notified), and the box loops DTR
// back, inverted, onto the ring indicator (or the ring indicator is stuck on).
// Data bytes are echoed. One client, served on a thread of its own.
class TComPortServerScript {
 public:
  explicit TComPortServerScript(bool ringStuckOn) : ringStuckOn_(ringStuckOn) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TComPortServerScript() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }

  int Port() const { return port_; }
  // Every com-port command the client sent: its code and first value byte.
  std::vector<std::pair<int, int>> Commands() {
    const std::lock_guard lock(mutex_);
    return commands_;
  }

 private:
  static constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kComPort = 44;

  std::uint8_t ModemState() const { return (ringStuckOn_ || !dtr_) ? 0x40 : 0x00; }

  void Send(int fd, std::vector<std::uint8_t> bytes) {
    if (write(fd, bytes.data(), bytes.size()) < 0) return;
  }
  void Answer(int fd, std::uint8_t code, std::vector<std::uint8_t> value) {
    std::vector<std::uint8_t> out = {kIac, kSb, kComPort, static_cast<std::uint8_t>(code + 100)};
    for (const std::uint8_t byte : value) {
      out.push_back(byte);
      if (byte == kIac) out.push_back(kIac);
    }
    out.insert(out.end(), {kIac, kSe});
    Send(fd, out);
  }

  void Command(int fd, const std::vector<std::uint8_t>& sub) {
    if (sub.size() < 3 || sub[0] != kComPort) return;
    const std::uint8_t code = sub[1];
    const std::vector<std::uint8_t> value(sub.begin() + 2, sub.end());
    {
      const std::lock_guard lock(mutex_);
      commands_.emplace_back(code, value[0]);
    }
    const std::uint8_t before = ModemState();
    if (code == 5 && value[0] == 7) {
      Answer(fd, code, {static_cast<std::uint8_t>(dtr_ ? 8 : 9)});
      return;
    }
    if (code == 5 && (value[0] == 8 || value[0] == 9)) dtr_ = value[0] == 8;
    Answer(fd, code, value);
    if (code == 11 || ModemState() != before) Answer(fd, 7, {ModemState()});
  }

  void Serve() {
    pollfd waiting{listener_, POLLIN, 0};
    while (!stop_ && poll(&waiting, 1, 50) <= 0) {
    }
    if (stop_) return;
    const int fd = accept(listener_, nullptr, nullptr);
    std::vector<std::uint8_t> sub;
    enum { data, iac, option, subnegotiation, subIac } state = data;
    while (!stop_) {
      pollfd client{fd, POLLIN, 0};
      if (poll(&client, 1, 50) <= 0) continue;
      std::uint8_t bytes[256];
      const ssize_t count = read(fd, bytes, sizeof bytes);
      if (count <= 0) break;
      std::vector<std::uint8_t> echo;
      for (ssize_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (state) {
          case data:
            if (byte == kIac) {
              state = iac;
            } else {
              echo.push_back(byte);
            }
            break;
          case iac:
            if (byte == kIac) {
              echo.insert(echo.end(), {kIac, kIac});
              state = data;
            } else if (byte == kSb) {
              sub.clear();
              state = subnegotiation;
            } else {
              state = byte >= 251 ? option : data;
            }
            break;
          case option: state = data; break;
          case subnegotiation:
            if (byte == kIac) {
              state = subIac;
            } else {
              sub.push_back(byte);
            }
            break;
          case subIac:
            if (byte == kSe) {
              Send(fd, echo);
              echo.clear();
              Command(fd, sub);
              state = data;
            } else {
              sub.push_back(byte);
              state = subnegotiation;
            }
            break;
        }
      }
      Send(fd, echo);
    }
    close(fd);
  }

  bool ringStuckOn_;
  bool dtr_ = false;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<int, int>> commands_;
  std::thread thread_;
};
