// How close a full read and a full write come to the time the bytes need on the
// line, and what they cost the processor. Run against batlink-sim --pace, which
// spends the real line time per byte.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/CpuTime.h"
#include "link/NamedPort.h"
#include "session/Session.h"
#include "support/QuietSeams.h"

namespace {

// The serial port with a count of the bytes that cross the line at each rate.
class TCountingPort : public TSerialPort {
 public:
  explicit TCountingPort(TSerialPort& port) : line_(port) { isOpen = port.isOpen; }

  double LineSeconds() const {
    return static_cast<double>(slowBytes) * 10.0 / kSlowRate +
           static_cast<double>(fastBytes) * 10.0 / kFastRate;
  }
  long slowBytes = 0, fastBytes = 0;

  int PollByte() override { return Count(line_.PollByte()); }
  int ReadByte(unsigned timeoutMs) override { return Count(line_.ReadByte(timeoutMs)); }
  int WriteByte(std::uint8_t value) override {
    return Count(line_.WriteByte(value) == 0 ? value : -1) < 0 ? -1 : 0;
  }
  void ExpectAnswer(int count, int byteTimes) override { line_.ExpectAnswer(count, byteTimes); }
  int SetBaudRate(int rate) override {
    rate_ = rate;
    return line_.SetBaudRate(rate);
  }
  bool CanChangeRate() const override { return line_.CanChangeRate(); }
  // The port stays as the benchmark opened it.
  TPortResult Open(const std::string&, int, int, int, int) override {
    return isOpen ? TPortResult::ready : TPortResult::notOpened;
  }
  int Close() override { return 0; }
  int GetBaudRate() override { return line_.GetBaudRate(); }
  int SetDtr(int mode) override { return line_.SetDtr(mode); }
  int SetRts(int mode) override { return line_.SetRts(mode); }
  bool RingIndicator() override { return line_.RingIndicator(); }
  TBoxDetection DetectBox() override { return line_.DetectBox(); }
  void ListPorts(std::vector<std::string>&) override {}

 private:
  int Count(int result) {
    if (result >= 0) ++(rate_ == kFastRate ? fastBytes : slowBytes);
    return result;
  }
  TSerialPort& line_;
  int rate_ = kSlowRate;
};

// Runs one transfer and prints its figures; false when it failed.
bool Measure(const char* name, TCountingPort& line, const std::function<bool()>& transfer) {
  line.slowBytes = line.fastBytes = 0;
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = transfer();
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  const double minimum = line.LineSeconds();
  std::printf(
      "%-6s %-4s %6ld bytes  measured %6.3f s  line minimum %6.3f s  ratio %5.3f  CPU %6.3f s "
      "(%4.1f %%)\n",
      name, ok ? "ok" : "FAIL", line.slowBytes + line.fastBytes, elapsed, minimum,
      elapsed / minimum, cpu, 100 * cpu / elapsed);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: transfer-bench PORT (a batlink-sim --pace link, or a network server in "
                 "front of one)\n");
    return 2;
  }
  TNamedPort port;
  if (port.Open(argv[1], 2, 8, 0, 0) != TPortResult::ready) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  port.SetBaudRate(kSlowRate);
  TCountingPort line(port);
  TQuietUi ui;
  TConfiguration configuration;
  configuration.chargerAddress = 1;
  configuration.userNumber = "189";
  TQuietHost host;
  TQuietView view;
  TSession session(line, TNumberFormat{}, ui, host, view, configuration, ".");
  TChargerCommands& commands = session.Commands();
  // As the programs run it: the retries cost nothing on a clean line.
  session.SetTransferRetries(kDefaultTransferRetries);

  // One tick of the monitor finds the charger as the window's would: its
  // firmware version and identity.
  session.Monitor().Tick();
  if (!session.Link().selected || !session.State().identityRead) {
    std::fprintf(stderr, "no charger answers on %s\n", argv[1]);
    return 1;
  }

  const bool read = Measure("read", line, [&] { return commands.ReadParametersFromCharger(); });
  const bool write =
      read && Measure("write", line, [&] { return commands.WriteConfirmedParameters(); });
  return read && write ? 0 : 1;
}
