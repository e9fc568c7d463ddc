/*
 * Checks signed configuration files and the policy that decides whether an unsigned or
 * foreign-signed file may be used. WriteConfiguration writes the values, a PIN hash and, given a
 * signing key, a signature after the ten ordinary lines. ReadConfiguration reads the file back
 * under a TConfigPolicy and returns either a TConfiguration with its signature state or a refusal
 * TMessage. TConfigPolicy::Load reads a policy file and a trusted-keys folder and trusts keys only
 * where ownership and permissions match the given administrator user id.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "session/ConfigLines.h"
#include "session/ConfigPolicy.h"
#include "session/Configuration.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TConfigValues Values() {
  return {12, 31, "4711", "Dravelion Service", "Main Street 1", "Townsville"};
}

TSigningKey Key() {
  // value() assumes key generation succeeds.
  return MakeSigningKey().value();
}

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes unchanged, so tests can plant exact damaged content.
  std::ofstream(path, std::ios::binary) << text;
}

// A policy folder as an administrator sets it up, owned by the user running
// the test.
struct TPolicyRoot {
  TTempDir dir;

  TPolicyRoot(bool requireSigned, const std::vector<TPublicKey>& trusted) {
    // A comment, a blank line and an indented directive, of which only the directive sets
    // requireSigned.
    if (requireSigned)
      WriteText(dir.File("policy"), "# signed only\n\n  require-signed-configuration\n");
    fs::create_directory(dir.File("trusted-keys"));
    // Key files are named 0.pub, 1.pub and so on, in the order given.
    for (std::size_t i = 0; i < trusted.size(); ++i)
      WriteText(dir.File("trusted-keys/" + std::to_string(i) + ".pub"), PublicKeyText(trusted[i]));
  }
  // The test's own effective user owns the folders, so passing geteuid makes it the owner Load
  // checks against.
  TConfigPolicy Policy() const { return TConfigPolicy::Load(dir.Path(), ::geteuid()); }
};

class SignedConfig : public ::testing::Test {
 protected:
  TTempDir dir;
  // Declared after dir, so dir exists when the file name is built.
  const std::string path = dir.File(kConfigFileName);
  const TSigningKey key = Key();

  // nullptr writes an unsigned file; the EXPECT fails the test if writing returns a message.
  std::string Written(const TSigningKey* signingKey) {
    EXPECT_EQ(WriteConfiguration(path, Values(), "2468", kMinimalPinCost, signingKey),
              std::nullopt);
    return ReadText(path);
  }
  std::variant<TConfiguration, TMessage> Read(const std::string& bytes,
                                              const TConfigPolicy& policy) {
    // Overwrites the file with the given bytes before each read.
    WriteText(path, bytes);
    return ReadConfiguration(path, policy);
  }
};

TEST(ConfigKeys, KeyFilesReadBackAndNothingElseReadsAsAKey) {
  const TSigningKey key = Key();
  // The public key round-trips through its text, and the signing key's text gives back the same
  // public key.
  const auto pub = ReadPublicKeyText(PublicKeyText(key.publicKey));
  ASSERT_TRUE(pub.has_value());
  EXPECT_EQ(*pub, key.publicKey);
  const auto secret = ReadSigningKeyText(SigningKeyText(key));
  ASSERT_TRUE(secret.has_value());
  EXPECT_EQ(secret->publicKey, key.publicKey);
  EXPECT_EQ(PublicKeyText(key.publicKey).rfind("ed25519 ", 0), 0u);
  EXPECT_EQ(KeyFingerprint(key.publicKey).size(), 16u);
  EXPECT_NE(KeyFingerprint(key.publicKey), KeyFingerprint(Key().publicKey));

  const std::string line = PublicKeyText(key.publicKey);
  // Rejected: empty text, a line cut by 3 characters, a doubled space after the prefix, trailing
  // text after the key line, and a signing key file.
  for (const std::string& bad :
       {std::string(), line.substr(0, line.size() - 3) + "\n", "ed25519  " + line.substr(8),
        line + "ed25519 x\n", SigningKeyText(key)})
    EXPECT_FALSE(ReadPublicKeyText(bad).has_value()) << bad;
  EXPECT_FALSE(ReadSigningKeyText(line).has_value());
}

TEST_F(SignedConfig, ASignedFileReadsAsTheUnsignedOneAndNamesItsKey) {
  const std::string unsignedBytes = Written(nullptr);
  const std::string signedBytes = Written(&key);
  // Lines 1 to 10 frame the same way: readers of ten lines see no difference.
  TConfigLineReader plain(unsignedBytes), withSignature(signedBytes);
  for (int line = 1; line <= 10; ++line) {
    const std::string a = plain.ReadLine(), b = withSignature.ReadLine();
    if (line != 7) {  // line 7: a fresh salt each time
      EXPECT_EQ(a, b) << line;
    }
  }
  EXPECT_EQ(plain.Consumed(), unsignedBytes.size());
  EXPECT_GT(signedBytes.size(), withSignature.Consumed());

  const auto read = Read(signedBytes, TConfigPolicy{});
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(read));
  const auto& config = std::get<TConfiguration>(read);
  EXPECT_EQ(static_cast<const TConfigValues&>(config), Values());
  EXPECT_TRUE(PinMatches("2468", config.userPinHash));
  // The signature state names the key that signed, and an unsigned file gives a default
  // TSignature.
  EXPECT_EQ(config.signature, (TSignature{TSignature::State::valid, key.publicKey}));
  EXPECT_EQ(std::get<TConfiguration>(Read(unsignedBytes, TConfigPolicy{})).signature, TSignature{});
}

// The signature covers every byte the reader interprets: a change anywhere in
// lines 1 to 11 breaks it, bytes after line 12 are never read.
TEST_F(SignedConfig, EveryChangedByteBreaksTheSignature) {
  const std::string bytes = Written(&key);
  const TPolicyRoot root(true, {key.publicKey});
  // Flips one bit of each byte in turn.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    // Under a policy requiring a trusted signature every change is refused; without a policy the
    // file may still read, but never with a valid signature.
    EXPECT_TRUE(std::holds_alternative<TMessage>(Read(changed, root.Policy()))) << at;
    const auto unchecked = Read(changed, TConfigPolicy{});
    if (const auto* config = std::get_if<TConfiguration>(&unchecked)) {
      EXPECT_NE(config->signature.state, TSignature::State::valid) << at;
    }
  }
  // Bytes after the signature are never read, so appended text keeps the file usable.
  EXPECT_TRUE(
      std::holds_alternative<TConfiguration>(Read(bytes + "anything after", root.Policy())));
}

TEST_F(SignedConfig, UnderThePolicyOnlyFilesSignedByATrustedKeyAreUsable) {
  const TSigningKey other = Key();
  const std::string unsignedBytes = Written(nullptr);
  const std::string signedBytes = Written(&key);
  const std::string signedByOther = Written(&other);
  const std::string head = "Error in the configuration file\n";
  const std::string only = "; this computer accepts only configurations signed by a trusted key.";
  const TPolicyRoot signedOnly(true, {key.publicKey});
  const TPolicyRoot noPolicy(false, {});
  const struct {
    const char* what;
    std::string bytes;
    const TPolicyRoot& root;
    std::optional<std::string> refusal;  // nothing: usable
  } cases[] = {
      {"signed, trusted", signedBytes, signedOnly, std::nullopt},
      {"unsigned", unsignedBytes, signedOnly, head + "The file is not signed" + only},
      {"signed by another key", signedByOther, signedOnly,
       head + "The file is signed by key " + KeyFingerprint(other.publicKey) +
           ", which this computer does not trust" + only},
      {"signature cut short", signedBytes.substr(0, signedBytes.size() - 2), signedOnly,
       head + "The signature of the file is damaged" + only},
      {"a forged line after line 10", unsignedBytes + EncodeConfigLine(11, "ed25519 x"), signedOnly,
       head + "The signature of the file is damaged" + only},
      {"no policy: unsigned", unsignedBytes, noPolicy, std::nullopt},
      {"no policy: another key", signedByOther, noPolicy, std::nullopt},
      {"no policy: damaged signature", signedBytes.substr(0, signedBytes.size() - 2), noPolicy,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = Read(c.bytes, c.root.Policy());
    if (c.refusal) {
      ASSERT_TRUE(std::holds_alternative<TMessage>(read));
      EXPECT_EQ(std::get<TMessage>(read), (TMessage{kConfigErrorTitle, *c.refusal}));
    } else {
      ASSERT_TRUE(std::holds_alternative<TConfiguration>(read));
      EXPECT_EQ(static_cast<const TConfigValues&>(std::get<TConfiguration>(read)), Values());
    }
  }
}

TEST(ConfigPolicy, OnlyKeysTheAdministratorAloneMayChangeAreTrusted) {
  const TSigningKey a = Key(), b = Key(), c = Key(), d = Key();
  // TPolicyRoot writes only a's key; b, c, d and e below each break one rule.
  TPolicyRoot root(true, {a.publicKey});
  WriteText(root.dir.File("trusted-keys/b.pub"), PublicKeyText(b.publicKey));
  // Group write permission on b.pub is enough to drop it.
  fs::permissions(root.dir.File("trusted-keys/b.pub"), fs::perms::group_write,
                  fs::perm_options::add);
  WriteText(root.dir.File("trusted-keys/c.txt"), PublicKeyText(c.publicKey));
  WriteText(root.dir.File("trusted-keys/d.pub"), "ed25519 not a key\n");
  // e.pub is a symbolic link to a file holding valid key d, and it is not trusted.
  fs::create_symlink(root.dir.File("elsewhere.pub"), root.dir.File("trusted-keys/e.pub"));
  WriteText(root.dir.File("elsewhere.pub"), PublicKeyText(d.publicKey));

  TConfigPolicy policy = root.Policy();
  EXPECT_TRUE(policy.requireSigned);
  // Of the five files only 0.pub, key a, is trusted.
  EXPECT_EQ(policy.trustedKeys, std::vector<TPublicKey>{a.publicKey});

  // Another owner than the administrator: nothing is trusted.
  EXPECT_TRUE(TConfigPolicy::Load(root.dir.Path(), ::geteuid() + 1).trustedKeys.empty());
  // A key folder others may write to: nothing is trusted.
  fs::permissions(root.dir.File("trusted-keys"), fs::perms::others_write, fs::perm_options::add);
  // others_write on the folder drops every key, a included.
  EXPECT_TRUE(root.Policy().trustedKeys.empty());

  // Without the line, or without the file, nothing is required.
  WriteText(root.dir.File("policy"), "# require-signed-configuration\n\n");
  // A commented-out directive requires nothing, and neither does a missing policy file or a
  // missing root folder.
  EXPECT_FALSE(root.Policy().requireSigned);
  fs::remove(root.dir.File("policy"));
  EXPECT_FALSE(root.Policy().requireSigned);
  EXPECT_FALSE(TConfigPolicy::Load(root.dir.File("missing"), ::geteuid()).requireSigned);
}

// A policy line counts as its administrator means it; a line that is not
// understood never opens the policy: it requires signatures.
TEST(ConfigPolicy, PolicyLinesAreReadAsMeantAndAnyOtherLineRequiresSignatures) {
  const struct {
    const char* text;
    bool requireSigned, requireExpiry;
    int minimumPinDigits;
    std::size_t problems;
  } cases[] = {
      {"", false, false, kDefaultMinimumPinDigits, 0},
      {"# nothing here\n\n   \t\n", false, false, kDefaultMinimumPinDigits, 0},
      {"require-signed-configuration\n", true, false, kDefaultMinimumPinDigits, 0},
      {"require-signed-configuration # on", true, false, kDefaultMinimumPinDigits, 0},
      {"\xEF\xBB\xBFrequire-signed-configuration\r\n", true, false, kDefaultMinimumPinDigits, 0},
      {"Require-Signed-Configuration", true, false, kDefaultMinimumPinDigits, 0},
      {"  REQUIRE-EXPIRY\t# and signed", true, true, kDefaultMinimumPinDigits, 0},
      {"minimum-pin-digits 8\n", false, false, 8, 0},
      {"minimum-pin-digits\t12 # long ones", false, false, 12, 0},
      {"require-signed", true, false, kDefaultMinimumPinDigits, 1},
      {"requiresignedconfiguration\nrequire-expiry", true, true, kDefaultMinimumPinDigits, 1},
      {"minimum-pin-digits 0", true, false, kDefaultMinimumPinDigits, 1},
      {"minimum-pin-digits 17", true, false, kDefaultMinimumPinDigits, 1},
      {"minimum-pin-digits eight", true, false, kDefaultMinimumPinDigits, 1},
      {"minimum-pin-digits8", true, false, kDefaultMinimumPinDigits, 1},
      {"\xEF\xBB\xBF\xEF\xBB\xBFrequire-signed-configuration", true, false,
       kDefaultMinimumPinDigits, 1},
  };
  // Directives ignore letter case, indentation, trailing "#" comments, one byte-order mark and a
  // CR line end, and require-expiry also sets requireSigned. Each line not understood, including a
  // second byte-order mark, 0 or 17 digits, or a missing space, adds one problem and sets
  // requireSigned.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A default policy requires nothing and uses kDefaultMinimumPinDigits.
    TConfigPolicy policy;
    ReadPolicyText(c.text, policy);
    EXPECT_EQ(policy.requireSigned, c.requireSigned);
    EXPECT_EQ(policy.requireExpiry, c.requireExpiry);
    EXPECT_EQ(policy.minimumPinDigits, c.minimumPinDigits);
    EXPECT_EQ(policy.problems.size(), c.problems);
  }
}

// A policy file that is no file to read (a pipe that no one writes to, a
// folder) requires signatures, and reading it does not wait.
TEST(ConfigPolicy, APolicyThatIsNoFileRequiresSignaturesAtOnce) {
  TTempDir dir;
  // A FIFO with no writer would block an ordinary open; Load must return at once, requiring
  // signatures and recording one problem that names the path.
  ASSERT_EQ(::mkfifo(dir.File("policy").c_str(), 0600), 0);
  TConfigPolicy policy = TConfigPolicy::Load(dir.Path(), ::geteuid());
  EXPECT_TRUE(policy.requireSigned);
  EXPECT_EQ(policy.problems.size(), 1u);
  EXPECT_NE(policy.Description().find(dir.File("policy")), std::string::npos);
  fs::remove(dir.File("policy"));
  // A folder in place of the policy file also requires signatures.
  fs::create_directory(dir.File("policy"));
  EXPECT_TRUE(TConfigPolicy::Load(dir.Path(), ::geteuid()).requireSigned);
}

// A signed configuration may say until when and on which PCs it holds; the
// signature covers both, and a file signed before they existed holds as it did.
TEST_F(SignedConfig, AValidUntilDateAndPcNamesHoldUnderTheSignature) {
  const TPolicyRoot signedOnly(true, {key.publicKey});
  TConfigPolicy expiring = signedOnly.Policy();
  expiring.requireExpiry = true;
  // The reading place gives the computer name and today's date the reader compares against.
  const TReadingPlace here{"Bench-PC", "2026-12-13"};
  auto signedWith = [&](const std::string& until, std::vector<std::string> computers) {
    TConfigValues values = Values();
    values.validUntil = until;
    values.forComputers = std::move(computers);
    EXPECT_EQ(WriteConfiguration(path, values, "2468", kMinimalPinCost, &key), std::nullopt);
    return ReadText(path);
  };
  const struct {
    const char* what;
    std::string bytes;
    const TConfigPolicy& policy;
    const char* refusal;  // the start of the second line; nothing: accepted
  } cases[] = {
      {"neither", signedWith("", {}), signedOnly.Policy(), nullptr},
      {"valid through today", signedWith("2026-12-13", {}), signedOnly.Policy(), nullptr},
      {"expired yesterday", signedWith("2026-12-12", {}), TConfigPolicy{},
       "It was valid until 2026-12-12 and has expired."},
      {"for this PC, any letter case", signedWith("", {"other", "bench-pc"}), TConfigPolicy{},
       nullptr},
      {"for other PCs", signedWith("", {"other", "third"}), signedOnly.Policy(),
       "It is for other, third, not for this computer (Bench-PC)."},
      {"expiry required, none given", signedWith("", {}), expiring, "It has no signed"},
      {"expiry required and given", signedWith("2027-01-01", {"Bench-PC"}), expiring, nullptr},
  };
  // The date counts through its own day and names compare without letter case; an expired date or
  // another PC refuses even under a default policy, while requireExpiry also refuses a signed file
  // with no date.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(path, c.bytes);
    const auto read = ReadConfiguration(path, c.policy, here);
    if (!c.refusal) {
      EXPECT_TRUE(std::holds_alternative<TConfiguration>(read));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<TMessage>(read));
    // rfind at 0 tests a prefix: the text must begin with kConfigErrorText, a line feed and the
    // expected sentence.
    EXPECT_EQ(
        std::get<TMessage>(read).text.rfind(std::string(kConfigErrorText) + "\n" + c.refusal, 0),
        0u)
        << std::get<TMessage>(read).text;
    // Shown all the same, limits and all.
    EXPECT_TRUE(std::holds_alternative<TConfiguration>(ReadConfigurationToShow(path)));
  }

  // Lines 3 and 4 are under the signature: a changed date breaks it.
  std::string moved = signedWith("2026-12-12", {});
  const std::string later = signedWith("2099-12-12", {});
  const std::size_t line3 = EncodeConfigLine(1, "12").size() + EncodeConfigLine(2, "31").size();
  moved.replace(line3, EncodeConfigLine(3, "2099-12-12").size(), EncodeConfigLine(3, "2099-12-12"));
  EXPECT_NE(moved, later);  // the signature is another
  WriteText(path, moved);
  // The file now carries a date its signature never covered, so the read reports the signature
  // damaged.
  const auto replayed = ReadConfiguration(path, signedOnly.Policy(), here);
  ASSERT_TRUE(std::holds_alternative<TMessage>(replayed));
  EXPECT_NE(std::get<TMessage>(replayed).text.find("The signature of the file is damaged"),
            std::string::npos);

  // Unsigned, lines 3 and 4 are the unused lines they always were.
  EXPECT_EQ(WriteConfiguration(
                path,
                [] {
                  // Without a signing key, writing a date is refused with the message below.
                  TConfigValues values = Values();
                  values.validUntil = "2026-12-12";
                  return values;
                }(),
                "2468", kMinimalPinCost),
            "a \"valid until\" date and PC names need a signed configuration");
}

}  // namespace
