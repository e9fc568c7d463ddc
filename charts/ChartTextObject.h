#pragma once

#include <QtGlobal>

class QChart;
class QTextDocument;

// Appends `chart` to `document` in a paragraph of its own, `widthPoints` wide
// and `heightPoints` high (0: in the shape of a file's chart), drawn as lines
// and text wherever the document is painted, on paper too. The chart must stay
// alive while the document is painted, and not be on show elsewhere.
void AppendChart(QTextDocument& document, QChart& chart, qreal widthPoints, qreal heightPoints = 0);
