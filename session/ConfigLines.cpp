#include "session/ConfigLines.h"

#include <cstdint>

namespace {

constexpr char kLineFeed = '\n';

// The keystream of one line: xorshift32 from a state that mixes the line
// number into a fixed constant. Only hides the text from a casual look.
class TLineKey {
 public:
  explicit TLineKey(int lineNumber)
      : state_(0x5A17C3E1u ^ (static_cast<std::uint32_t>(lineNumber) * 0x9E3779B9u)) {
    if (state_ == 0) state_ = 0x5A17C3E1u;  // xorshift never leaves 0
  }

  char Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<char>(state_ & 0xFFu);
  }

 private:
  std::uint32_t state_;
};

}  // namespace

std::string EncodeConfigLine(int lineNumber, std::string_view text) {
  TLineKey key(lineNumber);
  std::string out;
  out.reserve(text.size() + 2);
  unsigned sum = 0;
  auto put = [&](char decoded) {
    out += static_cast<char>(decoded ^ key.Next());
    sum += static_cast<unsigned char>(decoded);
  };
  for (char c : text) put(c);
  put(kLineFeed);
  out += static_cast<char>(sum & 0xFFu);
  return out;
}

std::string TConfigLineReader::ReadLine() {
  TLineKey key(++lineNumber_);
  std::string text;
  unsigned sum = 0;
  bool ended = false;
  while (pos_ < bytes_.size()) {
    const char decoded = static_cast<char>(bytes_[pos_++] ^ key.Next());
    sum += static_cast<unsigned char>(decoded);
    if (decoded == kLineFeed) {
      ended = true;
      break;
    }
    if (text.size() < kMaxLineBytes) text += decoded;  // a longer line is lost anyway
  }
  if (!ended || pos_ >= bytes_.size()) {
    pos_ = bytes_.size();
    return kUnreadableLine;
  }
  const auto check = static_cast<unsigned char>(bytes_[pos_++]);
  if (text.size() >= kMaxLineBytes || check != (sum & 0xFFu)) return kUnreadableLine;
  return text;
}
