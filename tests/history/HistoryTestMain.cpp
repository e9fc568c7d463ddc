#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

// Qt SQL loads its drivers through the application; the data folder is the
// test's own, never the user's.
int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
