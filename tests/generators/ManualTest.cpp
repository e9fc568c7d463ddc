#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/CommandOutput.h"
#include "support/TempDir.h"

namespace {

QImage Picture(const std::string& name) {
  return QImage(QString(BATLINK_MANUAL_PICTURES "/") + QString::fromStdString(name));
}

struct TPdfImage {
  int page;
  int width;
  int height;
};

// The images the manual's PDF embeds, as pdfimages lists them.
std::vector<TPdfImage> PdfImages() {
  std::istringstream lines(CommandOutput("pdfimages -list '" BATLINK_MANUAL_PDF "'"));
  std::vector<TPdfImage> images;
  std::string line;
  for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    TPdfImage image{};
    int number = 0;
    std::string type;
    if (fields >> image.page >> number >> type >> image.width >> image.height && type == "image")
      images.push_back(image);
  }
  return images;
}

const struct {
  const char* name;
  int minWidth, minHeight;  // what the window or dialog needs to show its content
} kPictures[] = {{"main-window.png", 700, 450},
                 {"review-before-write.png", 300, 150},
                 {"history.png", 400, 200},
                 {"fleet.png", 600, 300},
                 {"ah-counters.png", 700, 450}};

// Each picture shows a window with text on it: not blank, not a single
// colour, with dark glyphs on a light face, and no larger than the screen the
// window is made for.
TEST(ManualPictures, EachShowsTheWindowWithItsText) {
  for (const auto& expected : kPictures) {
    SCOPED_TRACE(expected.name);
    const QImage picture = Picture(expected.name);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), expected.minWidth);
    EXPECT_GE(picture.height(), expected.minHeight);
    EXPECT_LE(picture.width(), 1366);
    EXPECT_LE(picture.height(), 768);
    std::set<QRgb> colours;
    long dark = 0, light = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        colours.insert(c.rgb());
        if (c.lightness() < 80) ++dark;
        if (c.lightness() > 200) ++light;
      }
    const long all = long(picture.width()) * picture.height();
    EXPECT_GE(colours.size(), 32u);
    EXPECT_GT(dark, all / 200) << "no text drawn";
    EXPECT_GT(light, all / 4);
  }
  // Both pages of the main window are pictures of the same window.
  EXPECT_EQ(Picture("main-window.png").size(), Picture("ah-counters.png").size());
  EXPECT_NE(Picture("main-window.png"), Picture("ah-counters.png"));
}

// The PDF embeds each picture whole, the main window on the quick start's page.
TEST(ManualPictures, TheManualEmbedsEachPicture) {
  const std::vector<TPdfImage> images = PdfImages();
  ASSERT_EQ(images.size(), std::size(kPictures));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const QImage picture = Picture(kPictures[i].name);
    EXPECT_EQ(images[i].width, picture.width()) << kPictures[i].name;
    EXPECT_EQ(images[i].height, picture.height()) << kPictures[i].name;
  }
  EXPECT_EQ(images[0].page, 1);
  const std::string firstPage = CommandOutput("pdftotext -f 1 -l 1 '" BATLINK_MANUAL_PDF "' -");
  EXPECT_NE(firstPage.find("Quick start"), std::string::npos) << firstPage;
  EXPECT_NE(firstPage.find("Save."), std::string::npos) << firstPage;
  EXPECT_EQ(firstPage.find("Installing"), std::string::npos) << firstPage;
}

// A picture the text names that the build did not make stops the build with
// its name: no manual with a gap is made.
TEST(ManualPictures, AMissingPictureMakesNoManual) {
  TTempDir dir;
  std::filesystem::create_directories(dir.File("pictures"));
  std::filesystem::copy_file(BATLINK_MANUAL_PICTURES "/main-window.png",
                             dir.File("pictures/main-window.png"));
  const std::string out = CommandOutput(
      "QT_QPA_PLATFORM=offscreen '" BATLINK_MAKE_MANUAL "' '" BATLINK_MANUAL_SOURCE "' '" +
      dir.Path().string() + "' '" + dir.File("Manual.pdf") + "' 2>&1; echo \"exit $?\"");
  EXPECT_NE(out.find("cannot read the picture pictures/review-before-write.png"), std::string::npos)
      << out;
  EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("Manual.pdf")));
}

}  // namespace
