#include "app/window/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/window/TitleRoom.h"

namespace {

constexpr int kClientWidth = 470;
constexpr int kDefaultMaximum = 512;
// How long showing the window may wait for the window system to map it.
constexpr int kExposeWaitMs = 200;

// Painting, but neither the person's input nor timers nor the serial port: the
// connection monitor must not tick in the middle of a command.
constexpr QEventLoop::ProcessEventsFlags kPaintOnly = QEventLoop::ExcludeUserInputEvents |
                                                      QEventLoop::ExcludeSocketNotifiers |
                                                      QEventLoop::X11ExcludeTimers;
// The same with the person's input, which the window filters.
constexpr QEventLoop::ProcessEventsFlags kPaintAndInput =
    QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

const char kCancelText[] = "&Cancel";

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
  }
}

int Percent(const QProgressBar& bar) {
  return bar.maximum() > 0 ? bar.value() * 100 / bar.maximum() : 0;
}

}  // namespace

TProgressWindow::TProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      bar_(new QProgressBar(this)),
      doing_(new QLabel(this)),
      count_(new QLabel(this)),
      cancel_(new QPushButton(kCancelText, this)),
      note_(new QLabel(this)) {
  setObjectName("progressWindow");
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
  auto* row = new QHBoxLayout;
  count_->setObjectName("ProgressCount");
  row->addWidget(count_, 1);
  cancel_->setObjectName("ProgressCancel");
  // Enter must not stop a transfer by chance: Space on the button or Escape does.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &TProgressWindow::RequestCancel);
  row->addWidget(cancel_);
  layout->addLayout(row);
  note_->setObjectName("ProgressNote");
  // The note's line is kept free, so that the window never changes its size.
  QSizePolicy keepRoom = note_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  note_->setSizePolicy(keepRoom);
  note_->setText(" ");
  layout->addWidget(note_);
  setFixedSize(kClientWidth, sizeHint().height());
  note_->hide();
}

void TProgressWindow::ShowProgress(int count, const QString& caption) {
  if (!isVisible()) {
    cancelRequested_ = false;
    cancel_->setText(kCancelText);
    cancel_->setEnabled(true);
  }
  bar_->setMaximum(2 * count);
  bar_->setValue(0);
  ShowCount();
  note_->clear();
  note_->hide();
  setWindowTitle(caption);
  // 470 wide, or wider where the title would be cut.
  setFixedWidth(std::max(kClientWidth, TitleRoom(caption)));
  doing_->setText((said_.isEmpty() ? caption : said_) + "\u2026");
  show();
  raise();
  PaintNow();
}

void TProgressWindow::Say(const QString& doing) {
  said_ = doing;
  doing_->setText(doing + "\u2026");
  doing_->repaint();
}

void TProgressWindow::Step() {
  const int before = Percent(*bar_);
  bar_->setValue(bar_->value() + 1);
  ShowCount();
  if (Percent(*bar_) != before) count_->repaint();
}

void TProgressWindow::ShowCount() {
  count_->setText(QString("%1 of %2 bytes").arg(bar_->value()).arg(bar_->maximum()));
}

void TProgressWindow::Hide() {
  hide();
  said_.clear();
}

void TProgressWindow::Note(const QString& note) {
  note_->setText(note);
  note_->show();
  note_->repaint();
}

void TProgressWindow::reject() {
  RequestCancel();
}

void TProgressWindow::RequestCancel() {
  if (cancelRequested_ || !isVisible()) return;
  cancelRequested_ = true;
  cancel_->setText("Cancelling\u2026");
  cancel_->setEnabled(false);
  cancel_->repaint();
}

bool TProgressWindow::CancelRequested() {
  if (!isVisible()) return false;
  if (!cancelRequested_) {
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(kPaintAndInput);
    qApp->removeEventFilter(this);
  }
  return cancelRequested_;
}

bool TProgressWindow::Mine(const QObject* object) const {
  if (const auto* widget = qobject_cast<const QWidget*>(object)) return widget->window() == this;
  if (const auto* window = qobject_cast<const QWindow*>(object)) return window == windowHandle();
  return false;
}

bool TProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  // While a transfer runs, the other windows take no input: a command started
  // now would meet the charger in the middle of this one.
  if (!IsInput(event->type()) || Mine(watched)) return false;
  if (event->type() == QEvent::KeyPress &&
      static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
    RequestCancel();
  return true;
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
