#include "app/window/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kClientWidth = 470;
constexpr int kClientHeight = 84;
constexpr int kDefaultMaximum = 512;
// How long showing the window may wait for the window system to map it.
constexpr int kExposeWaitMs = 200;

// Painting, but neither the person's input nor timers nor the serial port: the
// connection monitor must not tick in the middle of a command.
constexpr QEventLoop::ProcessEventsFlags kPaintOnly = QEventLoop::ExcludeUserInputEvents |
                                                      QEventLoop::ExcludeSocketNotifiers |
                                                      QEventLoop::X11ExcludeTimers;

}  // namespace

TProgressWindow::TProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      bar_(new QProgressBar(this)),
      doing_(new QLabel(this)),
      note_(new QLabel(this)) {
  setObjectName("progressWindow");
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);

  bar_->setObjectName("progressBar");
  bar_->setRange(0, kDefaultMaximum);
  bar_->setValue(0);
  // How much of the transfer is done, the steps being the bytes moved and compared.
  bar_->setTextVisible(true);
  bar_->setFormat("%p %");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 6, 16, 6);
  doing_->setObjectName("ProgressText");
  layout->addWidget(doing_);
  layout->addWidget(bar_);
  note_->setObjectName("ProgressNote");
  note_->hide();
  layout->addWidget(note_);
}

void TProgressWindow::ShowProgress(int count, const QString& caption) {
  bar_->setMaximum(2 * count);
  bar_->setValue(0);
  note_->clear();
  note_->hide();
  setWindowTitle(caption);
  doing_->setText(caption + "\u2026");
  show();
  raise();
  PaintNow();
}

void TProgressWindow::Step() {
  bar_->setValue(bar_->value() + 1);
}

void TProgressWindow::Hide() {
  hide();
}

void TProgressWindow::Note(const QString& note) {
  note_->setText(note);
  note_->show();
  note_->repaint();
}

void TProgressWindow::showEvent(QShowEvent* event) {
  CentreOnParent();
  QDialog::showEvent(event);
}

void TProgressWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
}

void TProgressWindow::CentreOnParent() {
  const QWidget* owner = parentWidget();
  QRect area;
  if (owner && owner->isVisible())
    area = owner->frameGeometry();
  else if (const QScreen* display = owner ? owner->screen() : screen())
    area = display->availableGeometry();
  if (area.isNull()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

// The window system maps a new window asynchronously; until it has, a repaint
// draws nothing. Waits a short while for that, handling only what paints.
void TProgressWindow::PaintNow() {
  const QDeadlineTimer deadline(kExposeWaitMs);
  QCoreApplication::processEvents(kPaintOnly);
  while (windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired()) {
    QThread::msleep(1);
    QCoreApplication::processEvents(kPaintOnly);
  }
  repaint();
}
