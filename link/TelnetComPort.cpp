/*
 * Builds the client side of a telnet session with the com-port option and parses the server's
 * stream. Receive runs a byte-at-a-time state machine whose state survives between calls, so an
 * escape or subnegotiation split across two reads still parses. Option verbs go to Negotiate,
 * which appends replies and records agreement. Finished com-port subnegotiations are filed by
 * command code for Answer.
 */
#include "link/TelnetComPort.h"

namespace {

bool Wanted(std::uint8_t option) {
  return option == Telnet::binary || option == Telnet::suppressGoAhead || option == Telnet::comPort;
}

}  // namespace

TTelnetBytes TTelnetComPort::Greeting() {
  using namespace Telnet;
  // Marking the offered options as already agreed means the server's DO or WILL for them hits the
  // asked == agreed case in Negotiate and draws no second reply.
  for (const std::uint8_t option : {binary, suppressGoAhead, comPort}) ours_[option] = true;
  for (const std::uint8_t option : {binary, suppressGoAhead}) theirs_[option] = true;
  return {iac, will,     binary,          iac, doOption, binary, iac, will, suppressGoAhead,
          iac, doOption, suppressGoAhead, iac, will,     comPort};
}

void TTelnetComPort::AppendData(TTelnetBytes& out, std::uint8_t byte) {
  out.push_back(byte);
  // A lone 0xFF would start a command; Receive reads the doubled pair back as one data byte.
  if (byte == Telnet::iac) out.push_back(Telnet::iac);
}

TTelnetBytes TTelnetComPort::Command(std::uint8_t command, const TTelnetBytes& value) {
  TTelnetBytes out = {Telnet::iac, Telnet::sb, Telnet::comPort, command};
  for (const std::uint8_t byte : value) AppendData(out, byte);
  out.insert(out.end(), {Telnet::iac, Telnet::se});
  return out;
}

// For example 4800 gives 00 00 12 C0.
TTelnetBytes TTelnetComPort::RateValue(std::uint32_t rate) {
  return {static_cast<std::uint8_t>(rate >> 24), static_cast<std::uint8_t>(rate >> 16),
          static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate)};
}

void TTelnetComPort::Receive(const std::uint8_t* bytes, std::size_t count,
                             std::deque<std::uint8_t>& data, TTelnetBytes& reply) {
  using namespace Telnet;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    switch (state_) {
      case TState::data:
        if (byte == iac) {
          state_ = TState::iac;
        } else {
          data.push_back(byte);
        }
        break;
      case TState::iac:
        if (byte == iac) {
          data.push_back(iac);
          state_ = TState::data;
        } else if (byte == will || byte == wont || byte == doOption || byte == dont) {
          verb_ = byte;
          state_ = TState::option;
        } else if (byte == sb) {
          sub_.clear();
          state_ = TState::subnegotiation;
        } else {
          state_ = TState::data;  // NOP, GA and the like carry nothing for us
        }
        break;
      case TState::option:
        // The option byte completes the three-byte negotiation; any answer is only appended to
        // `reply`, and the caller sends it.
        Negotiate(verb_, byte, reply);
        state_ = TState::data;
        break;
      case TState::subnegotiation:
        if (byte == iac) {
          state_ = TState::subnegotiationIac;
        } else {
          sub_.push_back(byte);
        }
        break;
      case TState::subnegotiationIac:
        if (byte == se) {
          Subnegotiation();
          state_ = TState::data;
        } else {
          sub_.push_back(byte);  // IAC IAC inside a value
          state_ = TState::subnegotiation;
        }
        break;
    }
  }
}

void TTelnetComPort::Negotiate(std::uint8_t verb, std::uint8_t option, TTelnetBytes& reply) {
  using namespace Telnet;
  // An option already in the asked state is not answered, so that two sides
  // never loop; a request for an option this side does not speak is refused.
  const bool serverSide = verb == will || verb == wont;
  auto& agreed = serverSide ? theirs_[option] : ours_[option];
  const bool asked = verb == will || verb == doOption;
  if (asked == agreed) return;
  // Example: the server sends WILL comPort while theirs_[comPort] is false; the option is wanted,
  // so theirs_ becomes true and IAC DO comPort is appended.
  const bool accept = asked && Wanted(option);
  agreed = accept;
  const std::uint8_t answer = serverSide ? (accept ? doOption : dont) : (accept ? will : wont);
  reply.insert(reply.end(), {iac, answer, option});
}

void TTelnetComPort::Subnegotiation() {
  // Only com-port subnegotiations holding at least the option and a code are kept; the value after
  // them may be empty.
  if (sub_.size() < 2 || sub_[0] != Telnet::comPort) return;
  const std::uint8_t code = sub_[1];
  // Codes below 100 are client-direction commands and are ignored; a server's 101 is taken as the
  // answer to setBaudRate (1).
  if (code < ComPort::serverAnswer) return;
  const std::uint8_t command = static_cast<std::uint8_t>(code - ComPort::serverAnswer);
  TTelnetBytes value(sub_.begin() + 2, sub_.end());
  if (command == ComPort::notifyModemState && !value.empty()) modemState_ = value[0];
  // A later answer to the same command replaces the earlier one until ForgetAnswer erases it.
  answers_[command] = std::move(value);
}

std::optional<TTelnetBytes> TTelnetComPort::Answer(std::uint8_t command) const {
  const auto found = answers_.find(command);
  if (found == answers_.end()) return std::nullopt;
  return found->second;
}
