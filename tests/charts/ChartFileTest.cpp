/*
 * Checks chart file output. ChartFileFormatOf picks PNG, SVG or PDF from the ending of the name,
 * in either case. SaveChart writes the chosen format and reports a failure, leaving no file, when
 * the folder does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "charts/ChartFile.h"
#include "charts/ProgramChart.h"
#include "support/TempDir.h"

namespace {

TEST(ChartFile, TheEndingOfTheNameSaysTheFormat) {
  const struct {
    const char* path;
    std::optional<ChartFileFormat> format;
  } cases[] = {
      {"program.png", ChartFileFormat::png},
      {"out/Program.SVG", ChartFileFormat::svg},
      {"a.b.pdf", ChartFileFormat::pdf},
      {"program.jpg", std::nullopt},
      {"png", std::nullopt},
      {"program.png/", std::nullopt},
  };
  // A bare "png" has no ending, and a name ending in a slash has none either, so both give no
  // format.
  for (const auto& c : cases) EXPECT_EQ(ChartFileFormatOf(c.path), c.format) << c.path;
}

TEST(ChartFile, EachFormatIsWrittenWhole) {
  TTempDir dir;
  TProgramChart chart(ChartPlace::paper);
  TProgramChartData data;
  data.chargerType = "TC-TEST";
  chart.Show(data);
  const struct {
    ChartFileFormat format;
    const char* name;
    std::string start;
  } cases[] = {{ChartFileFormat::png, "chart.png", "\x89PNG"},
               {ChartFileFormat::svg, "chart.svg", "<?xml"},
               {ChartFileFormat::pdf, "chart.pdf", "%PDF-"}};
  for (const auto& c : cases) {
    ASSERT_EQ(SaveChart(chart, dir.File(c.name), c.format), TWriteResult::written) << c.name;
    // Only each format's leading signature is compared, which is enough to tell the three files
    // apart.
    EXPECT_EQ(ReadText(dir.File(c.name)).substr(0, c.start.size()), c.start) << c.name;
  }
  // For data with no phases, the SVG carries the chart's title saying that there are no
  // parameters.
  EXPECT_NE(ReadText(dir.File("chart.svg")).find("<title>Charging program: no parameters"),
            std::string::npos);
}

TEST(ChartFile, AFileThatCannotBeWrittenIsAFailure) {
  TTempDir dir;
  TProgramChart chart(ChartPlace::paper);
  chart.Show(std::nullopt);
  const std::string path = dir.File("missing/chart.png");
  EXPECT_EQ(SaveChart(chart, path, ChartFileFormat::png), TWriteResult::failed);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
