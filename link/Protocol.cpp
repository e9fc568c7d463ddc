/*
 * Drives the charger's byte protocol over a TByteLine: each command goes out, the charger echoes
 * it (argument bytes twice), and answer bytes follow. Exchange alone writes and checks echoes;
 * select, address, read-next and write-next build on it, and page and range transfers build on
 * those. Without retries a transfer reads twice and needs the passes to match; with retries it
 * keeps readings until two agree, block by block for ranges. StopAsked latches a cancel request in
 * cancelled_ until the next transfer resets it.
 */
#include "link/Protocol.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// A page spans every value of a one-byte memory address, so any start ValidRange admits survives
// the uint8_t casts below.
constexpr int kPageSize = 256;
// Between the two passes of a page read the charger gets a moment to settle.
constexpr std::chrono::milliseconds kPagePause{5};
// A line quiet for this long has nothing more on its way.
constexpr unsigned kSettleMs = 20;
// What a ranged transfer repeats at a time.
constexpr int kBlockSize = 16;

// A range must lie inside the page and start at an address byte.
bool ValidRange(int start, int count) {
  return start >= 0 && start < kPageSize && count >= 0 && count <= kPageSize - start;
}

}  // namespace

TProtocol::TProtocol(TByteLine& line, TUserInterface& ui) : line_(line), ui_(ui) {}

// Discards bytes already waiting, without waiting for more, so a stale byte is not taken as the
// next echo.
void TProtocol::Drain() {
  // A waiting 0x00 ends the drain after being consumed.
  while (line_.PollByte() > 0) {
  }
}

// Writes all of `sent`, then requires each byte of `echo` in order; all_of stops at the first
// mismatch and leaves later bytes on the line. The answer bytes are left for the caller to read.
bool TProtocol::Exchange(std::initializer_list<std::uint8_t> sent,
                         std::initializer_list<std::uint8_t> echo, int answerBytes) {
  // A byte that did not go out shows up as a missing echo.
  for (const std::uint8_t value : sent) line_.WriteByte(value);
  // The charger sends nothing before the first byte has reached it, and its
  // last byte no sooner than one after the last it receives.
  const int due = static_cast<int>(echo.size()) + answerBytes;
  // For a page read, one byte sent with one echo and 256 answer bytes gives 257 due within 258
  // byte times.
  line_.ExpectAnswer(due, std::max(due, static_cast<int>(sent.size())) + 1);
  return std::ranges::all_of(
      echo, [this](std::uint8_t expected) { return line_.ReadByte(kByteTimeoutMs) == expected; });
}

// busy stays true while messages run, so a PrepareTransfer reached from them returns without
// touching the rate.
void TProtocol::Breathe() {
  busy = true;
  ui_.ProcessPendingMessages();
  busy = false;
}

void TProtocol::BetweenPagePasses() {
  Breathe();
  std::this_thread::sleep_for(kPagePause);
}

std::uint8_t TProtocol::AddressByte() const {
  return static_cast<std::uint8_t>(chargerAddress);
}

TLinkResult TProtocol::ReadAnswer(std::uint8_t command, std::uint8_t& value) {
  if (!Exchange({command}, {command}, 1)) return kLinkFailed;
  const int answer = line_.ReadByte(kByteTimeoutMs);
  if (answer < 0) return kLinkFailed;
  value = static_cast<std::uint8_t>(answer);
  return kLinkOk;
}

// Once selected nothing is sent; connected records each attempt's outcome, a failure included.
TLinkResult TProtocol::Wake() {
  if (selected) return kLinkOk;
  Drain();
  const auto w = Command::wake;
  connected = Exchange({w, w, w, w}, {w, w, w, w});
  return connected ? kLinkOk : kLinkFailed;
}

TLinkResult TProtocol::SelectCharger(std::uint8_t address) {
  Drain();
  if (!Exchange({Command::select, address}, {Command::select, address, address}))
    return kLinkFailed;
  selected = true;
  return kLinkOk;
}

TLinkResult TProtocol::SetMemoryAddress(std::uint8_t address) {
  const auto f = Command::setAddress;
  return Exchange({f, address}, {f, address, address}) ? kLinkOk : kLinkFailed;
}

TLinkResult TProtocol::ReadNextByte(std::uint8_t& value) {
  return ReadAnswer(Command::readNext, value);
}

TLinkResult TProtocol::WriteNextByte(std::uint8_t value) {
  const auto v = Command::writeNext;
  return Exchange({v, value}, {v, value, value}) ? kLinkOk : kLinkFailed;
}

TLinkResult TProtocol::ReadSoftwareVersion(std::uint8_t& code) {
  return ReadAnswer(Command::readVersion, code);
}

int TProtocol::SwitchToFastRate() {
  std::uint8_t answer = 0;
  // -1 the exchange failed, 1 the charger agreed, 0 it answered anything else.
  if (ReadAnswer(Command::fastRate, answer) != 0) return -1;
  return answer == Command::fastRateAgreed ? 1 : 0;
}

TLinkResult TProtocol::ReadRevision(std::uint8_t& major, std::uint8_t& minor) {
  if (retries == 0) return ReadRevisionOnce(major, minor);
  // The revision chooses the read method and goes into files: two readings
  // must agree.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> readings;
  // Up to 2 + retries readings; the first that equals an earlier one wins. With retries 1,
  // readings A, B, A succeed at the third and A, B, C fail; the third counts as a repeat.
  for (int n = 0; n < 2 + retries; ++n) {
    if (n >= 2) NoteRepeat();
    std::uint8_t first = 0, second = 0;
    // A failed reading is not kept but still uses up one attempt.
    if (ReadRevisionOnce(first, second) != 0) {
      Settle();
      continue;
    }
    if (std::ranges::find(readings, std::pair{first, second}) != readings.end()) {
      major = first;
      minor = second;
      return kLinkOk;
    }
    readings.emplace_back(first, second);
  }
  return kLinkFailed;
}

TLinkResult TProtocol::ReadRevisionOnce(std::uint8_t& major, std::uint8_t& minor) {
  if (SelectCharger(AddressByte()) != 0) return kLinkFailed;
  if (SetMemoryAddress(Command::revisionAddress) != 0) return kLinkFailed;
  if (!Exchange({Command::readRevision}, {Command::readRevision}, 2)) return kLinkFailed;
  const int first = line_.ReadByte(kByteTimeoutMs);
  if (first < 0) return kLinkFailed;
  const int second = line_.ReadByte(kByteTimeoutMs);
  if (second < 0) return kLinkFailed;
  major = static_cast<std::uint8_t>(first);
  minor = static_cast<std::uint8_t>(second);
  return kLinkOk;
}

bool TProtocol::StartPageRead() {
  Drain();
  if (SelectCharger(AddressByte()) != 0) return false;
  return Exchange({Command::readPage}, {Command::readPage}, kPageSize);
}

// Unlike Drain it waits: bytes are dropped until the line has been quiet for kSettleMs, and a 0x00
// does not stop it.
void TProtocol::Settle() {
  while (line_.ReadByte(kSettleMs) >= 0) {
  }
}

void TProtocol::NoteRepeat() {
  ++repeats_;
  ui_.NoteProgress(RepeatsText(repeats_));
}

bool TProtocol::StopAsked() {
  if (!cancelled_) cancelled_ = ui_.ProgressCancelRequested();
  return cancelled_;
}

// True at start, start+16, start+32 and so on, so cancel is checked once per block rather than per
// byte.
bool TProtocol::BlockStarts(int start, int at) {
  return (at - start) % kBlockSize == 0;
}

std::string TProtocol::RepeatsText(int repeats) {
  return std::to_string(repeats) + (repeats == 1 ? " block" : " blocks") +
         " repeated \u2014 check the cable";
}

// Runs `pass` up to 2 + retries times. Without retries the second pass gets the first as mustEqual
// and fails at the first differing byte; with retries every complete pass is kept and the first to
// equal an earlier one is returned. Only the first two passes move the bar.
TLinkResult TProtocol::ReadAgreeingPages(TPageBuffer& buffer, TPagePass pass) {
  cancelled_ = false;
  std::vector<TPageBuffer> readings;
  const int passes = 2 + retries;
  for (int n = 0; n < passes; ++n) {
    if (n > 0) BetweenPagePasses();
    // The charger sends a page in one stream: a pass is the block here.
    if (StopAsked()) return kLinkCancelled;
    if (n >= 2) NoteRepeat();
    TPageBuffer work{};
    // readings.front() exists here: with retries 0 a failed first pass has already returned.
    const TPageBuffer* mustEqual = retries == 0 && n == 1 ? &readings.front() : nullptr;
    const bool read = (this->*pass)(work, mustEqual, n < 2);
    if (StopAsked()) return kLinkCancelled;
    if (!read) {
      if (retries == 0) return kLinkFailed;
      // Whatever spoiled the pass may have left the charger deselected.
      Settle();
      SelectCharger(AddressByte());
      continue;
    }
    if (std::find(readings.begin(), readings.end(), work) != readings.end()) {
      buffer = work;
      return kLinkOk;
    }
    readings.push_back(work);
  }
  return kLinkFailed;
}

// With mustEqual it stops at the first byte that differs and leaves the rest of the page on the
// line for the next Drain.
bool TProtocol::ReadPagePass(TPageBuffer& work, const TPageBuffer* mustEqual, bool withBar) {
  if (!StartPageRead()) return false;
  for (int i = 0; i < kPageSize; ++i) {
    const int value = line_.ReadByte(kByteTimeoutMs);
    if (value < 0) return false;
    work[i] = static_cast<std::uint8_t>(value);
    if (withBar) ui_.StepProgress();
    if (mustEqual && work[i] != (*mustEqual)[i]) return false;
  }
  return true;
}

TLinkResult TProtocol::ReadPage(TPageBuffer& buffer) {
  return ReadAgreeingPages(buffer, &TProtocol::ReadPagePass);
}

// mustEqual goes unused, since sum and xor check each pass. Unlike ReadPagePass it does not
// select; it points the address at checkedPageAddress.
bool TProtocol::ReadCheckedPass(TPageBuffer& work, const TPageBuffer*, bool withBar) {
  Drain();
  if (SetMemoryAddress(Command::checkedPageAddress) != 0) return false;
  // The page, then its sum and xor.
  if (!Exchange({Command::readPage}, {Command::readPage}, kPageSize + 2)) return false;
  std::uint8_t sum = 0;
  std::uint8_t xorSum = 0;
  for (auto& cell : work) {
    const int value = line_.ReadByte(kByteTimeoutMs);
    if (value < 0) return false;
    cell = static_cast<std::uint8_t>(value);
    sum = static_cast<std::uint8_t>(sum + cell);
    xorSum ^= cell;
    if (withBar) ui_.StepProgress();
  }
  // The sum is read first; if it differs, the xor byte stays on the line.
  return line_.ReadByte(kByteTimeoutMs) == sum && line_.ReadByte(kByteTimeoutMs) == xorSum;
}

TLinkResult TProtocol::ReadCheckedPage(TPageBuffer& buffer) {
  // Sum and xor miss a bit flipped both ways in two bytes and two bytes
  // exchanged; passes that must agree byte for byte catch those.
  return ReadAgreeingPages(buffer, &TProtocol::ReadCheckedPass);
}

// ReadPass and WritePass then rely on each next-byte command taking the following address.
bool TProtocol::StartRangePass(int start) {
  Drain();
  return SelectCharger(AddressByte()) == 0 &&
         SetMemoryAddress(static_cast<std::uint8_t>(start)) == 0;
}

// Writes only reading[start, start+count); entries a failed pass never reached keep their -1,
// which marks them as missing.
bool TProtocol::ReadPass(TReading& reading, int start, int count, bool withBar) {
  for (int i = start; i < start + count; ++i) {
    if (BlockStarts(start, i) && StopAsked()) return false;
    std::uint8_t value = 0;
    if (ReadNextByte(value) != 0) return false;
    reading[i] = value;
    if (withBar) ui_.StepProgress();
  }
  return true;
}

bool TProtocol::WritePass(const TPageBuffer& buffer, int start, int count, bool withBar) {
  for (int i = start; i < start + count; ++i) {
    if (BlockStarts(start, i) && StopAsked()) return false;
    if (WriteNextByte(buffer[i]) != 0) return false;
    if (withBar) ui_.StepProgress();
  }
  return true;
}

// Reads the range twice from the same start and fails at the first byte the second pass reads
// differently; buffer is written only after both passes, so a failed or cancelled read leaves it
// unchanged.
TLinkResult TProtocol::ReadRangeOnce(TPageBuffer& buffer, int start, int count, bool withBar) {
  const auto address = static_cast<std::uint8_t>(start);
  TReading first(kPageSize, -1), second(kPageSize, -1);
  Drain();
  if (SelectCharger(AddressByte()) != 0) return kLinkFailed;
  if (SetMemoryAddress(address) != 0) return kLinkFailed;
  if (!ReadPass(first, start, count, withBar)) return kLinkFailed;
  Breathe();
  // A monitor tick may have moved the charger's address pointer meanwhile.
  if (SetMemoryAddress(address) != 0) return kLinkFailed;
  for (int i = start; i < start + count; ++i) {
    if (BlockStarts(start, i) && StopAsked()) return kLinkCancelled;
    std::uint8_t value = 0;
    if (ReadNextByte(value) != 0) return kLinkFailed;
    if (withBar) ui_.StepProgress();
    if (value != first[i]) return kLinkFailed;
  }
  // Nothing of a read the person stopped reaches the caller.
  if (StopAsked()) return kLinkCancelled;
  for (int i = start; i < start + count; ++i) buffer[i] = static_cast<std::uint8_t>(first[i]);
  return kLinkOk;
}

TLinkResult TProtocol::ReadRange(TPageBuffer& buffer, int start, int count, bool withBar) {
  cancelled_ = false;
  if (!ValidRange(start, count)) return kLinkFailed;
  if (retries == 0) return Outcome(ReadRangeOnce(buffer, start, count, withBar));
  // The two passes as without retries; then each block on which they do not
  // agree is read again until two of its readings agree.
  std::vector<TReading> passes(2, TReading(kPageSize, -1));
  const bool firstRead = StartRangePass(start) && ReadPass(passes[0], start, count, withBar);
  if (cancelled_) return kLinkCancelled;
  if (!firstRead) Settle();
  Breathe();
  // Settle and a full StartRangePass run only when re-pointing the address fails; the comma
  // expression then yields the new pass's result.
  const bool again =
      SetMemoryAddress(static_cast<std::uint8_t>(start)) == 0 || (Settle(), StartRangePass(start));
  const bool secondRead = again && ReadPass(passes[1], start, count, withBar);
  if (cancelled_) return kLinkCancelled;
  if (!secondRead) Settle();

  // Bytes outside the range are kept, and buffer is written only after every block has agreed.
  TPageBuffer work = buffer;
  for (int from = start; from < start + count; from += kBlockSize) {
    const int length = std::min(kBlockSize, start + count - from);
    auto block = [&](const TReading& reading) {
      return TReading(reading.begin() + from, reading.begin() + from + length);
    };
    auto complete = [](const TReading& b) {
      return std::ranges::none_of(b, [](int v) { return v < 0; });
    };
    std::vector<TReading> readings;
    for (const TReading& pass : passes)
      if (complete(block(pass))) readings.push_back(block(pass));
    bool agreed = readings.size() == 2 && readings[0] == readings[1];
    // Each retry reads this block alone and agrees once it equals any earlier complete reading.
    // With retries 2: passes A and B differ, a retry reads B, and B is used.
    for (int attempt = 0; !agreed && attempt < retries; ++attempt) {
      if (StopAsked()) return kLinkCancelled;
      NoteRepeat();
      TReading reading(kPageSize, -1);
      if (!StartRangePass(from) || !ReadPass(reading, from, length, false)) {
        Settle();
        continue;
      }
      agreed = std::ranges::find(readings, block(reading)) != readings.end();
      readings.push_back(block(reading));
    }
    if (!agreed) return kLinkFailed;
    // readings.back() is the reading that just matched, or the second pass when both passes agreed
    // at once.
    for (int i = 0; i < length; ++i) work[from + i] = static_cast<std::uint8_t>(readings.back()[i]);
  }
  if (StopAsked()) return kLinkCancelled;
  std::copy_n(work.begin() + start, count, buffer.begin() + start);
  return kLinkOk;
}

// Writes the range, then reads it back from the same start; the first byte that differs from
// buffer fails the write.
TLinkResult TProtocol::WriteRangeOnce(const TPageBuffer& buffer, int start, int count) {
  const auto address = static_cast<std::uint8_t>(start);
  Drain();
  if (SelectCharger(AddressByte()) != 0) return kLinkFailed;
  if (SetMemoryAddress(address) != 0) return kLinkFailed;
  if (!WritePass(buffer, start, count, true)) return kLinkFailed;
  Breathe();
  if (SetMemoryAddress(address) != 0) return kLinkFailed;
  for (int i = start; i < start + count; ++i) {
    if (BlockStarts(start, i) && StopAsked()) return kLinkCancelled;
    std::uint8_t value = 0;
    if (ReadNextByte(value) != 0) return kLinkFailed;
    ui_.StepProgress();
    if (value != buffer[i]) return kLinkFailed;
  }
  return kLinkOk;
}

TLinkResult TProtocol::WriteRange(const TPageBuffer& buffer, int start, int count) {
  cancelled_ = false;
  if (!ValidRange(start, count)) return kLinkFailed;
  if (retries == 0) return Outcome(WriteRangeOnce(buffer, start, count));
  // The write and its read-back as without retries; then each block whose
  // read-back is not what was written is written and read back again.
  const bool writeSent = StartRangePass(start) && WritePass(buffer, start, count, true);
  if (cancelled_) return kLinkCancelled;
  if (!writeSent) Settle();
  Breathe();
  TReading readBack(kPageSize, -1);
  const bool again =
      SetMemoryAddress(static_cast<std::uint8_t>(start)) == 0 || (Settle(), StartRangePass(start));
  const bool readBackDone = again && ReadPass(readBack, start, count, true);
  if (cancelled_) return kLinkCancelled;
  if (!readBackDone) Settle();

  for (int from = start; from < start + count; from += kBlockSize) {
    const int length = std::min(kBlockSize, start + count - from);
    // A -1 entry never equals a buffer byte, so a byte the read-back missed counts as not written.
    auto written = [&](const TReading& reading) {
      for (int i = from; i < from + length; ++i)
        if (reading[i] != buffer[i]) return false;
      return true;
    };
    bool verified = written(readBack);
    for (int attempt = 0; !verified && attempt < retries; ++attempt) {
      if (StopAsked()) return kLinkCancelled;
      NoteRepeat();
      TReading reading(kPageSize, -1);
      verified = StartRangePass(from) && WritePass(buffer, from, length, false) &&
                 SetMemoryAddress(static_cast<std::uint8_t>(from)) == 0 &&
                 ReadPass(reading, from, length, false) && written(reading);
      if (!verified) Settle();
    }
    if (!verified) return kLinkFailed;
  }
  return kLinkOk;
}

// Resets the repeat count, then asks for the fast rate only when not already fast, not inside
// Breathe, with a charger selected, with no cool-down pending and on a line that can change rate.
void TProtocol::PrepareTransfer() {
  repeats_ = 0;
  if (fastRate || busy || !selected || transferCooldownMs != 0 || !line_.CanChangeRate()) return;
  if (SwitchToFastRate() == 1) {
    fastRate = true;
    baudRate = kFastRate;
    // The line changes only after the charger's agreement has been read at the old rate.
    line_.SetBaudRate(kFastRate);
  } else {
    SelectCharger(AddressByte());
  }
  // A refused or failed attempt is not repeated before the cool-down has run out.
  transferCooldownMs = kTransferCooldownMs;
}
