#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

using TTelnetBytes = std::vector<std::uint8_t>;

// The telnet bytes of a session with a network serial server that speaks the
// com-port option: what the client sends, and what it makes of the server's
// stream. Plain bytes in, plain bytes out; the socket is someone else's.
namespace Telnet {
inline constexpr std::uint8_t iac = 255;
inline constexpr std::uint8_t dont = 254;
inline constexpr std::uint8_t doOption = 253;
inline constexpr std::uint8_t wont = 252;
inline constexpr std::uint8_t will = 251;
inline constexpr std::uint8_t sb = 250;
inline constexpr std::uint8_t se = 240;

inline constexpr std::uint8_t binary = 0;
inline constexpr std::uint8_t suppressGoAhead = 3;
inline constexpr std::uint8_t comPort = 44;
}  // namespace Telnet

// The com-port commands a client sends; the server answers each with the
// same code plus kServerAnswer.
namespace ComPort {
inline constexpr std::uint8_t setBaudRate = 1;
inline constexpr std::uint8_t setDataSize = 2;
inline constexpr std::uint8_t setParity = 3;
inline constexpr std::uint8_t setStopSize = 4;
inline constexpr std::uint8_t setControl = 5;
inline constexpr std::uint8_t notifyModemState = 7;
inline constexpr std::uint8_t setModemStateMask = 11;
inline constexpr std::uint8_t serverAnswer = 100;

// Values of setControl.
inline constexpr std::uint8_t noFlowControl = 1;
inline constexpr std::uint8_t requestDtr = 7;
inline constexpr std::uint8_t dtrOn = 8;
inline constexpr std::uint8_t dtrOff = 9;
inline constexpr std::uint8_t rtsOn = 11;
inline constexpr std::uint8_t rtsOff = 12;
// Values of setParity and setStopSize.
inline constexpr std::uint8_t parityNone = 1;
inline constexpr std::uint8_t oneStopBit = 1;

// Bits of the modem state.
inline constexpr std::uint8_t ringIndicator = 0x40;
}  // namespace ComPort

class TTelnetComPort {
 public:
  // What opens the session: binary both ways, no go-aheads, and the com-port
  // option offered.
  TTelnetBytes Greeting();
  // `byte` as data on the line: 0xFF doubled.
  static void AppendData(TTelnetBytes& out, std::uint8_t byte);
  // A com-port command with its value (0xFF in the value doubled).
  static TTelnetBytes Command(std::uint8_t command, const TTelnetBytes& value);
  // The 4-byte value of setBaudRate, most significant byte first.
  static TTelnetBytes RateValue(std::uint32_t rate);

  // Takes bytes from the server: data goes to `data`, what the negotiation
  // needs answered to `reply`, the com-port answers to Answer and ModemState.
  void Receive(const std::uint8_t* bytes, std::size_t count, std::deque<std::uint8_t>& data,
               TTelnetBytes& reply);

  // The server's last answer to `command`, if one came since ForgetAnswer.
  std::optional<TTelnetBytes> Answer(std::uint8_t command) const;
  void ForgetAnswer(std::uint8_t command) { answers_.erase(command); }
  // The last modem state the server reported (0 until one came).
  std::uint8_t ModemState() const { return modemState_; }

 private:
  enum class TState { data, iac, option, subnegotiation, subnegotiationIac };

  void Negotiate(std::uint8_t verb, std::uint8_t option, TTelnetBytes& reply);
  void Subnegotiation();

  TState state_ = TState::data;
  std::uint8_t verb_ = 0;
  TTelnetBytes sub_;
  // Options this side has agreed to (WILL sent) and asked the server for (DO sent).
  std::map<std::uint8_t, bool> ours_;
  std::map<std::uint8_t, bool> theirs_;
  std::map<std::uint8_t, TTelnetBytes> answers_;
  std::uint8_t modemState_ = 0;
};
