/*
 * Checks how a port name is recognised as a network address and split into its kind, host and
 * port. IsNetworkPortName looks only at the scheme, so a malformed address still counts as a
 * network name. ParseNetworkAddress either returns the parts or fills `problem` with a message
 * that starts with the expected form.
 */
#include <gtest/gtest.h>

#include "link/NetworkAddress.h"

namespace {

TEST(NetworkAddress, NamesTheServerAndHowItSpeaks) {
  struct TCase {
    const char* name;
    TNetworkLineKind kind;
    const char* host;
    int port;
  };
  const TCase cases[] = {
      {"tcp://127.0.0.1:4001", TNetworkLineKind::raw, "127.0.0.1", 4001},
      {"socket://bench-3.lab:7000", TNetworkLineKind::raw, "bench-3.lab", 7000},
      {"rfc2217://localhost:2217", TNetworkLineKind::comPortControl, "localhost", 2217},
      {"RFC2217://localhost:1", TNetworkLineKind::comPortControl, "localhost", 1},
      {"tcp://[::1]:65535", TNetworkLineKind::raw, "::1", 65535},
  };
  // The scheme is matched regardless of case, as "RFC2217" shows, and the brackets around an IPv6
  // host are dropped from the parsed host.
  for (const auto& c : cases) {
    std::string problem;
    const auto address = ParseNetworkAddress(c.name, problem);
    ASSERT_TRUE(address) << c.name << ": " << problem;
    EXPECT_TRUE(IsNetworkPortName(c.name));
    EXPECT_EQ(address->kind, c.kind) << c.name;
    EXPECT_EQ(address->host, c.host) << c.name;
    EXPECT_EQ(address->port, c.port) << c.name;
  }
}

TEST(NetworkAddress, SerialDevicesAreNoNetworkNames) {
  // A name counts only when a scheme with both slashes starts it, so "tcp:/" and a scheme later in
  // a path are not network names.
  for (const char* name : {"/dev/ttyUSB0", "COM3", "ttyS0", "tcp:/host:1", "/tmp/tcp://x:1"}) {
    EXPECT_FALSE(IsNetworkPortName(name)) << name;
    std::string problem;
    EXPECT_FALSE(ParseNetworkAddress(name, problem)) << name;
  }
}

TEST(NetworkAddress, AMalformedAddressSaysWhatIsExpected) {
  // An empty or zero port, a port above 65535, an unbracketed IPv6 host, and spaces or shell
  // characters in the host all fail the parse.
  for (const char* name :
       {"tcp://", "tcp://host", "tcp://host:", "tcp://:4001", "tcp://host:0", "tcp://host:65536",
        "tcp://host:40x1", "rfc2217://::1:4001", "tcp://[::1]4001", "tcp://a b:1",
        "tcp://host;rm -rf x:1", "socket://$(reboot):1"}) {
    std::string problem;
    EXPECT_FALSE(ParseNetworkAddress(name, problem)) << name;
    EXPECT_TRUE(IsNetworkPortName(name)) << name;
    EXPECT_EQ(problem.rfind("HOST:PORT expected after ", 0), 0u) << name << ": " << problem;
  }
}

}  // namespace
