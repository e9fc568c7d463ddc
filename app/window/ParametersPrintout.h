#pragma once

#include <QDateTime>
#include <QString>

#include "editor/fields/ParametersView.h"

// The Parameters page as printed: where the data came from and when, then the
// general parameters and the phase table in the texts the page shows, as a
// document of its own (not a picture of the window).
QString ParametersPrintHtml(const TParametersView& view, const QString& sourceLine,
                            const QDateTime& when);
