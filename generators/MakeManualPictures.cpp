// Makes the manual's pictures at build time from the real window, on the
// offscreen platform, connected to batlink-sim on a pseudo-terminal:
//   make-manual-pictures BATLINK-SIM BIN-DIR OUT-DIR
// OUT-DIR gets main-window.png (after a read), review-before-write.png (the
// review of a real change), history.png and ah-counters.png. The window runs in
// a scratch home with scratch settings and history; nothing of the person's is
// read or written. Any failure ends the program with a message and status 1.
#include <sys/prctl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "app/window/AboutBox.h"
#include "app/window/ChangesDialog.h"
#include "app/window/FleetDialog.h"
#include "app/window/FleetTableModel.h"
#include "app/window/HistoryDialog.h"
#include "app/window/MainWindow.h"
#include "base/BuildInfo.h"
#include "files/ParameterFile.h"
#include "session/Configuration.h"

namespace {

constexpr char kPin[] = "2468";

struct TFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Everything a Qt program keeps between runs goes under `home`.
void UseScratchHome(const QString& home) {
  const struct {
    const char* variable;
    const char* folder;
  } places[] = {{"HOME", ""},
                {"XDG_CONFIG_HOME", "config"},
                {"XDG_DATA_HOME", "data"},
                {"XDG_CACHE_HOME", "cache"},
                {"XDG_STATE_HOME", "state"},
                {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& place : places) {
    const QString path = QDir(home).filePath(place.folder);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(place.variable, QFile::encodeName(path));
  }
}

// Waits, up to a generous bound, until `done` holds.
void WaitFor(const std::function<bool()>& done, const char* what) {
  for (int waited = 0; !done(); waited += 20) {
    if (waited > 30000) throw TFailure(std::string("gave up waiting for ") + what);
    QTest::qWait(20);
  }
}

// batlink-sim serving a charger on a pseudo-terminal at `link`.
class TCharger {
 public:
  TCharger(const QString& program, const QString& link, const QStringList& more = {}) {
    process_.setProgram(program);
    process_.setArguments(QStringList{"--link", link, "--address", "1", "--version-code", "6"} +
                          more);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The charger ends with this program, however it ends: left behind it would
    // keep the build's output open and the build waiting.
    const pid_t parent = getpid();
    process_.setChildProcessModifier([parent] {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
    });
    process_.start();
    if (!process_.waitForStarted()) throw TFailure("cannot start " + program.toStdString());
    WaitFor([this] { return process_.canReadLine() || process_.state() != QProcess::Running; },
            "batlink-sim");
    const QString ready = QString::fromUtf8(process_.readLine()).trimmed();
    if (ready != "ready " + link)
      throw TFailure("batlink-sim did not start: \"" + ready.toStdString() + "\"");
  }
  ~TCharger() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  TCharger(const TCharger&) = delete;
  TCharger& operator=(const TCharger&) = delete;

 private:
  QProcess process_;
};

// A picture of `widget` as it shows now, saved as OUT-DIR/`name`. A picture of
// one colour shows nothing of the window, so it is refused.
void Keep(QWidget& widget, const QDir& out, const char* name) {
  const QImage picture = widget.grab().toImage();
  if (picture.size() != widget.size() * widget.devicePixelRatio())
    throw TFailure(std::string(name) + ": the picture is not the size of the window");
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height() && colours.size() < 16; y += 7)
    for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
  if (colours.size() < 16) throw TFailure(std::string(name) + ": the picture is nearly blank");
  if (!picture.save(out.filePath(name), "PNG"))
    throw TFailure(std::string("cannot write ") + out.filePath(name).toStdString());
}

// Watches the modal windows while the window works. A dialog of the kind a
// step expects is handed to it; anything else that waits for a person is a
// failure (what it said is kept and it is closed, so the command ends).
class TModalWatch {
 public:
  TModalWatch() {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }

  // Runs `command`; a dialog of kind D that opens meanwhile is given to
  // `handle` once it has settled; none is a failure.
  template <class D>
  void Expect(const std::function<void()>& command, const std::function<void(D&)>& handle,
              const char* what) {
    bool handled = false;
    expected_ = [&, settled = 0](QWidget& modal) mutable {
      auto* dialog = dynamic_cast<D*>(&modal);
      if (!dialog) return false;
      if (!handled && ++settled >= 4) {
        handled = true;
        handle(*dialog);
      }
      return true;
    };
    command();
    expected_ = nullptr;
    Check();
    if (!handled) throw TFailure(std::string("no ") + what + " opened");
  }

  // Throws when something unexpected waited for a person.
  void Check() const {
    if (!message_.isEmpty()) throw TFailure(message_.toStdString());
  }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    try {
      // Nothing may leave through the dialog's event loop.
      if (expected_ && expected_(*modal)) return;
      auto* box = qobject_cast<QMessageBox*>(modal);
      message_ = box ? "the window said: " + box->windowTitle() + ": " + box->text()
                     : "an unexpected window opened: " + modal->windowTitle();
    } catch (const TFailure& failure) {
      message_ = failure.what();
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QTimer timer_;
  std::function<bool(QWidget&)> expected_;  // whether `modal` is the expected kind
  QString message_;
};

QAction& Action(QWidget& window, const char* name) {
  auto* action = window.findChild<QAction*>(name);
  if (!action) throw TFailure(std::string("the window has no ") + name);
  return *action;
}

template <class T>
T& Child(QWidget& window, const char* name) {
  auto* child = window.findChild<T*>(name);
  if (!child) throw TFailure(std::string("the window has no ") + name);
  return *child;
}

// A charger's page for batlink-sim: the template with serial number `serial`.
QString ChargerPageFile(const QString& binDir, const QDir& install, unsigned serial) {
  TParameters set;
  if (LoadFile(set, QDir(binDir).filePath("New.T61").toStdString()) != TLoadResult::ok)
    throw TFailure("cannot read New.T61 from " + binDir.toStdString());
  set.page[PageOffset::serialNumber] = static_cast<std::uint8_t>(serial >> 8);
  set.page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(serial);
  set.UpdateChecks();
  const QString path = install.filePath(QString("page-%1.bin").arg(serial));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(set.page.data()),
                 static_cast<qint64>(set.page.size())) != static_cast<qint64>(set.page.size()))
    throw TFailure("cannot write " + path.toStdString());
  return path;
}

// Lets the window finish painting what a command changed.
void Settle() {
  QTest::qWait(300);
}

void MakePictures(const QString& sim, const QString& binDir, const QDir& install, const QDir& out) {
  // Without a font every text of the window would show as empty boxes.
  for (const QFont& font : {QApplication::font(), QFont("Monospace")})
    if (!QFontMetrics(font).inFont('A'))
      throw TFailure("no font draws the window's text (Debian: fonts-dejavu-core)");
  const std::string installDir = install.path().toStdString();
  if (!QFile::copy(QDir(binDir).filePath("New.T61"), install.filePath("New.T61")))
    throw TFailure("cannot copy New.T61 from " + binDir.toStdString());
  const TConfigValues values{1, 31, "1234", "TAV Service Centre", "Service bench 3", "+1 555 0100"};
  if (const auto problem =
          WriteConfiguration(install.filePath("BATLINK.CFG").toStdString(), values, kPin))
    throw TFailure("cannot write the configuration: " + *problem);

  const QString link = install.filePath("charger");
  {
    const auto settings = OpenUserSettings();
    settings->setValue("WINDOW_LEFT", 0);
    settings->setValue("WINDOW_TOP", 0);
    settings->setValue("WINDOW_WIDTH", 1000);
    settings->setValue("WINDOW_HEIGHT", 700);
    settings->setValue("COMM_PORT", link);
    settings->setValue("DATA_NOMINAL_AH", "150");
    settings->setValue("FILE_NAME", "Untitled.T61");
    settings->setValue("FONT_NAME", "Monospace");
    settings->setValue("FONT_SIZE", 10);
    settings->setValue("AUTOLOAD", 0);
    settings->setValue("HISTORY_FILE", install.filePath("history.sqlite"));
  }
  const TCharger charger(sim, link);

  TModalWatch watch;
  TMainWindow window(TStartOptions{installDir, link.toStdString(), {}});
  if (window.MustEnd()) throw TFailure("the window did not start");
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) throw TFailure("the window was never shown");
  auto& connection = Child<QLabel>(window, "statusPanel1");
  WaitFor([&] { return connection.text() == "Connected"; }, "the charger's answer");

  // The PIN typed in Help > About unlocks editing, as the quick start says.
  watch.Expect<TAboutBox>([&] { Action(window, "aboutItem").trigger(); },
                          [&](TAboutBox& about) {
                            auto& pin = Child<QLineEdit>(about, "PIN");
                            pin.clear();
                            QTest::keyClicks(&pin, kPin);
                            about.accept();
                          },
                          "About box");
  if (window.Session().image.restricted) throw TFailure("the PIN did not unlock editing");

  // Connect, read: the main window at work.
  Action(window, "readItem").trigger();
  watch.Check();
  if (!window.Session().image.valid) throw TFailure("the read left no valid set");
  Settle();
  Keep(window, out, "main-window.png");

  // Change: a value typed as a person does; write: the review of that change,
  // then the write itself.
  auto& days = Child<QLineEdit>(window, "restartDays");
  days.setFocus();
  QTest::keyClick(&days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&days, "7");
  QTest::keyClick(&days, Qt::Key_Return);
  watch.Expect<TChangesDialog>([&] { Action(window, "writeItem").trigger(); },
                               [&](TChangesDialog& review) {
                                 Keep(review, out, "review-before-write.png");
                                 review.accept();
                               },
                               "review before the write");
  Settle();

  // The history now holds the read, the set before the write, and the write.
  watch.Expect<THistoryDialog>([&] { Action(window, "historyItem").trigger(); },
                               [&](THistoryDialog& history) {
                                 Keep(history, out, "history.png");
                                 history.reject();
                               },
                               "history");

  // The charger's Ah counters with their chart.
  auto& pages = Child<QTabWidget>(window, "pages");
  pages.setCurrentWidget(&Child<QWidget>(window, "ahPage"));
  Settle();
  watch.Check();
  Keep(window, out, "ah-counters.png");

  // Three chargers on a bench, each on its own adapter, read at once.
  std::vector<std::unique_ptr<TCharger>> bench;
  std::vector<QString> ports;
  for (unsigned serial : {4711u, 4712u, 4713u}) {
    ports.push_back(install.filePath(QString("bench-%1").arg(serial)));
    bench.push_back(std::make_unique<TCharger>(
        sim, ports.back(), QStringList{"--page", ChargerPageFile(binDir, install, serial)}));
  }
  const QString folder = install.filePath("bench-sets");
  QDir().mkpath(folder);
  watch.Expect<TFleetDialog>(
      [&] { Action(window, "fleetItem").trigger(); },
      [&](TFleetDialog& fleet) {
        fleet.resize(900, 420);
        for (const QString& port : ports) {
          Child<QLineEdit>(fleet, "typedPort").setText(port);
          Child<QPushButton>(fleet, "addPortButton").click();
        }
        auto& table = Child<QTableView>(fleet, "fleetTable");
        WaitFor(
            [&] {
              const auto* rows = table.model();
              int found = 0;
              for (int row = 0; row < rows->rowCount(); ++row)
                found += rows->index(row, TFleetTableModel::stateColumn).data().toString() ==
                         "connected";
              return found == static_cast<int>(ports.size());
            },
            "the bench's chargers");
        fleet.chooseFolder = [&](const std::string&) { return folder.toStdString(); };
        table.selectAll();
        bool finished = false;
        QObject::connect(&fleet, &TFleetDialog::OperationFinished, [&] { finished = true; });
        Child<QPushButton>(fleet, "readButton").click();
        WaitFor([&] { return finished; }, "the bench's read");
        Settle();
        Keep(fleet, out, "fleet.png");
        fleet.reject();
      },
      "chargers on all ports");

  // Nothing on screen is left unsaved: the window closes without a question.
  window.Session().image.modified = false;
  window.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-manual-pictures BATLINK-SIM BIN-DIR OUT-DIR\n");
    return 2;
  }
  // The scratch home is in place before Qt looks for any settings.
  const QTemporaryDir scratch(QDir::tempPath() + "/batlink-XXXXXX");
  if (!scratch.isValid()) {
    std::fprintf(stderr, "make-manual-pictures: cannot make a scratch folder\n");
    return 1;
  }
  UseScratchHome(scratch.filePath("home"));
  QApplication application(argc, argv);
  QApplication::setApplicationName("BATLINK PC Software");
  QApplication::setApplicationVersion(kProjectVersion);
  const QDir out(QString::fromLocal8Bit(argv[3]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "make-manual-pictures: cannot make %s\n", argv[3]);
    return 1;
  }
  try {
    MakePictures(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                 QDir(scratch.path()), out);
  } catch (const TFailure& failure) {
    std::fprintf(stderr, "make-manual-pictures: %s\n", failure.what());
    return 1;
  }
  return 0;
}
