#include "charts/ChartTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include "charts/ChartPainting.h"

namespace {

constexpr int kChartObject = QTextFormat::UserObject + 1;
constexpr int kWidthProperty = QTextFormat::UserProperty + 1;
constexpr int kHeightProperty = QTextFormat::UserProperty + 2;
// On paper the chart's texts are printed at this share of their size on the
// screen: small enough for five phases side by side, large enough to read.
constexpr qreal kPaperTextScale = 0.8;

// The height of a chart `widthPoints` wide as `format` asks for it, in points.
qreal HeightPoints(const QTextFormat& format, qreal widthPoints) {
  const qreal height = format.doubleProperty(kHeightProperty);
  return height > 0 ? height : widthPoints * kChartLayoutSize.height() / kChartLayoutSize.width();
}

// The size to lay a chart out at, in pixels of the screen, for its size in points.
QSizeF LayoutSize(qreal widthPoints, qreal heightPoints) {
  const qreal scale = 96 / 72 / kPaperTextScale;
  return {widthPoints * scale, heightPoints * scale};
}

// Lays the chart out in the document and paints it where the text layout put it.
class TChartTextObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  TChartTextObject(QChart& chart, QObject* parent) : QObject(parent), chart_(chart) {}

  QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
    // The layout measures in pixels of the device it lays out for: the printer
    // when printed, the screen otherwise.
    const QPaintDevice* device = document->documentLayout()->paintDevice();
    const qreal dpi =
        device ? device->logicalDpiX() : QGuiApplication::primaryScreen()->logicalDotsPerInch();
    const qreal widthPoints = format.doubleProperty(kWidthProperty);
    return {widthPoints * dpi / 72, HeightPoints(format, widthPoints) * dpi / 72};
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                  const QTextFormat& format) override {
    const qreal widthPoints = format.doubleProperty(kWidthProperty);
    PaintChart(chart_, LayoutSize(widthPoints, HeightPoints(format, widthPoints)), *painter, rect);
  }

 private:
  QChart& chart_;
};

}  // namespace

void AppendChart(QTextDocument& document, QChart& chart, qreal widthPoints, qreal heightPoints) {
  document.documentLayout()->registerHandler(kChartObject, new TChartTextObject(chart, &document));
  QTextCharFormat format;
  format.setObjectType(kChartObject);
  format.setProperty(kWidthProperty, widthPoints);
  format.setProperty(kHeightProperty, heightPoints);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock();
  cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

#include "ChartTextObject.moc"
