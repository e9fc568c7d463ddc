#include "sim/ChargerServer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace {

// While this many answer bytes wait, what the PC sends is left unread, as a
// charger that is still talking does not listen: a PC that sends without reading
// cannot make the charger hoard memory, and no answer is lost.
constexpr std::size_t kMostQueued = 1 << 16;

TChargerServer::TClock::duration ByteTime(int rate) {
  return std::chrono::nanoseconds(10'000'000'000LL / rate);  // 8N1: ten bits
}

bool WouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

}  // namespace

TChargerServer::TChargerServer(TVirtualCharger& charger, TAnswerFaults& faults, bool pace,
                               TSave save)
    : charger_(charger), faults_(faults), pace_(pace), save_(std::move(save)) {
  charger_.OnWrite([this](std::uint8_t, std::uint8_t) { pageChanged_ = true; });
}

TChargerServer::~TChargerServer() {
  charger_.OnWrite(nullptr);
}

int TChargerServer::Run(int masterFd, int stopFd) {
  std::array<std::uint8_t, 256> received{};
  for (;;) {
    if (!SendDue(masterFd, TClock::now())) return -1;
    if (outgoing_.empty() && pageChanged_) {
      pageChanged_ = false;
      if (save_) save_(charger_.Page());
    }
    const auto now = TClock::now();
    const bool blocked = !outgoing_.empty() && outgoing_.front().due <= now;
    const bool listening = outgoing_.size() < kMostQueued;
    pollfd fds[2] = {
        {stopFd, POLLIN, 0},
        {masterFd, static_cast<short>((listening ? POLLIN : 0) | (blocked ? POLLOUT : 0)), 0}};
    const auto timeout = PollTimeout(now);
    if (ppoll(fds, 2, blocked || !timeout ? nullptr : &*timeout, nullptr) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (fds[0].revents != 0) return 0;
    if ((fds[1].revents & POLLIN) != 0) {
      const ssize_t count = read(masterFd, received.data(), received.size());
      if (count < 0 && !WouldBlock()) return -1;
      const auto arrival = TClock::now();
      for (ssize_t i = 0; i < count; ++i) Take(received[static_cast<std::size_t>(i)], arrival);
    } else if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return -1;
    }
  }
}

void TChargerServer::Take(std::uint8_t byte, TClock::time_point now) {
  // The answer goes out at the rate the command came in: the answer to 0x86
  // is still slow.
  const auto byteTime = ByteTime(charger_.Rate());
  lineClock_ = std::max(lineClock_, now) + byteTime;
  for (const std::uint8_t answer : charger_.Receive(byte)) {
    lineClock_ += byteTime;
    const auto arrived = faults_.Pass(answer);
    if (arrived) outgoing_.push_back({*arrived, pace_ ? lineClock_ : now});
  }
}

bool TChargerServer::SendDue(int masterFd, TClock::time_point now) {
  std::array<std::uint8_t, 512> chunk{};
  for (;;) {
    std::size_t count = 0;
    while (count < outgoing_.size() && count < chunk.size() && outgoing_[count].due <= now) {
      chunk[count] = outgoing_[count].value;
      ++count;
    }
    if (count == 0) return true;
    const ssize_t written = write(masterFd, chunk.data(), count);
    if (written < 0) return WouldBlock();
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + written);
    if (static_cast<std::size_t>(written) < count) return true;  // the terminal is full
  }
}

std::optional<timespec> TChargerServer::PollTimeout(TClock::time_point now) const {
  if (outgoing_.empty()) return std::nullopt;
  // To the nanosecond: a wait rounded to whole milliseconds would make the line
  // look slower than it is.
  const auto wait =
      std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(outgoing_.front().due - now),
               std::chrono::nanoseconds(0));
  return timespec{static_cast<time_t>(wait.count() / 1000000000),
                  static_cast<long>(wait.count() % 1000000000)};
}
