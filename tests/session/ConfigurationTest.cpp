/*
 * Tests reading and writing of the configuration file. Each read test writes raw bytes into a
 * temporary directory and reads them back through ReadConfiguration with a default TConfigPolicy.
 * Each result must be either a TConfiguration holding the expected values or a TMessage. Good
 * files are built by encoding a table of ten decoded lines, so a single line or a single byte can
 * be damaged on purpose. The write tests check several things: WriteConfiguration refuses bad
 * values with a reason string, keeps the previous file, stores none of the values or the PIN in
 * the clear, and leaves nothing behind when it fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "session/ConfigLines.h"
#include "session/Configuration.h"
#include "support/TempDir.h"

namespace {

// The only message that a damaged or invalid file may produce; whole messages are compared, so
// both title and text must match.
const TMessage kConfigError{kConfigErrorTitle, kConfigErrorText};

// The lines of a good file, as decoded.
std::vector<std::string> GoodLines() {
  return {"12", "31", "", "", "", "4711", "", "Dravelion Service", "Main Street 1", "Townsville"};
}

std::string Encode(const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i)
    bytes += EncodeConfigLine(static_cast<int>(i + 1), lines[i]);
  return bytes;
}

// Binary mode writes the bytes unchanged, with no line-end translation; the stream is closed on
// return, before the caller reads the file.
void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The decoded form of GoodLines, used where values are written or compared after a read-back;
// fields not set here keep their defaults.
TConfigValues GoodValues() {
  TConfigValues values;
  values.chargerAddress = 12;
  values.rights = 31;
  values.userNumber = "4711";
  values.aboutLine1 = "Dravelion Service";
  values.aboutLine2 = "Main Street 1";
  values.aboutLine3 = "Townsville";
  return values;
}

class ConfigFile : public ::testing::Test {
 protected:
  // Every call overwrites the same file, so the cases of a loop do not see each other's bytes.
  std::variant<TConfiguration, TMessage> ReadBytes(const std::string& bytes) {
    WriteText(path, bytes);
    return ReadConfiguration(path, TConfigPolicy{});
  }

  TTempDir dir;
  // Initialised from dir, which works only because dir is declared first and members are built in
  // declaration order.
  const std::string path = dir.File(kConfigFileName);
};

// Every outcome is one of the two: usable values, or the configuration error.
void ExpectConfigOrError(const std::variant<TConfiguration, TMessage>& result) {
  // A successful read must still keep the reader's rules: a non-zero address and a non-empty user
  // number and About lines. Any other outcome must be exactly the configuration error.
  if (const auto* message = std::get_if<TMessage>(&result)) {
    EXPECT_EQ(*message, kConfigError);
  } else {
    const auto& config = std::get<TConfiguration>(result);
    EXPECT_NE(config.chargerAddress, 0);
    EXPECT_FALSE(config.userNumber.empty() || config.aboutLine1.empty() ||
                 config.aboutLine2.empty() || config.aboutLine3.empty());
  }
}

TEST_F(ConfigFile, ReadsTheLinesOfTheTable) {
  auto lines = GoodLines();
  lines[2] = "anything";  // lines 3 to 5 are not used
  lines[6] = "$a2id$stored";
  const auto result = ReadBytes(Encode(lines));
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(result));
  const auto& config = std::get<TConfiguration>(result);
  EXPECT_EQ(config.chargerAddress, 12);
  EXPECT_EQ(config.rights, 31);
  EXPECT_EQ(config.userNumber, "4711");
  EXPECT_EQ(config.userPinHash, "$a2id$stored");
  EXPECT_EQ(config.aboutLine1, "Dravelion Service");
  EXPECT_EQ(config.aboutLine2, "Main Street 1");
  EXPECT_EQ(config.aboutLine3, "Townsville");
}

TEST_F(ConfigFile, DamageAndBadValues) {
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
    // Empty: the configuration error; otherwise checked on the values.
    std::function<void(const TConfiguration&)> check;
  };
  auto withLine = [](int line, std::string text) {
    auto lines = GoodLines();
    lines[static_cast<std::size_t>(line - 1)] = std::move(text);
    return Encode(lines);
  };
  // The byte offset of line `line` in a good file.
  auto lineStart = [](int line) {
    auto lines = GoodLines();
    // Keeps only the lines before `line`, so lineStart(1) is 0 and lineStart(11) is the length of
    // the whole good file.
    lines.resize(static_cast<std::size_t>(line - 1));
    return Encode(lines).size();
  };
  auto withBadCheckByte = [&](int line) {
    std::string bytes = Encode(GoodLines());
    const std::size_t check = lineStart(line + 1) - 1;
    bytes[check] = static_cast<char>(bytes[check] + 1);
    return bytes;
  };
  // Numbers may have surrounding blanks, a sign and a negative value. Trailing text, hexadecimal,
  // fractions, empty text and values beyond 32 bits are refused. 4294967308 is 2^32 + 12, so a
  // reader that wrapped would see address 12.
  const Case cases[] = {
      {"damaged line 1", [&] { return withBadCheckByte(1); }, nullptr},
      {"damaged line 2: rights 0", [&] { return withBadCheckByte(2); },
       [](const TConfiguration& c) {
         EXPECT_EQ(c.rights, 0);
         EXPECT_EQ(c.userNumber, "4711");
       }},
      {"damaged line 6: user number 0", [&] { return withBadCheckByte(6); },
       [](const TConfiguration& c) {
         EXPECT_EQ(c.userNumber, "0");
         EXPECT_EQ(c.aboutLine1, "Dravelion Service");  // nothing shifted
         EXPECT_EQ(c.aboutLine3, "Townsville");
       }},
      {"file ends after line 9", [&] { return Encode(GoodLines()).substr(0, lineStart(10)); },
       [](const TConfiguration& c) {
         EXPECT_EQ(c.aboutLine2, "Main Street 1");
         EXPECT_EQ(c.aboutLine3, "0");
       }},
      {"file ends within line 1", [&] { return Encode(GoodLines()).substr(0, 1); }, nullptr},
      {"line 8 with no line feed within 99 bytes",
       [&] { return withLine(8, std::string(99, 'D')); },
       [](const TConfiguration& c) {
         EXPECT_EQ(c.aboutLine1, "0");
         EXPECT_EQ(c.aboutLine2, "Main Street 1");
       }},
      {"line 1 with no line feed within 99 bytes",
       [&] { return withLine(1, std::string(120, '1')); }, nullptr},
      {"line 1 with blanks and a sign", [&] { return withLine(1, " +12\t"); },
       [](const TConfiguration& c) { EXPECT_EQ(c.chargerAddress, 12); }},
      {"line 2 negative", [&] { return withLine(2, "-1"); },
       [](const TConfiguration& c) { EXPECT_EQ(c.rights, -1); }},
      {"line 1 not a number", [&] { return withLine(1, "12a"); }, nullptr},
      {"line 1 hexadecimal", [&] { return withLine(1, "0x0C"); }, nullptr},
      {"line 1 empty", [&] { return withLine(1, ""); }, nullptr},
      {"line 1 beyond 32 bits", [&] { return withLine(1, "4294967308"); }, nullptr},
      {"line 2 a fraction", [&] { return withLine(2, "3.5"); }, nullptr},
      {"address 0", [&] { return withLine(1, "0"); }, nullptr},
      {"empty user number", [&] { return withLine(6, ""); }, nullptr},
      {"empty About line 1", [&] { return withLine(8, ""); }, nullptr},
      {"empty About line 2", [&] { return withLine(9, ""); }, nullptr},
      {"empty About line 3", [&] { return withLine(10, ""); }, nullptr},
      {"empty file", [] { return std::string(); }, nullptr},
  };
  // SCOPED_TRACE names the case in any failure, and an ASSERT inside the loop stops the whole test
  // at the first case that returns the wrong kind of result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = ReadBytes(c.bytes());
    if (!c.check) {
      ASSERT_TRUE(std::holds_alternative<TMessage>(result));
      EXPECT_EQ(std::get<TMessage>(result), kConfigError);
    } else {
      ASSERT_TRUE(std::holds_alternative<TConfiguration>(result));
      c.check(std::get<TConfiguration>(result));
    }
  }
}

TEST_F(ConfigFile, MissingOrUnreadableFileNamesThePath) {
  const TMessage notFound{"",
                          "File not found: " + path + "  =>  Read the installation instructions!"};
  // Both messages have an empty title, name the path, and tell a missing file apart from a path
  // that is not a regular file.
  EXPECT_EQ(std::get<TMessage>(ReadConfiguration(path, TConfigPolicy{})), notFound);
  // There, but no file: named for what it is.
  std::filesystem::create_directory(path);
  EXPECT_EQ(
      std::get<TMessage>(ReadConfiguration(path, TConfigPolicy{})),
      (TMessage{"", path + " is not a regular file  =>  Read the installation instructions!"}));
}

TEST_F(ConfigFile, ArbitraryBytesNeverCrash) {
  // A fixed seed makes every run read the same random files, so a failure can be repeated.
  std::mt19937 generator(20240613);
  std::uniform_int_distribution<int> byte(0, 255);
  auto randomBytes = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(byte(generator));
    return bytes;
  };
  for (int round = 0; round < 200; ++round)
    ExpectConfigOrError(ReadBytes(randomBytes(generator() % 1500)));

  const std::string good = Encode(GoodLines());
  // The bound is inclusive, so both the empty file and the complete good file are read.
  for (std::size_t size = 0; size <= good.size(); ++size)
    ExpectConfigOrError(ReadBytes(good.substr(0, size)));

  // A huge file: the good lines come first and are read; the rest is never looked at.
  const auto huge = ReadBytes(good + randomBytes(4 * 1024 * 1024));
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(huge));
  EXPECT_EQ(std::get<TConfiguration>(huge).aboutLine3, "Townsville");
  ExpectConfigOrError(ReadBytes(randomBytes(4 * 1024 * 1024)));
  // A first line that never ends within the part that is read.
  ExpectConfigOrError(ReadBytes(std::string(1024 * 1024, 'A')));
}

TEST_F(ConfigFile, WrittenFileReadsBackAndShowsNothingInTheClear) {
  // WriteConfiguration returns std::nullopt on success and a reason string otherwise.
  ASSERT_EQ(WriteConfiguration(path, GoodValues(), "735921", kMinimalPinCost), std::nullopt);
  const auto result = ReadConfiguration(path, TConfigPolicy{});
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(result));
  const auto& config = std::get<TConfiguration>(result);
  // The cast compares only the TConfigValues part, leaving out the PIN hash, which is checked
  // through PinMatches.
  EXPECT_EQ(static_cast<const TConfigValues&>(config), GoodValues());
  EXPECT_TRUE(PinMatches("735921", config.userPinHash));
  EXPECT_FALSE(PinMatches("735922", config.userPinHash));

  const std::string bytes = ReadText(path);
  for (const char* clear : {"735921", "4711", "Dravelion", "Townsville", "$a2id$"})
    EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
}

// A configuration is never made without a PIN; an empty line 7 of an older
// file still reads as "no PIN".
TEST_F(ConfigFile, AnEmptyPinIsRefusedAndAnEmptyLineStillMeansNoPin) {
  EXPECT_EQ(WriteConfiguration(path, GoodValues(), "", kMinimalPinCost),
            "the PIN must not be empty");
  // The empty PIN is refused before any file is created.
  EXPECT_FALSE(std::filesystem::exists(path));
  const auto config = std::get<TConfiguration>(ReadBytes(Encode(GoodLines())));
  EXPECT_EQ(config.userPinHash, "");
  EXPECT_TRUE(PinMatches("", config.userPinHash));
}

TEST_F(ConfigFile, LongestLinesReadBack) {
  auto values = GoodValues();
  // 98 bytes is the longest accepted length; 99 is refused in the next test.
  values.aboutLine2 = std::string(98, 'L');
  values.userNumber = std::string(98, '9');
  ASSERT_EQ(WriteConfiguration(path, values, "1", kMinimalPinCost), std::nullopt);
  EXPECT_EQ(static_cast<const TConfigValues&>(
                std::get<TConfiguration>(ReadConfiguration(path, TConfigPolicy{}))),
            values);
}

TEST_F(ConfigFile, RefusesValuesThatWouldNotReadBackAndKeepsThePreviousFile) {
  ASSERT_EQ(WriteConfiguration(path, GoodValues(), "1", kMinimalPinCost), std::nullopt);
  // Kept so the end of the test can show that no refused write changed the file.
  const std::string before = ReadText(path);

  struct Case {
    std::function<void(TConfigValues&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {[](auto& v) { v.chargerAddress = 0; }, "the charger address must not be 0"},
      {[](auto& v) { v.userNumber = ""; }, "the user number must be a decimal number"},
      {[](auto& v) { v.userNumber = "47a"; }, "the user number must be a decimal number"},
      {[](auto& v) { v.userNumber = " 189"; }, "the user number must be a decimal number"},
      {[](auto& v) { v.userNumber = std::string(99, '1'); },
       "the user number is longer than 98 bytes"},
      {[](auto& v) { v.aboutLine1 = ""; }, "About line 1 must not be empty"},
      {[](auto& v) { v.aboutLine2 = "two\nlines"; }, "About line 2 must not contain a line feed"},
      {[](auto& v) { v.aboutLine3 = std::string(99, 'x'); },
       "About line 3 is longer than 98 bytes"},
  };
  for (const auto& c : cases) {
    auto values = GoodValues();
    c.change(values);
    // Each bad value gives the same reason from CheckConfigValues as from WriteConfiguration.
    EXPECT_EQ(CheckConfigValues(values), c.reason);
    EXPECT_EQ(WriteConfiguration(path, values, "2", kMinimalPinCost), c.reason);
  }
  // A PIN cost outside the accepted range is refused with its own reason, even though the values
  // are good.
  EXPECT_EQ(WriteConfiguration(path, GoodValues(), "2", TPinCost{0, 8192}),
            "the cost of the PIN hash is out of range");
  // All nine refusals left the file byte for byte as it was.
  EXPECT_EQ(ReadText(path), before);
}

TEST_F(ConfigFile, FailedWriteReportsAndLeavesNoTrace) {
  // The parent folder does not exist, so the write must fail and name the full path.
  const std::string inMissingFolder = dir.File("missing/" + std::string(kConfigFileName));
  EXPECT_EQ(WriteConfiguration(inMissingFolder, GoodValues(), "1", kMinimalPinCost),
            "cannot write " + inMissingFolder);

  std::filesystem::create_directory(path);  // a folder where the file should go
  EXPECT_EQ(WriteConfiguration(path, GoodValues(), "1", kMinimalPinCost),
            path + " is a folder, not a file: nothing was written to it");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Only the folder itself is left: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
