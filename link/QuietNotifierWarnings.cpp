/*
 * Swaps in a filtering message handler while no application object exists, and puts the previous
 * handler back when the instance is destroyed.
 */
#include "link/QuietNotifierWarnings.h"

#include <QCoreApplication>
#include <QString>

namespace {
const QLatin1String kNotifierWarning{"QSocketNotifier: Can only be used with threads started"};
}  // namespace

TQuietNotifierWarnings::TQuietNotifierWarnings() {
  if (QCoreApplication::instance() != nullptr) return;
  previous_ = qInstallMessageHandler(Filter);
  installed_ = true;
}

TQuietNotifierWarnings::~TQuietNotifierWarnings() {
  if (installed_) qInstallMessageHandler(previous_);
}

void TQuietNotifierWarnings::Filter(QtMsgType type, const QMessageLogContext& context,
                                    const QString& text) {
  if (type == QtWarningMsg && text.startsWith(kNotifierWarning)) return;
  // Qt's message handler is a plain function with no instance, so the handler to forward to lives
  // in a static member.
  previous_(type, context, text);
}
