#pragma once

#include <cstdint>

#include "link/Protocol.h"
#include "link/ScriptedLine.h"

// The charger's side of the commands, as script steps that answer correctly.
namespace ChargerScript {

inline void Select(TScriptedLine& line, std::uint8_t address) {
  line.Expect({Command::select, address}, {Command::select, address, address});
}

inline void Address(TScriptedLine& line, std::uint8_t address) {
  line.Expect({Command::setAddress, address}, {Command::setAddress, address, address});
}

inline void ReadNext(TScriptedLine& line, std::uint8_t value) {
  line.Expect({Command::readNext}, {Command::readNext, value});
}

inline void WriteNext(TScriptedLine& line, std::uint8_t value) {
  line.Expect({Command::writeNext, value}, {Command::writeNext, value, value});
}

// '~' echoed, then the page and whatever follows it.
inline void PageRead(TScriptedLine& line, const TPageBuffer& page, const TBytes& after = {}) {
  TBytes answer{Command::readPage};
  answer.insert(answer.end(), page.begin(), page.end());
  answer.insert(answer.end(), after.begin(), after.end());
  line.Expect({Command::readPage}, answer);
}

// The sum and the xor of a page, the check bytes that follow it after 'F' 0xE7.
inline TBytes SumAndXor(const TPageBuffer& page) {
  std::uint8_t sum = 0, xorSum = 0;
  for (const std::uint8_t value : page) {
    sum = static_cast<std::uint8_t>(sum + value);
    xorSum ^= value;
  }
  return {sum, xorSum};
}

// One pass of the checked read: 'F' 0xE7, then '~' answered with the page and `checks`.
inline void CheckedPass(TScriptedLine& line, const TPageBuffer& page, const TBytes& checks) {
  Address(line, Command::checkedPageAddress);
  PageRead(line, page, checks);
}

// A page whose every byte differs from its neighbours and includes 0x00.
inline TPageBuffer CountingPage() {
  TPageBuffer page{};
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
  return page;
}

}  // namespace ChargerScript
