#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs `act` on the modal dialog of type Dialog as soon as the event loop of
// its exec() runs. A dialog that is missing or that `act` leaves open fails the
// test and is closed, so that a failing test does not hang.
template <class Dialog>
void WhenOpen(std::function<void(Dialog&)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " is open";
      if (auto* other = qobject_cast<QDialog*>(modal)) other->done(QDialog::Rejected);
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    }
  });
}
