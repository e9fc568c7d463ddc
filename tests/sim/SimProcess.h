#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Generous bounds for a loaded (or sanitized) build; nothing waits this long
// when the program behaves.
inline constexpr int kStartWaitMs = 20000;
inline constexpr int kByteWaitMs = 5000;

// The built batlink-sim, run as a test peer: its stdout comes through a pipe,
// its stderr goes to `errorFile`.
class TSimProcess {
 public:
  TSimProcess(const std::vector<std::string>& args, const std::string& errorFile) {
    int out[2];
    if (pipe(out) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Never outlive a test that crashed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      dup2(out[1], STDOUT_FILENO);
      const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (error >= 0) dup2(error, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(BATLINK_SIM)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(BATLINK_SIM, argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~TSimProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  TSimProcess(const TSimProcess&) = delete;
  TSimProcess& operator=(const TSimProcess&) = delete;

  // The first line of stdout, without its newline; empty when none came.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (WaitReadable(out_, kStartWaitMs) && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Sends `signal` and waits for the exit: the exit status, or -1 when the
  // program did not exit in time or was killed.
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    return Wait();
  }

  // Waits for the exit (stdout closes when it ends): the exit status, or -1
  // when it did not exit in time (it is then killed) or died of a signal.
  int Wait() {
    if (pid_ <= 0 || reaped_) return -1;
    char c = 0;
    bool ended = false;
    while (!ended && WaitReadable(out_, kStartWaitMs)) ended = read(out_, &c, 1) <= 0;
    if (!ended) kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    reaped_ = true;
    if (!ended || !WIFEXITED(raw)) return -1;
    return WEXITSTATUS(raw);
  }

  static bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
};

// The PC's end: the link opened as a raw serial port.
class TPort {
 public:
  explicit TPort(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios settings{};
    if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B2400);
    cfsetospeed(&settings, B2400);
    tcsetattr(fd_, TCSANOW, &settings);
  }
  ~TPort() {
    if (fd_ >= 0) close(fd_);
  }
  TPort(const TPort&) = delete;
  TPort& operator=(const TPort&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  void Send(const TBytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

  // Up to `count` bytes; fewer when the line stays quiet for `waitMs`.
  TBytes Receive(std::size_t count, int waitMs = kByteWaitMs) {
    TBytes bytes(count);
    std::size_t got = 0;
    while (got < count && TSimProcess::WaitReadable(fd_, waitMs)) {
      const ssize_t n = read(fd_, bytes.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }

  TBytes Exchange(const TBytes& sent, std::size_t answerSize) {
    Send(sent);
    return Receive(answerSize);
  }

 private:
  int fd_;
};
