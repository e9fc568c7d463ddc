/*
 * Forwards each port call to one of two ports, a serial device or a network server, chosen again
 * by every Open from the name's scheme. Pass runs a call on the chosen port and copies that port's
 * isOpen and failure into this object, so callers see the state of whichever port did the work.
 * Changing kind closes the old port first. ExpectAnswer and CanChangeRate go straight to the
 * chosen port without taking its state, and ListPorts always asks the serial side.
 */
#include "link/NamedPort.h"

#include "link/NetworkAddress.h"

template <typename TCall>
auto TNamedPort::Pass(TCall call) {
  // The result is kept before the state is copied, because the call itself may open, close or give
  // up the port.
  const auto result = call(*chosen_);
  isOpen = chosen_->isOpen;
  failure = chosen_->failure;
  return result;
}

TPortResult TNamedPort::Open(const std::string& name, int baud, int byteSize, int parity,
                             int stopBits) {
  TSerialPort& next = IsNetworkPortName(name) ? static_cast<TSerialPort&>(network_)
                                              : static_cast<TSerialPort&>(serial_);
  // Only on a change of kind, so the old port lets go of its device or connection; the closed
  // state copied here is overwritten by the Open below.
  if (&next != chosen_) Pass([](TSerialPort& port) { return port.Close(); });
  chosen_ = &next;
  return Pass([&](TSerialPort& port) { return port.Open(name, baud, byteSize, parity, stopBits); });
}

int TNamedPort::Close() {
  return Pass([](TSerialPort& port) { return port.Close(); });
}

int TNamedPort::SetBaudRate(int rate) {
  return Pass([rate](TSerialPort& port) { return port.SetBaudRate(rate); });
}

bool TNamedPort::CanChangeRate() const {
  return chosen_->CanChangeRate();
}

int TNamedPort::GetBaudRate() {
  return Pass([](TSerialPort& port) { return port.GetBaudRate(); });
}

int TNamedPort::PollByte() {
  return Pass([](TSerialPort& port) { return port.PollByte(); });
}

int TNamedPort::ReadByte(unsigned timeoutMs) {
  return Pass([timeoutMs](TSerialPort& port) { return port.ReadByte(timeoutMs); });
}

int TNamedPort::WriteByte(std::uint8_t value) {
  return Pass([value](TSerialPort& port) { return port.WriteByte(value); });
}

void TNamedPort::ExpectAnswer(int count, int byteTimes) {
  chosen_->ExpectAnswer(count, byteTimes);
}

int TNamedPort::SetDtr(int mode) {
  return Pass([mode](TSerialPort& port) { return port.SetDtr(mode); });
}

int TNamedPort::SetRts(int mode) {
  return Pass([mode](TSerialPort& port) { return port.SetRts(mode); });
}

bool TNamedPort::RingIndicator() {
  return Pass([](TSerialPort& port) { return port.RingIndicator(); });
}

TBoxDetection TNamedPort::DetectBox() {
  return Pass([](TSerialPort& port) { return port.DetectBox(); });
}

void TNamedPort::ListPorts(std::vector<std::string>& list) {
  serial_.ListPorts(list);
}
