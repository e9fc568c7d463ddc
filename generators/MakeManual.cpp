// Makes the user manual DOC/Manual.pdf from its readable source at build time:
//   make-manual SOURCE.md PICTURES-FOLDER OUT.pdf
// The pictures the text names are read from PICTURES-FOLDER; one that cannot
// be read stops the build, so no manual ships with a gap.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The widest a picture is shown: the text's width on A4 with the printout's
// 2 cm margins, a little less.
constexpr double kPictureWidthCm = 16.5;

// Every picture of `document` read from `folder` and made to fit the text's
// width; the name of the first that cannot be read, or an empty text.
QString PlacePictures(QTextDocument& document, const QDir& folder) {
  struct TPlace {
    int position;
    int length;
    QTextImageFormat format;
  };
  std::vector<TPlace> places;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        places.push_back({it.fragment().position(), it.fragment().length(),
                          it.fragment().charFormat().toImageFormat()});

  const qreal widest =
      kPictureWidthCm / 2.54 * QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  for (TPlace& place : places) {
    const QString name = place.format.name();
    const QImage picture(folder.filePath(name));
    if (picture.isNull()) return name;
    document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    const qreal width = std::min<qreal>(picture.width(), widest);
    place.format.setWidth(width);
    place.format.setHeight(width * picture.height() / picture.width());
    QTextCursor cursor(&document);
    cursor.setPosition(place.position);
    cursor.setPosition(place.position + place.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(place.format);
  }
  return {};
}

// The quick start keeps the first page to itself: the section after it starts
// a new page.
void QuickStartAlone(QTextDocument& document) {
  int sections = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() != 2 || ++sections != 2) continue;
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-manual SOURCE.md PICTURES-FOLDER OUT.pdf\n");
    return 2;
  }
  QFile source(argv[1]);
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-manual: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  if (const QString missing = PlacePictures(document, QDir(QString::fromLocal8Bit(argv[2])));
      !missing.isEmpty()) {
    std::fprintf(stderr, "make-manual: cannot read the picture %s in %s\n", qPrintable(missing),
                 argv[2]);
    return 1;
  }
  QuickStartAlone(document);
  QPdfWriter writer(argv[3]);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setTitle("BATLINK PC Software - User manual");
  document.print(&writer);
  return QFile::exists(argv[3]) ? 0 : 1;
}
