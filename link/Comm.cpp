#include "link/Comm.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>

#include "link/QuietNotifierWarnings.h"

namespace {

// Where the driver refuses the rate value 2, the port runs at the slow link rate.
constexpr int kFallbackRate = 2400;
// A byte that is not out by then counts as not sent.
constexpr int kWriteTimeoutMs = 50;
// Time for the box's DTR-to-ring-indicator loop to follow.
constexpr std::chrono::milliseconds kLoopSettle{1};

std::optional<QSerialPort::DataBits> DataBitsFor(int byteSize) {
  switch (byteSize) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    case 8: return QSerialPort::Data8;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::Parity> ParityFor(int parity) {
  switch (parity) {
    case 0: return QSerialPort::NoParity;
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::StopBits> StopBitsFor(int stopBits) {
  switch (stopBits) {
    case 0: return QSerialPort::OneStop;
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return std::nullopt;
  }
}

std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

void TComm::GiveUpFailedDevice() {
  failure = "the device is gone";
  port_.close();
  modemLines_ = false;
  isOpen = false;
}

TPortResult TComm::Open(const std::string& name, int baud, int byteSize, int parity, int stopBits) {
  if (port_.isOpen()) Close();
  pace_.SetRate(0);
#ifndef Q_OS_WIN
  // A device that is not there (unplugged) is retried on every tick of the
  // monitor: a look at the path costs far less than the port's own attempt.
  const QString device =
      QString::fromStdString(name.find('/') == std::string::npos ? "/dev/" + name : name);
  if (!QFileInfo::exists(device)) {
    isOpen = false;
    failure = "no such file or directory";
    return TPortResult::notOpened;
  }
#endif
  port_.setPortName(QString::fromStdString(name));
  {
    const TQuietNotifierWarnings quiet;
    if (!port_.open(QIODevice::ReadWrite)) {
      isOpen = false;
      failure = LowerFirst(port_.errorString().toStdString());
#ifndef Q_OS_WIN
      // Refused although this user may use the device: another program holds it.
      const QFileInfo info(device);
      if (port_.error() == QSerialPort::PermissionError && info.isReadable() && info.isWritable())
        failure = "the port is busy: another program has it open";
#endif
      return TPortResult::notOpened;
    }
  }
  failure.clear();
  // A device without modem lines refuses to report them.
  port_.clearError();
  port_.pinoutSignals();
  modemLines_ = port_.error() == QSerialPort::NoError;
  port_.clearError();
  const TPortResult configured = Configure(baud, byteSize, parity, stopBits);
  isOpen = configured == TPortResult::ready;
  return configured;
}

bool TComm::ApplyRate(int baud) {
  if (port_.setBaudRate(baud) || (baud == kOpenRateValue && port_.setBaudRate(kFallbackRate))) {
    rate_ = baud;
    return true;
  }
  return false;
}

TPortResult TComm::Configure(int baud, int byteSize, int parity, int stopBits) {
  if (!port_.isOpen()) {
    isOpen = false;
    return TPortResult::noDevice;
  }
  const auto dataBits = DataBitsFor(byteSize);
  const auto parityMode = ParityFor(parity);
  const auto stopMode = StopBitsFor(stopBits);
  const bool applied = dataBits && parityMode && stopMode && ApplyRate(baud) &&
                       port_.setDataBits(*dataBits) && port_.setParity(*parityMode) &&
                       port_.setStopBits(*stopMode) &&
                       port_.setFlowControl(QSerialPort::NoFlowControl) &&
                       (!modemLines_ || port_.setRequestToSend(true));
  if (!applied) {
    isOpen = false;
    return TPortResult::settingsRefused;
  }
  return TPortResult::ready;
}

int TComm::Close() {
  if (!port_.isOpen()) {
    isOpen = false;
    return 0;
  }
  SetRts(kLineOff);
  port_.close();
  modemLines_ = false;
  isOpen = false;
  return 1;
}

int TComm::SetBaudRate(int rate) {
  if (!port_.isOpen() || !port_.setBaudRate(rate)) return 0;
  rate_ = rate;
  pace_.SetRate(rate);
  return 1;
}

int TComm::GetBaudRate() {
  if (!port_.isOpen()) {
    isOpen = false;
    return -2;
  }
  return modemLines_ ? rate_ : kAdapterWithoutBoxRate;
}

int TComm::PollByte() {
  if (!port_.isOpen()) return -1;
  // Without an event loop, bytes move from the device into the port's buffer
  // only inside a waitFor... call.
  if (port_.bytesAvailable() == 0) port_.waitForReadyRead(0);
  char value = 0;
  if (!port_.getChar(&value)) return -1;
  pace_.Took(TAnswerPace::TClock::now());
  return static_cast<std::uint8_t>(value);
}

void TComm::ExpectAnswer(int count, int byteTimes) {
  pace_.Expect(count, byteTimes, TAnswerPace::TClock::now());
}

void TComm::AwaitAnswer(TAnswerPace::TClock::time_point latest) {
  if (port_.bytesAvailable() > 0) return;
  // Bytes that arrive meanwhile wait in the driver; the read after takes them all.
  if (const auto until = pace_.SleepUntil())
    std::this_thread::sleep_until(std::min(*until, latest));
}

int TComm::ReadByte(unsigned timeoutMs) {
  if (!port_.isOpen()) return -1;
  const QDeadlineTimer deadline{std::chrono::milliseconds{timeoutMs}};
  AwaitAnswer(TAnswerPace::TClock::now() + std::chrono::milliseconds{timeoutMs});
  for (;;) {
    // Poll once more after the time is up: a byte that is there by then counts.
    const bool expired = deadline.hasExpired();
    const int value = PollByte();
    if (value >= 0 || expired) return value;
    const auto remaining = std::min<qint64>(deadline.remainingTime(), INT_MAX);
    port_.clearError();
    if (port_.waitForReadyRead(static_cast<int>(remaining))) continue;
    // A wait that ends with an error of the device (a read error once it is
    // unplugged or its far end closed) means it has failed: waiting again would
    // only spin.
    if (port_.error() != QSerialPort::TimeoutError) {
      const int last = PollByte();
      if (last < 0) GiveUpFailedDevice();
      return last;
    }
  }
}

int TComm::WriteByte(std::uint8_t value) {
  if (!port_.isOpen()) return -1;
  // A new command: what was expected of the one before is no longer awaited.
  pace_.End();
  const TQuietNotifierWarnings quiet;
  const char byte = static_cast<char>(value);
  if (port_.write(&byte, 1) == 1 && port_.waitForBytesWritten(kWriteTimeoutMs)) return 0;
  // What did not go out must not go out late.
  port_.clear(QSerialPort::Output);
  return -1;
}

int TComm::SetModemLine(int mode, bool dtr) {
  if (!port_.isOpen()) {
    isOpen = false;
    return -2;
  }
  const int line = mode & 3;
  if (!modemLines_ || (line != kLineOff && line != kLineOn)) return -3;
  const bool on = line == kLineOn;
  if (!(dtr ? port_.setDataTerminalReady(on) : port_.setRequestToSend(on))) {
    isOpen = false;
    return -3;
  }
  return 0;
}

int TComm::SetDtr(int mode) {
  return SetModemLine(mode, true);
}

int TComm::SetRts(int mode) {
  return SetModemLine(mode, false);
}

bool TComm::RingIndicator() {
  if (!port_.isOpen() || !modemLines_) return false;
  return (port_.pinoutSignals() & QSerialPort::RingIndicatorSignal) != 0;
}

TBoxDetection TComm::DetectBox() {
  SetDtr(kLineOn);
  std::this_thread::sleep_for(kLoopSettle);
  if (RingIndicator()) return TBoxDetection::ringStuck;
  SetDtr(kLineOff);
  std::this_thread::sleep_for(kLoopSettle);
  const bool looped = RingIndicator();
  SetDtr(kLineOn);
  if (!looped) return TBoxDetection::none;
  SetRts(kLineOn);
  return TBoxDetection::found;
}

std::string TComm::DeviceListMark() {
#ifdef Q_OS_WIN
  return {};
#else
  // Every device that comes or goes is an entry made or removed in /dev.
  const QFileInfo devices("/dev");
  if (!devices.exists()) return {};
  return std::to_string(devices.lastModified().toMSecsSinceEpoch()) + " " +
         std::to_string(devices.metadataChangeTime().toMSecsSinceEpoch());
#endif
}

void TComm::ListPorts(std::vector<std::string>& list) {
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
    list.push_back(info.portName().toStdString());
#else
    list.push_back(info.systemLocation().toStdString());
#endif
  }
}
