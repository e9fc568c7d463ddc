/*
 * Renders a chart as PNG, SVG or PDF into a memory buffer and then writes those bytes to the file
 * in one atomic step. Each format's helper sets up its paint device at kChartLayoutSize and hands
 * it to Paint, which lays the chart out and draws it through PaintChart. If painting fails to
 * begin or end, or the PNG fails to encode, the save fails before any file is touched.
 * ChartFileFormatOf picks the format from the path's extension.
 */
#include "charts/ChartFile.h"

#include <QBuffer>
#include <QChart>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "charts/ChartPainting.h"

namespace {

// A picture has twice as many pixels, so that it stays sharp when zoomed.
constexpr int kPixelRatio = 2;

bool Paint(QChart& chart, QPaintDevice& device, const QRectF& target) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  PaintChart(chart, kChartLayoutSize, painter, target);
  return painter.end();
}

bool Picture(QChart& chart, QBuffer& out) {
  // The image has twice the layout's pixels, 2000 by 1120, while the device pixel ratio keeps the
  // painting coordinates at 1000 by 560.
  QImage image(kChartLayoutSize * kPixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kPixelRatio);
  image.fill(Qt::white);
  return Paint(chart, image, QRectF(QPointF(0, 0), kChartLayoutSize)) && image.save(&out, "PNG");
}

bool Drawing(QChart& chart, QBuffer& out) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(kChartLayoutSize);
  svg.setViewBox(QRect(QPoint(0, 0), kChartLayoutSize));
  svg.setTitle(chart.title());
  // The resolution of the screen the chart's texts are measured on.
  svg.setResolution(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
  return Paint(chart, svg, QRectF(QPointF(0, 0), kChartLayoutSize));
}

bool Document(QChart& chart, QBuffer& out) {
  QPdfWriter pdf(&out);
  pdf.setTitle(chart.title());
  // One page of the chart's own size, at the screen's 96 pixels per inch.
  pdf.setPageSize(QPageSize(QSizeF(kChartLayoutSize) * 72 / 96, QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  return Paint(chart, pdf, QRectF(0, 0, pdf.width(), pdf.height()));
}

}  // namespace

std::optional<ChartFileFormat> ChartFileFormatOf(const std::string& path) {
  std::string ending = std::filesystem::path(path).extension().string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".png") return ChartFileFormat::png;
  if (ending == ".svg") return ChartFileFormat::svg;
  if (ending == ".pdf") return ChartFileFormat::pdf;
  return std::nullopt;
}

TWriteResult SaveChart(QChart& chart, const std::string& path, ChartFileFormat format) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  bool drawn = false;
  switch (format) {
    case ChartFileFormat::png: drawn = Picture(chart, out); break;
    case ChartFileFormat::svg: drawn = Drawing(chart, out); break;
    case ChartFileFormat::pdf: drawn = Document(chart, out); break;
  }
  out.close();
  // Returning here skips the write, so a file already at path stays as it was.
  if (!drawn) return TWriteResult::failed;
  const QByteArray& bytes = out.data();
  return WriteFileAtomically(path, std::string(bytes.constData(), bytes.size()));
}
