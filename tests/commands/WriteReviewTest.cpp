#include <gtest/gtest.h>

#include <random>

#include "ChargerFixture.h"
#include "commands/WritePlan.h"
#include "support/WriteFixture.h"

namespace {

bool SaysAlreadyHolds(const TChangeReview& review) {
  return review.text.find("The charger already holds these parameters.") != std::string::npos;
}

// A valid set of type 1 with values drawn at random, some outside the type's
// limits (the write's limit check pulls them in).
TParameters RandomSet(std::mt19937& random) {
  auto draw = [&](int low, int high) {
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(low, high)(random));
  };
  static constexpr std::uint8_t kSwitches[] = {1, 2, 4, 8, 17, 18};
  static constexpr std::uint8_t kLeds[] = {0, 1, 2, 4};
  TParameters set = ValidImage(1, draw(1, 5));
  auto& p = set.page;
  p[PageOffset::restartVoltage] = draw(60, 200);
  p[PageOffset::dropCompensation] = draw(0, 120);
  p[PageOffset::maxVoltage] = draw(50, 255);
  p[PageOffset::restartDays] = draw(0, 255);
  p[PageOffset::batteryType] = draw(0, 15);
  for (int k = 0; k < kPhaseMax; ++k) {
    p[PageOffset::phaseMaxVoltage + k] = draw(150, 240);
    p[PageOffset::phaseMinCurrent + k] = draw(0, 180);
    p[PageOffset::phaseMaxCurrent + k] = draw(0, 180);
    p[PhaseOffset(k, PhaseByte::flags)] =
        static_cast<std::uint8_t>(kLeds[draw(0, 3)] | draw(0, 15) << 3);
    p[PhaseOffset(k, PhaseByte::switchCondition)] = kSwitches[draw(0, 5)];
    p[PhaseOffset(k, PhaseByte::condition)] = draw(0, 40);
    set.SetU16(PhaseOffset(k, PhaseByte::timeLimit), 30u * draw(1, 255));
  }
  set.UpdateChecks();
  return set;
}

// For random sets, and for each again once written: the review says "already
// holds" exactly when the page the write composes is the charger's page, and
// the write then leaves in the charger exactly the page the review was made from.
TEST(WriteReview, AlreadyHoldsExactlyWhenTheComposedPageIsTheChargers) {
  std::mt19937 random(23);
  int alreadyHeld = 0, changed = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    TChargerFixture f(6, 0);
    f.image = RandomSet(random);
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    for (int pass = 0; pass < 2; ++pass) {
      TParameters charger = f.image;
      std::copy(f.ChargerPage().begin(), f.ChargerPage().end(), charger.page.begin());
      charger.Validate();
      const TWritePlan plan =
          PlanWrite(f.image, charger, TChargerFixture::kUserNumber, TNumberFormat{});
      ASSERT_FALSE(plan.refusal) << plan.refusal->text;
      const auto review = f.commands.ReviewWrite();
      ASSERT_TRUE(review);
      const bool equal = plan.after.page == charger.page;
      EXPECT_EQ(SaysAlreadyHolds(*review), equal) << review->text;
      (equal ? alreadyHeld : changed)++;
      if (pass == 1) {
        EXPECT_TRUE(equal);  // a set just written is what the charger holds
        break;
      }
      f.ui.yesNo = {true, true};  // the limited set, and the write
      ASSERT_TRUE(f.commands.WriteConfirmedParameters());
      EXPECT_EQ(f.ChargerPage(), plan.after.page);
    }
  }
  EXPECT_GT(alreadyHeld, 0);
  EXPECT_GT(changed, 0);
}

// A review or dry run says whether the write would be refused, and why, by the
// checks the write applies; nothing is written.
TEST(WriteReview, ARefusedWriteIsSaidSoBeforehand) {
  const struct {
    const char* what;
    int chargerType;
    bool noSwitch;
    std::string reason;
  } cases[] = {
      {"another type", 2, false, "Bad charger type #."},
      {"no known type", 30, false, "charger #Invalid!"},
      {"no switch condition", 1, true, "has no valid switch condition"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TParameters charger = TChargerFixture::ChargerImage();
    charger.page[PageOffset::chargerType] = static_cast<std::uint8_t>(c.chargerType);
    charger.UpdateChecks();
    TChargerFixture f(6, 0, charger);
    f.image = SetToWrite();
    if (c.noSwitch) {
      f.image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 0;
      f.image.UpdateChecks();
    }
    const auto review = f.commands.ReviewWrite();
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->refused);
    EXPECT_NE(review->text.find("The write would be refused"), std::string::npos);
    EXPECT_NE(review->text.find(c.reason), std::string::npos) << review->text;
    EXPECT_TRUE(review->changes.empty());
    // Reviewed before a write: the refusal is shown and nothing is asked or written.
    f.commands.reviewBeforeWrite = true;
    f.ui.yesNo = {true};
    EXPECT_FALSE(f.commands.WriteParametersToCharger());
    EXPECT_TRUE(f.ui.reviews.empty());
    EXPECT_EQ(f.ChargerPage(), charger.page);
  }
}

}  // namespace
