/*
 * Recognises network port names by a scheme prefix that ignores case, and splits the rest into
 * host and port. IsNetworkPortName and ParseNetworkAddress share SchemeOf, so a name with one of
 * the three prefixes counts as a network name even when its address then fails to parse.
 */
#include "link/NetworkAddress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

// Compared with the lowered name, so these prefixes must stay lower case.
constexpr std::array<std::pair<const char*, TNetworkLineKind>, 3> kSchemes = {{
    {"tcp://", TNetworkLineKind::raw},
    {"socket://", TNetworkLineKind::raw},
    {"rfc2217://", TNetworkLineKind::comPortControl},
}};

constexpr int kHighestPort = 65535;

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

const std::pair<const char*, TNetworkLineKind>* SchemeOf(const std::string& portName) {
  const std::string lower = Lower(portName);
  for (const auto& scheme : kSchemes)
    if (lower.starts_with(scheme.first)) return &scheme;
  return nullptr;
}

bool HostCharacter(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':';
}

}  // namespace

bool IsNetworkPortName(const std::string& portName) {
  return SchemeOf(portName) != nullptr;
}

std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& portName,
                                                   std::string& problem) {
  const auto* scheme = SchemeOf(portName);
  if (scheme == nullptr) {
    problem = "not a network address";
    return std::nullopt;
  }
  const std::string rest = portName.substr(std::string(scheme->first).size());
  problem = "HOST:PORT expected after " + std::string(scheme->first);
  std::string host;
  std::string portText;
  if (rest.starts_with('[')) {
    const auto close = rest.find(']');
    // The port must follow the bracket directly: [::1]4001 and [::1] fail here, while [::1]: fails
    // later on its empty port.
    if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
      return std::nullopt;
    host = rest.substr(1, close - 1);
    portText = rest.substr(close + 2);
  } else {
    // The last colon splits, so a:b:4001 leaves host a:b, which is refused just below.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
    // An IPv6 host without brackets would hide where its port starts.
    if (host.find(':') != std::string::npos) return std::nullopt;
  }
  if (host.empty() || !std::ranges::all_of(host, HostCharacter)) return std::nullopt;
  int port = 0;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The whole text must be digits: 4001x and +4001 fail, -1 and 0 fail the lower bound, and 70000
  // fails the upper.
  if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() ||
      port < 1 || port > kHighestPort)
    return std::nullopt;
  problem.clear();
  return TNetworkAddress{scheme->second, host, port};
}
