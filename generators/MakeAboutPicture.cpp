// Draws the About box's picture, a charger charging a battery, and saves it as
// a JPEG: make-about-picture OUTPUT.jpg
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The size of the picture's place in the About box.
constexpr int kWidth = 128;
constexpr int kHeight = 104;

// Fills every pixel of the picture: the QImage starts with undefined contents, and the later
// drawings cover only parts of it.
void DrawBackground(QPainter& painter) {
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(226, 236, 246));
  sky.setColorAt(1, QColor(250, 252, 255));
  painter.fillRect(0, 0, kWidth, kHeight, sky);
}

// The charger: a housing with a display that shows a charging curve, voltage
// rising to its limit while the current falls, and two lamps.
void DrawCharger(QPainter& painter) {
  // The housing spans x 6 to 64 and y 10 to 72, so the cable's start at (64, 60) sits on its right
  // edge.
  const QRectF housing(6, 10, 58, 62);
  QLinearGradient metal(housing.topLeft(), housing.bottomLeft());
  metal.setColorAt(0, QColor(70, 92, 120));
  metal.setColorAt(1, QColor(38, 52, 72));
  painter.setPen(QPen(QColor(24, 32, 44), 1));
  painter.setBrush(metal);
  painter.drawRoundedRect(housing, 5, 5);

  // The display spans x 12 to 58 and y 16 to 46, and both curves stay inside it, from x 14 to 56
  // and y 21 to 42.
  const QRectF display(12, 16, 46, 30);
  painter.setPen(QPen(QColor(20, 30, 20), 1));
  painter.setBrush(QColor(206, 230, 180));
  painter.drawRect(display);

  // Smaller y is higher on screen: the voltage rises from y 40 to 21 and then holds flat, while
  // the current holds near 22 and then falls to 42.
  QPainterPath voltage;
  voltage.moveTo(14, 40);
  voltage.cubicTo(22, 28, 30, 22, 38, 21);
  voltage.lineTo(56, 21);
  QPainterPath current;
  current.moveTo(14, 22);
  current.lineTo(36, 22);
  current.cubicTo(42, 34, 48, 40, 56, 42);
  // Without clearing the brush, the display's green brush would fill the open curves.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(200, 70, 20), 1.6));
  painter.drawPath(voltage);
  painter.setPen(QPen(QColor(30, 80, 170), 1.6));
  painter.drawPath(current);

  // Draws the lamps and the panel below the display with no outline.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(70, 220, 90));
  painter.drawEllipse(QPointF(16, 56), 3, 3);
  painter.setBrush(QColor(240, 190, 40));
  painter.drawEllipse(QPointF(25, 56), 3, 3);
  painter.setBrush(QColor(150, 165, 185));
  painter.drawRoundedRect(QRectF(36, 53, 20, 6), 2, 2);
}

// The cable ends at (93.5, 31), in the middle of the left terminal, which spans x 90 to 97.
void DrawCable(QPainter& painter) {
  QPainterPath cable;
  cable.moveTo(64, 60);
  cable.cubicTo(80, 62, 78, 22, 93.5, 26);
  cable.lineTo(93.5, 31);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(30, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(cable);
}

// The battery, most of the way full, with a flash for charging.
void DrawBattery(QPainter& painter) {
  // The terminals sit on top of the body, from y 30 to 34.
  const QRectF body(84, 34, 36, 40);
  painter.setPen(QPen(QColor(40, 40, 40), 1.4));
  painter.setBrush(QColor(245, 245, 245));
  painter.drawRoundedRect(body, 3, 3);
  painter.setBrush(QColor(60, 60, 60));
  painter.drawRect(QRectF(90, 30, 7, 4));
  painter.drawRect(QRectF(107, 30, 7, 4));

  // The charge fills y 46 to 71, about 25 of the body's 40 pixels.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(80, 190, 90));
  painter.drawRect(QRectF(87, 46, 30, 25));

  QPainterPath flash;
  flash.moveTo(104, 38);
  flash.lineTo(96, 55);
  flash.lineTo(102, 55);
  flash.lineTo(99, 70);
  flash.lineTo(109, 50);
  flash.lineTo(103, 50);
  flash.closeSubpath();
  painter.setPen(QPen(QColor(120, 80, 0), 0.8));
  painter.setBrush(QColor(255, 210, 40));
  painter.drawPath(flash);
}

void DrawName(QPainter& painter) {
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(32, 48, 72));
  // The name's box, y 78 to 100, lies below both the charger (which ends at 72) and the battery
  // (which ends at 74).
  painter.drawText(QRectF(0, 78, kWidth, 22), Qt::AlignCenter, "TAV Charger");
}

}  // namespace

int main(int argc, char** argv) {
  // Created before any font or painter is used, because Qt needs an application object to draw
  // text.
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-about-picture OUTPUT.jpg\n");
    return 2;
  }
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  DrawBackground(painter);
  DrawCharger(painter);
  DrawCable(painter);
  DrawBattery(painter);
  DrawName(painter);
  // Ends painting before the save, so the image holds every drawing.
  painter.end();
  if (!picture.save(QString::fromLocal8Bit(argv[1]), "JPG", 92)) {
    std::fprintf(stderr, "make-about-picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
