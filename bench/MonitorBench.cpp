// The processor time of the connection monitor between commands: its tick at
// the interval it asks for, as the window's timer runs it, with nothing else
// going on. Goal: under 1 % of one core, idle, connected and with the port gone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/CpuTime.h"
#include "link/Comm.h"
#include "session/Access.h"
#include "session/Session.h"
#include "support/QuietSeams.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: monitor-bench PORT SECONDS\n");
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  TComm port;
  port.portName = argv[1];
  TQuietUi ui;
  TConfiguration configuration;
  configuration.chargerAddress = 1;
  configuration.userNumber = "189";
  configuration.rights = kRightRead;
  TQuietHost host;
  TQuietView view;
  TSession session(port, TNumberFormat{}, ui, host, view, configuration, ".");
  TConnectionMonitor& monitor = session.Monitor();

  using Clock = std::chrono::steady_clock;
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  long ticks = 0;
  while (elapsed() < seconds) {
    // The window's timer: the next tick an interval after the last one began,
    // or at once when the tick took longer.
    const auto tickStart = Clock::now();
    monitor.Tick();
    ++ticks;
    std::this_thread::sleep_until(tickStart + std::chrono::milliseconds(monitor.intervalMs));
  }
  const double wall = elapsed();
  const double cpu = CpuSeconds() - cpuBefore;
  std::printf(
      "%-14s %5ld ticks (%4.1f a second), interval %3d ms  wall %6.2f s  CPU %6.3f s  "
      "(%5.2f %% of one core)\n",
      monitor.Panels().connection.c_str(), ticks, static_cast<double>(ticks) / wall,
      monitor.intervalMs, wall, cpu, 100 * cpu / wall);
  return 0;
}
