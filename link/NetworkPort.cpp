#include "link/NetworkPort.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>

#include "link/QuietNotifierWarnings.h"

namespace {

// The rate value the connection monitor opens a port with runs at the slow rate.
constexpr int kOpenRateValue = 2;
constexpr int kSlowRate = 2400;
// A byte that is not out by then counts as not sent.
constexpr int kWriteTimeoutMs = 50;
// How long a server may take to confirm a com-port command.
constexpr int kAnswerTimeoutMs = 2000;
// A server reports a change of its modem lines when it next looks at them.
constexpr int kModemNoticeMs = 1000;

std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

int WaitMs(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::min<qint64>(deadline.remainingTime(), INT_MAX));
}

}  // namespace

void TNetworkPort::GiveUp(const std::string& why) {
  failure = why;
  socket_.abort();
  received_.clear();
  telnet_.reset();
  modemLines_ = false;
  isOpen = false;
}

TPortResult TNetworkPort::Open(const std::string& name, int baud, int byteSize, int parity,
                               int stopBits) {
  if (socket_.state() != QAbstractSocket::UnconnectedState) Close();
  std::string problem;
  const auto address = ParseNetworkAddress(name, problem);
  if (!address) {
    isOpen = false;
    failure = problem;
    return TPortResult::notOpened;
  }
  received_.clear();
  {
    const TQuietNotifierWarnings quiet;
    socket_.connectToHost(QString::fromStdString(address->host),
                          static_cast<quint16>(address->port));
    if (!socket_.waitForConnected(kConnectTimeoutMs)) {
      const bool silent = socket_.error() == QAbstractSocket::SocketTimeoutError;
      GiveUp(silent ? "no answer within 5 s" : LowerFirst(socket_.errorString().toStdString()));
      return TPortResult::notOpened;
    }
  }
  // Every byte of the protocol waits for its echo: none may wait for company.
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  failure.clear();
  if (address->kind == TNetworkLineKind::comPortControl) {
    telnet_.emplace();
    if (!Send(telnet_->Greeting()) || !Configure(baud, byteSize, parity, stopBits)) {
      if (failure.empty()) GiveUp("the server does not answer the com-port option");
      return TPortResult::settingsRefused;
    }
  } else {
    rate_ = kRawLineRate;
  }
  isOpen = true;
  return TPortResult::ready;
}

bool TNetworkPort::Configure(int baud, int byteSize, int parity, int stopBits) {
  // The server's codes: parity none 1, odd 2, even 3, mark 4, space 5; stop
  // bits 1, 2, and 3 for one and a half.
  constexpr std::array<std::uint8_t, 3> kStopCodes = {1, 3, 2};
  if (byteSize < 5 || byteSize > 8 || parity < 0 || parity > 4 || stopBits < 0 || stopBits > 2)
    return false;
  const auto is = [this](std::uint8_t command, std::uint8_t value) {
    const auto answer = Ask(command, {value});
    return answer && !answer->empty() && (*answer)[0] == value;
  };
  if (!ApplyRate(baud) || !is(ComPort::setDataSize, static_cast<std::uint8_t>(byteSize)) ||
      !is(ComPort::setParity, static_cast<std::uint8_t>(parity + 1)) ||
      !is(ComPort::setStopSize, kStopCodes[static_cast<std::size_t>(stopBits)]) ||
      !is(ComPort::setControl, ComPort::noFlowControl))
    return false;
  // A server port that cannot tell its DTR state (a pseudo-terminal) has no
  // modem lines.
  const auto dtr = Ask(ComPort::setControl, {ComPort::requestDtr});
  if (!dtr) return false;
  modemLines_ = !dtr->empty() && ((*dtr)[0] == ComPort::dtrOn || (*dtr)[0] == ComPort::dtrOff);
  if (!modemLines_) return true;
  // Every change of a line, the ring indicator's above all, is to be reported.
  if (!Send(TTelnetComPort::Command(ComPort::setModemStateMask, {0xFF}))) return false;
  return is(ComPort::setControl, ComPort::rtsOn);
}

bool TNetworkPort::Send(const TTelnetBytes& bytes) {
  const TQuietNotifierWarnings quiet;
  const auto size = static_cast<qint64>(bytes.size());
  if (socket_.state() == QAbstractSocket::ConnectedState &&
      socket_.write(reinterpret_cast<const char*>(bytes.data()), size) == size &&
      socket_.waitForBytesWritten(kWriteTimeoutMs))
    return true;
  if (socket_.state() != QAbstractSocket::ConnectedState) GiveUp("the connection was closed");
  return false;
}

bool TNetworkPort::Take(int waitMs) {
  if (socket_.state() != QAbstractSocket::ConnectedState && socket_.bytesAvailable() == 0) {
    GiveUp("the connection was closed");
    return false;
  }
  const TQuietNotifierWarnings quiet;
  if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(waitMs) &&
      socket_.state() != QAbstractSocket::ConnectedState) {
    GiveUp("the connection was closed");
    return false;
  }
  const QByteArray bytes = socket_.readAll();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  if (!telnet_) {
    received_.insert(received_.end(), data, data + bytes.size());
    return true;
  }
  TTelnetBytes reply;
  telnet_->Receive(data, static_cast<std::size_t>(bytes.size()), received_, reply);
  return reply.empty() || Send(reply);
}

std::optional<TTelnetBytes> TNetworkPort::Ask(std::uint8_t command, const TTelnetBytes& value) {
  if (!telnet_) return std::nullopt;
  telnet_->ForgetAnswer(command);
  if (!Send(TTelnetComPort::Command(command, value))) return std::nullopt;
  const QDeadlineTimer deadline{std::chrono::milliseconds{kAnswerTimeoutMs}};
  for (;;) {
    if (!telnet_) return std::nullopt;  // the connection dropped meanwhile
    if (auto answer = telnet_->Answer(command)) return answer;
    if (deadline.hasExpired() || !Take(WaitMs(deadline))) return std::nullopt;
  }
}

bool TNetworkPort::ApplyRate(int rate) {
  const int lineRate = rate == kOpenRateValue ? kSlowRate : rate;
  if (!telnet_) return lineRate == kRawLineRate;
  if (lineRate <= 0) return false;
  // Nothing goes out at the new rate before the server has confirmed it.
  const auto answer =
      Ask(ComPort::setBaudRate, TTelnetComPort::RateValue(static_cast<std::uint32_t>(lineRate)));
  if (!answer || *answer != TTelnetComPort::RateValue(static_cast<std::uint32_t>(lineRate)))
    return false;
  rate_ = rate;
  return true;
}

int TNetworkPort::Close() {
  if (socket_.state() == QAbstractSocket::UnconnectedState) {
    isOpen = false;
    return 0;
  }
  if (isOpen) SetRts(0);
  {
    const TQuietNotifierWarnings quiet;
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState)
      socket_.waitForDisconnected(kWriteTimeoutMs);
  }
  GiveUp(failure);
  return 1;
}

int TNetworkPort::SetBaudRate(int rate) {
  if (!isOpen) return 0;
  return ApplyRate(rate) ? 1 : 0;
}

bool TNetworkPort::CanChangeRate() const {
  return telnet_.has_value();
}

int TNetworkPort::GetBaudRate() {
  if (!isOpen) {
    isOpen = false;
    return -2;
  }
  return modemLines_ ? rate_ : kAdapterWithoutBoxRate;
}

int TNetworkPort::PollByte() {
  if (!isOpen) return -1;
  if (received_.empty()) Take(0);
  if (received_.empty()) return -1;
  const std::uint8_t value = received_.front();
  received_.pop_front();
  return value;
}

int TNetworkPort::ReadByte(unsigned timeoutMs) {
  if (!isOpen) return -1;
  const QDeadlineTimer deadline{std::chrono::milliseconds{timeoutMs}};
  for (;;) {
    // Once more after the time is up: a byte that is there by then counts.
    const bool expired = deadline.hasExpired();
    if (!received_.empty() || expired) return PollByte();
    if (!Take(WaitMs(deadline))) return -1;
  }
}

int TNetworkPort::WriteByte(std::uint8_t value) {
  if (!isOpen) return -1;
  TTelnetBytes bytes;
  if (telnet_) {
    TTelnetComPort::AppendData(bytes, value);
  } else {
    bytes.push_back(value);
  }
  return Send(bytes) ? 0 : -1;
}

int TNetworkPort::SetModemLine(int mode, bool dtr) {
  if (!isOpen) {
    isOpen = false;
    return -2;
  }
  const int line = mode & 3;
  if (!modemLines_ || (line != 0 && line != 1)) return -3;
  const std::uint8_t code = dtr ? (line == 1 ? ComPort::dtrOn : ComPort::dtrOff)
                                : (line == 1 ? ComPort::rtsOn : ComPort::rtsOff);
  const auto answer = Ask(ComPort::setControl, {code});
  if (!answer || answer->empty() || (*answer)[0] != code) {
    isOpen = false;
    return -3;
  }
  return 0;
}

int TNetworkPort::SetDtr(int mode) {
  return SetModemLine(mode, true);
}

int TNetworkPort::SetRts(int mode) {
  return SetModemLine(mode, false);
}

bool TNetworkPort::RingIndicator() {
  if (!isOpen || !modemLines_ || !telnet_) return false;
  Take(0);
  return telnet_ && (telnet_->ModemState() & ComPort::ringIndicator) != 0;
}

bool TNetworkPort::RingIndicatorAfter(int dtrMode, bool expected) {
  // The server reports the ring indicator's change when it has seen it, which
  // may be after it has confirmed the DTR change: a reading that is not yet the
  // expected one waits for the next report.
  if (!telnet_) return false;
  telnet_->ForgetAnswer(ComPort::notifyModemState);
  if (SetDtr(dtrMode) != 0) return false;
  const QDeadlineTimer deadline{std::chrono::milliseconds{kModemNoticeMs}};
  while (RingIndicator() != expected && telnet_ && !telnet_->Answer(ComPort::notifyModemState) &&
         !deadline.hasExpired() && Take(WaitMs(deadline))) {
  }
  return RingIndicator();
}

TBoxDetection TNetworkPort::DetectBox() {
  // The box loops DTR back, inverted, onto the ring indicator.
  if (!modemLines_) {
    SetDtr(1);
    return TBoxDetection::none;
  }
  if (RingIndicatorAfter(1, false)) return TBoxDetection::ringStuck;
  const bool looped = RingIndicatorAfter(0, true);
  SetDtr(1);
  if (!looped) return TBoxDetection::none;
  SetRts(1);
  return TBoxDetection::found;
}
