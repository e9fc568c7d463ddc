#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ByteLine.h"
#include "base/UserInterface.h"
#include "model/PageLayout.h"

// The charger's command bytes.
namespace Command {
inline constexpr std::uint8_t wake = 0xFF;
inline constexpr std::uint8_t select = 0x5E;          // '^' address
inline constexpr std::uint8_t setAddress = 0x46;      // 'F' address
inline constexpr std::uint8_t readNext = 0x76;        // 'v'
inline constexpr std::uint8_t writeNext = 0x56;       // 'V' value
inline constexpr std::uint8_t readVersion = 0x66;     // 'f'
inline constexpr std::uint8_t readRevision = 0x6E;    // 'n', with the address pointer at 0xFF
inline constexpr std::uint8_t fastRate = 0x86;        // answered 'U' when the charger agrees
inline constexpr std::uint8_t readPage = 0x7E;        // '~'
inline constexpr std::uint8_t fastRateAgreed = 0x55;  // 'U'
inline constexpr std::uint8_t checkedPageAddress = 0xE7;
inline constexpr std::uint8_t revisionAddress = 0xFF;
}  // namespace Command

inline constexpr int kSlowRate = 2400;
inline constexpr int kFastRate = 4800;
inline constexpr unsigned kByteTimeoutMs = 50;
inline constexpr int kTransferCooldownMs = 2000;

// The charger's memory page, as the transfers move it.
using TPageBuffer = TPage;

// What a link operation gives back: kLinkOk, or kLinkFailed on any time-out or
// echo mismatch; kLinkCancelled when the person stopped a transfer, which then
// ends at a block boundary as a failed one does.
enum TLinkResult : int { kLinkOk = 0, kLinkFailed = -1, kLinkCancelled = -2 };

// What a transfer repeats on a noisy line unless told otherwise: extra passes of
// a page read, extra attempts of each block of a ranged read or write.
inline constexpr int kDefaultTransferRetries = 8;
inline constexpr int kMaxTransferRetries = 50;

// The link to one charger: the echo-verified command set and the verified block
// transfers of its 256-byte memory page. Every operation returns 0 (or a data
// byte) on success and -1 on any time-out or echo mismatch; nothing is shown
// here. A failed transfer leaves the caller's buffer as it was.
//
// With `retries` above 0 the transfers repeat what a noisy line spoiled: a page
// read takes further passes until two agree byte for byte (and pass their
// checks), a ranged read re-reads each block whose two passes disagree or
// failed until two readings agree, a write rewrites and verifies each such
// block again. A success is never anything but two agreeing passes, or a
// read-back equal to what was written. A clean line sees exactly the bytes it
// sees without retries; with `retries` 0 every transfer is one try.
class TProtocol {
 public:
  // `ui` carries the progress bar of the transfers and their one chance for the
  // window to process pending messages between two passes.
  TProtocol(TByteLine& line, TUserInterface& ui);

  bool selected = false;   // a charger answered its address
  bool connected = false;  // the last wake-up was echoed
  bool busy = false;       // the window is processing messages inside a transfer
  int chargerAddress = 0;  // the low byte is sent
  int baudRate = kSlowRate;
  bool fastRate = false;       // the charger and the port run at 4800 baud
  int transferCooldownMs = 0;  // counted down by the connection monitor
  int retries = 0;             // extra passes or attempts per block (see above)

  // Blocks repeated since the last PrepareTransfer, which starts each command.
  int Repeats() const { return repeats_; }
  // "2 blocks repeated — check the cable"
  static std::string RepeatsText(int repeats);

  // Primitives.
  TLinkResult Wake();
  TLinkResult SelectCharger(std::uint8_t address);
  TLinkResult SetMemoryAddress(std::uint8_t address);
  TLinkResult ReadNextByte(std::uint8_t& value);
  TLinkResult WriteNextByte(std::uint8_t value);
  TLinkResult ReadSoftwareVersion(std::uint8_t& code);
  // 1 the charger agreed, 0 it answered something else, -1 no answer.
  int SwitchToFastRate();
  // With retries, until two readings agree.
  TLinkResult ReadRevision(std::uint8_t& major, std::uint8_t& minor);

  // Block transfers. Each reads or writes in two passes and steps the progress
  // bar once per byte and pass (a ranged read only `withBar`). The person may
  // stop one through the user interface: a page read between its passes, a
  // ranged read or write between two blocks, so that the charger never gets
  // part of a block.
  TLinkResult ReadPage(TPageBuffer& buffer);
  // Two passes with sum and xor, which must both check and agree byte for byte.
  TLinkResult ReadCheckedPage(TPageBuffer& buffer);
  TLinkResult ReadRange(TPageBuffer& buffer, int start, int count, bool withBar);
  TLinkResult WriteRange(const TPageBuffer& buffer, int start, int count);
  void PrepareTransfer();

  TByteLine& Line() { return line_; }

 private:
  // One reading of a range, a byte or -1 (not read) per position.
  using TReading = std::vector<int>;

  void Drain();
  // Waits until nothing more arrives, then drains: what is still on its way
  // from a spoiled exchange would spoil the next one.
  void Settle();
  void NoteRepeat();
  // Whether the person asked to stop the transfer; once asked, until the next
  // transfer starts.
  bool StopAsked();
  // Whether the next byte from `start` at `at` begins a block.
  static bool BlockStarts(int start, int at);
  TLinkResult Outcome(TLinkResult result) const { return cancelled_ ? kLinkCancelled : result; }
  // Drain, select and set the address pointer: a pass starting afresh.
  bool StartRangePass(int start);
  // Reads `count` bytes from the address pointer into `reading` from `start`;
  // false at the first failure, leaving the rest -1.
  bool ReadPass(TReading& reading, int start, int count, bool withBar);
  // Writes `count` bytes of `buffer` from `start` at the address pointer.
  bool WritePass(const TPageBuffer& buffer, int start, int count, bool withBar);
  TLinkResult ReadRevisionOnce(std::uint8_t& major, std::uint8_t& minor);
  // The original transfers: one try, -1 at the first failure.
  TLinkResult ReadRangeOnce(TPageBuffer& buffer, int start, int count, bool withBar);
  TLinkResult WriteRangeOnce(const TPageBuffer& buffer, int start, int count);
  // Page passes (each false when incomplete or unchecked) until two agree.
  // Without retries the second pass may stop at the first byte that differs
  // from the first (`mustEqual`).
  using TPagePass = bool (TProtocol::*)(TPageBuffer& work, const TPageBuffer* mustEqual,
                                        bool withBar);
  TLinkResult ReadAgreeingPages(TPageBuffer& buffer, TPagePass pass);
  bool ReadPagePass(TPageBuffer& work, const TPageBuffer* mustEqual, bool withBar);
  // Sends the bytes, then expects each of `echo` within the byte time-out;
  // `answerBytes` more follow the echo, which the caller reads.
  bool Exchange(std::initializer_list<std::uint8_t> sent, std::initializer_list<std::uint8_t> echo,
                int answerBytes = 0);
  // Lets the window process what is pending, once, with busy set.
  void Breathe();
  // Breathes, then gives the charger a moment to settle. A monitor tick may
  // talk to the charger meanwhile, so the second pass starts afresh.
  void BetweenPagePasses();
  // Sends a one-byte command, expects its echo and takes the answer byte.
  TLinkResult ReadAnswer(std::uint8_t command, std::uint8_t& value);
  // Drain, select the charger and start a '~' page read.
  bool StartPageRead();
  // Drain, 'F' 0xE7 and '~': the page into `work`, one bar step a byte, then
  // its sum and xor, which must match.
  bool ReadCheckedPass(TPageBuffer& work, const TPageBuffer* mustEqual, bool withBar);
  std::uint8_t AddressByte() const;

  TByteLine& line_;
  TUserInterface& ui_;
  int repeats_ = 0;
  bool cancelled_ = false;
};
