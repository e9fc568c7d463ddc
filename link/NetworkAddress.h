#pragma once

#include <optional>
#include <string>

// How a network serial server speaks: raw bytes, or telnet with the com-port
// option that sets the rate and the modem lines from afar.
enum class TNetworkLineKind { raw, comPortControl };

struct TNetworkAddress {
  TNetworkLineKind kind = TNetworkLineKind::raw;
  std::string host;
  int port = 0;
};

// Whether `portName` names a network serial server (tcp://, socket:// or
// rfc2217://) rather than a serial device.
bool IsNetworkPortName(const std::string& portName);

// The server a network port name points at: tcp://HOST:PORT and
// socket://HOST:PORT are raw, rfc2217://HOST:PORT has com-port control. An
// IPv6 host is written in brackets: tcp://[::1]:4001. Nothing, with the reason
// in `problem`, for a name that is not of that form.
std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& portName,
                                                   std::string& problem);
