/*
 * Wraps Qt's message boxes, file dialogs and the progress window so that the commands can talk to
 * the person through TUserInterface. Strings come in as std::string: titles and texts are read as
 * UTF-8 by Text, while file names go through FileName, and the chosen name goes back out through
 * QFile::encodeName, so a name keeps its bytes both ways. The file dialogs share the list of
 * folders seen working: each accepted choice adds its folder, and StartFolder picks the next
 * dialog's start from it. The progress calls pass straight to one TProgressWindow, made in the
 * constructor, for as long as it lives.
 */
#include "app/window/QtUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "app/window/ChangesDialog.h"
#include "app/window/ProgressWindow.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString FileName(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}

// A box that shows its text as it is: a file name never turns into markup.
class TMessageBox : public QMessageBox {
 public:
  // The spacer spans every column of a new last row, so the box is never narrower than TitleRoom
  // of its title, whatever the length of its text.
  TMessageBox(QWidget* parent, Icon icon, const std::string& title, const std::string& text,
              StandardButtons buttons)
      : QMessageBox(icon, Text(title), Text(text), buttons, parent) {
    setObjectName("MessageBox");
    setTextFormat(Qt::PlainText);
    // The box sizes itself to its text: a spacer across it makes room for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
      grid->addItem(new QSpacerItem(TitleRoom(windowTitle()), 0, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
  }

  // False for a box closed without a button, as well as for any other button.
  bool Clicked(StandardButton which) const { return clickedButton() == button(which); }
};

// The kernel's own folders hold files that block whoever reads them: never a
// place for the program's files.
bool IsKernelFolder(const QString& folder) {
  // Compared after cleaning, so "/tmp/../proc/1" counts as "/proc/1"; the "/" added below keeps a
  // folder such as "/devices" from matching "/dev".
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  for (const char* root : {"/proc", "/sys", "/dev"})
    if (clean == root || clean.startsWith(QString(root) + "/")) return true;
  return false;
}

}  // namespace

QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  // Pieces alternate description, patterns; `i + 1 < size` drops a trailing description with no
  // pattern. "Text|*.txt; *.log" gives "Text (*.txt *.log)", and a pair whose patterns are all
  // blank is skipped.
  const QStringList parts = Text(filter).split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    filters << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

TQtUserInterface::TQtUserInterface(QWidget* parent)
    : parent_(parent), progress_(new TProgressWindow(parent)) {}

TQtUserInterface::~TQtUserInterface() {
  // The QPointer is null once parent_ has deleted the window, and deleting null does nothing.
  delete progress_;
}

namespace {

bool AskWithDefault(QWidget* parent, const std::string& title, const std::string& text,
                    QMessageBox::StandardButton defaultButton) {
  TMessageBox box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(defaultButton);
  box.exec();
  return box.Clicked(QMessageBox::Yes);
}

}  // namespace

// Yes is the only true answer; a box closed any other way counts as No.
bool TQtUserInterface::AskYesNo(TQuestion, const std::string& title, const std::string& text) {
  return AskWithDefault(parent_, title, text, QMessageBox::Yes);
}

bool TQtUserInterface::AskYesNoDefaultNo(TQuestion, const std::string& title,
                                         const std::string& text) {
  return AskWithDefault(parent_, title, text, QMessageBox::No);
}

TAnswer TQtUserInterface::AskYesNoCancel(TQuestion, const std::string& title,
                                         const std::string& text) {
  TMessageBox box(parent_, QMessageBox::Question, title, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  if (box.Clicked(QMessageBox::Yes)) return TAnswer::yes;
  if (box.Clicked(QMessageBox::No)) return TAnswer::no;
  // Anything but Yes or No, Escape included, is Cancel.
  return TAnswer::cancel;
}

void TQtUserInterface::ShowMessage(const TMessage& message) {
  TMessageBox box(parent_, QMessageBox::NoIcon, message.title, message.text, QMessageBox::Ok);
  box.exec();
}

void TQtUserInterface::FolderSeenWorking(const std::string& folder) {
  if (folder.empty()) return;
  const QString clean = QDir::cleanPath(QDir(FileName(folder)).absolutePath());
  // Neither an empty name nor a kernel folder ever enters the list, so StartFolder can never
  // return one.
  if (IsKernelFolder(clean)) return;
  // Removing before appending keeps each folder once and moves it to the end, where StartFolder
  // looks for the most recent.
  foldersSeenWorking_.removeAll(clean);
  foldersSeenWorking_.append(clean);
}

QString TQtUserInterface::StartFolder(const std::string& folder) const {
  if (!folder.empty()) {
    const QString clean = QDir::cleanPath(QDir(FileName(folder)).absolutePath());
    // Only an exact match after cleaning counts; a subfolder of a seen folder is not taken.
    if (foldersSeenWorking_.contains(clean)) return clean;
  }
  return foldersSeenWorking_.isEmpty() ? QDir::homePath() : foldersSeenWorking_.last();
}

std::optional<std::string> TQtUserInterface::RunFileDialog(const TFileDialog& request,
                                                           TDialogKind kind) {
  QFileDialog dialog(parent_, Text(request.title), StartFolder(request.initialDirectory));
  dialog.setObjectName("FileDialog");
  dialog.setAcceptMode(kind == TDialogKind::save ? QFileDialog::AcceptSave
                                                 : QFileDialog::AcceptOpen);
  dialog.setFileMode(kind == TDialogKind::open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (const QStringList filters = NameFilters(request.filter); !filters.isEmpty())
    dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(Text(request.defaultExtension));  // Qt drops a leading dot
  if (!request.initialName.empty()) dialog.selectFile(FileName(request.initialName));

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // The dialog listed the folder the person chose from.
  FolderSeenWorking(QFile::encodeName(QFileInfo(chosen.first()).absolutePath()).toStdString());
  return QFile::encodeName(chosen.first()).toStdString();
}

std::optional<std::string> TQtUserInterface::ChooseFileToOpen(const TFileDialog& dialog) {
  return RunFileDialog(dialog, TDialogKind::open);
}

std::optional<std::string> TQtUserInterface::ChooseFileToSave(const TFileDialog& dialog) {
  return RunFileDialog(dialog, TDialogKind::save);
}

std::optional<std::string> TQtUserInterface::ChooseFileToUse(const TFileDialog& dialog) {
  return RunFileDialog(dialog, TDialogKind::use);
}

void TQtUserInterface::ShowProgress(int count, const std::string& caption) {
  // A null progress_ (the window already deleted with its parent) turns every progress call into
  // nothing, and ProgressCancelRequested into false.
  if (progress_) progress_->ShowProgress(count, Text(caption));
}

void TQtUserInterface::StepProgress() {
  if (progress_) progress_->Step();
}

void TQtUserInterface::HideProgress() {
  if (progress_) progress_->Hide();
}

void TQtUserInterface::NoteProgress(const std::string& note) {
  if (progress_) progress_->Note(Text(note));
}

void TQtUserInterface::SayProgress(const std::string& doing) {
  if (progress_) progress_->Say(Text(doing));
}

bool TQtUserInterface::ProgressCancelRequested() {
  return progress_ && progress_->CancelRequested();
}

void TQtUserInterface::ProcessPendingMessages() {
  // Unlike the progress window's filtered loops, this handles every kind of pending event, timers
  // and input included.
  QCoreApplication::processEvents();
}

bool TQtUserInterface::ConfirmChanges(TQuestion, const TChangeReview& review) {
  TChangesDialog dialog(review, TChangesDialog::TPurpose::confirmWrite, parent_);
  return dialog.exec() == QDialog::Accepted;
}

void TQtUserInterface::ShowChanges(const TChangeReview& review) {
  TChangesDialog dialog(review, TChangesDialog::TPurpose::show, parent_);
  dialog.exec();
}
