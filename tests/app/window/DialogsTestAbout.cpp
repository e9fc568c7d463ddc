/*
 * Tests the About box: its labels and fixed size, the PIN field's focus and kept text, how the
 * typed PIN passed through ApplyPin raises or withdraws access, the keys that close the box, and
 * its picture. Each test schedules its actions with WhenOpen before Run, which returns the PIN
 * field's text once the modal box closes. Open wraps this with typing and an OK click, then gives
 * that text to ApplyPin together with the installation's user number, PIN hash, rights and the
 * current access.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/window/AboutBox.h"
#include "app/window/DialogsTestModal.h"
#include "session/PinHash.h"

namespace {

// The picture path comes from a build-time macro and is read as an image file by the picture test.
constexpr char kPicture[] = BATLINK_ABOUT_PICTURE;
constexpr char kPin[] = "4321";

TConfiguration Installation(std::string userNumber, int rights) {
  TConfiguration configuration;
  configuration.chargerAddress = 1;
  configuration.rights = rights;
  configuration.userNumber = std::move(userNumber);
  configuration.aboutLine1 = "TAV Service, Example Street 12";
  configuration.aboutLine2 = "Phone +00 1 234 567";
  configuration.aboutLine3 = "<service@example.com>";
  // kPin is hashed at kMinimalPinCost, and value() requires the hashing to succeed.
  configuration.userPinHash = HashPin(kPin, kMinimalPinCost).value();
  return configuration;
}

QLineEdit& Pin(TAboutBox& box) {
  return *box.findChild<QLineEdit*>("PIN");
}

QString Label(TAboutBox& box, const char* name) {
  const auto* label = box.findChild<QLabel*>(name);
  // A missing label yields a text naming it, so the failure shows which one is absent instead of
  // dereferencing null.
  return label ? label->text() : "(no label " + QString(name) + ")";
}

// Opens the box, replaces the PIN field's text when `typed` is given, and
// closes the box with OK.
TPinResult Open(TAboutBox& box, const TConfiguration& configuration, TAccess current,
                std::optional<QString> typed) {
  // The actions are registered before Run, because Run does not return until the box is closed.
  WhenOpen<TAboutBox>([&](TAboutBox& open) {
    if (typed) {
      // The field keeps its text between openings, so it is cleared first so that the typed text
      // replaces it rather than appending to it.
      Pin(open).clear();
      QTest::keyClicks(&Pin(open), *typed);
    }
    QTest::mouseClick(open.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  });
  return ApplyPin(configuration.userNumber, box.Run(configuration), configuration.userPinHash,
                  configuration.rights, current);
}

// The access a session starts with: restricted, without service access.
constexpr TAccess kStart{.restricted = true, .serviceAccess = false};

TEST(AboutBoxTest, ShowsTheProgramTheInstallationAndAHiddenPin) {
  QCoreApplication::setApplicationVersion("1.43");
  TAboutBox box(kPicture);
  WhenOpen<TAboutBox>([](TAboutBox& open) {
    EXPECT_EQ(open.windowTitle(), "About");
    EXPECT_EQ(Label(open, "Version"), "Version 1.43");
    EXPECT_EQ(Label(open, "QtVersion"), QString("with Qt ") + qVersion());
    EXPECT_EQ(Label(open, "ProductName"), "BATLINK PC Software");
    EXPECT_EQ(Label(open, "Firmware"), "for chargers with firmware from v2.00 to v2.06");
    EXPECT_EQ(Label(open, "PINLABEL"), "PIN code");
    EXPECT_EQ(Label(open, "USN"), "User number: 1234");
    EXPECT_EQ(Label(open, "AboutLine1"), "TAV Service, Example Street 12");
    EXPECT_EQ(Label(open, "AboutLine2"), "Phone +00 1 234 567");
    EXPECT_EQ(Label(open, "AboutLine3"), "<service@example.com>");
    EXPECT_EQ(open.findChild<QLabel*>("AboutLine3")->textFormat(), Qt::PlainText);

    const auto* ok = open.findChild<QPushButton*>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());

    EXPECT_EQ(open.minimumSize(), QSize(346, 267));
    // Equal minimum and maximum sizes make the box fixed at 346 by 267.
    EXPECT_EQ(open.maximumSize(), QSize(346, 267));
    const QPoint offset =
        open.frameGeometry().center() - open.screen()->availableGeometry().center();
    // The box's centre must lie within 2 pixels (x plus y) of the screen's available centre.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();

    EXPECT_EQ(open.focusWidget(), &Pin(open));
    QTest::keyClicks(&Pin(open), kPin);
    EXPECT_EQ(Pin(open).echoMode(), QLineEdit::Password);
    EXPECT_EQ(Pin(open).displayText(), "****");
    open.accept();
  });
  // Run returns the typed PIN, here "4321".
  EXPECT_EQ(box.Run(Installation("1234", 24)), kPin);
}

TEST(AboutBoxTest, ThePinFieldHasTheFocusOnEveryOpening) {
  TAboutBox box(kPicture);
  for (int opening = 1; opening <= 2; ++opening) {
    WhenOpen<TAboutBox>([](TAboutBox& open) {
      EXPECT_EQ(open.focusWidget(), &Pin(open));
      // Focus is moved to OK before closing, so the second opening shows that the PIN field
      // regains it.
      open.findChild<QPushButton*>("OKButton")->setFocus();
      open.accept();
    });
    box.Run(Installation("1234", 24));
  }
}

TEST(AboutBoxTest, VersionIsMajorDotMinorOrZero) {
  const struct {
    QString version;
    QString expected;
  } cases[] = {
      {"1.43", "Version 1.43"}, {"1.0", "Version 1.0"}, {"2.6.1", "Version 2.6"},
      {"3", "Version 3.0"},     {"", "Version 0"},      {"beta", "Version 0"},
  };
  // Version texts keep major.minor: "2.6.1" gives 2.6, "3" gains ".0", and empty or non-numeric
  // text gives "Version 0".
  for (const auto& c : cases)
    EXPECT_EQ(AboutVersionText(c.version), c.expected) << c.version.toStdString();
}

TEST(AboutBoxTest, ThePinRaisesWhatTheRightsAllowAndAWrongOneTakesAllBack) {
  // As the table shows, with the right PIN, rights 24 lift the restriction and grant service
  // access, 16 only lift it, and 8 only grant service; rights 2 leave the given access unchanged.
  // A wrong or empty PIN falls back to kStart with "PIN Code not correct". For user number 189
  // with rights 0, any text gives unrestricted service access and no message.
  const struct {
    const char* userNumber;
    int rights;
    QString typed;
    TAccess current;
    TAccess expected;
    bool wrong;
  } cases[] = {
      {"1234", 24, kPin, kStart, {false, true}, false},
      {"1234", 16, kPin, kStart, {false, false}, false},
      {"1234", 8, kPin, kStart, {true, true}, false},
      {"1234", 2, kPin, {false, true}, {false, true}, false},
      {"1234", 24, "1234", {false, true}, kStart, true},
      {"1234", 24, "", {false, true}, kStart, true},
      {"189", 0, "", kStart, {false, true}, false},
      {"189", 0, "wrong", kStart, {false, true}, false},
  };
  TAboutBox box(kPicture);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.userNumber) + " " + std::to_string(c.rights) + " \"" +
                 c.typed.toStdString() + "\"");
    const TPinResult result = Open(box, Installation(c.userNumber, c.rights), c.current, c.typed);
    EXPECT_EQ(result.access, c.expected);
    if (c.wrong) {
      ASSERT_TRUE(result.message.has_value());
      EXPECT_EQ(result.message->title, "");
      EXPECT_EQ(result.message->text, "PIN Code not correct");
    } else {
      EXPECT_FALSE(result.message.has_value());
    }
  }
}

// Rights 24: the PIN typed once holds for every later opening, until the field
// is cleared.
TEST(AboutBoxTest, ThePinFieldKeepsItsTextBetweenOpenings) {
  const TConfiguration configuration = Installation("1234", 24);
  TAboutBox box(kPicture);
  TPinResult result = Open(box, configuration, kStart, kPin);
  EXPECT_EQ(result.access, (TAccess{false, true}));

  // With nothing typed, the kept kPin still grants the same access without a message.
  result = Open(box, configuration, kStart, std::nullopt);
  EXPECT_EQ(result.access, (TAccess{false, true}));
  EXPECT_FALSE(result.message.has_value());
  // The closed box's field still holds the PIN.
  EXPECT_EQ(Pin(box).text(), kPin);

  // An empty field counts as a wrong PIN and takes the access back to kStart.
  result = Open(box, configuration, result.access, "");
  EXPECT_EQ(result.access, kStart);
  EXPECT_TRUE(result.message.has_value());
}

TEST(AboutBoxTest, EnterAndEscapeCloseTheBoxAndThePinStillCounts) {
  const TConfiguration configuration = Installation("1234", 24);
  TAboutBox box(kPicture);
  const struct {
    const char* target;  // object name; empty: the box itself
    Qt::Key key;
  } cases[] = {
      {"PIN", Qt::Key_Return},
      {"", Qt::Key_Escape},
      {"PIN", Qt::Key_Escape},
      {"OKButton", Qt::Key_Escape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.key));
    // keyClicks appends, so the field is emptied before each case to avoid a doubled PIN.
    Pin(box).clear();
    WhenOpen<TAboutBox>([&](TAboutBox& open) {
      QTest::keyClicks(&Pin(open), kPin);
      QWidget* target = *c.target ? open.findChild<QWidget*>(c.target) : &open;
      QTest::keyClick(target, c.key);
    });
    // Every way of closing, Escape included, still returns the typed PIN, so each case reaches
    // unrestricted service access.
    EXPECT_EQ(ApplyPin(configuration.userNumber, box.Run(configuration), configuration.userPinHash,
                       configuration.rights, kStart)
                  .access,
              (TAccess{false, true}));
  }
}

TEST(AboutBoxTest, ThePictureIsAJpegInASunkenPanel) {
  QImageReader reader(kPicture);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();

  TAboutBox box(kPicture);
  const auto* image = box.findChild<QLabel*>("picture");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->pixmap().isNull());
  // The pixmap fills the label exactly.
  EXPECT_EQ(image->pixmap().size(), image->size());
  const auto* panel = qobject_cast<QFrame*>(image->parentWidget());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->frameShape(), QFrame::Panel);
  EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
}

TEST(AboutBoxTest, WithoutItsPictureThePanelStaysEmpty) {
  TAboutBox box("/nonexistent/About.jpg");
  EXPECT_TRUE(box.findChild<QLabel*>("picture")->pixmap().isNull());
  // Without the picture, the PIN still works as usual.
  EXPECT_EQ(Open(box, Installation("1234", 24), kStart, kPin).access, (TAccess{false, true}));
}

}  // namespace
