/*
 * Checks the telnet layer that carries a serial link over a socket: the negotiation the client
 * opens with, how commands and data escape the 255 byte, which server negotiations get a reply,
 * and how com-port subnegotiations become stored answers and a modem state. Feed passes chunks in
 * order to one TTelnetComPort and collects data and reply bytes across all the calls, so the tests
 * see parser state carried from one chunk to the next.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "link/TelnetComPort.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

struct TReceived {
  TBytes data;
  TBytes reply;
};

// Feeds `chunks` one after another, as the socket hands them over.
TReceived Feed(TTelnetComPort& telnet, const std::vector<TBytes>& chunks) {
  // Data from every chunk piles up in this one deque, as it would between socket reads; reply
  // bytes go straight into received.reply.
  std::deque<std::uint8_t> data;
  TReceived received;
  for (const auto& chunk : chunks) telnet.Receive(chunk.data(), chunk.size(), data, received.reply);
  received.data.assign(data.begin(), data.end());
  return received;
}

TEST(TelnetComPort, OffersBinarySuppressedGoAheadsAndTheComPortOption) {
  TTelnetComPort telnet;
  // In telnet terms: IAC WILL and IAC DO for option 0, the same pair for option 3, then IAC WILL
  // for option 44.
  EXPECT_EQ(telnet.Greeting(),
            (TBytes{255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
}

TEST(TelnetComPort, CommandsAndDataDoubleTheEscapeByte) {
  struct TCase {
    TBytes made;
    TBytes expected;
  };
  TBytes data;
  for (const std::uint8_t byte : TBytes{0x41, 0xFF, 0x00, 0xFF})
    TTelnetComPort::AppendData(data, byte);
  // RateValue gives four bytes, high byte first, so 4800 becomes 0x00 0x00 0x12 0xC0. The 0xFF
  // inside 0x00FF0100 and the 0xFF mask byte are both doubled within the subnegotiation.
  const TCase cases[] = {
      {data, {0x41, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}},
      {TTelnetComPort::Command(ComPort::setBaudRate, TTelnetComPort::RateValue(4800)),
       {255, 250, 44, 1, 0x00, 0x00, 0x12, 0xC0, 255, 240}},
      {TTelnetComPort::Command(ComPort::setBaudRate, TTelnetComPort::RateValue(0x00FF0100)),
       {255, 250, 44, 1, 0x00, 0xFF, 0xFF, 0x01, 0x00, 255, 240}},
      {TTelnetComPort::Command(ComPort::setControl, {ComPort::dtrOff}),
       {255, 250, 44, 5, 9, 255, 240}},
      {TTelnetComPort::Command(ComPort::setModemStateMask, {0xFF}),
       {255, 250, 44, 11, 0xFF, 0xFF, 255, 240}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(TelnetComPort, AnswersOnlyWhatTheGreetingLeftOpen) {
  TTelnetComPort telnet;
  telnet.Greeting();
  // A server's own greeting: it agrees to what was offered and offers to echo.
  const auto received = Feed(telnet, {{255, 251, 3,   255, 253, 3,   255, 251, 1,   255, 254,
                                       1,   255, 253, 0,   255, 251, 0,   255, 253, 44}});
  // The server's agreements and its DONT 1 draw no reply; only its WILL 1 is answered.
  EXPECT_TRUE(received.data.empty());
  // Its echo would double every echo the charger sends.
  EXPECT_EQ(received.reply, (TBytes{255, 254, 1}));

  // An unknown option is refused as often as it is asked for; an option given
  // up is acknowledged.
  const auto later = Feed(telnet, {{255, 253, 24, 255, 251, 1, 255, 252, 3}});
  // DO 24 is refused with WONT 24, the repeated WILL 1 gets DONT 1 again, and WONT 3 is
  // acknowledged with DONT 3.
  EXPECT_EQ(later.reply, (TBytes{255, 252, 24, 255, 254, 1, 255, 254, 3}));
}

TEST(TelnetComPort, DataAndAnswersSurviveAnySplitOfTheStream) {
  // Two doubled 0xFF data bytes, a reply with code 101 (setBaudRate's code 1 plus 100) whose
  // payload holds a doubled 0xFF, a reply with code 107, then one plain data byte.
  const TBytes stream = {0x5E, 0xFF, 0xFF, 255,  250, 44,  101, 0x00, 0x00, 0xFF, 0xFF, 0x60,
                         255,  240,  0xFF, 0xFF, 255, 250, 44,  107,  0x40, 255,  240,  0x00};
  // split runs up to stream.size(), so an empty first chunk and an empty second chunk are both
  // tried, and every doubled pair and subnegotiation gets cut at each of its bytes.
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    TTelnetComPort telnet;
    const auto received =
        Feed(telnet, {TBytes(stream.begin(), stream.begin() + static_cast<long>(split)),
                      TBytes(stream.begin() + static_cast<long>(split), stream.end())});
    EXPECT_EQ(received.data, (TBytes{0x5E, 0xFF, 0xFF, 0x00})) << split;
    EXPECT_TRUE(received.reply.empty()) << split;
    // The doubled 0xFF inside the payload is stored once.
    EXPECT_EQ(telnet.Answer(ComPort::setBaudRate), (TBytes{0x00, 0x00, 0xFF, 0x60})) << split;
    // The 0x40 payload of the 107 reply becomes the modem state.
    EXPECT_EQ(telnet.ModemState(), ComPort::ringIndicator) << split;
  }
}

TEST(TelnetComPort, AnAnswerCountsOnlyWhenItCameAfterItWasForgotten) {
  TTelnetComPort telnet;
  Feed(telnet, {{255, 250, 44, 105, 8, 255, 240}});
  // Code 105 is the reply to setControl's code 5.
  EXPECT_EQ(telnet.Answer(ComPort::setControl), TBytes{8});
  telnet.ForgetAnswer(ComPort::setControl);
  EXPECT_FALSE(telnet.Answer(ComPort::setControl));
  // A client's own command echoed back is no answer.
  Feed(telnet, {{255, 250, 44, 5, 9, 255, 240}});
  // The frame carries the client's code 5, not 105, so no answer is stored.
  EXPECT_FALSE(telnet.Answer(ComPort::setControl));
}

}  // namespace
