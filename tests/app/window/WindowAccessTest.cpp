/*
 * Tests the main window's access rules: a policy that admits only configurations signed by a
 * trusted key, and the PIN check behind the About box. The fixture gives each test an install
 * folder, its own settings folder and a policy folder that lists one trusted public key. Each test
 * writes BATLINK.CFG with Configure before building the window, because the outcome of the
 * configuration check is read through MustEnd right after the window is constructed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/window/AboutBox.h"
#include "app/window/DialogsTestModal.h"
#include "app/window/MainWindow.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// An install folder, settings of its own, a policy folder the test administers,
// and a scripted person in front of the window.
class WindowAccess : public ::testing::Test {
 protected:
  TTempDir dir;
  TTempDir policyRoot;
  TScriptedUi ui;
  // One key pair per fixture; SetUp writes its public half into trusted-keys, so configurations
  // signed with it pass the policy that SignedOnly loads.
  const TSigningKey trusted = MakeSigningKey().value();

  void SetUp() override {
    fs::create_directories(dir.File("settings"));
    // User-scope settings are redirected into the temporary folder, so the window reads and writes
    // none of the real user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    fs::copy_file(std::string(BATLINK_BIN_DIR) + "/New.T61", dir.File("New.T61"));
    // The policy file holds the one directive under which unsigned or foreign-signed
    // configurations are refused.
    std::ofstream(policyRoot.File("policy")) << "require-signed-configuration\n";
    fs::create_directory(policyRoot.File("trusted-keys"));
    std::ofstream(policyRoot.File("trusted-keys/service.pub")) << PublicKeyText(trusted.publicKey);
  }

  // Writes BATLINK.CFG with the given rights and PIN; a null key writes it unsigned.
  // WriteConfiguration returns std::nullopt when it succeeds.
  void Configure(int rights, const std::string& pin, const TSigningKey* key) {
    const TConfigValues values{1, rights, "1234", "TAV service", "Road 1", "+1 555"};
    ASSERT_EQ(WriteConfiguration(dir.File("BATLINK.CFG"), values, pin, kMinimalPinCost, key),
              std::nullopt);
  }
  // The window gets the install folder, no port and no file argument, and is judged under the
  // given policy.
  std::unique_ptr<TMainWindow> Window(const TConfigPolicy& policy) {
    return std::make_unique<TMainWindow>(TStartOptions{dir.Path().string(), "", std::nullopt}, &ui,
                                         policy);
  }
  // Loads the policy from policyRoot for the effective user id.
  TConfigPolicy SignedOnly() const { return TConfigPolicy::Load(policyRoot.Path(), ::geteuid()); }

  // Help > About with `typed` in the PIN field, closed with OK.
  static void TypePin(TMainWindow& window, const QString& typed) {
    // The About box is modal, so the handler must be armed before the trigger that opens it; it
    // types into PIN and presses OK from inside the box's own loop.
    WhenOpen<TAboutBox>([typed](TAboutBox& box) {
      auto* pin = box.findChild<QLineEdit*>("PIN");
      pin->clear();
      QTest::keyClicks(pin, typed);
      QTest::mouseClick(box.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    window.findChild<QAction*>("aboutItem")->trigger();
  }
};

TEST_F(WindowAccess, UnderThePolicyOnlyAConfigurationSignedByATrustedKeyRuns) {
  const TSigningKey forger = MakeSigningKey().value();
  const std::string refused =
      "; this computer accepts only configurations signed by a trusted key.";
  const struct {
    const char* what;
    const TSigningKey* key;
    std::optional<std::string> second;  // the message's second line; nothing: it runs
  } cases[] = {
      {"signed by the trusted key", &trusted, std::nullopt},
      {"unsigned", nullptr, "The file is not signed" + refused},
      {"signed by another key", &forger,
       "The file is signed by key " + KeyFingerprint(forger.publicKey) +
           ", which this computer does not trust" + refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // ui lives across iterations, so each case starts with no recorded messages.
    ui.messages.clear();
    Configure(31, "2468", c.key);
    auto window = Window(SignedOnly());
    // The window must end exactly in the cases that expect an error line.
    EXPECT_EQ(window->MustEnd(), c.second.has_value());
    if (c.second) {
      const TMessage expected{"BATLINK PC Software",
                              "Error in the configuration file\n" + *c.second};
      EXPECT_EQ(ui.messages, std::vector<TMessage>{expected});
    } else {
      EXPECT_TRUE(ui.messages.empty());
      // Rights 31, as written by Configure, reach the session only when the configuration was
      // accepted.
      EXPECT_EQ(window->Session().configuration.rights, 31);
    }
    // Without the policy every one of them runs, as before.
    EXPECT_FALSE(Window(TConfigPolicy{})->MustEnd());
  }
}

// The configured PIN has 16 digits. A wrong "1234" costs one recorded wait of 1000 ms, an error
// message, and leaves the image restricted; the right PIN adds no wait and lifts the restriction.
TEST_F(WindowAccess, APinThatDoesNotOpenIsAnsweredAfterASecond) {
  const std::string longPin = "1234567890123456";
  Configure(24, longPin, &trusted);
  auto window = Window(SignedOnly());
  ASSERT_FALSE(window->MustEnd());
  std::vector<std::chrono::milliseconds> waits;
  // Replacing the wait hook records the delay instead of sleeping, so the test runs at once.
  window->Session().pinWait = [&](std::chrono::milliseconds time) { waits.push_back(time); };

  TypePin(*window, "1234");
  EXPECT_EQ(waits, std::vector{std::chrono::milliseconds(1000)});
  EXPECT_EQ(ui.messages.back(), (TMessage{"", "PIN Code not correct"}));
  EXPECT_EQ(window->Session().image.restricted, 1);

  ui.messages.clear();
  TypePin(*window, QString::fromStdString(longPin));
  // Still one wait: the correct PIN is answered without delay.
  EXPECT_EQ(waits.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(window->Session().image.restricted, 0);
  EXPECT_EQ(window->Session().image.serviceAccess, 1);
}

}  // namespace
