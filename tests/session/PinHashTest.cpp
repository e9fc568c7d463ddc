#include <gtest/gtest.h>

#include <string>

#include "session/PinHash.h"

namespace {

std::string Hash(const std::string& pin) {
  const auto hash = HashPin(pin, kMinimalPinCost);
  EXPECT_TRUE(hash.has_value());
  return hash.value_or("");
}

TEST(PinHash, OnlyTheRightPinMatches) {
  const std::string stored = Hash("735921");
  EXPECT_TRUE(PinMatches("735921", stored));
  for (const char* wrong : {"", "73592", "7359210", "735922", " 735921", "0"})
    EXPECT_FALSE(PinMatches(wrong, stored)) << wrong;
}

TEST(PinHash, StoredFormFitsALineAndHidesThePin) {
  const std::string first = Hash("735921");
  const std::string second = Hash("735921");
  EXPECT_EQ(first.rfind("$a2id$1$8$", 0), 0u) << first;
  EXPECT_LE(first.size(), 98u);
  EXPECT_EQ(first.find("735921"), std::string::npos);
  EXPECT_NE(first, second);  // a fresh salt each time
  EXPECT_TRUE(PinMatches("735921", second));

  const auto interactive = HashPin("735921", kInteractivePinCost);
  ASSERT_TRUE(interactive.has_value());
  EXPECT_EQ(interactive->rfind("$a2id$2$65536$", 0), 0u) << *interactive;
  EXPECT_LE(interactive->size(), 98u);
}

TEST(PinHash, EmptyPinIsStoredAsEmptyTextAndMatchesOnlyEmptyText) {
  EXPECT_EQ(HashPin("", kMinimalPinCost), "");
  EXPECT_TRUE(PinMatches("", ""));
  EXPECT_FALSE(PinMatches("0", ""));
  EXPECT_FALSE(PinMatches(" ", ""));
}

TEST(PinHash, CostsOutsideTheAllowedRangeAreRefused) {
  for (const TPinCost cost :
       {TPinCost{0, 8192}, TPinCost{5, 8192}, TPinCost{1, 4096}, TPinCost{1, 8192 + 100},
        TPinCost{1, 2048u * 1024u * 1024u}, TPinCost{1, 256u * 1024u * 1024u + 1024u},
        TPinCost{4, 1024u * 1024u * 1024u}})
    EXPECT_FALSE(HashPin("1", cost).has_value()) << cost.opsLimit << " " << cost.memLimit;
  EXPECT_TRUE(IsPinCostAllowed(kMaximalPinCost));
}

// A stored hash whose cost a service PC cannot afford (or that is below the
// least) is never computed, and the person is told the check could not run
// instead of hearing that the right PIN is wrong.
TEST(PinHash, AHashAskingTooMuchIsNotCheckedAndSaysSo) {
  const std::string valid = Hash("4711");
  const std::string parts = valid.substr(std::string("$a2id$1$8$").size());
  for (const std::string cost : {"1$262145", "1$1048576", "5$8", "0$8", "1$7"}) {
    const TPinCheck check = CheckPin("4711", "$a2id$" + cost + "$" + parts);
    EXPECT_EQ(check.verdict, TPinVerdict::unchecked) << cost;
    EXPECT_EQ(check.whyUnchecked,
              "the PIN in the configuration file asks for a cost this program does not compute "
              "(at most 4 passes over 256 MiB)")
        << cost;
  }
  EXPECT_EQ(CheckPin("4711", valid).verdict, TPinVerdict::matches);
  EXPECT_EQ(CheckPin("4712", valid).verdict, TPinVerdict::wrong);
  EXPECT_EQ(CheckPin("4711", "0").verdict, TPinVerdict::wrong);
}

TEST(PinHash, StoredPinKinds) {
  EXPECT_EQ(StoredPinKind(""), TStoredPin::none);
  EXPECT_EQ(StoredPinKind(Hash("1")), TStoredPin::hash);
  const std::string valid = Hash("1");
  const std::string unaffordable =
      "$a2id$1$1048576$" + valid.substr(std::string("$a2id$1$8$").size());
  for (const std::string& damaged :
       {std::string("0"), std::string("$a2id$"), valid + "A", unaffordable})
    EXPECT_EQ(StoredPinKind(damaged), TStoredPin::damaged) << damaged;
}

// Anything but the exact stored form matches no text at all, the empty one
// included: a damaged line 7 reads as "0" and must not open the door.
TEST(PinHash, MalformedStoredFormsMatchNothing) {
  const std::string valid = Hash("4711");
  const auto parts = valid.substr(std::string("$a2id$1$8$").size());  // salt$hash
  const std::string salt = parts.substr(0, parts.find('$'));
  const std::string hash = parts.substr(parts.find('$') + 1);
  std::string flipped = hash;
  flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
  const std::string malformed[] = {
      "0",
      "4711",
      "$a2id$",
      valid.substr(0, valid.size() - 1),    // hash one character short
      valid + "A",                          // hash one character long
      valid + "$",                          // a part too many
      "$a2id$1$8$" + salt + "$" + flipped,  // another hash
      "$a2id$01$8$" + parts,                // leading zero
      "$a2id$+1$8$" + parts,
      "$a2id$0$8$" + parts,  // below the lowest cost
      "$a2id$5$8$" + parts,  // above the highest cost
      "$a2id$1$7$" + parts,
      "$a2id$1$99999999999999999999$" + parts,
      "$a2id$1$2097152$" + parts,        // 2 GiB
      "$a2id$1$8$" + hash + "$" + salt,  // parts swapped
      "$argon2id$1$8$" + parts,
  };
  for (const auto& stored : malformed)
    for (const char* typed : {"4711", "", "0"})
      EXPECT_FALSE(PinMatches(typed, stored)) << stored << " / " << typed;
}

}  // namespace
