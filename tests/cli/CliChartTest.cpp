/*
 * Drives the command-line program's chart command from a headless environment and checks what it
 * writes. The CliChart fixture gives every test a temporary folder, the quoted path of the shipped
 * sample set, and a Chart helper that runs the command there with the display variables removed.
 * The tests cover each chart kind in each output format, the text drawn into the SVG output, the
 * exit status 2 for malformed command lines, and the exit status 1 for outputs that cannot be
 * written or read-only files that must stay untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"

namespace {

// No display, and no platform chosen: the command must find its own way.
const char kHeadless[] = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

struct CliChart : ::testing::Test {
  TTempDir dir;
  // The single quotes keep the path one argument when the command line is split, even if the path
  // holds spaces.
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";

  // Every chart run gets the kHeadless prefix, so the program must draw without any windowing
  // system.
  TCliRun Chart(const std::string& arguments) {
    return RunCli(dir, "chart " + arguments, kHeadless);
  }
};

// Width and height of a PNG picture, from its header.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
  // Reads four bytes from the given offset as one big-endian unsigned number; for example, bytes
  // 00 00 07 D0 give 2000.
  auto number = [&](size_t at) {
    unsigned value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  // In a PNG the 8-byte signature is followed by the IHDR chunk's length and type, so the width
  // sits at byte 16 and the height at byte 20.
  return {number(16), number(20)};
}

TEST_F(CliChart, BothChartsInEveryFormatWithoutADisplay) {
  const struct {
    const char* arguments;
    const char* out;
    std::string start;
  } cases[] = {
      {"program", "program.png", "\x89PNG\r\n"},
      {"program", "program.svg", "<?xml"},
      {"program", "program.pdf", "%PDF-"},
      {"ah", "ah.PNG", "\x89PNG\r\n"},
      {"ah", "ah.svg", "<?xml"},
      {"ah", "ah.pdf", "%PDF-"},
  };
  for (const auto& c : cases) {
    // The "ah.PNG" case expects the format to be found from an upper-case extension as well.
    const auto run = Chart(std::string(c.arguments) + " " + sample + " -o " + c.out);
    ASSERT_EQ(run.status, 0) << c.out << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.out;
    EXPECT_EQ(run.err, "") << c.out;
    // Only the opening bytes of each file are compared, which is enough to tell PNG, SVG and PDF
    // apart.
    EXPECT_EQ(ReadText(dir.File(c.out)).substr(0, c.start.size()), c.start) << c.out;
  }
  // The program chart is rendered at a fixed 2000 by 1120 pixels.
  EXPECT_EQ(PngSize(ReadText(dir.File("program.png"))),
            (std::pair<unsigned, unsigned>{2000, 1120}));
}

TEST_F(CliChart, TheWindowsDrawingOfTheSet) {
  ASSERT_EQ(Chart("program " + sample + " -o program.svg").status, 0);
  const std::string program = ReadText(dir.File("program.svg"));
  // The phase condition appears as "Ub&gt;=Umax" because SVG text escapes the '>' character.
  for (const char* text : {"<title>Charging program, TC-101 24V 17A</title>", "28.80 V",
                           "min. 1.50 A", "Time or Ub&gt;=Umax", "no switch"})
    EXPECT_NE(program.find(text), std::string::npos) << text;
  // The "no switch" phase has no minimum current.
  EXPECT_EQ(program.find("min. 2.70 A"), std::string::npos);

  // The same ah chart is drawn twice: with --capacity '150 Ah' its heading names 150 Ah, and
  // without it the heading falls back to 80 Ah.
  ASSERT_EQ(Chart("ah " + sample + " --capacity '150 Ah' -o ah.svg").status, 0);
  const std::string ah = ReadText(dir.File("ah.svg"));
  for (const char* text : {"Nominal capacity 150 Ah", "140.53", "223.41", "176.57"})
    EXPECT_NE(ah.find(text), std::string::npos) << text;
  ASSERT_EQ(Chart("ah " + sample + " -o default.svg").status, 0);
  EXPECT_NE(ReadText(dir.File("default.svg")).find("Nominal capacity 80 Ah"), std::string::npos);
}

TEST_F(CliChart, UsageMistakes) {
  for (const std::string& arguments : std::vector<std::string>{
           "", "program", "pie " + sample + " -o out.png", "program " + sample,
           "program " + sample + " -o", "program " + sample + " -o out.jpg",
           "program " + sample + " --capacity 80 -o out.png",
           "ah " + sample + " --capacity abc -o out.png",
           "ah " + sample + " --capacity -5 -o out.png", "program a b -o out.png"}) {
    // Each of these calls must fail with status 2 and leave no out.png: an empty command, a
    // missing file, an unknown chart kind, no -o, -o without a value, a .jpg output, --capacity on
    // a program chart, a capacity that is not a number or is negative, and two input files.
    const auto run = Chart(arguments);
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.png"))) << arguments;
  }
  const auto help = Chart("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("chart ah FILE [--capacity TEXT] -o OUT"), std::string::npos);
}

TEST_F(CliChart, WhatCannotBeDoneFails) {
  // Writing into a folder that does not exist fails with status 1 and one exact line on stderr.
  const auto unwritable = Chart("program " + sample + " -o missing/program.png");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "batlink-cli: cannot write missing/program.png\n");

  // A chart the person may not replace stays as it was.
  bool available = false;
  // AsOrdinaryUser sets available to say whether the command can be run as another user; when it
  // cannot, the read-only case is skipped.
  const std::string asUser = AsOrdinaryUser(available);
  if (available) {
    // Any known bytes would serve as the old chart; the template's are used so the final byte
    // comparison shows that nothing was overwritten.
    std::filesystem::copy_file(ShippedSet("New.T61"), dir.File("kept.png"));
    std::filesystem::permissions(dir.File("kept.png"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    // When the test itself runs as root, the owner of the folder is changed before the command is
    // run under asUser.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    }
    const auto kept = RunCli(dir, "chart program " + sample + " -o kept.png",
                             std::string(kHeadless) + " " + asUser);
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "batlink-cli: kept.png is read-only\n");
    EXPECT_EQ(ReadBytes(dir.File("kept.png")), ReadBytes(ShippedSet("New.T61")));
  }

  const auto unreadable = Chart("program nothing.T61 -o program.png");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err, "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("program.png")));

  // An edited set has no Ah history to show, but its program.
  std::filesystem::copy_file(ShippedSet("New.T61"), dir.File("New.T61"));
  // The set command needs BATLINK.CFG, so one is made before it runs with --install-dir pointing
  // at the temporary folder.
  ASSERT_EQ(RunCli(dir,
                   "config make --address 5 --rights 1 --user 189 --pin 1357 --about a b c "
                   "-o BATLINK.CFG")
                .status,
            0);
  // The output name "edited" comes back as edited.T61; an edited set has no Ah counters, so the ah
  // chart must fail while the program chart still works.
  ASSERT_EQ(RunCli(dir, "--install-dir . set " + sample + " restartDays=3 -o edited").status, 0);
  const auto edited = Chart("ah edited.T61 -o ah.png");
  EXPECT_EQ(edited.status, 1);
  EXPECT_NE(edited.err.find("the Ah Counters page is not shown for this set"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("ah.png")));
  EXPECT_EQ(Chart("program edited.T61 -o program.png").status, 0);
}

}  // namespace
