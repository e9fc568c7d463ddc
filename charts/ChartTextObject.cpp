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
// On paper the chart's texts are printed at this share of their size on the
// screen: small enough for five phases side by side, large enough to read.
constexpr qreal kPaperTextScale = 0.8;

// The size to lay a chart out at, in pixels of the screen, for `widthPoints`.
QSizeF LayoutSize(qreal widthPoints) {
  const qreal width = widthPoints * 96 / 72 / kPaperTextScale;
  return {width, width * kChartLayoutSize.height() / kChartLayoutSize.width()};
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
    const qreal width = format.doubleProperty(kWidthProperty) * dpi / 72;
    return {width, width * kChartLayoutSize.height() / kChartLayoutSize.width()};
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                  const QTextFormat& format) override {
    PaintChart(chart_, LayoutSize(format.doubleProperty(kWidthProperty)), *painter, rect);
  }

 private:
  QChart& chart_;
};

}  // namespace

void AppendChart(QTextDocument& document, QChart& chart, qreal widthPoints) {
  document.documentLayout()->registerHandler(kChartObject, new TChartTextObject(chart, &document));
  QTextCharFormat format;
  format.setObjectType(kChartObject);
  format.setProperty(kWidthProperty, widthPoints);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock();
  cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

#include "ChartTextObject.moc"
